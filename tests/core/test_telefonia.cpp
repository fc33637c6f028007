/*
 * Checks the analysis of a provider's call list, from cleaning numbers and making file names to
 * the finished report. The fixture writes a small list into a temporary folder and fills the phone
 * book, and the expected report is one fixed text. The form test loads that list, compares the
 * text on screen and then the saved file with the report, and ends with a file that does not
 * exist. Another test saves twice, the second time onto a full disk.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/telefonia.h"
#include "core/ui/telefoniafm.h"
#include "datfixture.h"
#include "fulldisk.h"
#include "numberformatguard.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::core;

namespace {

using zerib::test::readFile;

// A line of the provider's list: the subscriber number in characters 16 to 28, the time in
// field 6, the called number in field 12, the fee last.
std::string callLine(const std::string& subscriber, const std::string& time,
                     const std::string& called, const std::string& fee) {
    // The first two fields fix where the subscriber starts: 8 characters, a tab, 5 characters and
    // a tab make 15, so it begins at character 16 and its padding to 13 ends it at 28. Changing
    // their lengths moves it.
    const std::vector<std::string> fields{
        "20240301", "12345", PadRight(subscriber, ' ', 13), "H", "x", time, "x", "x", "x", "x", "x",
        called,     fee};
    std::string line;
    // The tab goes before each field but the first, so an empty fee still leaves its tab at the
    // end of the line.
    for (const std::string& f : fields) line += (line.empty() ? "" : "\t") + f;
    return line;
}

class CallListTest : public test::TdFixture {
  protected:
    CallListTest() {
        // 309999999 is left out of the phone book on purpose: its call must show "?" as the name
        // and "magán?" as the kind.
        exec(
            "insert into TELEFON (TELJESSZAM, NEV, MAGAN) values ('301111111', 'Kovács Anna', "
            "'I')");
        exec("insert into TELEFON (TELJESSZAM, NEV, MAGAN) values ('302222222', 'Iroda', 'N')");
        // Binary mode keeps the line ends exactly as written. The stream closes when the
        // constructor ends, so the list is complete before a test reads it.
        std::ofstream out(file, std::ios::binary);
        out << "fejléc\r\n"
            << callLine("36201234567", "2024.03.02 10:15", "+36301111111", "120.5") << "\r\n"
            << callLine("36201234567", "2024.03.02 11:00", "0036301111111", "10") << "\r\n"
            << callLine("36201234567", "2024.03.03 09:30", "+36302222222", "100,25") << "\r\n"
            << callLine("36201234567", "2024.03.04 12:00", "+36309999999", " 7 ") << "\r\n"
            << callLine("36207654321", "2024.03.05 08:00", "0036302222222", "") << "\r\n";
    }
    ~CallListTest() override { ui::forms().clear(); }

    // The totals are expected with a decimal point, so the separator is pinned for the length of
    // the test.
    test::DecimalSeparatorGuard decimalPoint{'.'};
    test::TempDir dir;
    // Uses dir in its initialiser and must therefore stay declared after it.
    std::filesystem::path file = dir.path() / "20240301_998877_hivaslista.txt";
};

const char* const expectedAnalysis =
    "Telefon hívások elemzése * 2024.03\n"
    "\n"
    "Telefonszám: 36201234567\n"
    "\n"
    "DÁTUM, IDŐ      TELEFONSZÁM HÍVOTT FÉL                   MAGÁN?    DÍJ\n"
    "2024.03.02 10:15 301111111 Kovács Anna                    magán     120.5\n"
    "2024.03.02 11:00 301111111 Kovács Anna                    magán     10\n"
    "2024.03.03 09:30 302222222 Iroda                          hivatalos 100,25\n"
    "2024.03.04 12:00 309999999 ?                              magán?    7\n"
    "36201234567 összesen: 237.75 ebből magán = 137.5 hivatalos = 100.25\n"
    "\n"
    "Telefonszám: 36207654321\n"
    "\n"
    "DÁTUM, IDŐ      TELEFONSZÁM HÍVOTT FÉL                   MAGÁN?    DÍJ\n"
    "2024.03.05 08:00 302222222 Iroda                          hivatalos \n"
    "36207654321 összesen: 0 ebből magán = 0 hivatalos = 0\n"
    "\n"
    "Mind összesen: 237.75 ebből magán = 137.5 hivatalos = 100.25\n";

}  // namespace

TEST_F(CallListTest, NumbersAreCleanedAndNamesOfTheDefaultFileAreMade) {
    for (const char* written : {"+36301111111", "0036301111111", "36301111111"})
        EXPECT_EQ(CleanCalledNumber(written), "301111111") << written;
    // The period comes from the start of the file name, with either kind of slash before it:
    // 20231101 gives 2023.11.
    EXPECT_EQ(CallListPeriod("/mappa/2024.03/20240301_9_hivaslista.txt"), "2024.03");
    EXPECT_EQ(CallListPeriod("C:\\hivas\\20231101_9_hivaslista.txt"), "2023.11");
    EXPECT_EQ(DefaultCallListFileName("/hivas/", "998877", "202403"),
              "/hivas/20240301_998877_hivaslista.txt");
    // An extension is replaced whatever its case, and a name without one simply gets the ending.
    EXPECT_EQ(AnalysisFileName("/a/lista.TXT"), "/a/lista_elemzés.txt");
    EXPECT_EQ(AnalysisFileName("/a/lista"), "/a/lista_elemzés.txt");
}

// A disk full while the analysis is saved leaves the one saved before whole, and says why.
TEST_F(CallListTest, AFullDiskLeavesTheEarlierAnalysisWhole) {
    test::TempDir dir;
    const std::filesystem::path file = dir / "lista_elemzés.txt";
    SaveAnalysis(file, "első elemzés\n");
    // Set up after the first save, which has to succeed so that there is an earlier analysis to
    // lose.
    test::FullDisk full(file);
    try {
        SaveAnalysis(file, "második elemzés\n");
        ADD_FAILURE() << "saved";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(test::kDiskFullMessage), std::string::npos);
    }
    EXPECT_EQ(test::readFile(file), "első elemzés\n");
    EXPECT_FALSE(full.temporaryLeft());
}

TEST_F(CallListTest, TheFormSplitsTheCallsAndSavesTheAnalysis) {
    // Folder and account are set before the form is made, since its proposed file name is built
    // from them. The year and month in the middle of that name are not checked.
    td.CallListFolder = "/hivas/";
    td.CallListAccount = "998877";
    Ttelefoniafm& form = ui::forms().get<Ttelefoniafm>(td);
    form.showNonModal();
    auto* name = ui::findControl<QLineEdit>(&form, "E_fajlnev");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(ui::utf8(name->text()).starts_with("/hivas/"));
    EXPECT_TRUE(ui::utf8(name->text()).ends_with("01_998877_hivaslista.txt"));

    name->setText(ui::qs(file.string()));
    ui::findControl<QPushButton>(&form, "b_indul")->click();
    auto* result = ui::findControl<QPlainTextEdit>(&form, "m_eredmeny");
    EXPECT_EQ(ui::utf8(result->toPlainText()), expectedAnalysis);
    QApplication::processEvents();
    test::saveImage(&form, "telefoniafm");

    ui::findControl<QPushButton>(&form, "b_mentes")->click();
    EXPECT_EQ(readFile(dir.path() / "20240301_998877_hivaslista_elemzés.txt"), expectedAnalysis);

    // A missing file must give one message and also empty the result, so that the previous
    // analysis does not stay on screen under the new name.
    name->setText(ui::qs((dir.path() / "nincs.txt").string()));
    ui::findControl<QPushButton>(&form, "b_indul")->click();
    EXPECT_EQ(messages, std::vector<std::string>{"Hincs ilyen filé : " +
                                                 (dir.path() / "nincs.txt").string()});
    EXPECT_EQ(ui::utf8(result->toPlainText()), "");
    form.hide();
}
