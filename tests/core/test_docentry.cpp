#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/docentrystandin.h"
#include "core/ui/docentryui.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "core/ui/zeribmainfm.h"
#include "numberingfixture.h"
#include "platform/ui/controls.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::core;
using Lines = std::vector<std::string>;

namespace {

class DocEntryTest : public test::NumberingFixture {
  protected:
    // Qt needs its application object before the first widget, so that comes first. The catalog is
    // emptied so that no form of an earlier test is found again.
    DocEntryTest() {
        test::uiApplication();
        ui::forms().clear();
        RegisterFormClass<DocEntryStandIn>("Tbizfelfm");
        td.LoginUserCode = "ADM";
    }
    ~DocEntryTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // The cast to a reference throws std::bad_cast when the form is of another class, so a wrong
    // registration fails the test at once.
    DocEntryStandIn& entry() {
        return dynamic_cast<DocEntryStandIn&>(FormOfClass(td, "Tbizfelfm"));
    }
    // Runs act on the entry form once it shows modally.
    static void whenShown(std::function<void(DocEntryStandIn*)> act) {
        test::whenModalShown<DocEntryStandIn>(std::move(act));
    }
    static void store(DocEntryStandIn* form) {
        ui::findControl<QPushButton>(form, "b_tarol")->click();
    }
    // The type is also passed as the base type, and the module is "V" plus the type: "EBN" gives
    // "VEBN". A returned "?" means that the call left the result untouched.
    std::string start(const std::string& type, bool modal) {
        std::string result = "?";
        StartDocumentEntry(td, type, "", type, "V" + type, DocEntryFlags{true, modal, false},
                           result);
        return result;
    }
};

}  // namespace

TEST_F(DocEntryTest, AModalEntryStoresUnderItsFinalNumberAfterATemporaryOne) {
    // The counter holds the last number given out: 41 makes the temporary number TR00042.
    setCounter("TRANZ", 41);
    std::string shownTemporary;
    bool inEntry = false;
    // The values are copied out while the form is open, because the entry is over by the time
    // start() returns.
    whenShown([&](DocEntryStandIn* form) {
        shownTemporary = form->TempDocNumber;
        inEntry = form->EntryInProgress;
        EXPECT_EQ(form->CreatedDocNumber, "-");
        QApplication::processEvents();
        test::saveImage(form, "bizfelfm-standin");
        store(form);
    });
    const std::string result = start("EBN", true);
    EXPECT_EQ(shownTemporary, "TR00042");
    EXPECT_TRUE(inEntry);
    EXPECT_FALSE(entry().EntryInProgress);
    EXPECT_EQ(entry().DocTypeCode, "EBN");
    EXPECT_EQ(entry().BaseDocTypeCode, "EBN");
    EXPECT_EQ(entry().ControlModule, "VEBN");
    EXPECT_TRUE(entry().IsNewDocument);
    // The company's mask "yytbn3": the site's letter and the type's.
    EXPECT_EQ(result, "26KN001");
    // Key, version and active mark are joined into one text, so one comparison covers the row and
    // also shows that there is just one.
    EXPECT_EQ(column("select TIPUS || ' ' || BIZONYLAT || ' ' || VERZIO || ' ' || AKTIV from "
                     "FORGFEJ where BIZONYLAT = '" +
                     result + "'"),
              Lines{"EBN 26KN001 1 I"});
    EXPECT_EQ(counter("TRANZ").last, 42);
}

TEST_F(DocEntryTest, ClosedWithoutStoringTheResultIsADash) {
    whenShown([](DocEntryStandIn* form) { form->close(); });
    EXPECT_EQ(start("EBK", true), "-");
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'EBK'"), Lines{"0"});
}

TEST_F(DocEntryTest, OneDocumentAtATimeAndNoFormWithoutATemporaryNumber) {
    struct Case {
        const char* name;
        std::function<void()> before;
        std::vector<int> answers;  // to the busy counter's question
        const char* result;
        Lines messages;
        bool entryShown;
    };
    const Case cases[] = {
        {"a second start while one is in entry",
         [this] { EXPECT_EQ(start("EBK", false), "-"); },
         {},
         "-",
         {"Bizonylat készítés közben van.\rEgyszerre csak egy bizonylat készíthető."},
         true},
        {"the temporary counter busy, Megszakít",
         [this] { setCounter("TRANZ", 7, "KOVACS"); },
         {1},
         "-1",
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the case's own setup, so an unexpected message from the first start would
        // fail the case too.
        messages.clear();
        c.before();
        // Set after the setup, so that a start made there cannot use up the answers.
        answers = c.answers;
        EXPECT_EQ(start("EBN", false), c.result);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(entry().isVisible(), c.entryShown);
        // The entry in progress keeps its own options.
        if (c.entryShown) {
            EXPECT_EQ(entry().DocTypeCode, "EBK");
        }
        // Ends the entry that the first case leaves open; otherwise the second case would still
        // meet an entry in progress.
        entry().close();
    }
}

TEST_F(DocEntryTest, TheArticleMasterClosesWhenADocumentStarts) {
    ui::Form& master = FormOfClass(td, "Tcikktorzsfm");
    master.showNonModal();
    // If the master were not visible here, the last check would pass without proving anything.
    ASSERT_TRUE(master.isVisible());
    start("EBN", false);
    EXPECT_FALSE(master.isVisible());
}

// A master that refuses to close (an article being typed) keeps its typing, and no entry
// starts beside it.
TEST_F(DocEntryTest, AnArticleMasterThatRefusesToCloseStopsTheStart) {
    struct Typing : PlaceholderForm {
        explicit Typing(Td&) : PlaceholderForm("cikktorzsfm") {}
        void FormClose(ui::CloseAction& action) override { action = ui::CloseAction::None; }
    };
    // The stand-in refuses to close for this test only; later tests get the usual one.
    struct Restore {
        // A destructor does this so that the usual registration also comes back when an exception
        // ends the test early.
        ~Restore() {
            ui::forms().clear();
            RegisterFormClass("Tcikktorzsfm", [](Td&) -> ui::Form& {
                return ui::forms().getByName(
                    "cikktorzsfm", [] { return std::make_unique<PlaceholderForm>("cikktorzsfm"); });
            });
        }
    } restore;
    RegisterFormClass<Typing>("Tcikktorzsfm");
    ui::Form& master = FormOfClass(td, "Tcikktorzsfm");
    master.showNonModal();
    // Read before the start, to show that a refused start uses up no temporary number.
    const int before = counter("TRANZ").last;
    EXPECT_EQ(start("EBN", false), "-");
    EXPECT_TRUE(master.isVisible());
    EXPECT_FALSE(entry().isVisible());
    EXPECT_EQ(counter("TRANZ").last, before);
    // Hidden rather than closed, as this form answers None to a close request.
    master.hide();
}

TEST_F(DocEntryTest, TheMainFormsNewDocumentButtonsStartThroughIt) {
    Tzeribmainfm mainForm{td};
    std::vector<std::string> results;
    mainForm.Services.StartDocumentEntry = [this, &results](const std::string& type,
                                                            const std::string& base,
                                                            const std::string& module) {
        std::string result;
        StartDocumentEntry(td, type, "", base, module, {}, result);
        results.push_back(result);
    };
    whenShown([](DocEntryStandIn* form) {
        EXPECT_EQ(form->DocTypeCode, "EBY");
        EXPECT_EQ(form->BaseDocTypeCode, "EBK");
        EXPECT_EQ(form->ControlModule, "VNYUGTA");
        store(form);
    });
    ui::findControl<QPushButton>(&mainForm, "b_ujnyugta")->click();
    // Stops the test before results[0] is read from an empty list.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(column("select TIPUS from FORGFEJ where BIZONYLAT = '" + results[0] + "'"),
              Lines{"EBY"});
}
