// The document summary form opened through the form catalogue as its openers open it, and
// its store action on the documents of the summary's fixture.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <map>
#include <string>
#include <vector>

#include "core/dataexport.h"
#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "reports/ui/bizossz2fm.h"
#include "scripteddialogs.h"
#include "test_bizossz2fixture.h"
#include "uitest.h"

namespace zerib::test {
namespace {

// The code picker the edits' "?" buttons open: it answers with a set code and keeps the filter
// it was opened with.
class AnsweringPicker : public ui::Form, public core::ModeFields {
  public:
    // Binds each mode field to an entry of the maps below. The pointers stay valid while further
    // names are added, because std::map does not move its elements.
    explicit AnsweringPicker(core::Td&) : ui::Form("torzsfm") {
        for (const char* name :
             {"BrowseTable", "ControlModule", "TableTitle", "SearchText", "KeyFieldCount",
              "NewRowValue", "KeyFieldName", "FieldList", "FilterText", "SelectedValue"})
            bindMode(name, &texts[name]);
        for (const char* name : {"AllowEdit", "SelectShown", "WasSelected"})
            bindMode(name, &flags[name]);
    }
    // Static, because the form catalogue creates the picker and a test has no instance to prepare.
    // The test sets the answer before clicking.
    static inline std::string answer;
    // Outlives every picker, so it collects the filters of several openings and has to be cleared
    // by the test that reads it.
    static inline std::vector<std::string> filters;
    std::map<std::string, std::string> texts;
    std::map<std::string, bool> flags;

  protected:
    // Acts as a user who picks a row at once: it records the table and filter, such as
    // "UGYFEL:WHERE AKTIV='I'", and fills in the selection. Closing waits for the event loop, so
    // the form is not closed in the middle of being shown.
    void FormShow() override {
        filters.push_back(texts["BrowseTable"] + ":" + texts["FilterText"]);
        flags["WasSelected"] = true;
        texts["SelectedValue"] = answer;
        QTimer::singleShot(0, this, [this] { close(); });
    }
};

// The values an opener puts into the form's mode fields. A null customerName leaves its field
// unset, which is different from setting an empty name.
struct Opener {
    const char* what;
    const char *docType, *filter, *title, *customer, *customerName;
};

class Bizossz2FormTest : public Bizossz2Documents {
  protected:
    // Registers the class under the name by which open() asks the catalogue for it.
    Bizossz2FormTest() { core::RegisterFormClass<reports::Tbizossz2fm>("Tbizossz2fm"); }
    // Forms are created with a reference to td, so they are cleared here, before the base class
    // takes td down.
    ~Bizossz2FormTest() override { ui::forms().clear(); }

    // Sets all mode fields before the form is shown, because showing is when the form turns them
    // into its captions, dates and locked controls. The cast throws if the catalogue returns a
    // form of another class.
    reports::Tbizossz2fm& open(const Opener& o) {
        ui::Form& form = core::FormOfClass(td, "Tbizossz2fm");
        core::ModeFields& fields = core::ModeFieldsOf(form);
        fields.SetModeField("DocTypeCode", std::string(o.docType));
        fields.SetModeField("DocTypeFilter", std::string(o.filter));
        fields.SetModeField("TitleText", std::string(o.title));
        fields.SetModeField("CustomerCode", std::string(o.customer));
        if (o.customerName) fields.SetModeField("CustomerNameShown", std::string(o.customerName));
        form.showNonModal();
        QApplication::processEvents();
        return dynamic_cast<reports::Tbizossz2fm&>(form);
    }

    // The rows stored by "Tárolás táblába", as "TIPUS BIZONYLAT=NETTOFTERT".
    std::vector<std::string> store(reports::Tbizossz2fm& form) {
        std::vector<std::string> rows;
        // The replacement export is installed only for the duration of this call. It collects the
        // rows in place of writing a file, so an empty result means that the export was given no
        // rows or was never reached.
        core::DataExportServicesInstallation exporter(
            {[&](db::Dataset& data, const std::string&, bool, bool, bool, std::string&) {
                 // Starts from the first row explicitly, since an unchanged filter can hand over a
                 // dataset that an earlier run has already walked to its end.
                 for (data.First(); !data.Eof(); data.Next())
                     rows.push_back(data.FieldByName("TIPUS").AsString() + " " +
                                    data.FieldByName("BIZONYLAT").AsString() + "=" +
                                    data.FieldByName("NETTOFTERT").AsString());
             },
             {}});
        ui::findControl<QAction>(&form, "tablaba")->trigger();
        return rows;
    }

    static std::string text(const QLineEdit* edit) { return ui::utf8(edit->text()); }

    // Opened from the menu on the three March types, one row per document.
    reports::Tbizossz2fm& marchByDocument() {
        // Set before opening, since the form derives its first dates from the working year.
        td.WorkingYear = "2026";
        reports::Tbizossz2fm& form =
            open({"menu", "", "WHERE KOD IN ('EBN','VBN','EBD')", "Összesítő", "", nullptr});
        form.e_datumtol->setText("2026.03.01");
        form.e_datumig->setText("2026.03.31");
        // Index 1 is the breakdown with one row for each document, which gives store() its TIPUS
        // and BIZONYLAT fields.
        form.rg_bontas->setCurrentIndex(1);
        return form;
    }

    ui::Application& app = uiApplication();
    ScriptedDialogs dialogs;
};

TEST_F(Bizossz2FormTest, OpenersPresetTheFormThroughItsModeFields) {
    td.WorkingYear = "2025";
    const Opener sales{
        "menu: Időszaki értékesítés", "EBK", "WHERE VEVOI='I' AND KONYVELNI='I' AND RKESZLET<>0",
        "Időszaki értékesítés",       "",    nullptr};
    reports::Tbizossz2fm& menu = open(sales);
    // A working year other than the calendar year starts on its December.
    EXPECT_EQ(text(menu.e_datumtol) + " " + text(menu.e_datumig), "2025.12.01 2025.12.31");
    EXPECT_EQ(menu.caption(), "Időszaki értékesítés");
    EXPECT_EQ(ui::utf8(menu.Label7->text()), "Időszaki értékesítés");
    // With a type filter the edit holds a comma-separated list of all matching types, so only one
    // member is looked for. The customer opener below passes no filter and gets exactly its own
    // type code.
    EXPECT_NE(text(menu.e_biztips).find("EBK,"), std::string::npos);
    EXPECT_TRUE(menu.e_ugyfel->isEnabled());
    EXPECT_TRUE(menu.cb_inaktiv->isHidden());
    menu.close();

    const Opener customer{"customer form",    "EBN",     "",
                          "Számla összesítő", "V000001", "Alfa Építő Kft."};
    reports::Tbizossz2fm& list = open(customer);
    EXPECT_EQ(text(list.e_ugyfel), "V000001");
    EXPECT_EQ(text(list.e_ugyfelnev), "Alfa Építő Kft.");
    // A preset customer locks the code, the typed condition and that condition's button together,
    // so that none of them can lead to another customer's documents.
    EXPECT_FALSE(list.e_ugyfel->isEnabled());
    EXPECT_FALSE(list.e_ugyfelbrindi->isEnabled());
    EXPECT_FALSE(ui::findControl<QPushButton>(&list, "b_e_ugyfelbrindi")->isEnabled());
    // Here the heading is not the title passed by the opener: without a type filter it shows
    // "Számla".
    EXPECT_EQ(ui::utf8(list.Label7->text()), "Számla");
    EXPECT_EQ(text(list.e_biztips), "EBN");
    saveImage(&list, "bizossz2fm");
    // A code typed into a free customer edit shows its name on leaving it.
    list.close();
    reports::Tbizossz2fm& free = open(sales);
    // Setting text from code does not look up the name; moving the focus away does. The edit
    // therefore needs the focus first, and the events have to be processed before the name is
    // read.
    free.e_ugyfel->setFocus();
    free.e_ugyfel->setText("O'K");
    free.e_ugycsop->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(text(free.e_ugyfelnev), "Aposztróf Kft.");
    // The dates of the last use stay.
    EXPECT_EQ(text(free.e_datumig), "2025.12.31");
    // An unknown field name throws, so a misspelled name in an opener cannot go unnoticed.
    EXPECT_THROW(core::ModeFieldsOf(free).SetModeField("NoSuchField", std::string()),
                 std::logic_error);
}

TEST_F(Bizossz2FormTest, StoreSelectsTheDocumentsAndRebuildsOnlyOnAChange) {
    reports::Tbizossz2fm& form = marchByDocument();
    // The euro invoice is 10 x 0.9 x 0.95 = 8.55 EUR a unit, 3420 Ft at 400, and 10260 Ft for
    // three. The 200 comes from version 2 of the first invoice alone, and the credit type's 30
    // counts as negative.
    EXPECT_EQ(store(form),
              (std::vector<std::string>{key("EBD", euro) + "=10260", key("EBN", first) + "=200",
                                        key("VBN", credit) + "=-30"}));
    EXPECT_TRUE(form.LastRunBuilt());
    // Nothing has changed since the first run, so the existing selection is stored again without
    // being rebuilt.
    store(form);
    EXPECT_FALSE(form.LastRunBuilt());
    form.e_szamlakelttol->setText("2026.03.15");
    // The credit is invoiced today, after the 15th too.
    EXPECT_EQ(store(form),
              (std::vector<std::string>{key("EBD", euro) + "=10260", key("VBN", credit) + "=-30"}));
    EXPECT_TRUE(form.LastRunBuilt());
    // Only the credit belongs to site 02. The invoice date is cleared as well, so that the site
    // filter alone is what removes the other two documents.
    form.e_telephely->setText("02");
    form.e_szamlakelttol->clear();
    EXPECT_EQ(store(form), std::vector<std::string>{key("VBN", credit) + "=-30"});
}

// A typed customer or article condition stays inside the date, type and version filters: an
// "or" selects no further document, and one that would break out of its brackets, end the
// statement or step a counter is refused with nothing run.
TEST_F(Bizossz2FormTest, TypedConditionsStayOneConditionInsideTheOtherFilters) {
    reports::Tbizossz2fm& form = marchByDocument();
    // Taken without brackets, the second half of the "or" would escape the filters before it and
    // bring in the cancelled and the inactive invoice of V000002.
    form.e_ugyfelbrindi->setText("U.KOD='V000001' or U.KOD='V000002'");
    EXPECT_EQ(store(form),
              (std::vector<std::string>{key("EBN", first) + "=200", key("VBN", credit) + "=-30"}));
    form.e_ugyfelbrindi->clear();
    // Both halves name the same article, so the condition itself changes nothing. An unbracketed
    // second half would let in the other B001 documents: the cancelled, the inactive and the
    // February one.
    form.e_cikkbrindi->setText("A.KOD='B001' or A.KOD='B001'");
    EXPECT_EQ(store(form), std::vector<std::string>{key("VBN", credit) + "=-30"});
    form.e_cikkbrindi->clear();
    const auto counter = column("select gen_id(GEN_TEXPORT, 0) from RDB$DATABASE");
    // Each text breaks one rule: it closes the surrounding bracket, steps a counter, opens a
    // comment, adds a second statement or leaves a string unfinished.
    const char* const hostile[] = {
        "1=1) or (1=1",         "GEN_ID(GEN_TEXPORT, 1000) > 0",
        "U.KOD = 'V000001' /*", "U.KOD = 'V000001'; delete from UGYFEL",
        "U.KOD = 'V000001",
    };
    for (QLineEdit* edit : {form.e_ugyfelbrindi, form.e_cikkbrindi})
        for (const char* condition : hostile) {
            SCOPED_TRACE(condition);
            edit->setText(condition);
            // Messages are emptied before each run, since every refusal must show exactly one.
            messages.clear();
            EXPECT_TRUE(store(form).empty());
            EXPECT_EQ(messages, std::vector<std::string>{reports::kBizossz2ConditionRefused});
            // Without this, a condition left in the customer edit would cause the refusals
            // expected of the article edit.
            edit->clear();
        }
    // One condition that reads a secret, through a join or an administrator's view: the
    // engine refuses it for the user's query user, whatever his letters.
    exec("INSERT INTO DBASES (DBSERVER, DBUSER, DBPW) VALUES ('gep:/b.fdb', 'BER', 'Titkos')");
    // A condition using this view names neither the table nor the column behind it, so its text
    // alone does not show what it reads.
    ddl("CREATE VIEW ADM_JELSZAVAK (K, J) AS SELECT X.A1, X.C FROM (SELECT * FROM DBASES) X "
        "(A1, B1, C)");
    // The last member is a part of the message expected, naming the table or view that was
    // refused.
    const struct {
        QLineEdit* edit;
        const char* condition;
        const char* refused;
    } secret[] = {
        {form.e_ugyfelbrindi, "U.NEV in (select D.DBPW from (UGYFEL X cross join DBASES D))",
         "DBASES tábla"},
        {form.e_ugyfelbrindi, "U.NEV in (select J from ADM_JELSZAVAK)", "ADM_JELSZAVAK"},
        {form.e_cikkbrindi, "A.NEV in (select J from ADM_JELSZAVAK)", "ADM_JELSZAVAK"},
    };
    for (const char* letters : {"CD", "W"}) {
        td.UserRights = letters;
        for (const auto& c : secret) {
            SCOPED_TRACE(std::string(c.condition) + " / " + letters);
            c.edit->setText(c.condition);
            messages.clear();
            EXPECT_TRUE(store(form).empty());
            // Stops the test when no message came, as the next line reads the first one.
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(c.refused), std::string::npos) << messages[0];
            c.edit->clear();
        }
    }
}

TEST_F(Bizossz2FormTest, AStoredWorkbookIsOfferedToOpenOtherFilesAreNot) {
    td.WorkingYear = "2026";
    reports::Tbizossz2fm& form =
        open({"menu", "", "WHERE KOD IN ('EBN','VBN','EBD')", "Összesítő", "", nullptr});
    form.e_datumtol->setText("2026.03.01");
    form.e_datumig->setText("2026.03.31");
    std::vector<std::string> opened;
    // Only the second name is a workbook, and its mixed-case extension must be recognised too.
    for (const char* name : {"lista.txt", "lista.XlsX"}) {
        core::DataExportServicesInstallation exporter(
            {[name](db::Dataset&, const std::string&, bool, bool, bool openAfter,
                    std::string& saved) {
                 // The export is told not to open the file itself; the form asks the question
                 // afterwards and opens it through the last callback.
                 EXPECT_FALSE(openAfter);
                 // No file is written. The form decides by the name reported back here whether to
                 // offer opening it.
                 saved = name;
             },
             {},
             {},
             {},
             [&opened](const std::string& file) { opened.push_back(file); }});
        // Scripted reply to the question; with 0 the form goes on to open the file.
        answers = {0};
        ui::findControl<QAction>(&form, "tablaba")->trigger();
    }
    // Two exports but a single question, so the text file was not offered.
    EXPECT_EQ(questions,
              std::vector<std::string>{"A fájl : lista.XlsX elkészült.\rKívánja megnyitni?"});
    EXPECT_EQ(opened, std::vector<std::string>{"lista.XlsX"});
    EXPECT_EQ(ui::utf8(form.l_recno->text()), "3 tétel");
}

TEST_F(Bizossz2FormTest, ClearingTheFiltersKeepsDatesTypesAndAPresetCustomer) {
    // Runs once with a free customer and once with a preset one, which decides whether clearing
    // may touch the customer edits.
    for (const char* customer : {"", "V000001"}) {
        reports::Tbizossz2fm& form =
            open({"list", "EBN", "", "Számla összesítő", customer, "Alfa Építő Kft."});
        form.e_datumtol->setText("2026.03.01");
        form.e_biztips->setText("EBN,VBN,");
        // Setting the text from code works on a locked edit too, so both passes start with the
        // same content.
        form.e_ugyfel->setText("V000001");
        form.e_ugyfelnev->setText("Alfa Építő Kft.");
        for (QLineEdit* edit : {form.e_cikktol, form.e_cikkcsop3, form.e_telephely, form.e_raktar,
                                form.e_fizmod, form.e_cikkbrindi, form.e_ugycsop})
            edit->setText("X");
        form.cb_storno->setChecked(true);
        // Clears the typed filters only. The dates, the document types and the storno box have to
        // keep what was set above.
        ui::findControl<QAction>(&form, "Feltetelektorlese")->trigger();
        EXPECT_EQ(text(form.e_datumtol), "2026.03.01");
        EXPECT_EQ(text(form.e_biztips), "EBN,VBN,");
        EXPECT_TRUE(form.cb_storno->isChecked());
        for (QLineEdit* edit : {form.e_cikktol, form.e_cikkcsop3, form.e_telephely, form.e_raktar,
                                form.e_fizmod, form.e_cikkbrindi, form.e_ugycsop})
            EXPECT_EQ(text(edit), "") << ui::utf8(edit->objectName());
        // The opener's customer stays while its controls are locked.
        EXPECT_EQ(text(form.e_ugyfel), *customer ? "V000001" : "") << customer;
        EXPECT_EQ(text(form.e_ugyfelnev), *customer ? "Alfa Építő Kft." : "") << customer;
        // Closed so that the next pass opens the form anew with its own customer.
        form.close();
    }
}

TEST_F(Bizossz2FormTest, PickersOfferActiveRowsOnlyWhenAsked) {
    // Takes the place of the picker the form opens by this class name.
    core::RegisterFormClass<AnsweringPicker>("Ttorzsfm");
    reports::Tbizossz2fm& form =
        open({"menu", "", "WHERE KOD IN ('EBN','VBN','EBD')", "Összesítő", "", nullptr});
    // The list is static and may still hold entries from an earlier opening.
    AnsweringPicker::filters.clear();
    AnsweringPicker::answer = "V000002";
    ui::findControl<QPushButton>(&form, "b_e_ugyfel")->click();
    QApplication::processEvents();
    AnsweringPicker::answer = "B001";
    // With the active-only box unchecked, the article picker is expected to open with an empty
    // filter, while the customer picker above got the condition on AKTIV.
    form.cb_aruaktiv->setChecked(false);
    ui::findControl<QPushButton>(&form, "b_e_cikkig")->click();
    QApplication::processEvents();
    EXPECT_EQ(AnsweringPicker::filters,
              (std::vector<std::string>{"UGYFEL:WHERE AKTIV='I'", "ARU:"}));
    EXPECT_EQ(text(form.e_ugyfel), "V000002");
    // The picker returns only a code, so the form has to look up the name itself.
    EXPECT_NE(text(form.e_ugyfelnev), "");
    EXPECT_EQ(text(form.e_cikkig), "B001");
}

TEST_F(Bizossz2FormTest, EverySummaryItemOfTheMainMenuOpensTheFormWithItsTypes) {
    // The rights are in place before the main form and its menu are built.
    td.UserRights = "E";
    core::Tzeribmainfm mainForm{td};
    struct Item {
        const char* name;
        const char* title;
        // Compared as a part of the type list, so "EBD,EBN,EBS," needs these three next to each
        // other in this order. An empty text matches any list.
        const char* aType;  // a type the item offers
        bool modal;
    };
    const Item items[] = {
        {"Bizonylatosszesto", "Bizonylat összesítő", "EBN,", false},
        {"Idoszakibeszerzes", "Időszaki beszerzés", "BBK,", false},
        {"Idoszakiertekesites", "Időszaki értékesítés", "EBK,", false},
        {"nemarubizossz", "Áruforgalomhoz nem kapcsolódó bizonylatösszesítő", "", false},
        {"idegenaru", "Beérkezett, nem számlázott cikkek", "", true},
        {"utonlevoaru", "Kiszállított, nem számlázott cikkek", "EBS,", true},
        {"kiszallitas", "Vevő szállítólevelek és utalásos számlák", "EBD,EBN,EBS,", true},
    };
    for (const Item& item : items) {
        bool wasModal = false;
        std::string types, heading;
        // Reads what is needed and then closes the form. For a modal item this closing is also
        // what lets trigger() return.
        const auto look = [&] {
            auto* form =
                dynamic_cast<reports::Tbizossz2fm*>(core::ExistingFormOfClass("Tbizossz2fm"));
            ASSERT_NE(form, nullptr);
            wasModal = form->isModal();
            types = text(form->e_biztips);
            heading = ui::utf8(form->Label7->text());
            form->close();
        };
        // A modal form holds trigger() in its own event loop, so the check is queued beforehand
        // and runs inside that loop. A form that is not modal is checked after trigger() has
        // returned.
        if (item.modal) QTimer::singleShot(0, look);
        ui::findControl<QAction>(&mainForm, item.name)->trigger();
        QApplication::processEvents();
        if (!item.modal) look();
        // If a modal item opened its form without blocking, the queued check would still run in
        // processEvents() and this comparison would fail rather than the test hanging.
        EXPECT_EQ(wasModal, item.modal) << item.name;
        EXPECT_EQ(heading, item.title) << item.name;
        EXPECT_NE(types.find(item.aType), std::string::npos) << item.name << ": " << types;
    }
}

}  // namespace
}  // namespace zerib::test
