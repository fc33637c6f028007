#pragma once
// Documents opened from base documents or as a new version of a stored one, on the demo
// database: the bases written by plain SQL (the stock triggers count their active lines), the
// entry form opened through its opener offscreen.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/altproc.h"
#include "core/ui/docentryui.h"
#include "entryformfixture.h"
#include "platform/ui/application.h"

namespace zerib::test {

class BaseDocFixture : public EntryFormFixture {
  protected:
    using Lines = std::vector<std::string>;

    // A stored header of the demo customer priced in ELADAR (the demo supplier in BESZAR on a
    // purchase type "B.."); more columns and values given as SQL lists ("HELYESBITO", "'H'").
    void header(const std::string& type, const std::string& number, int version = 1,
                const std::string& aktiv = "I", const std::string& columns = "",
                const std::string& values = "") {
        const bool purchase = type[0] == 'B';
        const std::string partner = purchase ? "S000001" : "V000001";
        const std::string priceColumn = purchase ? "BESZAR" : "ELADAR";
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, TELJKELT, "
            "UGYFELKOD, UGYFELNEV, UGYFELADO, UGYFELADOALANY, FIZMOD, DEVIZANEM, ARFOLYAM, "
            "DEFAULT_AR, AFAS, KOMMENT" +
            (columns.empty() ? "" : ", " + columns) + ") values ('" + type + "', '" + number +
            "', " + std::to_string(version) + ", '" + aktiv + "', 'N', '" + core::TodayText() +
            "', '" + partner + "', 'Alfa Építő Kft.', '23456787-2-41', 'I', '2', 'HUF', 1, '" +
            priceColumn + "', 'I', 'megjegyzés'" + (values.empty() ? "" : ", " + values) + ")");
    }
    void line(const std::string& type, const std::string& number, int version, int lineNo,
              const std::string& article, double quantity, double price = 1000,
              const std::string& aktiv = "I") {
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
            "MENNYISEG, INPUTAR, NETTOAR, AFAKULCS, AFASZORZO, AKTIV) values ('" +
            type + "', '" + number + "', " + std::to_string(version) + ", " +
            std::to_string(lineNo) + ", '1', '" + article + "', " + std::to_string(quantity) +
            ", " + std::to_string(price) + ", " + std::to_string(price) + ", '27', 0.27, '" +
            aktiv + "')");
    }

    // Opens a document of the type from the base numbers (the document's own number for a
    // new version) and runs work on the shown form; a form left open is closed without a
    // store. The number the opener reads back. consumption: what the opener hands over for the
    // document to consume of its sources when stored.
    std::string openFrom(const std::string& type, const std::string& module,
                         const std::string& baseType, const std::string& numbers,
                         const std::function<void(documents::Tbizfelfm&)>& work, bool isNew = true,
                         bool derived = false, core::SourceConsumption consumption = {}) {
        bool shown = false;
        whenModalShown<documents::Tbizfelfm>([&](documents::Tbizfelfm* form) {
            shown = true;
            work(*form);
            if (!form->isVisible()) return;
            form->q_forgsor.Close();
            form->close();
        });
        std::string result = "?";
        core::DocEntryFlags flags;
        flags.IsNew = isNew;
        flags.IncludeDerivedDocs = derived;
        flags.Consume = std::move(consumption);
        core::StartDocumentEntry(td, type, numbers, baseType, module, flags, result);
        EXPECT_TRUE(shown);
        return entryForm().CreatedDocNumber;
    }

    static void store(documents::Tbizfelfm& form) {
        ui::runGuarded([&] { form.BizonylatbefejezeseClick(); });
    }
    // The draft's lines: line number, article, quantity.
    Lines draftLines() {
        return column(
            "select TETELSOR || ' ' || ARUKOD || ' ' || cast(MENNYISEG as integer) from "
            "FORGSOR where BIZONYLAT = '" +
            entryForm().TempDocNumber + "' order by TETELSOR");
    }
    // What the user was told and asked, for a failure's message.
    std::string told() {
        return testing::PrintToString(messages) + testing::PrintToString(questions);
    }
    // The versions of a number: version, AKTIV, and "lock" or "free".
    Lines versions(const std::string& type, const std::string& number) {
        return column(
            "select VERZIO || ' ' || AKTIV || ' ' || iif(coalesce(FOGLALT, '') = '', "
            "'free', 'lock') from FORGFEJ where TIPUS = '" +
            type + "' and BIZONYLAT = '" + number + "' order by VERZIO");
    }
    Lines lineFlags(const std::string& type, const std::string& number) {
        return column(
            "select VERZIO || ' ' || TETELSOR || ' ' || AKTIV from FORGSOR where TIPUS "
            "= '" +
            type + "' and BIZONYLAT = '" + number + "' order by VERZIO, TETELSOR");
    }
    std::string onHand(const std::string& article) {
        const Lines rows = column("select cast(RAKTARON as integer) from KESZLET where ARUKOD = '" +
                                  article + "' and RAKTAR = '1'");
        return rows.empty() ? "0" : rows.front();
    }
};

}  // namespace zerib::test
