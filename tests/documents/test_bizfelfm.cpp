/*
 * Drives the document entry form through its modal window and checks it against the database. A
 * test arms a callback, starts the entry directly or by a button of the main form, and inside the
 * callback inspects controls and the stored draft before closing. The start returns only after the
 * form is closed, and an unsaved draft is gone by then, so values to compare are copied into local
 * variables first. The counter TRANZ fixes the temporary number that the queries look for.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/onlineinvoice.h"
#include "core/ui/docentryui.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "documents/ui/bizfelfm.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/scrollbox.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

class EntryFormTest : public test::NumberingFixture {
  protected:
    // The application object must exist before any widget is created. The form list is shared
    // between tests, so forms left there are dropped, and the class is registered to be found by
    // its name.
    EntryFormTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tbizfelfm>("Tbizfelfm");
        td.LoginUserCode = "ADM";
        td.ProgramVersion = "5.7.11.7";
        td.UserRights = "AB";
        // The opener's next temporary number is "2600123".
        setCounter("TRANZ", 122);
    }
    // Runs before the base fixture is destroyed, so td still exists while the forms that use it go
    // away.
    ~EntryFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    Tbizfelfm& entry() { return dynamic_cast<Tbizfelfm&>(core::FormOfClass(td, "Tbizfelfm")); }
    // Opens a fresh document of the type and runs look on the shown form before closing it.
    std::string open(const std::string& type, const std::string& module,
                     std::function<void(Tbizfelfm&)> look) {
        bool shown = false;
        // Armed before the start, because StartDocumentEntry waits until the form closes; without
        // close() the test would hang. If the callback never ran, its checks would be skipped
        // silently, hence the flag shown.
        test::whenModalShown<Tbizfelfm>([&](Tbizfelfm* form) {
            shown = true;
            look(*form);
            form->close();
        });
        std::string result = "?";
        core::StartDocumentEntry(td, type, "", type, module, {}, result);
        EXPECT_TRUE(shown);
        return result;
    }
    template <class T = QWidget>
    static T* control(Tbizfelfm& form, const char* name) {
        return ui::findControl<T>(&form, name);
    }
    // All three conditions must hold: a field can be shown and enabled and still refuse typing.
    // isHidden looks at the control's own flag, not at its parents' visibility.
    static bool editable(Tbizfelfm& form, const char* name) {
        auto* edit = control<ui::DBEdit>(form, name);
        return !edit->isHidden() && edit->isEnabled() && edit->editable();
    }
    // The stored header row of the temporary number, column by column.
    Lines header(const std::string& columns) {
        // The number is fixed, so the counter has to stand at 122 before the document opens.
        // Callers join columns with ||, where one NULL makes the whole text NULL, so columns that
        // may be empty need coalesce.
        return column("select " + columns + " from FORGFEJ where BIZONYLAT = 'TR00123'");
    }
};

}  // namespace

TEST_F(EntryFormTest, AFreshDocumentIsWrittenUnderItsTemporaryNumberLocked) {
    struct Case {
        const char* type;
        const char* module;
        const char* caption;
        Lines defaults;
    };
    const std::string today = core::TodayText();
    // The eleven values both types share, in the order of the select below, from VERZIO to
    // DEVIZANEM. The dashes in the BBS case are SZAMLAKELT and MOZGASKOD without a value.
    const std::string fixed = "1 I N 1 N PAPER ADM 5.7.11.7 2026 01 HUF";
    const Case cases[] = {
        {"EBN",
         "VNAGYKER",
         "Bizonylatok felvitele * Számla * Új bizonylat (TR00123)",
         {fixed + " I ELADAR 1.00 " + today + " " + today + " " + today + " EBE 0 0"}},
        {"BBS",
         "BEVSZLEV",
         "Bizonylatok felvitele * Szállítói szállítólevél * Új bizonylat "
         "(TR00123)",
         {fixed + " I BESZAR 1.00 " + today + " " + today + " - - 2 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Opening a document draws a number; without this reset the second case would get TR00124
        // and header() would find nothing.
        setCounter("TRANZ", 122);
        Lines stored, lock;
        open(c.type, c.module, [&](Tbizfelfm& form) {
            EXPECT_EQ(form.TempDocNumber, "TR00123");
            EXPECT_TRUE(form.EntryInProgress);
            EXPECT_EQ(form.EntryPhase, "EDIT");
            EXPECT_TRUE(form.HeaderReady);
            EXPECT_EQ(form.caption(), c.caption);
            EXPECT_EQ(form.q_forgfej.State(), db::DatasetState::Edit);
            QApplication::processEvents();
            test::saveImage(&form, std::string("bizfelfm-") + c.type);
            // Read back from the database, not from the form.
            stored = header(
                "VERZIO || ' ' || AKTIV || ' ' || STORNOJEL || ' ' || NYOMTPELD || ' ' || "
                "GYUJTOSZAMLA || ' ' || MEGJELENES || ' ' || JUZER || ' ' || VERSION || ' ' || "
                "EV || ' ' || TELEPHELY || ' ' || DEVIZANEM || ' ' || AFAS || ' ' || DEFAULT_AR "
                "|| ' ' || cast(ARFOLYAM as decimal(9, 2)) || ' ' || BIZKELT || ' ' || TELJKELT || "
                "' ' || "
                "coalesce(SZAMLAKELT, '-') || ' ' || coalesce(nullif(MOZGASKOD, ''), '-') || ' ' "
                "|| KEREKINPUT || ' ' || KEREKNETTO");
            lock = header("FOGLALT");
        });
        EXPECT_EQ(stored, c.defaults);
        ASSERT_EQ(lock.size(), 1u);
        // The lock text starts with user and day: 4 characters for "ADM ", 10 for the date and a
        // space make 15. The remaining five are checked only through the total length of 20.
        EXPECT_EQ(lock[0].substr(0, 15), "ADM " + today + " ");
        EXPECT_EQ(lock[0].size(), 20u);
        // Left without a store, the draft is gone and another document may start.
        EXPECT_EQ(header("count(*)"), Lines{"0"});
        EXPECT_FALSE(entry().EntryInProgress);
        EXPECT_EQ(entry().CreatedDocNumber, "-");
    }
}

TEST_F(EntryFormTest, TheMainFormsNewInvoiceButtonOpensIt) {
    core::Tzeribmainfm mainForm{td};
    // The main form opens documents through this service, so the test supplies one. Its base
    // argument is the base type; the list of base documents stays empty.
    mainForm.Services.StartDocumentEntry = [this](const std::string& type, const std::string& base,
                                                  const std::string& module) {
        std::string result;
        core::StartDocumentEntry(td, type, "", base, module, {}, result);
    };
    std::string opened;
    test::whenModalShown<Tbizfelfm>([&](Tbizfelfm* form) {
        opened = form->DocTypeCode + " " + form->ControlModule + " " + form->TempDocNumber;
        EXPECT_EQ(header("TIPUS"), Lines{"EBN"});
        form->close();
    });
    // click() runs the whole entry, from opening to closing, before it returns, so opened is
    // filled when it is compared.
    ui::findControl<QPushButton>(&mainForm, "b_ujnagykerszamla")->click();
    EXPECT_EQ(opened, "EBN VNAGYKER TR00123");
}

TEST_F(EntryFormTest, TheLinePanelFollowsTheTypesRow) {
    struct Seen {
        bool ean, partner, supplier, price, multiPick;
    };
    const auto look = [this](const char* type) {
        Seen seen{};
        open(type, "V", [&](Tbizfelfm& form) {
            seen = {!control(form, "DBE_EAN")->isHidden(),
                    !control(form, "dbe_partnerkod")->isHidden(),
                    !control(form, "DBE_szkod")->isHidden(), editable(form, "dbe_ar"),
                    !control(form, "b_tobbcikk")->isHidden()};
        });
        return seen;
    };
    // Without the scanner the barcode field would be hidden whatever the type's row says.
    td.BarcodeScanner = true;
    // The built-in rows: a sale has the barcode and the partner's code, a purchase the
    // supplier's code; a quote (no stock effect) may pick several articles at once.
    Seen sale = look("EBN");
    EXPECT_TRUE(sale.ean);
    EXPECT_TRUE(sale.partner);
    EXPECT_FALSE(sale.supplier);
    EXPECT_TRUE(sale.price);
    EXPECT_FALSE(sale.multiPick);
    Seen purchase = look("BBS");
    EXPECT_FALSE(purchase.ean);
    EXPECT_TRUE(purchase.supplier);
    EXPECT_FALSE(purchase.multiPick);
    EXPECT_TRUE(look("EBA").multiPick);

    // Without a row of its own the type gets the defaults.
    exec("delete from SORVEZERLO where TIPUS = 'BBS'");
    Seen defaults = look("BBS");
    EXPECT_TRUE(defaults.ean);
    EXPECT_FALSE(defaults.partner);
    EXPECT_FALSE(defaults.supplier);
    EXPECT_TRUE(defaults.price);

    // The company keeps price changes to the letter P, which this user lacks.
    exec("update SORVEZERLO set AR = 'E' where TIPUS = 'EBN'");
    td.PriceEditRight = "P";
    EXPECT_FALSE(look("EBN").price);
    td.UserRights = "PB";
    EXPECT_TRUE(look("EBN").price);
}

TEST_F(EntryFormTest, AnotherDocumentFreesThePreviousHeaderFields) {
    open("EBN", "VNAGYKER", [](Tbizfelfm& form) {
        auto* box = control<ui::ScrollBox>(form, "sb_fej");
        EXPECT_NE(box->findComponent("DBE_UGYFELADO"), nullptr);
        // Adds a field that does not come from the module. Its absence after the next document
        // shows that the box is emptied as a whole, not only of the module's own fields.
        box->add<QLineEdit>("DBE_IDEGEN", 0, 0, 100, 20);
    });
    setCounter("TRANZ", 122);
    open("BBS", "BEVSZLEV", [](Tbizfelfm& form) {
        auto* box = control<ui::ScrollBox>(form, "sb_fej");
        // Only the fields of the delivery note's module stand in the box.
        EXPECT_EQ(box->findComponent("DBE_IDEGEN"), nullptr);
        EXPECT_EQ(box->findComponent("DBE_UGYFELADO"), nullptr);
        EXPECT_NE(box->findComponent("DBE_SZALLEVSZ"), nullptr);
        EXPECT_EQ(form.q_vezerlo.ParamByName("modul").AsString(), "BEVSZLEV");
    });
}

TEST_F(EntryFormTest, OnlineReportedTypesCheckTheExchangeFolders) {
    std::vector<std::string> checked;
    core::OnlineInvoiceServices hooks;
    hooks.CheckOnlineInvoiceFolders = [&](core::Td&, int& status) {
        checked.push_back("checked");
        status = 0;
        return true;
    };
    // The hooks write into checked, which is declared earlier and so outlives this object.
    core::OnlineInvoiceServicesInstallation services(hooks);
    open("BBS", "BEVSZLEV", [](Tbizfelfm&) {});
    EXPECT_TRUE(checked.empty());
    setCounter("TRANZ", 122);
    open("EBN", "VNAGYKER", [](Tbizfelfm&) {});
    EXPECT_EQ(checked, Lines{"checked"});
}

TEST_F(EntryFormTest, ABaseNoLongerActiveGivesNothingToTakeOver) {
    Lines lines{"?"};
    test::whenModalShown<Tbizfelfm>([&](Tbizfelfm* form) {
        lines =
            column("select ARUKOD from FORGSOR where BIZONYLAT = '" + form->TempDocNumber + "'");
        form->close();
    });
    std::string result = "?";
    // The form still opens for the base 26N0001, but without lines and without a message. Closed
    // unsaved, it returns "-" and leaves no draft behind.
    core::StartDocumentEntry(td, "EBN", "26N0001,", "EBN", "VNAGYKER", {}, result);
    EXPECT_EQ(result, "-");
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(header("count(*)"), Lines{"0"});
    EXPECT_FALSE(entry().EntryInProgress);
}

TEST_F(EntryFormTest, AReceiptIsPaidInCashByTheReceiptCustomer) {
    core::Tzeribmainfm mainForm{td};
    mainForm.Services.StartDocumentEntry = [this](const std::string& type, const std::string& base,
                                                  const std::string& module) {
        std::string result;
        core::StartDocumentEntry(td, type, "", base, module, {}, result);
    };
    Lines stored;
    test::whenModalShown<Tbizfelfm>([&](Tbizfelfm* form) {
        EXPECT_FALSE(control(*form, "p_fizetendo")->isHidden());
        EXPECT_TRUE(control(*form, "p_tartozas")->isHidden());
        // The type's row stays open for the store, not the base type's.
        EXPECT_EQ(form->q_sz_biztip.ParamByName("kod").AsString(), "EBY");
        // Here the type EBY and its base type EBK differ, so a mix-up of the two would show.
        EXPECT_EQ(form->BaseDocTypeCode, "EBK");
        EXPECT_EQ(form->BasePriceColumn, "ELADARK");
        stored = header(
            "TIPUS || ' ' || UGYFELKOD || ' ' || UGYFELNEV || ' ' || FIZMOD || ' ' || "
            "FIZHATIDO");
        form->close();
    });
    // The expected 1 is FIZMOD and the date after it FIZHATIDO, payable today. The text was read
    // inside the callback, as the draft is gone once click() returns.
    ui::findControl<QPushButton>(&mainForm, "b_ujnyugta")->click();
    EXPECT_EQ(stored,
              Lines{"EBY " + td.ReceiptCustomerCode + " KP. ÜGYFÉL 1 " + core::TodayText()});
}
