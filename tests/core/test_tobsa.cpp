/*
 * Checks how a dataset is laid out as plain text, shown in the viewer and stored from it. The
 * fixture makes a two-row table whose second row has a value wider than its column and a null
 * number, which are the hard cases for the layout. One test compares the layout itself, and the
 * others press the viewer's buttons with scripted dialogs and read back the files. The RTF file is
 * read by the external program unrtf, so its text is compared after allowing for what that program
 * loses.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/dataexport.h"
#include "core/tobsa.h"
#include "core/ui/dataexportui.h"
#include "core/ui/tobsafm.h"
#include "datfixture.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/textviewer.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::core;

namespace {

using zerib::test::readFile;

// The plain text unrtf reads from the file, without its banner.
std::string unrtfText(const std::filesystem::path& path) {
    // Error output is discarded, so if unrtf cannot be run the text comes back empty and the
    // comparison fails.
    const std::string command = "unrtf --text --nopict '" + path.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        std::size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
        pclose(pipe);
    }
    std::istringstream lines(out);
    std::string text, line;
    bool body = false;
    while (std::getline(lines, line)) {
        // Tested before the flag is set, so the dashed line that ends the banner is itself left
        // out, while a later one would be kept as text.
        if (body) text += line + "\n";
        if (line.starts_with("-----------------")) body = true;
    }
    return text;
}

// What unrtf 0.21 makes of a text in its plain-text output: a run of blanks becomes one
// blank and a letter beyond ASCII becomes "?" (it writes no code page); the rest must stay.
std::string asUnrtfReadsIt(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // "ö" is the bytes C3 B6: C3 becomes "?" and B6 is skipped here, so "körtefa" turns into
        // "k?rtefa" with one mark per letter.
        if ((c & 0xC0) == 0x80) continue;  // the rest of a UTF-8 letter
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c >= 0x80 ? '?' : static_cast<char>(c);
    }
    return out;
}

class TextViewerTest : public test::TdFixture {
  protected:
    TextViewerTest() {
        installDataExportDialogs();
        ddl("create table LISTA (KOD varchar(3), MEGNEVEZES varchar(20), DB integer)");
        exec("insert into LISTA values ('A1', 'alma', 5)");
        exec("insert into LISTA values ('B2', 'körtefa hosszú', null)");
        q.SQL().SetText("select * from LISTA order by KOD");
    }
    ~TextViewerTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
        // The asker is reached through a free function and outlives the fixture, so it is emptied
        // for the tests that follow.
        exportFileNameAsker() = nullptr;
    }
    // The width is set after opening, when the query has its fields. Five is narrower than both
    // the label MEGNEVEZES and the value in the second row.
    void openNarrow() {
        q.Open();
        q.FieldByName("MEGNEVEZES").SetDisplayWidth(5);
    }

    ui::Application& app = test::uiApplication();
    db::Query q{td.db1, "q_lista"};
    test::TempDir dir;
};

}  // namespace

TEST_F(TextViewerTest, ColumnsFollowTheWidthsAndALongValuePushesTheRestRight) {
    EXPECT_EQ(FillFromDataSet(q, "Lista"), "");  // closed
    openNarrow();
    // Moves off the first row so that the later RecNo check can tell whether the cursor was put
    // back.
    q.Last();
    // Labels cut to the width, text on the left, numbers on the right, one blank after each.
    EXPECT_EQ(FillFromDataSet(q, "Lista"),
              "Lista\n\n"
              "KOD MEGNE          DB \n"
              "\n"
              "A1  alma            5 \n"
              "B2  körtefa hosszú" +
                  std::string(13, ' ') + "\n");
    EXPECT_EQ(q.RecNo(), 2);  // the dataset stays where it stood
    // With no title, the blank line under it goes too.
    EXPECT_TRUE(FillFromDataSet(q, "").starts_with("KOD MEGNE"));
}

TEST_F(TextViewerTest, SavedNamesGetTheFilterExtension) {
    struct Case {
        const char* chosen;
        const char* saved;
    };
    // The extension is matched without regard to case and added, not swapped, when another one is
    // there. A dot in the folder name does not count as an extension.
    for (const Case& c : {Case{"lista", "lista.RTF"}, Case{"lista.rtf", "lista.rtf"},
                          Case{"lista.txt", "lista.txt.RTF"}, Case{"a.b/lista", "a.b/lista.RTF"},
                          Case{"lista.RTFX", "lista.RTFX"}})
        EXPECT_EQ(SavedTextFileName(c.chosen, FilterLinePattern(TextViewerSaveFilter, 1)), c.saved)
            << c.chosen;
}

TEST_F(TextViewerTest, TheViewerSavesRtfThatUnrtfReadsBackAsTheSameText) {
    openNarrow();
    test::ScriptedDialogs dialogs;
    // The blanks around the title must be gone in the viewer, as ListTitle shows below.
    ShowInTextViewer(q, "  Lista  ", false);
    auto& viewer = ui::forms().get<Ttobsafm>();
    EXPECT_EQ(viewer.caption(), "RichEdit megjelenítő");
    EXPECT_EQ(viewer.ListTitle, "Lista");
    auto* re1 = ui::findControl<ui::RichTextViewer>(&viewer, "re1");
    ASSERT_NE(re1, nullptr);
    const std::string shown = FillFromDataSet(q, "Lista");
    EXPECT_EQ(re1->text(), shown);
    QApplication::processEvents();
    test::saveImage(&viewer, "tobsafm");

    // The answer is queued before the click, because the dialog is asked for while the click is
    // handled. It has no extension, so the file is expected as lista.RTF.
    dialogs.saveFile((dir.path() / "lista").string());
    ui::findControl<QPushButton>(&viewer, "b_szovegbe")->click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Tárolás szövegfájlba");
    EXPECT_TRUE(dialogs.shown()[0].file.overwritePrompt);
    const auto saved = dir.path() / "lista.RTF";
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(unrtfText(saved), asUnrtfReadsIt(shown));
}

TEST_F(TextViewerTest, StoringAsATableWritesTheDisplayedValuesOrSaysThereAreNone) {
    openNarrow();
    test::ScriptedDialogs dialogs;
    ShowInTextViewer(q, "Lista", false);
    auto& viewer = ui::forms().get<Ttobsafm>();
    auto* store = ui::findControl<QPushButton>(&viewer, "b_tablaba");
    const auto target = dir.path() / "lista.txt";
    dialogs.saveFile(target.string());
    store->click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Eredmény mentése más táblába");
    EXPECT_EQ(dialogs.shown()[0].file.filter, "Szöveges állomány|*.TXT");
    // The stored table is the displayed text without the title: labels are still cut to the width
    // and the null stays blank.
    EXPECT_EQ(readFile(target),
              "KOD MEGNE          DB \n"
              "\n"
              "A1  alma            5 \n"
              "B2  körtefa hosszú" +
                  std::string(13, ' ') + "\n");

    // The viewer stays open while its query is reopened without rows, so this click must look at
    // the dataset as it is now.
    q.Close();
    q.SQL().SetText("select * from LISTA where KOD = 'nincs'");
    q.Open();
    store->click();  // no dialog: nothing to store
    EXPECT_EQ(messages, std::vector<std::string>{"Nincs adat, amit tárolni lehetne."});
    // Starts as "x" so that the check shows the export emptied the name and did not just leave it
    // alone.
    std::string savedName = "x";
    ExportDataSet(q, "", true, false, false, savedName);
    EXPECT_EQ(savedName, "");
}
