/*
 * Drives the advance invoice list end to end against a test database: rows are written by SQL or
 * through the entry store, the list form is opened and a row selected, then an advance is made,
 * refunded or cancelled. Each result is read back by SQL, beside the texts the user was told or
 * asked, which the base fixture gathers in messages, questions and reports. The fixture's answers
 * are used up by the questions in order, so they must be set before the action runs. Modal forms
 * are driven by handlers registered before the action that opens them. Several tests hold a second
 * desk, or a copy of what it read, to show that a store decides by the database and not by an old
 * list.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/docentry.h"
#include "core/financeservices.h"
#include "core/modefields.h"
#include "core/onlineinvoice.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "core/ui/zeribmainfm.h"
#include "documents/elolegvissza.h"
#include "documents/ui/elolegvisszafm.h"
#include "documents/ui/velolegfm.h"
#include "documents/veloleg.h"
#include "platform/db/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "storedhistory.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

// The demo company's advance list of the domestic market, with the entry form standing in as
// a placeholder that stores an advance of the given gross, and the open amounts of requests
// as the test sets them.
class AdvanceListTest : public test::NumberingFixture {
  protected:
    // The Qt application must exist before any form is touched, and the form catalogue is emptied
    // so that no form of an earlier test is found again. The two real forms are registered by
    // class, while the entry form is a placeholder that whenModalShown can catch by its type.
    AdvanceListTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tvelolegfm>("Tvelolegfm");
        core::RegisterFormClass<Telolegvisszafm>("Telolegvisszafm");
        core::RegisterFormClass("Tbizfelfm", [](core::Td&) -> ui::Form& {
            return ui::forms().getByName(
                "bizfelfm", [] { return std::make_unique<core::PlaceholderForm>("bizfelfm"); });
        });
        td.LoginUserCode = "ADM";
        td.UserCashDesk = "1";
        td.ProgramVersion = "T1";
        // The company row is changed by SQL behind the back of the open q_ceg query, so the query
        // is reopened for the new value to be seen.
        exec("update CEG set PENZTARAUT = 'I'");
        core::Td::ReopenQuery(td.q_ceg);
        savedBalance_ = core::OpenBalanceService();
        // The balance routine is one shared setting, so the old one is kept for the destructor to
        // put back. The replacement reads openAmounts, where a number that is not listed counts as
        // fully paid (0 open), and it notes in marked the numbers for which it was called with
        // setMark.
        core::OpenBalanceService() = [this](core::Td&, std::string_view, std::string_view number,
                                            bool setMark, bool) {
            if (setMark) marked.push_back(std::string(number));
            const auto open = openAmounts.find(std::string(number));
            return open == openAmounts.end() ? 0.0 : open->second;
        };
    }
    // The balance routine is put back here because the replacement holds a pointer to this fixture
    // and must not outlive it. Forms are hidden before the catalogue lets them go.
    ~AdvanceListTest() override {
        core::OpenBalanceService() = savedBalance_;
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // Gives the list the modes of the domestic market before showing it, as its rows depend on
    // these types. The cast to a reference throws if another class is registered under the name,
    // so a wrong registration fails at once.
    Tvelolegfm& list() {
        auto& form = dynamic_cast<Tvelolegfm&>(core::FormOfClass(td, "Tvelolegfm"));
        form.DocTypeCode = "EBE";
        form.ProformaDocTypeCode = "EBJ";
        form.ReturnDocTypeCode = "VBE";
        form.ControlModule = "VELOLEG";
        form.ProformaControlModule = "DIJBEKER";
        form.showNonModal();
        return form;
    }
    // One FORGFEJ header, filled by position in the tests, so the order of the fields matters. The
    // defaults describe an active, uncancelled first version of 2026: "used" goes to ELOLEGBESZ,
    // "base" to ALAPBIZSZ (what it was made from) and "made" to ELOLEGSZLA (the advance made from
    // it).
    struct Doc {
        std::string type, number;
        double gross = 0, used = 0;
        std::string mark = "N", base = "", made = "", customer = "V000001";
        int version = 1;
        std::string active = "I", year = "2026";
    };
    // Writes the header straight into the table, so no number is drawn from a counter and no lines
    // are stored. The gross goes to both BRUTTO and BRUTTOFT because the currency is HUF.
    void doc(const Doc& d) {
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, EV, "
            "TELJKELT, BIZKELT, SZAMLAKELT, FIZMOD, UGYFELKOD, UGYFELNEV, TELEPHELY, ALAPBIZSZ, "
            "BRUTTO, BRUTTOFT, ELOLEGBESZ, ELOLEGSZLA, AFAS, DEVIZANEM) values ('" +
            d.type + "', '" + d.number + "', " + std::to_string(d.version) + ", '" + d.active +
            "', '" + d.mark + "', '1', '" + d.year + "', '2026.06.01', '2026.06.01', " +
            "'2026.06.01', '2', '" + d.customer + "', 'Név " + d.customer + "', '01', '" + d.base +
            "', " + std::to_string(d.gross) + ", " + std::to_string(d.gross) + ", " +
            std::to_string(d.used) + ", '" + d.made + "', 'I', 'HUF')");
    }
    // One piece at 100 000 net with 27% VAT comes to 127 000, which is the gross the refund tests
    // give to their advances.
    void line(const std::string& type, const std::string& number, int version, int item,
              const std::string& article) {
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, ARUNEV, "
            "MENNYISEG, NETTOAR, AFAKULCS, AFASZORZO, AKTIV) values ('" +
            type + "', '" + number + "', " + std::to_string(version) + ", " + std::to_string(item) +
            ", '1', '" + article + "', 'Előleg', 1, 100000, '27', 0.27, 'I')");
    }
    std::string value(const std::string& sql) {
        const Lines values = column(sql);
        return values.empty() ? "<none>" : values.front();
    }
    // The version is part of the condition because the versions of a document share its number,
    // and the tests check that an older version is left as it was.
    std::string used(const std::string& number, int version = 1) {
        return value(
            "select cast(ELOLEGBESZ as integer) from FORGFEJ where TIPUS = 'EBE' "
            "and BIZONYLAT = '" +
            number + "' and VERZIO = " + std::to_string(version));
    }
    // The list is read again first, so that rows written since it was shown can be found. A failed
    // ASSERT leaves this helper but not the test that called it, and it needs a function returning
    // void.
    static void select(Tvelolegfm& form, const std::string& number) {
        form.Refresh();
        ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", number, {}));
    }
    // The entry form stands in storing the advance it was opened for at the desk through the
    // entry store: the request taken as the entry takes its base, one line typed, and what the
    // list handed over consumed in the store's transaction. The advance's number; "-" when the
    // store was refused (the user told why and the entry left).
    static std::string storeAdvanceAt(core::Td& desk, core::PlaceholderForm& opened) {
        // The type and the base come from the mode fields the list set on the placeholder, so a
        // wrong handover shows up in the stored document.
        test::EntryStore entry(desk);
        entry.begin(core::ModeText(opened, "DocTypeCode"));
        entry.takeBases(core::ModeText(opened, "BaseDocTypeCode"),
                        {core::ModeText(opened, "BaseDocNumbers")});
        const double rate = entry.header.FieldByName("ARFOLYAM").AsFloat();
        entry.line("B001", 1, 100000, rate);
        // The consumption is taken from the desk the list belongs to and must be set before
        // store(), since the request is linked to the advance inside that transaction.
        entry.doc.consumption = desk.EntryConsumption;
        try {
            return entry.store(rate).key.bizonylat;
        } catch (const SilentAbort&) {
            entry.leave();
            return "-";
        }
    }
    // Runs the action at the desk (this one unless given); when the entry form is expected to
    // open, it stores an advance of the gross given.
    std::string makeAdvance(Tvelolegfm& form, double gross, Lines* given = nullptr,
                            bool opens = true, core::Td* desk = nullptr) {
        std::string stored = "-";
        // The handler is registered before the action because the action waits in the modal form
        // until it is closed. When no form is expected none is registered, and the result stays
        // "-".
        if (opens)
            test::whenModalShown<core::PlaceholderForm>([&](core::PlaceholderForm* entry) {
                // The fields are copied in this fixed order, so a test can compare them as one
                // list, such as EBE, J1, EBJ, VELOLEG.
                if (given)
                    for (const char* name :
                         {"DocTypeCode", "BaseDocNumbers", "BaseDocTypeCode", "ControlModule"})
                        given->push_back(core::ModeText(*entry, name));
                stored = storeAdvanceAt(desk ? *desk : td, *entry);
                // The entry store writes its own line of 100 000 net. The header is then
                // overwritten with the gross the test wants, nothing used, and the year and
                // customer of the other test rows, so that the list shows it and a later refund
                // starts from this gross.
                if (stored != "-")
                    exec("update FORGFEJ set BRUTTO = " + std::to_string(gross) +
                         ", ELOLEGBESZ = 0, EV = '2026', UGYFELKOD = 'V000001', AFAS = 'I', "
                         "FIZMOD = '2' where BIZONYLAT = '" +
                         stored + "'");
                // The number is placed in the mode field before the close, because the close gives
                // control back to the list. After a refused store the field holds "-".
                entry->SetModeField("CreatedDocNumber", stored);
                entry->close();
            });
        ui::runGuarded([&] { form.AdvanceFromRequest(); });
        return stored;
    }
    // Opens the refund form on the selected advance and starts the refund of the amount.
    void refund(Tvelolegfm& form, const std::string& amount, const std::string& payMode,
                Lines* shown = nullptr) {
        // Registered before Refund() runs, as the refund form is modal. When "shown" is given it
        // receives two entries: the amount the form offered before it was overwritten, then the
        // state of the start button after the start.
        test::whenModalShown<Telolegvisszafm>([&](Telolegvisszafm* dialog) {
            if (shown)
                shown->push_back(dialog->findChild<QLineEdit*>("e_vissza")->text().toStdString());
            dialog->findChild<QLineEdit*>("e_vissza")->setText(QString::fromStdString(amount));
            dialog->findChild<QLineEdit*>("e_fizmod")->setText(QString::fromStdString(payMode));
            // Guarded inside the handler as well, so that a refusal or a fault in Start() ends
            // here and the dialog is still closed below. Left open, it would keep Refund() from
            // returning.
            ui::runGuarded([&] { dialog->Start(); });
            if (shown)
                shown->push_back(dialog->findChild<QPushButton*>("b_indul")->isEnabled()
                                     ? "enabled"
                                     : "disabled");
            dialog->close();
        });
        ui::runGuarded([&] { form.Refund(); });
    }
    // One text for each uncancelled refund: number, advance, gross, net in forint, amount used and
    // payment mode, as in "<number> A1 127000 100000 127000 1". The tests cut the number off at
    // the first space, since it is not known beforehand.
    Lines refunds() {
        return column(
            "select BIZONYLAT || ' ' || ALAPBIZSZ || ' ' || cast(BRUTTO as integer) || ' ' "
            "|| cast(NETTOFT as integer) || ' ' || cast(ELOLEGBESZ as integer) || ' "
            "' || FIZMOD from FORGFEJ where TIPUS = 'VBE' and STORNOJEL = 'N' order by 1");
    }
    // A document type may draw its numbers from a shared counter named in SORSZAM. When that is
    // blank or null, the type's own code names the counter.
    std::string counterKind() {
        return value(
            "select coalesce(nullif(trim(SORSZAM), ''), KOD) from SZ_BIZTIP where KOD = 'VBE'");
    }

    std::map<std::string, double> openAmounts;
    Lines marked;

  private:
    core::OpenBalanceRoutine savedBalance_;
};

}  // namespace

TEST_F(AdvanceListTest, TheMenuItemsOpenTheListOfTheirThreeTypes) {
    core::Tzeribmainfm mainForm{td};
    const std::pair<const char*, const char*> cases[] = {
        {"elolegszamla", "EBE EBJ VBE VELOLEG DIJBEKER"},
        {"Exportdjbekrellegszmlauninkvli1", "EEE EEJ VEE VELOLEG DIJBEKER"},
        {"EurpaiUninbellidjbekrellegszmla1", "EUE EUJ VUE VELOLEG DIJBEKER"}};
    // Three of these six rows belong to the domestic list. S1 has a type that is not among the
    // three, A0 differs by its year and A2 is not an active version.
    doc({"EBE", "A1", 1000});
    doc({"EBJ", "J1", 1000});
    doc({"VBE", "R1", 1000});
    doc({"EBS", "S1", 1000});
    doc({"EBE", "A0", 1000, 0, "N", "", "", "V000001", 1, "I", "2025"});
    doc({"EBE", "A2", 1000, 0, "N", "", "", "V000001", 1, "N"});
    for (const auto& [item, modes] : cases) {
        SCOPED_TRACE(item);
        mainForm.MenuItemClick(item);
        auto* form = dynamic_cast<Tvelolegfm*>(core::ExistingFormOfClass("Tvelolegfm"));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        // The five modes are joined into one text, so that a failure shows the whole set the menu
        // item gave.
        EXPECT_EQ(form->DocTypeCode + " " + form->ProformaDocTypeCode + " " +
                      form->ReturnDocTypeCode + " " + form->ControlModule + " " +
                      form->ProformaControlModule,
                  modes);
        EXPECT_EQ(form->findChild<QAction*>("osszesito3")->text().toStdString(),
                  "Bizonylat összesítő : " + form->ReturnDocTypeCode);
        // The count is checked for the domestic item alone, because the rows above carry its types
        // and not those of the other two.
        if (form->DocTypeCode == "EBE") {
            EXPECT_EQ(form->Headers().RecordCount(), 3);
        }
        form->close();
    }
}

TEST_F(AdvanceListTest, RowsAreColouredByKindAndWhatIsLeft) {
    // The cases show the order of precedence: a lock wins over what is left, a storno mark wins
    // over the kind, and a request or refund keeps its colour whatever is used. For an advance of
    // 100, 98.5 used leaves 1.5 and still counts as usable, while 99 used leaves 1 and does not.
    struct Case {
        const char *lock, *mark, *type;
        double gross, used;
        AdvanceRowColour colour;
    } cases[] = {
        {"ADM", "N", "EBE", 100, 0, AdvanceRowColour::Locked},
        {"", "S", "EBE", 100, 0, AdvanceRowColour::Cancelling},
        {"", "X", "EBJ", 100, 0, AdvanceRowColour::Cancelled},
        {"", "N", "EBJ", 100, 0, AdvanceRowColour::RequestOrRefund},
        {"", "N", "VBE", 100, 100, AdvanceRowColour::RequestOrRefund},
        {"", "N", "EBE", 100, 98.5, AdvanceRowColour::Usable},
        {"", "N", "EBE", 100, 99, AdvanceRowColour::Normal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdvanceRowColourOf(c.lock, c.mark, c.type, "EBE", c.gross, c.used), c.colour)
            << c.type << " " << c.mark << " " << c.used;
}

TEST_F(AdvanceListTest, APaidRequestBecomesAnAdvanceInvoice) {
    // "open" is what the payments have not covered, so 40 000 open of 100 000 means 60 000 paid.
    // In "answers" 0 agrees and 1 declines: a partly paid request asks twice, and declining the
    // first question keeps the second from being asked. A request already made into A7 is refused
    // when fully paid, but may be used again while part of it is open.
    struct Case {
        const char* name;
        Doc request;
        double open;
        std::vector<int> answers;
        Lines told, asked;
        bool made;
    } cases[] = {
        {"partly paid",
         {"EBJ", "J1", 100000},
         40000,
         {0, 0},
         {},
         {"A díjbekérőre nem érkezett meg a teljes összeg, hiányzik 40 000\nA befizett 60 000-ről "
          "készít bizonylatot?",
          "Bizonylat: J1 Név V000001\nBiztos, hogy előlegszámlat készítünk belőle?"},
         true},
        {"partly paid, declined",
         {"EBJ", "J1", 100000},
         40000,
         {1},
         {},
         {"A díjbekérőre nem érkezett meg a teljes összeg, hiányzik 40 000\nA befizett 60 000-ről "
          "készít bizonylatot?"},
         false},
        {"nothing paid", {"EBJ", "J1", 100000}, 100000, {}, {kNothingPaidMessage}, {}, false},
        {"fully paid and made",
         {"EBJ", "J1", 100000, 0, "N", "", "A7"},
         0,
         {},
         {"Már készült róla előlegszámla, sorszáma: A7"},
         {},
         false},
        {"open although made",
         {"EBJ", "J1", 100000, 0, "N", "", "A7"},
         40000,
         {0, 0},
         {},
         {"A díjbekérőre nem érkezett meg a teljes összeg, hiányzik 40 000\nA befizett 60 000-ről "
          "készít bizonylatot?",
          "Bizonylat: J1 Név V000001\nBiztos, hogy előlegszámlat készítünk belőle?"},
         true},
        {"not a request", {"EBE", "J1", 100000}, 0, {}, {kNotARequestMessage}, {}, false},
        {"cancelled request",
         {"EBJ", "J1", 100000, 0, "X"},
         40000,
         {},
         {kCancelledRequestMessage},
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The numbers are used again in each case, so the rows of the last one are removed, lines
        // before headers.
        exec("delete from FORGSOR where TIPUS in ('EBJ', 'EBE')");
        exec("delete from FORGFEJ where TIPUS in ('EBJ', 'EBE')");
        doc(c.request);
        openAmounts = {{"J1", c.open}};
        messages.clear();
        questions.clear();
        answers = c.answers;
        Tvelolegfm& form = list();
        select(form, "J1");
        Lines given;
        // c.made also tells whether the entry form should open, so no handler is left waiting in
        // the refused cases.
        const std::string made = makeAdvance(form, 60000, &given, c.made);
        EXPECT_EQ(messages, c.told);
        EXPECT_EQ(questions, c.asked);
        // Joins the advance's number, the origin text and the lock into one value. Nulls are read
        // as empty, because a null in the concatenation would make the whole result null.
        const std::string link = value(
            "select coalesce(ELOLEGSZLA, '') || '|' || coalesce(SORS, '') || '|' || "
            "coalesce(FOGLALT, '') from FORGFEJ where TIPUS = 'EBJ'");
        if (c.made) {
            ASSERT_NE(made, "-");
            EXPECT_EQ(given, (Lines{"EBE", "J1", "EBJ", "VELOLEG"}));
            // The request names the advance, SORS holds its type, number and user, and the empty
            // end shows that the lock was released.
            EXPECT_EQ(link, made + "|EBE " + made + " ADM|");
            // The balance was asked for with the mark exactly once, and for this request.
            EXPECT_EQ(marked, (Lines{"J1"}));
        } else {
            EXPECT_EQ(made, "-");
            // In the case that is not a request no EBJ row exists, so there is no link to compare.
            // Otherwise the request must keep the advance number it came with, and stay without
            // origin text and lock.
            if (c.request.type == "EBJ") {
                EXPECT_EQ(link, c.request.made + "||");
            }
        }
        // The balance routine adds to this list throughout the test, so it is emptied before the
        // next case.
        marked.clear();
        form.close();
    }
}

// A request becomes an advance, and names it from the advance's store or not at all. Another
// desk whose list was read before the first advance was stored sees the request without it: its
// store finds the request made into an advance under its lock, tells so and writes nothing. A
// desk that read its list again after an advance of a request still partly open may make
// another, as the list asks it. A link that fails leaves no advance. Either way the request is
// free again, in force in the list.
TEST_F(AdvanceListTest, ARequestBecomesAnAdvanceLinkedWithItOrNone) {
    // The second desk has its own connection to the same database and its own user, so its
    // transactions and locks are separate and its advances can be told apart by "KJ".
    core::Td other;
    other.db1.setSettings(td.db1.settings());
    other.db1.connect();
    test::settleNumberingSession(other, "ADMIN");
    other.LoginUserCode = "KJ";
    const struct {
        const char* name;
        double open;         // what the payments left open of the request
        bool linkFails;      // a trigger refuses the request's link
        bool theirsRereads;  // the other desk reads its list again before its advance
        Lines made;          // this desk's advance, then the other desk's: its user or "-"
        const char* linked;  // the user whose advance the request names, "" for none
        Lines told;
    } cases[] = {
        {"the other desk's list read before the advance",
         0,
         false,
         false,
         {"ADM", "-"},
         "ADM",
         {"A {request} bizonylatot időközben feldolgozták."}},
        {"partly paid, the other desk's list read again",
         40000,
         false,
         true,
         {"ADM", "KJ"},
         "KJ",
         {}},
        {"the link fails",
         0,
         true,
         false,
         {"-"},
         "",
         {"Hiba történt, próbálja újra! Nyomkövető status: alapbiz kapcsolas"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The request as its entry stores it.
        test::EntryStore entry(td);
        // The request gets its number from the numbering, so each case works on a new one and the
        // earlier rows need not be deleted.
        entry.begin("EBJ");
        entry.line("B001", 1, 100000);
        const std::string request = entry.store().key.bizonylat;
        openAmounts = {{request, c.open}};
        // The other desk's list, read now (its window activated as it shows).
        Tvelolegfm theirs(other);
        theirs.DocTypeCode = "EBE";
        theirs.ProformaDocTypeCode = "EBJ";
        theirs.ReturnDocTypeCode = "VBE";
        theirs.ControlModule = "VELOLEG";
        theirs.ProformaControlModule = "DIJBEKER";
        theirs.showNonModal();
        // Pending window events are handled while the request has no advance yet, so that whatever
        // the activation sets off is over before the first advance is stored.
        QApplication::processEvents();
        ASSERT_TRUE(theirs.Headers().Locate("BIZONYLAT", request, {}));
        if (c.linkFails) {
            ddl("create exception E_TEST_LINK 'link refused'");
            // The trigger fires only when ELOLEGSZLA changes on a request, so locking the request
            // still works and it is the link itself that fails. "Is distinct from" also counts the
            // step from null to a number as a change.
            ddl("create trigger T_TEST_LINK for FORGFEJ before update as begin if (new.TIPUS = "
                "'EBJ' and new.ELOLEGSZLA is distinct from old.ELOLEGSZLA) then exception "
                "E_TEST_LINK; end");
        }
        messages.clear();
        reports.clear();
        Tvelolegfm& mine = list();
        QApplication::processEvents();
        select(mine, request);
        // A partly open request asks first about the missing amount and then about making the
        // advance, a fully paid one asks only the second.
        const std::vector<int> confirmed =
            c.open > 0 ? std::vector<int>{0, 0} : std::vector<int>{0};
        answers = confirmed;
        Lines made{makeAdvance(mine, 60000)};
        // When the link is refused this desk's attempt is the whole case, so the list of results
        // has one entry, as the expected one has.
        if (!c.linkFails) {
            // Reading again shows their desk the first advance. Without it their list still shows
            // the request as unused, and the conflict comes to light only in the store.
            if (c.theirsRereads) select(theirs, request);
            answers = confirmed;
            // The entry form opens here even when the store will refuse, because the old list sees
            // no obstacle. The other desk is passed on since the consumption was put on its data
            // module and not on this one's.
            made.push_back(makeAdvance(theirs, 60000, nullptr, true, &other));
        }
        if (c.linkFails) {
            // The trigger goes first, as Firebird does not drop an exception that a trigger still
            // uses.
            ddl("drop trigger T_TEST_LINK");
            ddl("drop exception E_TEST_LINK");
        }
        // The advances stored, each under the user of its desk.
        const std::string users[] = {td.LoginUserCode, other.LoginUserCode};
        std::map<std::string, std::string> byUser;
        Lines stored;
        for (std::size_t desk = 0; desk < made.size(); ++desk) {
            stored.push_back(made[desk] == "-" ? "-" : users[desk]);
            byUser[users[desk]] = made[desk];
        }
        EXPECT_EQ(stored, c.made);
        Lines told;
        for (std::string text : c.told) {
            // The request's number is known only at run time, so the expected text carries a mark
            // that is replaced here.
            if (const std::size_t at = text.find("{request}"); at != std::string::npos)
                text.replace(at, std::string("{request}").size(), request);
            told.push_back(text);
        }
        EXPECT_EQ(messages, told);
        EXPECT_EQ(reports.size(), c.linkFails ? 1u : 0u);
        // The advances in the database must equal the attempts that returned a number: 2 - 1 = 1
        // for the old list, 2 - 0 = 2 after reading again, and 1 - 1 = 0 when the link fails.
        EXPECT_EQ(value("select count(*) from FORGFEJ where TIPUS = 'EBE' and ALAPBIZSZ = '" +
                        request + "'"),
                  std::to_string(c.made.size() - std::count(c.made.begin(), c.made.end(), "-")));
        // An empty user stands for no link, and the expected row is then "||I|": no advance, no
        // origin, active and unlocked. When both desks made an advance, the request names the
        // later one.
        const std::string advance = *c.linked ? byUser[c.linked] : "";
        EXPECT_EQ(value("select coalesce(ELOLEGSZLA, '') || '|' || coalesce(SORS, '') || '|' || "
                        "AKTIV || '|' || coalesce(FOGLALT, '') from FORGFEJ where TIPUS = 'EBJ' "
                        "and BIZONYLAT = '" +
                        request + "'"),
                  *c.linked ? advance + "|EBE " + advance + " " + c.linked + "|I|" : "||I|");
        theirs.close();
        mine.close();
    }
}

TEST_F(AdvanceListTest, AnAdvanceForAnotherMemberStateTakesTheEuType) {
    // The two types are set alike except for the market, EBE being domestic and EUE for the Union,
    // so that EUE can be found as the counterpart of EBE.
    exec(
        "update SZ_BIZTIP set NAVONLINE = 'I', RKESZLET = 0, TARTOZIK = 'I', VEVOI = 'I', "
        "BELFOLDI = 'I' where KOD = 'EBE'");
    exec(
        "update SZ_BIZTIP set NAVONLINE = 'I', RKESZLET = 0, TARTOZIK = 'I', VEVOI = 'I', "
        "BELFOLDI = 'N', UNIOS = 'I' where KOD = 'EUE'");
    exec("update UGYFEL set TAGALLAM = 'AT' where KOD = 'V000002'");
    // Both conditions are needed for the change: the customer must be of another member state and
    // the type must be the domestic one. V000001 keeps EBE, and EEE stays EEE even for the
    // Austrian customer.
    EXPECT_EQ(AdvanceTypeForCustomer(td, "EBE", "V000002"), "EUE");
    EXPECT_EQ(AdvanceTypeForCustomer(td, "EBE", "V000001"), "EBE");
    EXPECT_EQ(AdvanceTypeForCustomer(td, "EEE", "V000002"), "EEE");
    doc({"EBJ", "J1", 100000, 0, "N", "", "", "V000002"});
    Tvelolegfm& form = list();
    select(form, "J1");
    Lines given;
    const std::string made = makeAdvance(form, 100000, &given);
    // front() on an empty list is undefined, so the test stops here if the entry form did not
    // open.
    ASSERT_FALSE(given.empty());
    EXPECT_EQ(given.front(), "EUE");
    // The origin text carries the type the advance was really stored under, not the one the list
    // was opened with.
    EXPECT_EQ(value("select SORS from FORGFEJ where TIPUS = 'EBJ'"), "EUE " + made + " ADM");
}

TEST_F(AdvanceListTest, AnAdvanceAlreadyOffsetIsNotCancelled) {
    // Half a forint used of 100 000 is enough to refuse the storno, so the rule does not allow for
    // small remainders as the row colours do.
    doc({"EBE", "A1", 100000, 0.5});
    std::vector<std::string> errors;
    // This refusal reaches the user through the showError hook, so the hook is replaced for the
    // length of the action. It is put back before the checks because the replacement refers to a
    // local vector.
    const auto saved = core::defaultHooks().showError;
    core::defaultHooks().showError = [&](const std::string& text) { errors.push_back(text); };
    Tvelolegfm& form = list();
    select(form, "A1");
    ui::runGuarded([&] { form.Storno(); });
    core::defaultHooks().showError = saved;
    EXPECT_EQ(errors, (Lines{kAdvanceInUseMessage}));
    // The refusal comes before any question, so the user is not asked to confirm a storno that
    // cannot be done.
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(value("select count(*) from FORGFEJ where STORNOJEL <> 'N'"), "0");
}

TEST_F(AdvanceListTest, CancellingGivesBackWhatTheDocumentTook) {
    // A refund of 30 000 against an advance that has 50 000 used.
    doc({"EBE", "A1", 100000, 50000});
    doc({"VBE", "R1", 30000, 30000, "N", "A1"});
    // An advance made from a request frees the request.
    doc({"EBJ", "J1", 100000, 0, "N", "", "A2"});
    doc({"EBE", "A2", 100000, 0, "N", "J1"});
    Tvelolegfm& form = list();
    select(form, "R1");
    ui::runGuarded([&] { form.Storno(); });
    // Cancelling the refund takes its 30 000 off what was used: 50 000 - 30 000 = 20 000. The
    // check after it shows the advance unlocked.
    EXPECT_EQ(used("A1"), "20000");
    EXPECT_EQ(value("select coalesce(FOGLALT, '') from FORGFEJ where BIZONYLAT = 'A1'"), "");
    select(form, "A2");
    ui::runGuarded([&] { form.Storno(); });
    // With its advance cancelled the request names no advance and no origin and is still active,
    // so it can be made into an advance again.
    EXPECT_EQ(value("select coalesce(ELOLEGSZLA, '') || '|' || coalesce(SORS, '') || '|' || "
                    "AKTIV from FORGFEJ where TIPUS = 'EBJ'"),
              "||I");
    // One cancelling document, marked S, for each of the two stornos. The cancelled originals
    // carry X instead.
    EXPECT_EQ(value("select count(*) from FORGFEJ where STORNOJEL = 'S'"), "2");
    EXPECT_TRUE(reports.empty());
}

TEST_F(AdvanceListTest, ARefundIsWrittenWithItsVoucherOnTheAdvancesVersion) {
    // The expected refund is the text of refunds() without the number. With 27% VAT the net of 127
    // 000 is 127 000 / 1.27 = 100 000, without VAT it equals the gross. Payment mode 1 writes one
    // voucher, mode 2 none.
    struct Case {
        const char* name;
        int version;
        const char* payMode;
        const char* vat;
        Lines refund;
        const char* vouchers;
    } cases[] = {
        {"cash, with VAT", 1, "1", "I", {"A1 127000 100000 127000 1"}, "1"},
        {"transfer, without VAT", 1, "2", "N", {"A1 127000 127000 127000 2"}, "0"},
        {"second version", 2, "2", "I", {"A1 127000 100000 127000 2"}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from FORGSOR where TIPUS in ('EBE', 'VBE')");
        exec("delete from FORGFEJ where TIPUS in ('EBE', 'VBE')");
        exec("delete from PENZUGY");
        // Only the last version is active, and the older one has another article, so the article
        // on the refund tells which version its lines were taken from.
        for (int v = 1; v <= c.version; ++v) {
            doc({"EBE", "A1", 127000, 0, "N", "", "", "V000001", v, v == c.version ? "I" : "N"});
            line("EBE", "A1", v, 1, v == c.version ? "B001" : "B002");
        }
        // doc() writes every header with VAT, so the flag is set afterwards, on all versions of
        // the advance.
        exec(std::string("update FORGFEJ set AFAS = '") + c.vat + "' where TIPUS = 'EBE'");
        // An advance without VAT carries its lines without VAT, as its entry writes them.
        if (std::string(c.vat) == "N")
            exec("update FORGSOR set AFAKULCS = 'NA', AFASZORZO = 0 where TIPUS = 'EBE'");
        Tvelolegfm& form = list();
        select(form, "A1");
        Lines shown;
        // With no answers queued the start question is still asked, and the refund goes ahead, as
        // the checks below show.
        answers = {};
        refund(form, "127000", c.payMode, &shown);
        // The form offers the whole of what is left, and the start button is disabled once the
        // refund has run.
        EXPECT_EQ(shown, (Lines{"127 000", "disabled"}));
        const Lines made = refunds();
        ASSERT_EQ(made.size(), 1u);
        const std::string number = made[0].substr(0, made[0].find(' '));
        EXPECT_EQ(made[0].substr(number.size() + 1), c.refund[0]);
        EXPECT_EQ(used("A1", c.version), "127000");
        // Just the version refunded is charged, and the older one stays at 0.
        if (c.version > 1) {
            EXPECT_EQ(used("A1", 1), "0");
        }
        // The lines of the version refunded, not those of an older one.
        EXPECT_EQ(column("select ARUKOD from FORGSOR where TIPUS = 'VBE'"), (Lines{"B001"}));
        EXPECT_EQ(value("select count(*) from PENZUGY where FTIPUS = 'VBE' and FBIZONYLAT = '" +
                        number + "'"),
                  c.vouchers);
        EXPECT_EQ(questions, (Lines{kRefundStartQuestion}));
        // The questions add up over the cases, and the check above expects exactly one.
        questions.clear();
        EXPECT_TRUE(reports.empty());
        form.close();
    }
}

TEST_F(AdvanceListTest, AmountsOutsideWhatIsLeftAreRefused) {
    doc({"EBE", "A1", 127000});
    // The upper limit is exact to the cent: 127000.01 is one hundredth above what is left and is
    // refused with the limit in the text. Zero and negative amounts share one message.
    const std::pair<const char*, const char*> cases[] = {
        {"127000.01", "A visszafizetendő összeg túl sok. Legfeljebb: 127 000 lehet"},
        {"0", kNoRefundAmountMessage},
        {"-100", kNoRefundAmountMessage},
    };
    const int before = counter(counterKind()).last;
    for (const auto& [amount, told] : cases) {
        SCOPED_TRACE(amount);
        messages.clear();
        Tvelolegfm& form = list();
        select(form, "A1");
        refund(form, amount, "2");
        EXPECT_EQ(messages, (Lines{told}));
    }
    // The amount is checked before the start question and before a number is drawn, so a refusal
    // leaves no question, no refund, no use of the advance and an unchanged counter.
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(refunds().empty());
    EXPECT_EQ(used("A1"), "0");
    EXPECT_EQ(counter(counterKind()).last, before);
}

// Two desks read the list before either refunds the whole advance: the first refund is stored,
// the second finds under the advance's lock that nothing is left, tells so and writes nothing.
TEST_F(AdvanceListTest, AnAdvanceIsNotRefundedTwiceFromListsReadBeforeEitherRefund) {
    doc({"EBE", "A1", 127000});
    line("EBE", "A1", 1, 1, "B001");
    // What the second desk knew when it opened its refund form: the whole gross, with nothing
    // used. It is kept by hand and handed to StoreRefund after the other refund is stored.
    AdvanceRefund seen;
    seen.AdvanceDocTypeCode = "EBE";
    seen.AdvanceDocNumber = "A1";
    seen.AdvanceGross = 127000;
    seen.AdvanceOffset = 0;
    seen.AdvanceVatFlag = "I";
    seen.RefundDocTypeCode = "VBE";
    seen.AmountText = "127000";
    seen.DueDate = "2026.06.10";
    seen.PayMode = "2";
    double amount = 0;
    // The check passes on the old values and fills in the amount, so the refusal further down can
    // come only from the store.
    ASSERT_TRUE(CheckRefund(td, seen, amount));
    const int before = counter(counterKind()).last;

    Tvelolegfm& form = list();
    select(form, "A1");
    answers = {};
    refund(form, "127000", "2");
    ASSERT_EQ(refunds().size(), 1u);
    form.close();

    messages.clear();
    // The store does not trust the offset of 0 it is given but looks at the advance itself, where
    // 127 000 - 127 000 leaves 0. It returns NoDocNumber instead of throwing.
    EXPECT_EQ(StoreRefund(td, seen, amount, 0.27), core::NoDocNumber);
    EXPECT_EQ(messages, (Lines{"A visszafizetendő összeg túl sok. Legfeljebb: 0 lehet"}));
    EXPECT_EQ(refunds().size(), 1u);
    EXPECT_EQ(used("A1"), "127000");
    // One number was drawn by the first refund and none by the refused one, so the numbering has
    // no gap.
    EXPECT_EQ(counter(counterKind()).last, before + 1);
}

// The refund form was opened on an advance another desk then cancelled: the refund finds the
// storno under the advance's lock, tells so and writes nothing, so the advance is not paid back
// beside its storno.
TEST_F(AdvanceListTest, AnAdvanceCancelledSinceTheListWasReadIsNotRefunded) {
    test::EntryStore entry(td);
    entry.begin("EBE");
    // The amount agrees with the line below: 100 000 net and 27% VAT make 127 000.
    entry.set("ELOLEG", "127000");
    entry.line("B001", 1, 100000);
    const std::string advance = entry.store().key.bizonylat;
    AdvanceRefund seen;
    seen.AdvanceDocTypeCode = "EBE";
    seen.AdvanceDocNumber = advance;
    seen.AdvanceGross = 127000;
    seen.AdvanceOffset = 0;
    seen.AdvanceVatFlag = "I";
    seen.RefundDocTypeCode = "VBE";
    seen.AmountText = "30000";
    seen.DueDate = "2026.12.20";
    seen.PayMode = "2";
    double amount = 0;
    ASSERT_TRUE(CheckRefund(td, seen, amount));

    Tvelolegfm& form = list();
    select(form, advance);
    answers = {};
    ui::runGuarded([&] { form.Storno(); });
    ASSERT_EQ(value("select STORNOJEL from FORGFEJ where TIPUS = 'EBE' and BIZONYLAT = '" +
                    advance + "'"),
              "X");
    form.close();
    // Read after the storno, so that only the refund attempt is measured.
    const int before = counter(counterKind()).last;

    messages.clear();
    // The amount of 30 000 would still fit, since nothing is used of the advance. It is the storno
    // alone that stops the refund.
    EXPECT_EQ(StoreRefund(td, seen, amount, 0.27), core::NoDocNumber);
    EXPECT_EQ(messages, (Lines{kCancelledAdvanceMessage}));
    EXPECT_EQ(value("select count(*) from FORGFEJ where TIPUS = 'VBE'"), "0");
    EXPECT_EQ(used(advance), "0");
    EXPECT_EQ(counter(counterKind()).last, before);
    EXPECT_TRUE(reports.empty());
}

TEST_F(AdvanceListTest, OnlyAVatSubjectsRefundIsReportedOnline) {
    // These are declared before the installation that refers to them, so they are still there when
    // it is destroyed.
    Lines written, pending;
    int folderChecks = 0;
    // The online services are replaced by recorders: the third callback notes type and number of a
    // document written, the fourth the number of one left pending. The second counts the folder
    // checks and lets each of them pass.
    core::OnlineInvoiceServicesInstallation online{
        {[](core::Td&, std::string_view, std::string_view) { return true; },
         [&](core::Td&, int&) {
             ++folderChecks;
             return true;
         },
         [&](core::Td&, std::string_view type, std::string_view number, int, bool) {
             written.push_back(std::string(type) + " " + std::string(number));
         },
         [&](core::Td&, std::string_view, std::string_view number, int, std::string_view) {
             pending.push_back(std::string(number));
         }}};
    doc({"EBE", "A1", 127000, 0, "N", "", "", "V000003"});
    doc({"EBE", "A2", 127000, 0, "N", "", "", "V000001"});
    Tvelolegfm& form = list();
    for (const char* advance : {"A1", "A2"}) {
        select(form, advance);
        refund(form, "1000", "2");
    }
    // Ordered by the advance, so the refund of A1 comes first and that of A2 second, whatever
    // their own numbers are.
    const Lines made =
        column("select BIZONYLAT from FORGFEJ where TIPUS = 'VBE' order by ALAPBIZSZ");
    ASSERT_EQ(made.size(), 2u);
    // Both refunds are stored, but only that of V000001, the customer of A2, is written for the
    // online report.
    EXPECT_EQ(written, (Lines{"VBE " + made[1]}));
    EXPECT_TRUE(pending.empty());
    // The check at each showing, and one before the reported refund.
    EXPECT_EQ(folderChecks, 3);
}

// The advance cannot take its amount back: the refund's storno is not written either.
TEST_F(AdvanceListTest, ARefundsStornoAndTheGiveBackAreOneUnit) {
    doc({"EBE", "A1", 100000, 50000});
    doc({"VBE", "R1", 30000, 30000, "N", "A1"});
    ddl("create exception E_TEST_GIVEBACK 'give-back refused'");
    // The trigger fires only when the used amount of an advance changes, so the lock on the
    // advance is let through and the give-back is what fails.
    ddl("create trigger T_TEST_GIVEBACK for FORGFEJ before update as begin if (new.TIPUS = "
        "'EBE' and new.ELOLEGBESZ <> old.ELOLEGBESZ) then exception E_TEST_GIVEBACK; end");
    Tvelolegfm& form = list();
    select(form, "R1");
    ui::runGuarded([&] { form.Storno(); });
    // The fault is reported once and everything is undone: the used amount, the refund's storno
    // mark, the cancelling document and the lock on the advance.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(used("A1"), "50000");
    EXPECT_EQ(value("select count(*) from FORGFEJ where STORNOJEL <> 'N'"), "0");
    EXPECT_EQ(value("select coalesce(FOGLALT, '') from FORGFEJ where BIZONYLAT = 'A1'"), "");
}

TEST_F(AdvanceListTest, AFaultAfterTheRefundHeaderLeavesNothing) {
    doc({"EBE", "A1", 127000});
    ddl("create exception E_TEST_REFUND 'refund refused'");
    // Charging the advance is refused here, after the refund's header was written. Payment mode 1
    // is used below so that a voucher left behind would show up as well.
    ddl("create trigger T_TEST_REFUND for FORGFEJ before update as begin if (new.TIPUS = 'EBE' "
        "and new.ELOLEGBESZ <> old.ELOLEGBESZ) then exception E_TEST_REFUND; end");
    const int before = counter(counterKind()).last;
    Tvelolegfm& form = list();
    select(form, "A1");
    Lines shown;
    refund(form, "127000", "1", &shown);
    ASSERT_EQ(reports.size(), 1u);
    // The start button stays disabled after a failed refund too, so it cannot be started again
    // from the same form.
    EXPECT_EQ(shown, (Lines{"127 000", "disabled"}));
    EXPECT_EQ(value("select count(*) from FORGFEJ where TIPUS = 'VBE'"), "0");
    EXPECT_EQ(value("select count(*) from PENZUGY where FTIPUS = 'VBE'"), "0");
    EXPECT_EQ(used("A1"), "0");
    // The number drawn for the refund goes back with the transaction, so the fault leaves no gap
    // in the numbering.
    EXPECT_EQ(counter(counterKind()).last, before);
}

// From the main menu: a request paid 60 000 of 100 000 becomes an advance, 30 000 of it is
// paid back in cash, and the refund is cancelled again.
TEST_F(AdvanceListTest, FromRequestToRefundAndBack) {
    doc({"EBJ", "J1", 100000});
    openAmounts = {{"J1", 40000}};
    core::Tzeribmainfm mainForm{td};
    mainForm.MenuItemClick("elolegszamla");
    auto& form = dynamic_cast<Tvelolegfm&>(*core::ExistingFormOfClass("Tvelolegfm"));
    select(form, "J1");
    // Two answers, as 40 000 of the request is still open: one for the missing amount, one for
    // making the advance.
    answers = {0, 0};
    const std::string advance = makeAdvance(form, 60000);
    ASSERT_NE(advance, "-");
    EXPECT_EQ(value("select ELOLEGSZLA from FORGFEJ where TIPUS = 'EBJ'"), advance);
    EXPECT_EQ(used(advance), "0");
    select(form, advance);
    refund(form, "30000", "1");
    // The advance has a gross of 60 000, so the 30 000 fits and half of it remains.
    EXPECT_EQ(used(advance), "30000");
    const Lines made = refunds();
    ASSERT_EQ(made.size(), 1u);
    const std::string number = made[0].substr(0, made[0].find(' '));
    // Payment in cash must leave one voucher that names the refund.
    EXPECT_EQ(value("select count(*) from PENZUGY where FTIPUS = 'VBE' and FBIZONYLAT = '" +
                    number + "'"),
              "1");
    select(form, number);
    answers = {};
    ui::runGuarded([&] { form.Storno(); });
    // The storno gives the 30 000 back, so the advance is as unused as it was when it was made.
    EXPECT_EQ(used(advance), "0");
    EXPECT_EQ(
        value("select STORNOJEL from FORGFEJ where TIPUS = 'VBE' and BIZONYLAT = '" + number + "'"),
        "X");
    EXPECT_TRUE(reports.empty());
}

// Another desk's list was read before this desk paid part of the advance back: its storno of the
// advance, seeing nothing used, finds the refund where it writes, names it and writes nothing,
// so the advance is not owed back twice. A refund cancelled since stands in the way no more.
TEST_F(AdvanceListTest, AnAdvanceRefundedSinceTheListWasReadIsNotCancelled) {
    // A second connection with its own user and cash desk, so that its storno runs as a
    // transaction apart from this desk's.
    core::Td other;
    other.db1.setSettings(td.db1.settings());
    other.db1.connect();
    test::settleNumberingSession(other, "ADMIN");
    other.LoginUserCode = "KJ";
    other.UserCashDesk = "1";
    other.ProgramVersion = "T1";
    const struct {
        const char* name;
        bool refundCancelled;
        Lines told;
        const char* mark;  // the advance's storno mark afterwards
        const char* used;  // what is used of it afterwards
    } cases[] = {
        {"refunded in part",
         false,
         {"A bizonylat nem stornózható, mert előleg-visszatérítés készült róla: VBE "
          "{refund}.\rElőször a visszatérítést stornózza!"},
         "N",
         "30000"},
        {"the refund cancelled again", true, {}, "X", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The advance as its entry stores it.
        test::EntryStore entry(td);
        // The advance is made through the entry store, lines included, and with a new number in
        // each case, so the cases do not disturb each other.
        entry.begin("EBE");
        entry.set("ELOLEG", "127000");
        entry.line("B001", 1, 100000);
        const std::string advance = entry.store().key.bizonylat;
        // The other desk's list, read now: nothing of the advance used.
        Tvelolegfm theirs(other);
        theirs.DocTypeCode = "EBE";
        theirs.ProformaDocTypeCode = "EBJ";
        theirs.ReturnDocTypeCode = "VBE";
        theirs.ControlModule = "VELOLEG";
        theirs.ProformaControlModule = "DIJBEKER";
        theirs.showNonModal();
        // Window events are handled before the refund is made, so that the list keeps the state in
        // which nothing was used.
        QApplication::processEvents();
        ASSERT_TRUE(theirs.Headers().Locate("BIZONYLAT", advance, {}));
        // This desk pays 30 000 of it back, and in turn may cancel the refund.
        Tvelolegfm& mine = list();
        select(mine, advance);
        answers = {};
        refund(mine, "30000", "2");
        const std::string refundNumber =
            value("select BIZONYLAT from FORGFEJ where TIPUS = 'VBE' and ALAPBIZSZ = '" + advance +
                  "' and STORNOJEL = 'N'");
        ASSERT_NE(refundNumber, "<none>");
        ASSERT_EQ(used(advance), "30000");
        // The cancelled refund gives its amount back, so the advance is free although the refund's
        // row is still in the table.
        if (c.refundCancelled) {
            select(mine, refundNumber);
            ui::runGuarded([&] { mine.Storno(); });
            ASSERT_EQ(used(advance), "0");
        }
        messages.clear();
        answers = {};
        // Their list is not read again on purpose: it shows 0 used in both cases, so the outcome
        // depends on the refunds found in the database when the storno is written.
        ui::runGuarded([&] { theirs.Storno(); });
        Lines told;
        for (std::string text : c.told) {
            if (const std::size_t at = text.find("{refund}"); at != std::string::npos)
                text.replace(at, std::string("{refund}").size(), refundNumber);
            told.push_back(text);
        }
        EXPECT_EQ(messages, told);
        EXPECT_EQ(value("select STORNOJEL from FORGFEJ where TIPUS = 'EBE' and BIZONYLAT = '" +
                        advance + "' and AKTIV = 'I'"),
                  c.mark);
        // A refused storno leaves the 30 000 used, while after the refund was cancelled nothing is
        // used.
        EXPECT_EQ(used(advance), c.used);
        EXPECT_TRUE(reports.empty());
        theirs.close();
        mine.close();
    }
}

// What is left carries binary noise below a cent (0.3 - 0.1): the amount offered is accepted.
TEST_F(AdvanceListTest, WhatIsLeftIsPaidBackToTheCent) {
    // In binary 0.3 - 0.1 gives 0.19999999999999998, which is less than the 0.2 offered and typed.
    // A plain comparison would refuse it as too much.
    doc({"EBE", "A1", 0.3, 0.1});
    Tvelolegfm& form = list();
    select(form, "A1");
    Lines shown;
    refund(form, "0.2", "2", &shown);
    EXPECT_EQ(shown, (Lines{"0.2", "disabled"}));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(refunds().size(), 1u);
}

// A forint refund paid at the desk states the coin it pays out as its amount to pay, so that its
// voucher settles it whole; what is taken off the advance and taxed is the amount typed. By
// transfer the amount typed is paid as it is.
TEST_F(AdvanceListTest, ACashRefundPaysOutToTheCoinAndLeavesNothingOpen) {
    // Cash is rounded to the nearest 5 forint: 4007 becomes 4005 and 4008 becomes 4010. A transfer
    // has no rounding and no voucher, so the voucher query finds no row.
    const struct {
        const char *payMode, *amount, *payable, *voucher;
    } cases[] = {
        {"1", "4007", "4005", "4005"},
        {"1", "4008", "4010", "4010"},
        {"2", "4007", "4007", "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.payMode) + " " + c.amount);
        exec("delete from FORGSOR where TIPUS in ('EBE', 'VBE')");
        exec("delete from FORGFEJ where TIPUS in ('EBE', 'VBE')");
        exec("delete from PENZUGY");
        doc({"EBE", "A1", 127000});
        line("EBE", "A1", 1, 1, "B001");
        Tvelolegfm& form = list();
        select(form, "A1");
        answers = {};
        refund(form, c.amount, c.payMode);
        // BRUTTO holds the amount to pay and BRUTTOFT the amount typed, so the two differ for
        // cash, as in "4005 4007".
        EXPECT_EQ(value("select cast(BRUTTO as integer) || ' ' || cast(BRUTTOFT as integer) from "
                        "FORGFEJ where TIPUS = 'VBE'"),
                  std::string(c.payable) + " " + c.amount);
        EXPECT_EQ(value("select cast(ERTEK as integer) from PENZUGY where FTIPUS = 'VBE'"),
                  c.voucher);
        // The advance is charged with the amount typed, so rounding at the desk does not change
        // what is left of it.
        EXPECT_EQ(used("A1"), c.amount);
        form.close();
    }
}

// The advances still to use up, as the list's viewer shows them: a stored advance invoice with
// what is left of it; one still in entry at another desk (its header written with its amount)
// is no advance yet.
TEST_F(AdvanceListTest, AnAdvanceStillInEntryIsNotPending) {
    const std::string stored = test::StoredDocuments(td).store(
        {.type = "EBE", .date = "2026.03.01", .columns = {{"ELOLEG", "12700.5"}}}, {});
    td.LoginUserCode = "ADM";
    test::EntryStore entry(td);
    // The draft has an amount of 5000 and nothing used, so by its amounts it would look like an
    // open advance. Only its being still in entry can keep it out of the result.
    test::OpenDraft(entry, "EBE", "V000001", "2026.03.10", {},
                    {{"ELOLEG", "5000"}, {"BRUTTO", "5000"}, {"ELOLEGBESZ", "0"}});
    db::Statement pending(td.db1, kPendingAdvancesSql);
    pending.setParam("tipus", std::string("EBE"));
    pending.open();
    Lines rows;
    while (pending.fetch()) rows.push_back(pending.value("BIZONYLAT").asString());
    pending.close();
    EXPECT_EQ(rows, Lines{stored});
    // The draft is left only after the query was read and closed, so it was in the table while the
    // rows were fetched.
    entry.leave();
}
