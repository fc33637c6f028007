/*
 * Drives the header panel of the document entry form Tbizfelfm, whose rows are described by
 * records of the VEZERLO table. A test first adjusts those records, then opens a fresh document,
 * and its checks run in a callback while the form is shown modally. The callback finds panel
 * controls by name inside the scroll box sb_fej and reads the outcome from the header dataset
 * q_forgfej. Dialogs and pickers that a click will open have to be scripted before that click,
 * because the click does not return until they are closed.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/ui/docentryui.h"
#include "core/ui/formcatalog.h"
#include "documents/ui/bizfelfm.h"
#include "masterdata/ui/torzsfm.h"
#include "masterdata/ui/ugyfeltorzsfm.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"
#include "scripteddialogs.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

class HeaderPanelTest : public test::NumberingFixture {
  protected:
    // The application object has to exist before a widget is made, so it comes first. The form
    // list is emptied next, so that nothing left by an earlier test is found when a form is looked
    // up.
    HeaderPanelTest() {
        test::uiApplication();
        ui::forms().clear();
        masterdata::RegisterCodeTableEditor();
        masterdata::RegisterCustomerMaster();
        core::RegisterFormClass<Tbizfelfm>("Tbizfelfm");
        td.LoginUserCode = "ADM";
        td.UserRights = "E";
        // With the counter at 122 the next temporary number is TR00123, the one the set-up test at
        // the end looks for in FORGFEJ.
        setCounter("TRANZ", 122);
    }
    ~HeaderPanelTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // Opens a fresh document and runs look on the shown form before closing it.
    void open(const std::string& type, const std::string& module,
              std::function<void(Tbizfelfm&)> look) {
        // Set again here because a test may open several documents in a loop; each of them then
        // starts from the same number.
        setCounter("TRANZ", 122);
        // Without this flag a form that failed to appear would leave the checks in look unrun and
        // the test green.
        bool shown = false;
        // Registered before StartDocumentEntry, which stays in the modal form until it closes. An
        // ASSERT that fails inside look leaves look alone, so the close below still runs and the
        // test cannot hang on the open form.
        test::whenModalShown<Tbizfelfm>([&](Tbizfelfm* form) {
            shown = true;
            look(*form);
            form->close();
        });
        std::string result;
        core::StartDocumentEntry(td, type, "", type, module, {}, result);
        EXPECT_TRUE(shown);
    }
    // Searches the panel's scroll box and not the whole form, so a control of the same name
    // elsewhere on the form cannot satisfy a check. A name the panel did not make gives null,
    // which several tests rely on.
    template <class T = QWidget>
    static T* in(Tbizfelfm& form, const std::string& name) {
        return ui::findControl<ui::ScrollBox>(&form, "sb_fej")->findComponent<T>(name);
    }
    static std::string caption(Tbizfelfm& form, const std::string& button) {
        auto* b = in<ui::TParaButton>(form, button);
        return b ? ui::utf8(b->text()) : "<none>";
    }
    // Reads the dataset and not the edit, so a check sees what the header record holds and not
    // merely what is displayed.
    static std::string value(Tbizfelfm& form, const char* field) {
        return form.q_forgfej.FieldByName(field).AsString();
    }
    // Picks the row of the code-table picker whose KOD is code; the rows it offered.
    static void pickOnPicker(const std::string& code, int* offered = nullptr) {
        // This just prepares the answer and returns; the click that opens the picker must follow.
        // The variable behind offered is written during that click, so it has to live until then.
        test::whenModalShown<masterdata::Ttorzsfm>([code, offered](masterdata::Ttorzsfm* picker) {
            // Counted before the choice is made, since triggering the action ends the picker.
            if (offered) *offered = picker->ChosenRow().RecordCount();
            ASSERT_TRUE(picker->ChosenRow().Locate("KOD", code));
            picker->findChild<QAction*>("Kivlaszt1")->trigger();
        });
    }
};

}  // namespace

TEST_F(HeaderPanelTest, TheDemoModulesShowTheirHeaderFields) {
    struct Case {
        const char* type;
        const char* module;
        const char* memoButton;
        Lines fields;
    };
    // EBN and BBS read different modules, so the same captions and naming rules are checked on two
    // different sets of rows. The long-text button is named by a number because its row has no
    // field of its own to name it by.
    const Case cases[] = {
        {"EBN", "VNAGYKER", "B_230", {"UGYFELKOD", "UGYFELNEV", "FIZMOD", "AFAS", "ELOLEGEK"}},
        {"BBS", "BEVSZLEV", "B_130", {"UGYFELKOD", "SZALLEVSZ", "TELJKELT", "RAKTAR"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        open(c.type, c.module, [&](Tbizfelfm& form) {
            for (const std::string& field : c.fields) {
                auto* edit = in<QLineEdit>(form, "DBE_" + field);
                ASSERT_NE(edit, nullptr) << field;
                EXPECT_TRUE(edit->isEnabled()) << field;
            }
            EXPECT_EQ(caption(form, "B_UGYFELKOD"), "?");
            EXPECT_EQ(caption(form, "B_TELJKELT"), "Nap");
            EXPECT_EQ(caption(form, "B_RAKTAR"), "?");
            // The long-text row: its button, no edit.
            EXPECT_EQ(caption(form, c.memoButton), "Memo");
            // Adding 2 to the pointer skips the "B_" prefix: "B_230" becomes "230", and the edit
            // that must not exist is "DBE_230".
            EXPECT_EQ(in(form, std::string("DBE_") + (c.memoButton + 2)), nullptr);
            EXPECT_TRUE(form.HasLongTextButton);
            auto* box = ui::findControl<ui::ScrollBox>(&form, "sb_fej");
            // The box's tag carries the number of look-up labels, and PlusFieldIndexes holds their
            // positions among the box's components. Both must agree, and each position must lead
            // to a PF1_ label.
            EXPECT_EQ(ui::tag(box), static_cast<int>(form.PlusFieldIndexes.size()));
            for (int index : form.PlusFieldIndexes)
                EXPECT_TRUE(box->component(index)->objectName().startsWith("PF1_"));
            // The label keeps its look-up definition in the hint: the table and column to show,
            // then the key column and the header field that supplies the key.
            EXPECT_EQ(ui::hint(in(form, "PF1_RAKTAR")), "SZ_RAKTAR.NEV,KOD=RAKTAR");
            // Pending layout and paint events are handled first, so that the picture shows the
            // finished panel.
            QApplication::processEvents();
            test::saveImage(&form, std::string("bizfelfm-header-") + c.type);
        });
    }
}

TEST_F(HeaderPanelTest, RowsFollowEachOtherByRightsAndWidths) {
    // The buyer's name needs a right this user lacks; a row with only a caption follows.
    exec("update VEZERLO set NEZHETI_JOG = 'Q' where MODUL = 'VNAGYKER' and SORREND = 20");
    exec("insert into VEZERLO (MODUL, SORREND, MEGNEVEZES) values ('VNAGYKER', 25, 'Cím')");
    // The user's right is E, so a write right of Q leaves this row visible but disabled, unlike
    // the read right above, which removes its row.
    exec("update VEZERLO set IRHATJA_JOG = 'Q' where MODUL = 'VNAGYKER' and SORREND = 40");
    open("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        struct Case {
            const char* field;
            int row;
            bool enabled;
        };
        // The hidden name takes no row and the caption at 25 takes row 1, so the postcode lands on
        // row 2 and the town on row 3. With 22 pixels a row their edits stand at y 1, 45 and 67.
        const Case cases[] = {
            {"UGYFELKOD", 0, true},
            {"UGYFELIRSZ", 2, true},
            {"UGYFELVARO", 3, false},
        };
        for (const Case& c : cases) {
            auto* edit = in<QLineEdit>(form, std::string("DBE_") + c.field);
            ASSERT_NE(edit, nullptr) << c.field;
            EXPECT_EQ(edit->y(), c.row * 22 + 1) << c.field;
            EXPECT_EQ(edit->x(), 40 * 6 + 8 + 38) << c.field;
            EXPECT_EQ(edit->isEnabled(), c.enabled) << c.field;
        }
        EXPECT_EQ(in(form, "DBE_UGYFELNEV"), nullptr);
        EXPECT_EQ(in(form, "B_UGYFELNEV"), nullptr);
        // The button stands left of its edit.
        EXPECT_EQ(in(form, "B_UGYFELKOD")->x(), 40 * 6 + 8 - 2);
        // A comment of 255 characters would pass the right edge: it ends 3 × 8 before it.
        auto* box = ui::findControl<ui::ScrollBox>(&form, "sb_fej");
        QWidget* comment = in(form, "DBE_KOMMENT");
        EXPECT_EQ(comment->x() + comment->width(), box->width() - 3 * 8);
    });
}

TEST_F(HeaderPanelTest, ButtonsChangeTheHeaderOnlyInEdit) {
    // Adds a margin button to the panel, needed for the last click of the test.
    exec(
        "insert into VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO, BUTTON, FUNKCIO) values "
        "('VNAGYKER', 240, 'Haszon', 'HASZON', 'X', 3)");
    test::ScriptedDialogs dialogs;
    // One date is scripted for the single click on B_TELJKELT that is made while the header is in
    // edit.
    dialogs.date("2026.03.15");
    open("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        const std::string date = value(form, "TELJKELT");
        const std::string vat = value(form, "AFAS");
        // Posting takes the header out of edit, so the next three clicks must change nothing. They
        // must not report anything either: the message list at the end holds just the margin's
        // refusal.
        form.q_forgfej.Post();
        for (const char* button : {"B_TELJKELT", "B_AFAS", "B_230"})
            in<ui::TParaButton>(form, button)->click();
        EXPECT_EQ(value(form, "TELJKELT"), date);
        EXPECT_EQ(value(form, "AFAS"), vat);
        form.q_forgfej.Edit();
        in<ui::TParaButton>(form, "B_AFAS")->click();
        // The button flips the flag, so the expected value depends on what the new document
        // started with.
        EXPECT_EQ(value(form, "AFAS"), vat == "I" ? "N" : "I");
        in<ui::TParaButton>(form, "B_TELJKELT")->click();
        EXPECT_EQ(value(form, "TELJKELT"), "2026.03.15");
        // The margin needs the lines at rest.
        form.q_forgsor.Append();
        in<ui::TParaButton>(form, "B_HASZON")->click();
        // Drops the appended line again, so the form closes with no line left in entry.
        form.q_forgsor.Cancel();
    });
    EXPECT_TRUE(dialogs.finished());
    EXPECT_EQ(messages, Lines{"Tételsor módosítás közben ez nem működik."});
}

TEST_F(HeaderPanelTest, AHeaderValueWithQuotesPicksExactlyItsRows) {
    exec("insert into SZ_RAKTAR (KOD, NEV) values ('Q1', 'O''Brien \"Kft\"')");
    exec("insert into SZ_RAKTAR (KOD, NEV) values ('Q2', 'Más raktár')");
    // The row's filter refers to a header field by #UGYFELNEV, which is filled in from the header
    // when the picker opens.
    exec(
        "update VEZERLO set SZOTWHERE = 'NEV = \"#UGYFELNEV\"' where MODUL = 'VNAGYKER' and "
        "SORREND = 140");
    open("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        // The first text equals the name of Q1, with both kinds of quotes in it, and must find
        // that one row. The second would add an "or" to the condition if it were pasted in as it
        // stands; compared as a plain value it matches no name, so 0 rows are offered.
        for (const char* typed : {"O'Brien \"Kft\"", "x\" or \"1\"=\"1"}) {
            form.q_forgfej.FieldByName("UGYFELNEV").SetAsString(typed);
            // Stays at -1 if the picker never appears, which differs from both expected counts.
            int offered = -1;
            const bool exact = std::string(typed).starts_with("O'");
            if (exact) {
                pickOnPicker("Q1", &offered);
            } else {
                test::whenModalShown<masterdata::Ttorzsfm>([&](masterdata::Ttorzsfm* picker) {
                    offered = picker->ChosenRow().RecordCount();
                    picker->close();
                });
            }
            in<ui::TParaButton>(form, "B_RAKTAR")->click();
            EXPECT_EQ(offered, exact ? 1 : 0) << typed;
        }
        // Left without a choice, the field keeps what its edit shows.
        EXPECT_EQ(value(form, "RAKTAR"), "Q1");
        EXPECT_EQ(ui::utf8(in<QLabel>(form, "PF1_RAKTAR")->text()), "O'Brien \"Kft\"");
    });
}

TEST_F(HeaderPanelTest, AMultiPickAppendsANewKeyOnce) {
    exec(
        "update VEZERLO set BUTTON = 'SZOK', SZOT_ = 'SZ_RAKTAR', KEYNUM = 1 where MODUL = "
        "'VNAGYKER' and SORREND = 170");
    open("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        EXPECT_EQ(caption(form, "B_ELOLEGEK"), "+?");
        // Picking 1 gives "1,", picking 1 again changes nothing, and picking 2 gives "1,2,". The
        // comma after the last key is part of the stored value.
        for (const char* code : {"1", "1", "2"}) {
            pickOnPicker(code);
            in<ui::TParaButton>(form, "B_ELOLEGEK")->click();
        }
        EXPECT_EQ(value(form, "ELOLEGEK"), "1,2,");
    });
}

TEST_F(HeaderPanelTest, TheCustomerPickFillsTheHeaderByItsCopyMap) {
    open("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        test::whenModalShown<masterdata::Tugyfeltorzsfm>([](masterdata::Tugyfeltorzsfm* master) {
            // The customer is chosen in the master form itself, so the name checked below reaches
            // the header from the chosen record and was not typed.
            ASSERT_TRUE(master->CustomerRows().Locate("KOD", std::string("V000002")));
            master->findChild<QPushButton*>("b_kivalaszt")->click();
        });
        in<ui::TParaButton>(form, "B_UGYFELKOD")->click();
        EXPECT_EQ(value(form, "UGYFELKOD"), "V000002");
        EXPECT_EQ(value(form, "UGYFELNEV"), "Béta Barkács Bt.");
    });
}

TEST_F(HeaderPanelTest, EnterMovesOnAndTheEnteredFieldIsRemembered) {
    open("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        form.q_forgfej.FieldByName("AFAS").SetAsString("N");
        // A value that the VAT field does not hold: finding "N" afterwards proves that entering
        // the field read it.
        form.VatMode = "?";
        // Focus changes and key presses need an active window, so the form is activated first.
        test::showActive(&form);
        QWidget* discount = in(form, "DBE_ENGEDSZAZ2");
        discount->setFocus();
        QTest::keyClick(discount, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), in(form, "DBE_AFAS"));
        EXPECT_EQ(form.VatMode, "N");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), discount);
    });
}

TEST_F(HeaderPanelTest, ARowNamingNoHeaderColumnStopsTheSetUp) {
    exec(
        "insert into VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) values ('VNAGYKER', 5, 'Nincs', "
        "'NINCSILYEN')");
    test::ScriptedDialogs dialogs;
    // Scripts the answer to one error dialog; the form still opens, and open checks that it was
    // shown.
    dialogs.error();
    open("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        // Nothing of the panel is made and no header is written under the temporary number.
        EXPECT_EQ(ui::findControl<ui::ScrollBox>(&form, "sb_fej")->componentCount(), 0);
        EXPECT_EQ(column("select count(*) from FORGFEJ where BIZONYLAT = 'TR00123'"), Lines{"0"});
        EXPECT_FALSE(form.HeaderReady);
    });
    EXPECT_TRUE(dialogs.finished());
    // One dialog and no more, and its text has to name the offending column so that the faulty
    // VEZERLO row can be found.
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_NE(dialogs.texts()[0].find("NINCSILYEN"), std::string::npos) << dialogs.texts()[0];
}
