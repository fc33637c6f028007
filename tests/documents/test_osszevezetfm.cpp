// Delivery notes matched with their returns from the delivery-note list's item, offscreen:
// the notes returned whole are closed with their returns and the storno of a cancelled one,
// the quantities on hand read back unchanged, a note still partly out stays open.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "documents/ui/osszevezetfm.h"
#include "documents/ui/vszallevfm.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::documents;
using Rows = std::vector<std::string>;

namespace {

// Runs the matching through its two forms over rows written by document(), then reads the outcome
// back with states() and onHand(). The constructor puts the real form classes into the catalogue;
// the destructor hides the open forms, clears the registry and gives the matching form's class its
// placeholder back.
class MatchingFormTest : public test::NumberingFixture {
  protected:
    MatchingFormTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tvszallevfm>("Tvszallevfm");
        core::RegisterFormClass<Tosszevezetfm>("Tosszevezetfm");
        td.LoginUserCode = "ADM";
        td.UserCashDesk = "1";
        td.ProgramVersion = "T1";
    }
    ~MatchingFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
        // Other tests of this program see the catalogue as it was.
        core::RegisterFormClass("Tosszevezetfm", [](core::Td&) -> ui::Form& {
            // The registry keeps the form built here under its name; the catalogue hands out a
            // reference to it.
            return ui::forms().getByName("osszevezetfm", [] {
                return std::make_unique<core::PlaceholderForm>("osszevezetfm");
            });
        });
    }

    // Version 1 of a note or return with one line per quantity of the article in warehouse 1.
    void document(const std::string& type, const std::string& number, const std::string& base,
                  const std::vector<int>& quantities, const std::string& article = "A001",
                  const std::string& storno = "N", const std::string& stornoDoc = "") {
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, STORNOBIZ, "
            "ALAPBIZSZ, EV, TELJKELT, BIZKELT, FIZMOD, UGYFELKOD, UGYFELNEV, RAKTAR, NETTOFT) "
            "VALUES ('" +
            type + "', '" + number + "', 1, 'I', '" + storno + "', '" + stornoDoc + "', '" + base +
            "', '2026', '2026.06.01', '2026.06.01', '2', 'V000001', 'Vevő', '1', 100)");
        // Lines are numbered in tens: quantities {3, 2} give TETELSOR 10 with 3 pieces and 20 with
        // 2, both of the same article.
        int item = 0;
        for (int q : quantities)
            exec(
                "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                "MENNYISEG, NETTOAR, AFAKULCS, AFASZORZO, NETTO, AKTIV) VALUES ('" +
                type + "', '" + number + "', 1, " + std::to_string(item += 10) + ", '1', '" +
                article + "', " + std::to_string(q) + ", 100, '27', 0.27, 100, 'I')");
    }
    // A closed note reads "EBS N1 N N": the header's AKTIV, then the distinct AKTIV values of its
    // lines. Lines in different states would show as a list of both values, a document without
    // lines as "-".
    Rows states() {
        return column(
            "SELECT TRIM(H.TIPUS) || ' ' || TRIM(H.BIZONYLAT) || ' ' || H.AKTIV || ' ' || "
            "COALESCE((SELECT LIST(DISTINCT S.AKTIV) FROM FORGSOR S WHERE S.TIPUS = H.TIPUS AND "
            "S.BIZONYLAT = H.BIZONYLAT), '-') FROM FORGFEJ H WHERE H.TIPUS IN ('EBS', 'VBS') "
            "ORDER BY H.TIPUS, H.BIZONYLAT");
    }
    Rows onHand() {
        return column(
            "SELECT TRIM(ARUKOD) || ' ' || CAST(RAKTARON AS INTEGER) FROM KESZLET WHERE RAKTAR = "
            "'1' AND ARUKOD IN ('A001', 'A002') ORDER BY ARUKOD");
    }
};

TEST_F(MatchingFormTest, TheListsItemClosesTheNotesReturnedWholeAndKeepsTheStock) {
    document("EBS", "N1", "", {5});
    document("VBS", "R1", "N1", {2});
    document("VBS", "R2", "N1", {3});
    // The return equals the first line but not the article's sum: 3 + 2 = 5 pieces went out and 3
    // came back, so the note has to stay open.
    document("EBS", "N3", "", {3, 2});
    document("VBS", "R5", "N3", {3});
    document("EBS", "N4", "", {4}, "A002");
    document("VBS", "R6", "N4", {4}, "A002");
    // R6 alone returns the 4 pieces. R7 is cancelled, and its storno R8 has R7 as its base, not
    // N4.
    document("VBS", "R7", "N4", {4}, "A002", "X", "R8");
    document("VBS", "R8", "R7", {4}, "A002", "S");
    const Rows stockBefore = onHand();
    // Without a row for each article the comparison at the end could pass on two empty lists.
    ASSERT_EQ(stockBefore.size(), 2u);

    // The cast to a reference throws if the catalogue yields another form, such as a placeholder.
    auto& list = dynamic_cast<Tvszallevfm&>(core::FormOfClass(td, "Tvszallevfm"));
    list.DocTypeCode = "EBS";
    list.ReturnDocTypeCode = "VBS";
    list.ControlModule = "VSZALLITO";
    list.showNonModal();
    answers = {0};
    std::string counted;
    // Set up before Matching() is called, because that call shows the modal form and the steps in
    // here close it again. The preparation has to run first: until then the button for the
    // matching is hidden.
    test::whenModalShown<Tosszevezetfm>([&](Tosszevezetfm* form) {
        EXPECT_EQ(form->l_szallito->text().toStdString(), "EBS Szállítólevél");
        EXPECT_FALSE(form->b_osszevezet->isVisible());
        EXPECT_TRUE(ui::runGuarded([form] { form->b_indulClick(); }));
        counted = form->l_db->text().toStdString();
        EXPECT_TRUE(form->b_osszevezet->isVisible());
        EXPECT_FALSE(form->b_indul->isEnabled());
        EXPECT_TRUE(ui::runGuarded([form] { form->b_osszevezetClick(); }));
        form->close();
    });
    list.Matching();

    // N1, R1, R2, N4, R6 and R7. The storno R8 is not counted, yet the matching closes it along
    // with R7, as the states below show.
    EXPECT_EQ(counted, "6");
    EXPECT_EQ(questions, Rows{"Összevezeti a bizonylatokat?"});
    EXPECT_EQ(messages, Rows{"Az összevezetés kész."});
    EXPECT_EQ(states(), (Rows{"EBS N1 N N", "EBS N3 I I", "EBS N4 N N", "VBS R1 N N", "VBS R2 N N",
                              "VBS R5 I I", "VBS R6 N N", "VBS R7 N N", "VBS R8 N N"}));
    EXPECT_EQ(onHand(), stockBefore);
}

}  // namespace
