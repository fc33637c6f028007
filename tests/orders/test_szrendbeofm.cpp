/*
 * Drives the Excel import form through its real widgets and checks the log, labels and database
 * rows it leaves behind. The fixture writes a workbook into a temporary folder, open() fills the
 * form in, click() starts an action, and memo(), text() and documents() read the outcome. An
 * import first leaves an inactive document under a temporary number; storing it gives the final
 * number and makes it active, while closing the form can drop it. Prompts are checked through the
 * fixture's questions, messages and answers.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "orders/ui/szrendbeofm.h"
#include "platform/ui/events.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "scripteddialogs.h"
#include "szrendfixture.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::orders;

namespace {

using Lines = std::vector<std::string>;

// The import form made through the catalogue as an opener makes it, on the workbooks of
// fixtures/szrendbeo_sheets.py.
class ImportFormTest : public test::SupplierOrdersFixture {
  protected:
    // The form registry is shared by the whole process, so it is emptied before the class is
    // registered for open() to find by name.
    ImportFormTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tszrendbeofm>("Tszrendbeofm");
        // The workbook is made anew for the test. EXPECT_EQ does not stop the run, so if the
        // script fails the test body still executes and fails later on the absent rows.
        const std::string command = "/usr/bin/python3 " + std::string(ZERIB_ORDERS_TESTS) +
                                    "/fixtures/szrendbeo_sheets.py " + dir.path().string();
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    // Forms are hidden, not closed: close() on a form with an unstored document asks a question.
    // This runs while dir and the base fixture's td still exist.
    ~ImportFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // The mode fields are set before the form is shown and the edits after it. e_raktar is left
    // alone, so a test can check the value the form puts there itself.
    Tszrendbeofm& open(const std::string& type, const std::string& flag,
                       const std::string& partner) {
        ui::Form& made = core::FormOfClass(td, "Tszrendbeofm");
        made.setCaption("Adatbeolvasás Excel fájlból * " + td.WorkingYear);
        core::ModeFields& fields = core::ModeFieldsOf(made);
        fields.SetModeField("DocTypeCode", type);
        fields.SetModeField("CustomerOrderFlag", flag);
        made.showNonModal();
        auto& form = dynamic_cast<Tszrendbeofm&>(made);
        set(form, "e_file", (dir / "lines.xlsx").string());
        set(form, "e_ugyfel", partner);
        set(form, "e_datum", "2026.06.01");
        // The single letters are sheet columns and come back in the log: e_ean is "E", hence an
        // entry such as "3;E;5991234000018;...". The first entry spells out std::pair so that the
        // list's element type can be deduced.
        for (auto [name, value] : {std::pair{"e_kod", "A"},
                                   {"e_kod2", "B"},
                                   {"e_mennyiseg", "C"},
                                   {"e_inputar", "D"},
                                   {"e_ean", "E"},
                                   {"e_devizanem", "HUF"},
                                   {"e_arfolyam", "1"}})
            set(form, name, value);
        form.findChild<QComboBox*>("cbox2")->setCurrentIndex(0);  // "EAN "
        return form;
    }
    // The name must be the object name of an existing QLineEdit, as the lookup result is used
    // unchecked.
    static void set(Tszrendbeofm& form, const char* name, const std::string& value) {
        form.findChild<QLineEdit*>(name)->setText(ui::qs(value));
    }
    // A label of that name wins; otherwise the name must belong to a line edit.
    static std::string text(Tszrendbeofm& form, const char* name) {
        if (auto* label = form.findChild<QLabel*>(name)) return ui::utf8(label->text());
        return ui::utf8(form.findChild<QLineEdit*>(name)->text());
    }
    // Empty lines are kept, so the fixed indexes used by the tests count them too.
    static Lines memo(Tszrendbeofm& form) {
        Lines lines;
        for (const QString& line :
             form.findChild<QPlainTextEdit*>("Memo1")->toPlainText().split('\n'))
            lines.push_back(ui::utf8(line));
        return lines;
    }
    // Menu items are actions and the rest are push buttons, so the action is looked up first.
    static void click(Tszrendbeofm& form, const char* name) {
        ui::runGuarded([&] {
            if (auto* item = form.findChild<QAction*>(name))
                item->trigger();
            else
                form.findChild<QPushButton*>(name)->click();
        });
    }
    // Gives "number active linecount" for imported documents, recognised by their comment text.
    // Lines count only when their AKTIV equals the header's, so "2600001 I 3" also proves that the
    // lines were activated with it.
    Lines documents(const std::string& type) {
        return column(
            "select F.BIZONYLAT || ' ' || F.AKTIV || ' ' || (select count(*) from "
            "FORGSOR S where S.TIPUS = F.TIPUS and S.BIZONYLAT = F.BIZONYLAT and "
            "S.AKTIV = F.AKTIV) from FORGFEJ F where F.TIPUS = '" +
            type + "' and F.KOMMENT = 'Bekonvertált adatok' order by 1");
    }

    test::TempDir dir;
};

}  // namespace

TEST_F(ImportFormTest, AnImportRunShowsItsLogAndLinesAndTheStoreNumbersTheOrder) {
    Tszrendbeofm& form = open("BBR", "N", "S000001");
    EXPECT_EQ(form.caption(), "Adatbeolvasás Excel fájlból * 2026");
    EXPECT_EQ(text(form, "e_raktar"), td.CegValue("RAKTAR"));
    EXPECT_EQ(form.findChild<QComboBox*>("cbox_mezo")->itemText(4), "");
    click(form, "Adatellenorzesesbeolvasas1");
    EXPECT_EQ(questions, Lines{"Indulhat az Adatellenőrzés és beolvasás ?"});
    const Lines log = memo(form);
    EXPECT_EQ(log[2], "Ellenőrzött fájlw " + (dir / "lines.xlsx").string());
    EXPECT_EQ(log[4], "Sor;Oszlop;Érték;Hibaüzenet");
    EXPECT_EQ(log[5], "4;A;;Azonosító üres");
    // Of 8 items 5 are faulty, which leaves the 3 lines expected in the temporary document below.
    EXPECT_EQ(text(form, "l_allapot"), "Összes tételw 8 ebből hibásw5");
    EXPECT_EQ(text(form, "l_allapot2"), text(form, "l_allapot"));
    EXPECT_EQ(text(form, "e_ig"), "12");
    EXPECT_EQ(form.TempDoc(), "TR00001");
    EXPECT_EQ(documents("BBR"), Lines{"TR00001 N 3"});
    test::saveImage(&form, "szrendbeofm");

    // The log saved through the save dialog, in the workstation's code page.
    {
        test::ScriptedDialogs dialogs;
        dialogs.saveFile((dir / "hibak.txt").string());
        click(form, "b_mentes");
    }
    std::ifstream saved(dir / "hibak.txt", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(saved)),
                            std::istreambuf_iterator<char>());
    // The expected bytes are one per accented letter, with CR LF line ends. A hex escape swallows
    // any hex digits after it, so changed text must not put a letter from a to f directly behind
    // one.
    EXPECT_NE(
        bytes.find("Sor;Oszlop;\xC9rt\xE9k;Hiba\xFCzenet\r\n4;A;;Azonos\xEDt\xF3 \xFCres\r\n"),
        std::string::npos);

    click(form, "b_tarol");
    // back() is needed because the start question is still in the list.
    EXPECT_EQ(questions.back(), "Van hibás tétel. A többit letárolja ?");
    EXPECT_EQ(messages, Lines{"A bizonylat elkészült. Sorszáma: 2600001"});
    // The temporary document is gone from the list: the same 3 lines now stand under the final
    // number.
    EXPECT_EQ(documents("BBR"), Lines{"2600001 I 3"});
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ImportFormTest, ACustomerOrderMatchesThePartnersOwnCodes) {
    exec(
        "insert into ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD) values ('A002', 'VISZONT', "
        "'2020.01.01', 'G-CS6')");
    Tszrendbeofm& form = open("EBR", "I", "V000001");
    auto* key = form.findChild<QComboBox*>("cbox_mezo");
    // The fifth key is offered here with the flag "I"; the first test finds its text empty with
    // "N".
    EXPECT_EQ(ui::utf8(key->itemText(4)), "ARUIKOD");
    key->setCurrentIndex(4);
    click(form, "Adatellenorzesesbeolvasas1");
    // Rows 3 and 11 name A002 by the partner's code, so their barcode of A001 is refused; row
    // 5 is found by its EAN.
    EXPECT_EQ(memo(form)[5], "3;E;5991234000018;EAN kód nincs az árukódhoz (A002)rendelve");
    EXPECT_EQ(column("select ARUKOD from FORGSOR where TIPUS = 'EBR' and BIZONYLAT = '" +
                     form.TempDoc() + "'"),
              Lines{"A002"});
}

TEST_F(ImportFormTest, ACheckAloneStoresNothingAndAnUnstoredDocumentIsDroppedOnClose) {
    Tszrendbeofm& form = open("BBR", "N", "S000001");
    click(form, "Elozetesellenorzes1");
    EXPECT_EQ(documents("BBR"), Lines{});
    click(form, "b_tarol");
    // The check left no document behind, so there is nothing to store.
    EXPECT_EQ(messages, Lines{"A bizonylat nem készült el."});

    click(form, "Adatellenorzesesbeolvasas1");
    EXPECT_EQ(documents("BBR"), Lines{"TR00001 N 3"});
    // An answer is the index of the chosen button: 1 refuses the exit, 0 confirms it.
    answers = {1};  // "Nem": the form stays
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(questions.back(), "Van letárolatlan adat. Biztosan kilép?");
    answers = {0};
    form.close();
    EXPECT_FALSE(form.isVisible());
    // Confirming the exit also deletes the temporary document.
    EXPECT_EQ(documents("BBR"), Lines{});
}

TEST_F(ImportFormTest, AFailedCheckNamesItsControl) {
    Tszrendbeofm& form = open("BBR", "N", "S000001");
    set(form, "e_kod", "");
    click(form, "Adatellenorzesesbeolvasas1");
    EXPECT_EQ(messages, Lines{"Az azonosító kód oszlopát meg kell adni!"});
    // No question was asked, so the missing column is caught before the prompt to start.
    EXPECT_EQ(questions, Lines{});
}
