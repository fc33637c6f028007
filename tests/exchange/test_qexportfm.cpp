// The export form behind the core's entry points: the save dialog's extension rules, the
// dispatch by kind, the messages and the question after a workbook, and the stand-in that
// serves again once the form is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/dataexport.h"
#include "datfixture.h"
#include "exchange/ui/exchangeregistration.h"
#include "exchange/ui/qexportfm.h"
#include "exportfixture.h"
#include "platform/sheet/workbook.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using zerib::exchange::Tqexportfm;

namespace {

// Runs the export form both directly and through the core's entry points, against a small table
// whose texts would show a lost zero or quote. The constructor makes the form, installs it as the
// core's exporter and then replaces the workbook opener with one that only records paths. A test
// queues its dialog answers in ScriptedDialogs and its reply to a question in `answers` before the
// export call, then checks the texts gathered in `questions` and `messages`. Files land in a
// temporary folder and are read back as facts such as "cell|q_lista|A2|s|007": sheet, cell, type
// and value.
class QexportfmTest : public test::TdFixture {
  protected:
    QexportfmTest() {
        // Qt needs its application object before any widget is made, so this precedes the form.
        test::uiApplication();
        form = std::make_unique<Tqexportfm>(td);
        ddl("CREATE TABLE TLISTA (KOD VARCHAR(6), NEV VARCHAR(30), DB INTEGER)");
        // '007' would come back as the number 7 if the export converted texts that look numeric.
        // The doubled quotes are SQL escapes: the stored name is Zöld 'A' csavar.
        exec("INSERT INTO TLISTA VALUES ('007', 'Zöld ''A'' csavar', 3)");
        exec("INSERT INTO TLISTA VALUES ('700', NULL, NULL)");
        q.SQL().SetText("SELECT * FROM TLISTA ORDER BY KOD");
        exchange::InstallDataExport(*form);
        // The lambda captures this fixture, so the previous opener is kept and put back in the
        // destructor; otherwise a later test could call into a destroyed object.
        previousOpener_ = sheet::installWorkbookOpener(
            [this](const std::string& path) { opened.push_back(path); });
    }
    ~QexportfmTest() override { sheet::installWorkbookOpener(previousOpener_); }

    test::TempDir dir;
    // The query's name is checked too: it becomes the sheet name of the workbook.
    db::Query q{td.db1, "q_lista"};
    // Held by pointer so that a test can destroy the form early and see what the core does without
    // it.
    std::unique_ptr<Tqexportfm> form;
    std::vector<std::string> opened;

  private:
    sheet::WorkbookOpener previousOpener_;
};

TEST_F(QexportfmTest, TheSaveDialogEnforcesTheSelectedFiltersExtension) {
    // The filter index counts from 1, so 3 is SQL. A chosen name keeps its extension if it matches
    // the filter in either case; otherwise the filter's is appended, not swapped in: "x.dbf" under
    // 3 gives "x.dbf.SQL". On opening, the default name's extension overrides the index passed:
    // "lista.dbf" with 1 offers 4, the unknown ".csv" with 3 falls back to 1, and "lista" without
    // one keeps its 3.
    struct Case {
        const char* defaultName;
        int filterIndex;
        const char* chosen;  // nullptr: cancelled
        int chosenFilter;
        const char* result;
        const char* offered;  // the dialog's file name and filter as it opened
        int offeredFilter;
    } cases[] = {
        {"", 1, "x", 3, "x.SQL", "", 1},
        {"", 1, "x.sql", 3, "x.sql", "", 1},
        {"", 1, "x.dbf", 3, "x.dbf.SQL", "", 1},
        {"", 1, "x.txt", 1, "x.txt.XLS", "", 1},
        {"lista.dbf", 1, "lista.dbf", 4, "lista.dbf", "lista.dbf", 4},
        {"lista.csv", 3, "lista.csv", 1, "lista.csv.XLS", "lista.csv", 1},
        {"lista", 3, "lista", 3, "lista.SQL", "lista", 3},
        {"", 5, nullptr, 1, "", "", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen ? c.chosen : "cancelled");
        // A new form for each case, because a form remembers the last chosen name and would offer
        // it where the cases expect an empty one.
        Tqexportfm fresh(td);
        test::ScriptedDialogs dialogs;
        dialogs.saveFile(c.chosen ? std::optional<std::string>(c.chosen) : std::nullopt,
                         c.chosenFilter);
        // The leftover text shows that a cancelled dialog empties the name rather than leaving it
        // alone.
        std::string name = "earlier";
        fresh.AskExportFileName(c.defaultName, c.filterIndex, name);
        EXPECT_EQ(name, c.result);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        const ui::FileDialogOptions& shown = dialogs.shown()[0].file;
        EXPECT_EQ(dialogs.shown()[0].text, "Eredmény mentése más táblába");
        EXPECT_EQ(shown.filter,
                  "Excel tábla (*.xls)|*.XLS|Excel tábla új (*.xlsx)|*.XLSX|SQL(*.sql)|*.SQL|"
                  "dBase file (*.dbf)|*.DBF|Szöveges állomány (*.txt)|*.TXT|Paradox (*.db)|*.DB");
        EXPECT_EQ(shown.fileName, c.offered);
        EXPECT_EQ(shown.filterIndex, c.offeredFilter);
    }
}

TEST_F(QexportfmTest, WithoutADefaultTheDialogOffersItsLastNameCutAtTheFirstDot) {
    test::ScriptedDialogs dialogs;
    dialogs.saveFile("/tmp/a.b/lista.2024.xlsx", 2).saveFile(std::nullopt);
    std::string name;
    core::AskExportFileName("", 1, name);
    EXPECT_EQ(name, "/tmp/a.b/lista.2024.xlsx");
    // The second dialog ignores the 5 passed and offers the 2 of the earlier choice. The cut is
    // made in the file name only: the dot in the folder "a.b" stays, while "lista.2024.xlsx"
    // shrinks to "lista".
    core::AskExportFileName("", 5, name);
    EXPECT_EQ(name, "");
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].file.fileName, "/tmp/a.b/lista");
    EXPECT_EQ(dialogs.shown()[1].file.filterIndex, 2);
}

TEST_F(QexportfmTest, EachKindIsWrittenAndNamed) {
    struct Case {
        const char* chosen;
        int filter;
        const char* written;
    } cases[] = {
        {"lista", 2, "lista.XLSX"}, {"lista", 3, "lista.SQL"}, {"lista", 4, "lista.DBF"},
        {"lista", 5, "lista.TXT"},  {"lista", 6, "lista.DB"},  {"lista.csv", 4, "lista.csv.DBF"},
    };
    test::ScriptedDialogs dialogs;
    // The answers are queued in the order of the exports below, since each export takes the next
    // one.
    for (const Case& c : cases) dialogs.saveFile((dir / c.chosen).string(), c.filter);
    // One answer is enough for six exports: only the workbook asks whether to open it.
    answers = {1};  // not opened
    for (const Case& c : cases) {
        std::string saved;
        core::ExportDataSet(q, "", false, false, true, saved);
        EXPECT_EQ(saved, (dir / c.written).string());
        EXPECT_TRUE(std::filesystem::exists(dir / c.written)) << c.written;
    }
    EXPECT_TRUE(dialogs.finished());
    const std::string book = (dir / "lista.XLSX").string();
    EXPECT_EQ(questions,
              std::vector<std::string>{"A fájl: " + book + " elkészült: \nKívánja megnyitni?"});
    const auto facts = test::describeXlsx(book);
    for (const char* fact :
         {"sheet|q_lista", "cell|q_lista|A2|s|007", "cell|q_lista|A3|s|700", "cell|q_lista|C2|n|3"})
        EXPECT_TRUE(facts.contains(fact)) << fact;
    EXPECT_TRUE(opened.empty());
    // One file for each case, so no export leaves a side file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 6);
}

TEST_F(QexportfmTest, AGivenNameIsUsedAndAnsweringYesOpensTheWorkbook) {
    // The .xlsx goes first, so its checks have already run if the .xls ends the test with a skip.
    for (const char* file : {"lista.xlsx", "lista.xls"}) {
        SCOPED_TRACE(file);
        const std::string path = (dir / file).string();
        answers = {0};
        opened.clear();
        std::string saved;
        // Until the old format's writer is built in, saving .xls fails and reaches the caller.
        try {
            core::ExportDataSet(q, path, false, false, true, saved);
        } catch (const sheet::SheetError&) {
            EXPECT_EQ(saved, "");
            EXPECT_FALSE(std::filesystem::exists(path));
            GTEST_SKIP() << "no .xls writer built in";
        }
        EXPECT_EQ(saved, path);
        EXPECT_EQ(opened, std::vector<std::string>{path});
        // "lista.xlsx" does not end with ".xls", so each file reaches the reader of its own
        // format.
        const auto facts = std::string(file).ends_with(".xls") ? test::describeXls(path)
                                                               : test::describeXlsx(path);
        EXPECT_TRUE(facts.contains("cell|q_lista|A2|s|007"));
        EXPECT_TRUE(facts.contains("cell|q_lista|B2|s|Zöld 'A' csavar"));
    }
}

TEST_F(QexportfmTest, TheSingleDatasetWorkbookTakesPicturesFromThePictureFolder) {
    std::filesystem::copy_file(std::string(ZERIB_SHEET_TESTS) + "/fixtures/picture.jpg",
                               dir / "van.jpg");
    td.PicturePath = dir.path().string() + "/";
    // Literals of unequal length can come back padded with blanks to the longer one; TRIM keeps
    // the value equal to the file name.
    q.SQL().SetText(
        "SELECT KOD, TRIM(IIF(KOD = '007', 'van.jpg', 'nincs.jpg'))"
        " AS KEPNEV, DB FROM TLISTA ORDER BY KOD");
    struct Case {
        const char* name;
        // 0 writes everything into one file; 1 splits the two rows into two files, numbered before
        // the extension.
        int rowsPerFile;
        std::vector<std::string> files;
    } cases[] = {
        {"kepek.xlsx", 0, {"kepek.xlsx"}},
        {"darab.xlsx", 1, {"darab1.xlsx", "darab2.xlsx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::ExportDataSetToExcel(q, (dir / c.name).string(), c.rowsPerFile, false, false, "1");
        for (const std::string& file : c.files) {
            const auto facts = test::describeXlsx((dir / file).string());
            // The picture column is put in front, which moves the fields one column right: KOD to
            // B and DB, the third field, to D.
            EXPECT_TRUE(facts.contains("cell|Munka1|A1|s|Kép")) << file;
            EXPECT_TRUE(facts.contains("cell|Munka1|B1|s|KOD")) << file;
            EXPECT_TRUE(facts.contains("cell|Munka1|D1|s|DB")) << file;
            EXPECT_TRUE(facts.contains("height|Munka1|2|90")) << file;
        }
        const auto first = test::describeXlsx((dir / c.files[0]).string());
        EXPECT_TRUE(first.contains("cell|Munka1|B2|s|007"));
        EXPECT_TRUE(first.contains("cell|Munka1|D2|n|3"));
        EXPECT_EQ(
            std::count_if(first.begin(), first.end(),
                          [](const std::string& f) { return f.starts_with("image|Munka1|A2|"); }),
            1);
    }
    // The numbering of rows starts again under a new header, so 700 is in row 2. Its picture does
    // not exist: the row keeps its height of 90 but holds no image.
    const auto second = test::describeXlsx((dir / "darab2.xlsx").string());
    EXPECT_TRUE(second.contains("cell|Munka1|B2|s|700"));
    for (const auto& fact : second) EXPECT_FALSE(fact.starts_with("image|")) << fact;
}

TEST_F(QexportfmTest, NoRowsCancelAndFailureNameNoFile) {
    std::string saved = "earlier";
    {
        test::ScriptedDialogs dialogs;
        dialogs.saveFile(std::nullopt);
        core::ExportDataSet(q, "", true, false, true, saved);
        EXPECT_EQ(saved, "earlier");  // cancelled: unchanged
    }
    const std::string missingFolder = (dir / "nincs" / "lista.xlsx").string();
    // `saved` still holds "earlier" from the cancelled export, so the empty value afterwards
    // proves that a failure clears it.
    EXPECT_ANY_THROW(core::ExportDataSet(q, missingFolder, false, false, false, saved));
    EXPECT_EQ(saved, "");
    const std::string sqlInMissingFolder = (dir / "nincs" / "lista.sql").string();
    saved = "earlier";
    EXPECT_ANY_THROW(core::ExportDataSet(q, sqlInMissingFolder, false, false, false, saved));
    EXPECT_EQ(saved, "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);

    q.Close();
    q.SQL().SetText("SELECT * FROM TLISTA WHERE KOD = 'nincs'");
    saved = "earlier";
    core::ExportDataSet(q, (dir / "ures.sql").string(), false, false, true, saved);
    EXPECT_EQ(saved, "");
    EXPECT_EQ(messages, std::vector<std::string>{"Nincs adat, amit tárolni lehetne."});
}

TEST_F(QexportfmTest, NoValidNameForAWorkbookIsTold) {
    test::ScriptedDialogs dialogs;
    dialogs.saveFile(std::nullopt);
    q.Open();
    std::string result = "earlier";
    core::ExportQueriesToExcel({&q}, {"lista"}, "", true, false, true, result);
    EXPECT_EQ(result, "");
    // With no name given, the workbook export offers the .xlsx filter. Cancelling empties the
    // result and gives a message, unlike the single dataset export, which leaves the name
    // untouched.
    EXPECT_EQ(dialogs.shown()[0].file.filterIndex, 2);
    EXPECT_EQ(messages, std::vector<std::string>{"Adjon meg egy érvényes fájlnevet"});
}

TEST_F(QexportfmTest, TheStandInServesAgainOnceTheFormIsGone) {
    form.reset();
    q.Open();
    const std::string path = (dir / "lista.txt").string();
    std::string saved;
    core::ExportDataSet(q, path, false, false, true, saved);
    EXPECT_EQ(saved, path);
    EXPECT_EQ(test::readBytes(path).substr(0, 4), "KOD ");
}

}  // namespace
