/*
 * Builds panels of real widgets from module rows and checks their place, colours, rights, buttons
 * and look-up texts. The base fixture opens a table, connects a data source and lets the panel
 * fill a scroll box; the derived one first creates its own table and module, whose rows each stand
 * for a case. Controls are found by object name, a prefix followed by the field or row name, so
 * the tests rely on that naming. Clicks passed on to the owner are collected in a list for
 * comparison.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/formcatalog.h"
#include "datfixture.h"
#include "masterdata/ui/vezerlopanel.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/scrollbox.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// Comes to 40 * 6 + 8 = 248, which puts the edits at x = 286 and the buttons at 246.
constexpr int labelColumn = 40 * (8 - 2) + 8;  // the edits start 38 further, buttons 2 before

// A sample form: a scroll box over the rows of a table, its panel built from a module.
class PanelTest : public test::TdFixture {
  protected:
    // Can be called again within a test to swap the table or the builder. The former panel is
    // deleted before the new one is built in the same box, and the tests count on its controls
    // being gone: BuilderVariants expects no DBE_UTANA although the constructor's panel had one.
    void open(const std::string& table, const std::string& module,
              PanelBuilder builder = PanelBuilder::TableEditor) {
        list = std::make_unique<test::EditableList>(td, table, 1);
        source.setDataSet(&list->q);
        box.resize(900, 700);
        PanelOptions options;
        options.builder = builder;
        options.table = table;
        delete panel;
        panel = new VezerloPanel(td, box, &source, options);
        // Stores the button name and the bound filter text, as in "B_RAKTAR:where KOD = :RAKTAR".
        // A click that the panel handles by itself, like the picture button, does not arrive here.
        panel->onButton = [this](ui::TParaButton& b, const ButtonSpec&, const PickFilter& f) {
            clicked.push_back(ui::utf8(b.objectName()) + ":" + f.where);
        };
        // Read afresh on each call, so changes a test makes to VEZERLO show up at the next open().
        panel->build(ReadVezerlo(td, module));
    }
    template <class T = QWidget>
    T* control(const std::string& name) {
        // Null when the name is missing or belongs to a control of another type; BuilderVariants
        // uses the latter to prove that an edit is not data-bound.
        return box.findComponent<T>(name);
    }
    // The control of the name at its place on panel row r.
    void expectAt(const std::string& name, int left, int r, int offset) {
        QWidget* c = control(name);
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->x(), left) << name;
        // Panel rows are 22 pixels high, so row 4 with an offset of 4 lies at y = 92.
        EXPECT_EQ(c->y(), r * 22 + offset) << name;
    }
    void expectEdit(const std::string& field, int r) {
        expectAt("DBE_" + field, labelColumn + 38, r, 1);
    }
    void expectButton(const std::string& name, int r) {
        expectAt("B_" + name, labelColumn - 2, r, 4);
    }
    // Judged by the background colour alone, and the edit must exist. The record editor marks with
    // yellow instead, so its test compares the colour directly.
    bool required(const std::string& field) {
        return control("DBE_" + field)->palette().color(QPalette::Base) == ui::infoColor();
    }
    std::string text(const std::string& name) { return ui::utf8(control<QLabel>(name)->text()); }

    // Kept ahead of the widget members: members are initialised in declaration order, and Qt needs
    // its application object before the first widget. For the same reason list precedes source and
    // box, so the dataset is destroyed after them.
    ui::Application& app = test::uiApplication();
    std::unique_ptr<test::EditableList> list;
    db::Query& rows() { return list->q; }
    ui::DataSource source;
    ui::ScrollBox box;
    VezerloPanel* panel = nullptr;
    std::vector<std::string> clicked;
};

// A module whose rows hold the cases of the layout and the rights.
class FixturePanelTest : public PanelTest {
  protected:
    FixturePanelTest() {
        // The column definitions matter to the tests: the NOT NULL key and the foreign key RAKTAR
        // come out as required, and the VARCHAR lengths set the edit widths.
        ddl("CREATE TABLE TPANEL (KOD VARCHAR(6) NOT NULL PRIMARY KEY, REJT VARCHAR(5), "
            "LATHATO VARCHAR(5), JEL VARCHAR(1), NEGY VARCHAR(1), RAKTAR VARCHAR(3) "
            "REFERENCES SZ_RAKTAR, KEP VARCHAR(60), MEGJ VARCHAR(200), UTANA VARCHAR(8), "
            "TILOS VARCHAR(5))");
        // A1 and A2 share warehouse 1 and A3 has 2, which lets the look-up test count queries. The
        // NULL in JEL is the starting point of the cycling test.
        exec("INSERT INTO TPANEL (KOD, JEL, RAKTAR) VALUES ('A1', NULL, '1')");
        exec("INSERT INTO TPANEL (KOD, JEL, RAKTAR) VALUES ('A2', 'N', '1')");
        exec("INSERT INTO TPANEL (KOD, JEL, RAKTAR) VALUES ('A3', 'I', '2')");
        // Each text below has to supply the fifteen values from SORREND to IRHATJA_JOG and the
        // closing bracket.
        const char* insert =
            "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO, TIPUS, BUTTON, FUNKCIO, SZOT_, "
            "KEYNUM, SZOTWHERE, VALT_, VALT_MEZO, PLUSFIELD1, CHARCASE, NEZHETI_JOG, IRHATJA_JOG) "
            "VALUES ('TPANEL', ";
        for (const char* row : {"10, 'Kód', 'KOD', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                                "NULL, 'u', NULL, NULL)",
                                "20, 'Rejtett', 'REJT', NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                                "NULL, NULL, NULL, 'x', NULL)",
                                "30, 'Látható', 'LATHATO', NULL, NULL, NULL, NULL, NULL, NULL, "
                                "NULL, NULL, NULL, 'l', '', NULL)",
                                "40, 'Jelző (I/N)', 'JEL', NULL, 'IN', 0, NULL, NULL, NULL, NULL, "
                                "NULL, NULL, NULL, NULL, NULL)",
                                "50, 'Négy érték', 'NEGY', NULL, 'ABCD', 0, NULL, NULL, NULL, "
                                "NULL, NULL, NULL, NULL, NULL, NULL)",
                                "60, 'Raktár', 'RAKTAR', NULL, 'SZOT', 0, 'SZ_RAKTAR', 1, 'KOD = "
                                "#RAKTAR', NULL, NULL, "
                                "'SZ_RAKTAR.NEV,KOD=RAKTAR', NULL, NULL, NULL)",
                                "70, 'Kép', 'KEP', NULL, 'PIX', 0, NULL, NULL, NULL, NULL, NULL, "
                                "NULL, NULL, NULL, NULL)",
                                "80, 'Megjegyzés', 'MEGJ', 'M', NULL, NULL, NULL, NULL, NULL, "
                                "NULL, NULL, NULL, NULL, NULL, NULL)",
                                "90, 'Utána', 'UTANA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                                "NULL, NULL, NULL, NULL, NULL)",
                                "100, 'Tiltott', 'TILOS', NULL, NULL, NULL, NULL, NULL, NULL, "
                                "NULL, NULL, NULL, NULL, NULL, 'Q')",
                                "110, 'Kapcsolt', NULL, NULL, 'VALT', NULL, NULL, NULL, NULL, "
                                "'ARUEAN', 'ARUKOD', NULL, NULL, "
                                "NULL, NULL)"})
            exec(std::string(insert) + row);
        // Set before open(), so the panel is built for a user who holds just "E" and lacks the "Q"
        // that TILOS asks for.
        td.UserRights = "E";
        open("TPANEL", "TPANEL");
    }
};

}  // namespace

TEST_F(FixturePanelTest, RowsRightsCaseAndRequiredColours) {
    struct Case {
        const char* field;
        int r;  // the panel row, or -1 when the row is not shown
        bool enabled;
        bool required;
        ui::CharCase charCase;
    };
    // The hidden REJT uses up no panel row, so LATHATO follows KOD directly at row 1.
    const Case cases[] = {
        {"KOD", 0, true, true, ui::CharCase::Upper},
        {"REJT", -1, false, false, ui::CharCase::Normal},  // "x" shows to nobody
        {"LATHATO", 1, true, false, ui::CharCase::Lower},  // empty right: always shown
        {"JEL", 2, false, false, ui::CharCase::Normal},    // filled by its button only
        {"NEGY", 3, false, false, ui::CharCase::Normal},
        {"RAKTAR", 4, false, true, ui::CharCase::Normal},   // "SZOT": no typing; a foreign key
        {"KEP", 5, true, false, ui::CharCase::Normal},      // "PIX" leaves typing on
        {"UTANA", 9, true, false, ui::CharCase::Normal},    // the memo took rows 6 to 8
        {"TILOS", 10, false, false, ui::CharCase::Normal},  // the user lacks "Q"
    };
    for (const Case& c : cases) {
        auto* edit = control<ui::DBEdit>("DBE_" + std::string(c.field));
        // A row the user may not see has no control at all, not merely an invisible one.
        if (c.r < 0) {
            EXPECT_EQ(edit, nullptr) << c.field;
            continue;
        }
        ASSERT_NE(edit, nullptr) << c.field;
        expectEdit(c.field, c.r);
        EXPECT_EQ(edit->isEnabled(), c.enabled) << c.field;
        EXPECT_EQ(required(c.field), c.required) << c.field;
        EXPECT_EQ(ui::charCase(edit), c.charCase) << c.field;
    }
    expectAt("M_MEGJ", labelColumn + 38, 6, 1);
    // Three panel rows of 22 pixels.
    EXPECT_EQ(control("DBE_UTANA")->y() - control("M_MEGJ")->y(), 66);
    EXPECT_EQ(control("M_MEGJ")->height(), 52);
    expectButton("110", 11);
    // KOD, LATHATO, JEL, NEGY, RAKTAR, KEP, UTANA and TILOS; the hidden field, the memo and the
    // row without a field get no column.
    EXPECT_EQ(panel->gridColumns().size(), 8u);
}

TEST_F(FixturePanelTest, ValueListButtonsCaptionsAndCycle) {
    auto* jel = control<ui::TParaButton>("B_JEL");
    ASSERT_NE(jel, nullptr);
    expectButton("JEL", 2);
    EXPECT_EQ(ui::utf8(jel->text()), "I/N");
    EXPECT_EQ(ui::hint(jel), "Megadható értékek: IN");
    EXPECT_TRUE(jel->font().bold());
    auto* negy = control<ui::TParaButton>("B_NEGY");
    EXPECT_EQ(ui::utf8(negy->text()), "ABCD");
    EXPECT_FALSE(negy->font().bold());

    // The first record has NULL in JEL, which cycles like an empty text and becomes I.
    rows().First();
    rows().Edit();
    for (const char* expected : {"I", "N", "I"}) {
        jel->click();
        EXPECT_EQ(rows().FieldByName("JEL").AsString(), expected);
    }
    // Brings back the stored NULL, so the click below can be seen to change nothing.
    rows().Cancel();
    jel->click();  // browse state: nothing changes
    EXPECT_TRUE(rows().FieldByName("JEL").IsNull());
}

TEST_F(FixturePanelTest, LookupTextFollowsTheKeyAndPicksBindTheirFilter) {
    ASSERT_EQ(panel->lookupCount(), 1);
    // The label begins 16 pixels after the right edge of its edit.
    expectAt("PF1_RAKTAR", labelColumn + 38 + control("DBE_RAKTAR")->width() + 8 + 8, 4, 4);
    rows().First();
    EXPECT_EQ(text("PF1_RAKTAR"), "Főraktár");
    rows().Next();  // the same warehouse
    // Moving to a record with the same key reuses the text, so the count stays at one.
    EXPECT_EQ(panel->lookup(0).queries(), 1);
    rows().Next();
    EXPECT_EQ(text("PF1_RAKTAR"), "Győri raktár");
    EXPECT_EQ(panel->lookup(0).queries(), 2);
    rows().Close();  // closed rows blank the label without a query
    EXPECT_EQ(text("PF1_RAKTAR"), "");
    EXPECT_EQ(panel->lookup(0).queries(), 2);
    rows().Open();
    rows().First();
    EXPECT_EQ(text("PF1_RAKTAR"), "Főraktár");
    // Warehouse 1 was looked up earlier, but that result is not kept over the change of key and
    // the closing, so it is queried again.
    EXPECT_EQ(panel->lookup(0).queries(), 3);
    rows().Next();
    rows().Next();

    control<ui::TParaButton>("B_RAKTAR")->click();  // no edit E_RAKTAR: the filter is dropped
    // Added after the panel was built, so #RAKTAR is resolved at the click. The filter text then
    // holds a parameter instead of the typed value, and the quote in O'K does not get into the
    // SQL.
    auto* own = box.add<QLineEdit>("E_RAKTAR", 0, 400, 50, 20);
    own->setText("O'K");
    control<ui::TParaButton>("B_RAKTAR")->click();
    EXPECT_EQ(clicked, (std::vector<std::string>{"B_RAKTAR:", "B_RAKTAR:where KOD = :RAKTAR"}));
}

TEST_F(PanelTest, CustomerPanelOfTheDemoCompany) {
    open("UGYFEL", "UGYFEL");
    const std::vector<VezerloRow> module = ReadVezerlo(td, "UGYFEL");
    // Counts one panel row for each module row, which holds as long as the module has no hidden
    // row and no memo.
    int r = 0;
    for (const VezerloRow& row : module) {
        if (!row.field.empty()) expectEdit(row.field, r);
        if (!row.button.empty()) expectButton(row.name(), r);
        ++r;
    }
    expectButton("390", r - 1);
    EXPECT_EQ(ui::utf8(control("B_VEVO")->property("text").toString()), "I/N");
    EXPECT_FALSE(control("DBE_TAGALLAM")->isEnabled());
    EXPECT_TRUE(control("DBE_VAROS")->isEnabled());
    EXPECT_TRUE(required("KOD"));
    EXPECT_FALSE(required("VAROS"));
    EXPECT_EQ(ui::charCase(control<ui::DBEdit>("DBE_KOD")), ui::CharCase::Upper);
    // The label texts below belong to this customer, so the test cannot go on without it.
    ASSERT_TRUE(rows().Locate("KOD", std::string("V000001")));
    EXPECT_EQ(text("PF1_ADOALANY"), "Belföldi ÁFA alany");
    EXPECT_FALSE(text("PF1_TAGALLAM").empty());
    test::showActive(&box);
    // The picture is for looking at; nothing is compared with it.
    std::cout << test::saveImage(&box, "masterdata_ugyfel_panel").string() << std::endl;
}

TEST_F(PanelTest, ArticlePanelOfTheDemoCompany) {
    open("ARU", "ARU");
    int r = 0;
    for (const VezerloRow& row : ReadVezerlo(td, "ARU")) {
        if (!row.field.empty()) expectEdit(row.field, r);
        if (!row.button.empty()) expectButton(row.name(), r);
        ++r;
    }
    EXPECT_EQ(ui::utf8(control<ui::TParaButton>("B_310")->text()), "+");
    // The row has no field, so its button is found by the order number and opens the sub-table
    // named here.
    EXPECT_EQ(control<ui::TParaButton>("B_310")->param1, "ARUEAN");
    EXPECT_EQ(ui::utf8(control<ui::TParaButton>("B_AKTIV")->text()), "INK");
    EXPECT_TRUE(control("DBE_KEPNEV")->isEnabled());
    EXPECT_FALSE(control("DBE_CSOPORT1")->isEnabled());
    rows().First();
    EXPECT_FALSE(text("PF1_AFAKULCS").empty());
    EXPECT_FALSE(text("PF1_CSOPORT1").empty());
}

TEST_F(FixturePanelTest, PictureButtonOpensThePictureFormOnlyWhenItsFileIsThere) {
    test::TempDir pictures;
    // The file name is appended to this path directly, so the closing slash is needed.
    td.PicturePath = pictures.path().string() + "/";
    rows().First();
    rows().Edit();
    rows().FieldByName("KEP").SetAsString("alma.jpg");
    // No file behind the name: said, no viewer.
    control<ui::TParaButton>("B_KEP")->click();
    EXPECT_EQ(messages,
              std::vector<std::string>{"A kép:" + td.PicturePath + "alma.jpg nem található"});
    ui::Form* form = core::ExistingFormOfClass("Tkepnezfm");
    // The form may not exist yet or may be left hidden from earlier use; both count as not opened.
    EXPECT_TRUE(form == nullptr || !form->isVisible());

    // The temporary stream closes at the end of the statement, so the file is there before the
    // click. Its content is no picture, yet the form opens: its presence is what decides.
    std::ofstream(pictures / "alma.jpg") << "kép";
    control<ui::TParaButton>("B_KEP")->click();
    form = core::ExistingFormOfClass("Tkepnezfm");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    // The form is found through the catalogue and not owned by this test, so it is closed here
    // rather than left showing.
    form->close();
    rows().Cancel();
    EXPECT_TRUE(clicked.empty());
}

TEST_F(FixturePanelTest, BuilderVariants) {
    // The constructor has already built a panel from the old rows; these updates take effect with
    // the next open().
    exec("UPDATE VEZERLO SET BUTTON = 'MEMO' WHERE MODUL = 'TPANEL' AND SORREND = 90");
    exec(
        "UPDATE VEZERLO SET PLUSFIELD1 = 'NEV', OSZLOPNEV = 'Rakt.' WHERE MODUL = 'TPANEL' AND "
        "SORREND = 60");
    exec("UPDATE VEZERLO SET PWDCHAR = 'I' WHERE MODUL = 'TPANEL' AND SORREND = 30");
    const std::vector<VezerloRow> module = ReadVezerlo(td, "TPANEL");

    // The document-entry header: wider edits, no colouring, no edit for a "MEMO" row, the
    // short look-up form.
    open("TPANEL", "TPANEL", PanelBuilder::DocumentHeader);
    // Six characters of KOD give 7 * 8 + 6 = 62 pixels; the record editor below adds 2 instead of
    // 6 and gets 58.
    EXPECT_EQ(control("DBE_KOD")->width(), (6 + 1) * 8 + 6);
    EXPECT_FALSE(required("KOD"));
    EXPECT_EQ(control("DBE_UTANA"), nullptr);
    EXPECT_EQ(ui::utf8(control<ui::TParaButton>("B_UTANA")->text()), "");
    rows().First();
    // PLUSFIELD1 is now just NEV, so the dictionary table and key have to come from the row
    // itself.
    EXPECT_EQ(text("PF1_RAKTAR"), "Főraktár");
    // The parameter keeps the #RAKTAR placeholder, as it is set when the panel is built and not at
    // a click.
    EXPECT_EQ(control<ui::TParaButton>("B_RAKTAR")->param5, "Where KOD = #RAKTAR");

    // The record editor: unbound "E_" edits sized by the column, yellow required fields, the
    // column titles, a password left out of the grid.
    open("TPANEL", "TPANEL", PanelBuilder::RecordEditor);
    auto* kod = control<QLineEdit>("E_KOD");
    ASSERT_NE(kod, nullptr);
    EXPECT_EQ(control<ui::DBEdit>("E_KOD"), nullptr);
    EXPECT_EQ(kod->x(), 40 * 6 + 8 + 38);
    EXPECT_EQ(kod->width(), (6 + 1) * 8 + 2);
    EXPECT_EQ(kod->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(control<QLineEdit>("E_LATHATO")->echoMode(), QLineEdit::Password);
    ASSERT_NE(control("E_UTANA"), nullptr);  // a memo in place of the edit
    EXPECT_EQ(ui::utf8(control("E_UTANA")->metaObject()->className()), "QPlainTextEdit");
    // A column takes its title from OSZLOPNEV, as "Rakt." does, and otherwise from the field name.
    // LATHATO is missing as the password and UTANA as the memo.
    std::vector<std::string> titles;
    for (const PanelColumn& c : panel->gridColumns()) titles.push_back(c.title);
    // TIPUS "M" makes a memo in the table editor only; a memo gets no grid column.
    EXPECT_EQ(titles,
              (std::vector<std::string>{"KOD", "JEL", "NEGY", "Rakt.", "KEP", "MEGJ", "TILOS"}));
}

TEST_F(PanelTest, EditMaskOfANumericFieldIsItsDisplayFormat) {
    // Building the panel is what puts the format on the dataset's field; the text field KOD stays
    // without one.
    open("SZ_ADO", "SZ_ADO");
    EXPECT_EQ(rows().FieldByName("ERTEK").DisplayFormat(), "0.00##");
    EXPECT_TRUE(rows().FieldByName("KOD").DisplayFormat().empty());
}
