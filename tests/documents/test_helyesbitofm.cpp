/*
 * Runs the correction window itself offscreen, calling its button handlers and checking fields,
 * labels, questions and the rows written to the database. The fixture stores an invoice and
 * registers the window class; open() passes the invoice's key to the window, shows it modally and
 * runs the test's steps while it is up. Answers to questions must be queued before the handler
 * that asks them, and handlers act on the row their query stands on, so a step first locates its
 * line. The draft gets the number TR00123, by which its lines are read back.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/apphooks.h"
#include "core/ui/formcatalog.h"
#include "documents/ui/helyesbitofm.h"
#include "masterdata/ui/torzsfm.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::documents;
using Rows = std::vector<std::string>;

namespace {

// The picker shows only after the work its showing does; act runs once it is the modal window.
void whenPickerShown(std::function<void(masterdata::Ttorzsfm*)> act) {
    // The timer asks every 10 ms whether the picker has become the modal window. It stops before
    // act runs, so act cannot be entered twice, and it frees itself later because it is still
    // inside its own signal.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* picker = qobject_cast<masterdata::Ttorzsfm*>(QApplication::activeModalWidget());
        if (!picker) return;
        timer->stop();
        timer->deleteLater();
        act(picker);
    });
    timer->start();
}

// The correction window opened offscreen on a stored invoice of the demo company (A001 5
// pieces at line 10, B002 3 at 20, B001 2 at 110, customer V000001); what it writes is read
// back from Firebird, and the quantities on hand are the stock triggers' work.
class CorrectionFormTest : public test::NumberingFixture {
  protected:
    CorrectionFormTest() {
        test::uiApplication();
        // The form list outlives a single test, so it is emptied here and again in the destructor;
        // each test then starts with a new window.
        ui::forms().clear();
        masterdata::RegisterCodeTableEditor();
        core::RegisterFormClass<Thelyesbitofm>("Thelyesbitofm");
        td.LoginUserCode = "ADM";
        td.UserRights = "E";
        td.UserWarehouse = "1";
        savedShowError_ = core::defaultHooks().showError;
        // The hooks are shared by the whole process and this one captures the fixture, so the
        // destructor has to put the saved one back.
        core::defaultHooks().showError = [this](const std::string& text) {
            errors.push_back(text);
        };
        setCounter("TRANZ", 122);
        // The customer name holds both a single and a double quote, which the test of the header
        // value in a filter relies on. The header totals are given here and not summed from the
        // lines.
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, HELYESBITO, RAKTAR, "
            "UGYFELKOD, UGYFELNEV, SZAMLASZAM, SZAMLAKELT, TELJKELT, FIZHATIDO, DEVIZANEM, "
            "ARFOLYAM, DEFAULT_AR, ENGEDSZAZ2, AFAS, NETTOERT, BRUTTOERT) values ('EBN', "
            "'26N0001', 1, 'I', 'N', 'N', '1', 'V000001', 'O''Brien \"Kft\"', '26N0001', "
            "'2026.11.02', '2026.11.02', '2026.11.17', 'HUF', 1, 'ELADAR', 0, 'I', 36500, 46355)");
        line(10, "A001", 5, 3900);
        line(20, "B002", 3, 5000);
        line(110, "B001", 2, 750);
    }
    ~CorrectionFormTest() override {
        // Windows are hidden before the list is cleared, so none is still showing when it is
        // dropped.
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
        core::defaultHooks().showError = savedShowError_;
    }
    // The error handler's texts shown meanwhile.
    Rows errors;
    void line(int tetelsor, const std::string& article, double quantity, double price) {
        const auto n = [](double v) { return std::to_string(v); };
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
            "INPUTAR, ENGEDMENY, NETTOAR, ATLAGAR, AFAKULCS, AFASZORZO, NETTO, AFA, BRUTTO, AKTIV) "
            "values ('EBN', '26N0001', 1, " +
            std::to_string(tetelsor) + ", '1', '" + article + "', " + n(quantity) + ", " +
            n(price) + ", 0, " + n(price) + ", 1000, '27', 0.27, " + n(quantity * price) + ", " +
            n(quantity * price * 0.27) + ", " + n(quantity * price * 1.27) + ", 'I')");
    }

    // Opens the window on the invoice, runs work on it and closes what work left open.
    void open(const std::function<void(Thelyesbitofm&)>& work) {
        auto& form = dynamic_cast<Thelyesbitofm&>(core::FormOfClass(td, "Thelyesbitofm"));
        form.OrigDocTypeCode = "EBN";
        form.OrigDocNumber = "26N0001";
        form.OrigDocVersion = "1";
        form.FirstInvoiceNumber = "26N0001";
        form.ControlModule = "VNAGYKER";
        bool shown = false;
        test::whenModalShown<Thelyesbitofm>([&](Thelyesbitofm* f) {
            shown = true;
            work(*f);
            if (f->isVisible()) f->close();
        });
        form.showModal();
        EXPECT_TRUE(shown);
    }
    template <class T = QLineEdit>
    static T* header(Thelyesbitofm& form, const std::string& name) {
        return ui::findControl<ui::ScrollBox>(&form, "sb_fej")->findComponent<T>(name);
    }
    static QLineEdit* edit(Thelyesbitofm& form, const char* name) {
        return ui::findControl<QLineEdit>(&form, name);
    }
    static std::string label(Thelyesbitofm& form, const char* name) {
        return ui::utf8(ui::findControl<QLabel>(&form, name)->text());
    }
    static void correct(Thelyesbitofm& form, int tetelsor, const char* quantity) {
        ASSERT_TRUE(form.q.q_forgsor.Locate("TETELSOR", tetelsor));
        ui::runGuarded([&] { form.aktualismodClick(); });
        // A refused line never enters "modify", so there is nothing to fill in or store; the test
        // then looks at the messages.
        if (form.st.EditMode != "modify") return;
        edit(form, "dbe_mennyiseg")->setText(quantity);
        ui::runGuarded([&] { form.b_okClick(); });
    }
    // The columns can be replaced by any SQL expression that gives one text per line; rows come in
    // line number order.
    Rows draft(const std::string& columns =
                   "TETELSOR || ' ' || ARUKOD || ' ' || "
                   "cast(MENNYISEG as integer) || ' ' || HELYESBITO || "
                   "' ' || TKULD") {
        return column("select " + columns +
                      " from FORGSOR where BIZONYLAT = 'TR00123' order by TETELSOR");
    }
    std::function<void(const std::string&)> savedShowError_;
    Rows onHand() {
        return column(
            "select cast(RAKTARON as integer) from KESZLET where RAKTAR = '1' order by "
            "ARUKOD");
    }
};

}  // namespace

TEST_F(CorrectionFormTest, ACorrectedAndAnAddedLineAreWrittenAndTotalled) {
    open([&](Thelyesbitofm& form) {
        EXPECT_EQ(ui::utf8(form.windowTitle()),
                  "Helyesbítő számla * Eredeti: EBN 26N0001 -> TR00123");
        // The panel shows the invoice; only what a correction may change is writable.
        EXPECT_EQ(ui::utf8(header(form, "DBE_UGYFELKOD")->text()), "V000001");
        EXPECT_FALSE(header(form, "DBE_UGYFELKOD")->isEnabled());
        EXPECT_TRUE(header(form, "DBE_TELJKELT")->isEnabled());
        // The draft proposes today as the fulfilment date, not the 2026.11.02 of the invoice.
        EXPECT_EQ(ui::utf8(header(form, "DBE_TELJKELT")->text()), core::TodayText());
        EXPECT_EQ(ui::utf8(header(form, "DBE_KOMMENT")->text()),
                  "A 26N0001 sz. számla helyesbítése");
        EXPECT_NE(header(form, "DBE_AFAKELT"), nullptr);
        // This is the total stored in the invoice's header; the three lines add up to 36000.
        EXPECT_EQ(label(form, "l_nettoorig"), text::formatFloat("##,###,###", 36500));

        correct(form, 10, "3");
        ui::runGuarded([&] { form.ujsorClick(); });
        edit(form, "dbe_arukod")->setText("B001");
        edit(form, "dbe_raktar")->setText("1");
        // Leaving the article field looks up the article and fills in its price, so code and
        // warehouse must be set beforehand.
        ui::runGuarded([&] { form.dbe_arukodExit(edit(form, "dbe_mennyiseg")); });
        EXPECT_EQ(ui::utf8(edit(form, "dbe_inputar")->text()), "750");
        edit(form, "dbe_mennyiseg")->setText("2");
        ui::runGuarded([&] { form.b_okClick(); });
        EXPECT_EQ(form.st.EditMode, "browse");

        // An added line is marked H like a replacement but has TKULD 0, as it stands for no
        // invoice line. It has no reversal either, so 15 stays unused and it gets 20.
        EXPECT_EQ(draft(), (Rows{"5 A001 -5 M 0", "10 A001 3 H 10", "20 B001 2 H 0"}));
        // The added line has no source; its barcode and cost are the article's own.
        EXPECT_EQ(draft("'[' || coalesce(EREDET_TIP, '') || coalesce(EREDET_BIZ, '') || "
                        "coalesce(cast(EREDET_VER as varchar(9)), '') || '] ' || EAN || ' ' || "
                        "cast(ATLAGAR as integer)")
                      .back(),
                  "[] 5991234000032 600");
        const std::string net =
            column(
                "select cast(sum(round(NETTOAR, 0) * MENNYISEG) as integer) from FORGSOR where "
                "BIZONYLAT = 'TR00123'")
                .at(0);
        // -5 * 3900 + 3 * 3900 + 2 * 750 = -6300: the two pieces taken back outweigh the added
        // line.
        EXPECT_EQ(net, "-6300");
        EXPECT_EQ(label(form, "l_netto"), text::formatFloat("###,###,##0", -6300));
        // VAT at 27 percent of -6300 is -1701, which makes the gross -8001.
        EXPECT_EQ(label(form, "l_brutto"), text::formatFloat("###,###,##0", -6300 - 1701));
    });
}

TEST_F(CorrectionFormTest, ALineCorrectedTwiceIsRefusedUntilItsReplacementIsDeleted) {
    open([&](Thelyesbitofm& form) {
        correct(form, 110, "1");
        // The second attempt is stopped before editing, so its quantity 0 is never entered and the
        // first correction stays as it is.
        correct(form, 110, "0");
        EXPECT_EQ(messages, Rows{kAlreadyCorrected});
        ASSERT_TRUE(form.q.q_forgsoruj.Locate("TETELSOR", 10));
        // The answer 0 confirms the deletion. It takes the reversal at 5 along with the
        // replacement at 10, after which the line can be corrected again, now under number 15.
        answers = {0};
        ui::runGuarded([&] { form.b_torolClick(); });
        EXPECT_TRUE(draft().empty());
        correct(form, 110, "0");
        EXPECT_EQ(draft(), Rows{"15 B001 -2 M 0"});
    });
}

TEST_F(CorrectionFormTest, EverythingBackAsksWhatToDoWithTheLinesThereAre) {
    open([&](Thelyesbitofm& form) {
        correct(form, 20, "2");
        // The answer 1 deletes the lines present, so the partial correction of B002 gives way to a
        // full reversal of its 3 pieces.
        answers = {1};
        ui::runGuarded([&] { form.MindentvisszaClick(); });
        EXPECT_EQ(questions, Rows{kAskKeepOrDelete});
        EXPECT_EQ(draft(), (Rows{"15 A001 -5 M 0", "25 B001 -2 M 0", "35 B002 -3 M 0"}));
    });
}

TEST_F(CorrectionFormTest, TheNamePanelListsAWalkInNameUsedBefore) {
    exec(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, UGYFELKOD, UGYFELNEV, "
        "UGYFELVARO) values ('EBK', '26K0001', 1, 'I', 'N', '9999999', 'Nagy Éva', 'Pécs')");
    open([&](Thelyesbitofm& form) {
        ui::runGuarded([&] { form.NameButtonClick(); });
        ASSERT_EQ(form.q.q_kpsnev.RecordCount(), 1);
        // Choosing copies both the name and the town into the header fields and closes the list's
        // query.
        ui::runGuarded([&] { form.b_kivalasztClick(); });
        EXPECT_EQ(ui::utf8(header(form, "DBE_UGYFELNEV")->text()), "Nagy Éva");
        EXPECT_EQ(ui::utf8(header(form, "DBE_UGYFELVARO")->text()), "Pécs");
        EXPECT_FALSE(form.q.q_kpsnev.Active());
    });
}

TEST_F(CorrectionFormTest, AHeaderValueWithQuotesPicksExactlyItsRows) {
    exec("insert into SZ_RAKTAR (KOD, NEV) values ('Q1', 'O''Brien \"Kft\"')");
    exec("insert into SZ_RAKTAR (KOD, NEV) values ('Q2', 'Más raktár')");
    // The filter puts the header's customer name between double quotes, and that name contains
    // both kinds of quotes itself. Pasted in as it is, it would end the text early and break the
    // statement.
    exec(
        "update VEZERLO set SZOTWHERE = 'NEV = \"#UGYFELNEV\"' where MODUL = 'VNAGYKER' and "
        "SORREND = 140");
    open([&](Thelyesbitofm& form) {
        // Stays -1 if the picker never opens, which cannot be mistaken for an empty list.
        int offered = -1;
        whenPickerShown([&](masterdata::Ttorzsfm* picker) {
            offered = picker->ChosenRow().RecordCount();
            picker->close();
        });
        header<ui::TParaButton>(form, "B_RAKTAR")->click();
        // Of the two warehouses added, Q1 bears exactly the customer's name and Q2 does not, so
        // one row is offered.
        EXPECT_EQ(offered, 1);
        EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
    });
}

TEST_F(CorrectionFormTest, LeavingWithoutAStoreLeavesNoDraftAndTheStockAsItWas) {
    const Rows before = onHand();
    open([&](Thelyesbitofm& form) {
        correct(form, 10, "1");
        correct(form, 20, "0");
        EXPECT_NE(onHand(), before);
        // The answer 0 confirms leaving; the window then closes by itself and the draft is
        // discarded.
        answers = {0};
        ui::runGuarded([&] { form.vegeClick(); });
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(questions.back(), kAskLeave);
    // Looks for any header with a temporary number, not just TR00123, so a draft left under
    // another number would be noticed too.
    EXPECT_TRUE(column("select TIPUS from FORGFEJ where BIZONYLAT starting with 'TR'").empty());
    EXPECT_TRUE(draft().empty());
    EXPECT_EQ(onHand(), before);
}
