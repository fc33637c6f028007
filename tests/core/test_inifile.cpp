/*
 * Pins down how the workstation's INI file becomes the fields of ConfigGlobals. The tests write
 * files into a temporary folder, read them through readConfiguration or ReadIniFile and compare
 * the fields. Lines take effect in file order, with an included file read at the place of its @
 * line, so a later value replaces an earlier one. A blank line ends the file it stands in. Values
 * that cannot be converted raise an error, and so do includes that lead back to themselves.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/inifile.h"
#include "environmentvalue.h"
#include "numberformatguard.h"
#include "platform/text/numparse.h"
#include "tempdir.h"

using namespace zerib::core;
using zerib::test::DecimalSeparatorGuard;
using zerib::test::TempDir;
using zerib::text::ConversionError;

namespace {

// A workstation folder with its configuration files.
class ConfigurationFile : public ::testing::Test {
  protected:
    void write(const std::filesystem::path& name, const std::string& content) {
        std::filesystem::create_directories((dir / name).parent_path());
        // Binary mode keeps line ends and code page bytes as given. The temporary stream closes at
        // the end of the statement, so the content is written before a reader opens the file.
        std::ofstream(dir / name, std::ios::binary) << content;
    }
    // Replaces ZERIB.INI and reads it into fresh globals, so several calls in one test carry no
    // values over. Other files written earlier stay in the folder and can be included.
    ConfigGlobals read(const std::string& content) {
        write("ZERIB.INI", content);
        ConfigGlobals g;
        readConfiguration(g, dir.path());
        return g;
    }
    std::string folder(const std::string& path) { return path + PathDelimiter; }

    TempDir dir;
};

TEST_F(ConfigurationFile, WithoutAFileEveryGlobalKeepsItsStartValue) {
    ConfigGlobals g;
    // Set beforehand to show that readConfiguration resets the globals even when it finds no file.
    g.DbAlias = "from an earlier reading";
    g.SchemaPatchLines = {"ALTER X"};
    readConfiguration(g, dir.path());
    EXPECT_EQ(g.DbAlias, "");
    EXPECT_TRUE(g.SchemaPatchLines.empty());
    EXPECT_EQ(g.DbDriverName, "INTRBASE");
    EXPECT_EQ(g.EmailClient, "OUTLOOK EXPRESS");
    EXPECT_EQ(g.LogoAspectRatio, 1.0);
    EXPECT_EQ(g.LogoHeight, 40);
    EXPECT_EQ(g.MatrixPort, "1");
    EXPECT_EQ(g.ReceiptCustomerCode, "9999999");
    EXPECT_EQ(g.MonthlyCashLimit, 1500000);
    EXPECT_TRUE(g.AutoNewLine);
    EXPECT_TRUE(g.SeriesInvoicing);
    EXPECT_FALSE(g.MatrixPrinting);
    EXPECT_EQ(g.WorkPath, "");  // a folder no line sets stays empty, without separator
    EXPECT_EQ(g.SendFolder, folder(dir.path().string()));
}

TEST_F(ConfigurationFile, EachKindOfValue) {
    // The lines mix a lower case key, blanks around values and a Windows line end, none of which
    // may reach the stored values.
    ConfigGlobals g = read(
        "* comment lines and lines without '=' are skipped\n"
        "just words\n"
        "dbserver =  localhost:/data/zerib.fdb  \r\n"
        "WPWD=NONE\n"
        "TELEPHELY= b\n"
        "AKTUALISEV= 2024\n"
        "EMAILCLIENT=thunderbird\n"
        "WORK_PATH = /srv/work\n"
        "KEP_PATH=/srv/kep/\n"
        "WKULDPATH=/srv/ki\n"
        "WKEPMAGASSAG= 55 \n"
        "MAXHAVIKP=2000000\n"
        "LPT=2\n"
        "EANSCANNER=I\n"
        "AUTOMATIKUSUJSOR=N\n"
        "SOROZATSZAMLA=i\n"
        "UNKNOWNKEY=1\n"
        "DBALIAS=first\n"
        "DBALIAS=second\n");
    EXPECT_EQ(g.DatabasePath, "localhost:/data/zerib.fdb");
    EXPECT_EQ(g.LoginMode, "NONE");
    // A blank after "=" would make every counter key another one: site and year are trimmed.
    EXPECT_EQ(g.ConfiguredSiteCode, "B");
    EXPECT_EQ(g.WorkingYear, "2024");
    EXPECT_EQ(g.EmailClient, "THUNDERBIRD");
    EXPECT_EQ(g.WorkPath, folder("/srv/work"));
    // This folder already ends in a separator and gets no second one, while /srv/work gets the
    // missing one.
    EXPECT_EQ(g.PicturePath, folder("/srv/kep"));
    EXPECT_EQ(g.SendFolder, folder("/srv/ki"));
    EXPECT_EQ(g.LogoHeight, 55);
    EXPECT_EQ(g.MonthlyCashLimit, 2000000);
    EXPECT_EQ(g.MatrixPort, "2");
    EXPECT_TRUE(g.BarcodeScanner);
    // This switch and the next start as true, so false proves that their lines were read.
    EXPECT_FALSE(g.AutoNewLine);
    EXPECT_FALSE(g.SeriesInvoicing);  // only a capital I switches on
    EXPECT_EQ(g.DbAlias, "second");
}

TEST_F(ConfigurationFile, TheMailServerKeysAndThePasswordFromTheEnvironmentFirst) {
    const ConfigGlobals none = read("DBALIAS=main\n");
    EXPECT_EQ(none.SmtpPort, 25);
    EXPECT_EQ(none.SmtpSecurity, "STARTTLS");

    const ConfigGlobals g = read(
        "SMTPHOST = mail.example.hu\nSMTPPORT=465\nSMTPTLS=ssl\nSMTPUSER=szamla\n"
        "SMTPPASSWORD=kulcs-77\nSMTPFROM=szamla@example.hu\n");
    EXPECT_EQ(g.SmtpHost, "mail.example.hu");
    EXPECT_EQ(g.SmtpPort, 465);
    EXPECT_EQ(g.SmtpSecurity, "SSL");
    EXPECT_EQ(g.SmtpUser, "szamla");
    EXPECT_EQ(g.SmtpFrom, "szamla@example.hu");

    // An unset variable leaves the file's password in effect. A variable that is set wins even
    // when it is empty, and the password is then empty too.
    struct Case {
        std::optional<std::string> environment;
        const char* expected;
    };
    for (const Case& c :
         {Case{std::nullopt, "kulcs-77"}, Case{"kornyezet-12", "kornyezet-12"}, Case{"", ""}}) {
        zerib::test::EnvironmentValue password("ZERIB_SMTP_PASSWORD", c.environment);
        EXPECT_EQ(SmtpPasswordInEffect(g), c.expected) << c.environment.value_or("(unset)");
    }
}

TEST_F(ConfigurationFile, ABlankLineEndsTheReading) {
    ConfigGlobals g = read("DBALIAS=main\n\nDBSERVER=never/read\nMATRIX=I\n");
    EXPECT_EQ(g.DbAlias, "main");
    EXPECT_EQ(g.DatabasePath, "");
    EXPECT_FALSE(g.MatrixPrinting);
}

TEST_F(ConfigurationFile, SwitchesAreOnOnlyForACapitalIRightAfterTheEqualsSign) {
    const std::pair<const char*, bool> cases[] = {{"MATRIX = I", false}, {"MATRIX=I", true},
                                                  {"matrix=I", true},    {"MATRIX =I", true},
                                                  {"MATRIX=i", false},   {"MATRIX=IGEN", false}};
    for (auto [line, on] : cases)
        EXPECT_EQ(read(std::string(line) + "\n").MatrixPrinting, on) << line;
}

TEST_F(ConfigurationFile, IncludesNestAndABlankLineEndsOnlyItsOwnFile) {
    // ZERIB.INI includes a.ini, which includes b.ini in turn. The blank line stops b.ini before
    // BERDB; then a.ini goes on with NOKEP, and ZERIB.INI with CIKKUGYFEL.
    write("common/a.ini",
          "DBALIAS=from a\n"
          "@" +
              (dir / "b.ini").string() +
              "\n"  // absolute name
              "NOKEP=I\n"
              "@missing.ini\n"  // ignored
              "EDI_PATH=/edi\n");
    write("b.ini", "DBSERVER=from b\nWPWD=NONE\n\nBERDB=after the blank line of b\n");
    ConfigGlobals g = read(
        "DBALIAS=before\n"
        "@ common/a.ini \n"  // relative to the current folder
        "CIKKUGYFEL=after\n");
    EXPECT_EQ(g.DbAlias, "from a");
    EXPECT_EQ(g.DatabasePath, "from b");
    EXPECT_EQ(g.LoginMode, "NONE");
    EXPECT_EQ(g.WageDbPath, "");
    EXPECT_TRUE(g.HidePicture);
    EXPECT_EQ(g.EdiOutFolder, folder("/edi"));
    EXPECT_EQ(g.ArticleFormCustomer, "after");
}

TEST_F(ConfigurationFile, IncludesThatRunInACircleAreAnError) {
    // ZERIB.INI includes loop.ini, which includes ZERIB.INI again. Without a check the reading
    // would go round without end.
    write("loop.ini", "WPWD=NONE\n@ZERIB.INI\n");
    write("ZERIB.INI", "DBALIAS=x\n@loop.ini\n");
    ConfigGlobals g;
    EXPECT_THROW(readConfiguration(g, dir.path()), IniFileError);
}

TEST_F(ConfigurationFile, RemoteLinesAddDatabasesTheLastOneConnectedAndSetLinesAddPatches) {
    ConfigGlobals g = read(
        "REMOTE= szeged:/data/szeged.fdb;Szegedi raktár\n"
        "REMOTE=pecs:/data/pecs.fdb;Pécsi központi raktár és bemutatóterem\n"
        "REMOTE=/data/nameless.fdb\n"
        "SET=TABLE ARU ADD X INTEGER\n"
        "SET = INDEX IX_ARU ACTIVE\n");
    ASSERT_EQ(g.RemoteDatabases.size(), 3u);
    EXPECT_EQ(g.RemoteDatabases[0].Path, "szeged:/data/szeged.fdb");
    EXPECT_EQ(g.RemoteDatabases[0].Name, "Szegedi raktár");
    // The limit counts characters, not bytes: these 30 characters take 34 bytes in UTF-8 because
    // of four accented letters. A cut after 30 bytes would give a shorter name.
    EXPECT_EQ(g.RemoteDatabases[1].Name, "Pécsi központi raktár és bemut");  // 30 characters
    EXPECT_EQ(g.RemoteDatabases[2].Name, "");
    EXPECT_EQ(g.RemoteDbPath, "/data/nameless.fdb");
    // The value is put after "ALTER " untrimmed, so the blank in "SET = INDEX" leads to two blanks
    // in the patch.
    EXPECT_EQ(g.SchemaPatchLines, (std::vector<std::string>{"ALTER TABLE ARU ADD X INTEGER",
                                                            "ALTER  INDEX IX_ARU ACTIVE"}));
}

struct RatioCase {
    const char* value;
    char separator;
    double ratio;
};

class LogoRatio : public ConfigurationFile, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(LogoRatio, IsAFractionOrANumber) {
    DecimalSeparatorGuard guard(GetParam().separator);
    EXPECT_DOUBLE_EQ(read(std::string("WKEPARANY=") + GetParam().value + "\n").LogoAspectRatio,
                     GetParam().ratio);
}

// 3/2 is divided to 1.5 with or without blanks around its parts. A decimal number has to use the
// separator in force, which the guard sets before the file is read.
INSTANTIATE_TEST_SUITE_P(Values, LogoRatio,
                         ::testing::Values(RatioCase{"3/2", ',', 1.5},
                                           RatioCase{" 3 / 2 ", '.', 1.5},
                                           RatioCase{"1,5", ',', 1.5}, RatioCase{"1.5", '.', 1.5},
                                           RatioCase{"2", ',', 2.0}));

TEST_F(ConfigurationFile, ABadNumberStopsTheReadingThere) {
    // With a comma as separator 1.5 is not a number. 3/0 would divide by zero, 26 and 20266 are
    // not four digits long, and 2O26 has a letter O in place of the zero.
    const char* const badLines[] = {"WKEPARANY=1.5",     "WKEPARANY=3/0",   "WKEPARANY=széles",
                                    "WKEPMAGASSAG=40px", "MAXHAVIKP=",      "AKTUALISEV=26",
                                    "AKTUALISEV=2O26",   "AKTUALISEV=20266"};
    DecimalSeparatorGuard comma(',');
    for (const char* bad : badLines) {
        write("ZERIB.INI", std::string("DBALIAS=before\n") + bad + "\nDBSERVER=after\n");
        ConfigGlobals g;
        EXPECT_THROW(ReadIniFile(g, dir / "ZERIB.INI", dir.path()), ConversionError) << bad;
        // Values are stored line by line, so the one above the bad line stays and the one below it
        // is not reached.
        EXPECT_EQ(g.DbAlias, "before");
        EXPECT_EQ(g.DatabasePath, "") << bad;
    }
}

TEST_F(ConfigurationFile, OlderFilesInTheWindowsCodePageAreRead) {
    // "TELEPHELY=ő" and "CIKKUGYFEL=ÁRVÍZ" in Windows-1250.
    ConfigGlobals g = read("TELEPHELY=\xF5\nCIKKUGYFEL=\xC1RV\xCDZ\n");
    // Byte F5 is ő in that code page, and the site code is stored in capitals, hence Ő.
    EXPECT_EQ(g.ConfiguredSiteCode, "Ő");
    EXPECT_EQ(g.ArticleFormCustomer, "ÁRVÍZ");
    // UTF-8, with the byte-order mark some editors write.
    g = read(
        "\xEF\xBB\xBF"
        "DBALIAS=ő\n");
    // Unless the mark is skipped, it becomes part of the first key and DBALIAS is not recognised.
    // The literal above is split after the mark because D, B and A are hex digits and would be
    // drawn into the last escape.
    EXPECT_EQ(g.DbAlias, "ő");
}

// The user has to find the line that stops the start: the error names its file and its key.
TEST_F(ConfigurationFile, AnErrorNamesTheFileAndTheLineThatCausedIt) {
    struct Case {
        const char* included;  // HELYI.INI, which ZERIB.INI includes
        const char* fileNamed;
        const char* lineNamed;
    };
    // The message shows one blank on both sides of the equals sign, however the line was spaced.
    // For the circle it names HELYI.INI, whose line leads back, not ZERIB.INI, where the reading
    // began.
    const Case cases[] = {
        {"MAXHAVIKP=sok\n", "HELYI.INI", "MAXHAVIKP = sok"},
        {"WKEPMAGASSAG= 40px\n", "HELYI.INI", "WKEPMAGASSAG = 40px"},
        {"WPWD=NONE\n@ZERIB.INI\n", "HELYI.INI", "@ZERIB.INI"},
    };
    for (const Case& c : cases) {
        write("HELYI.INI", c.included);
        write("ZERIB.INI", "DBALIAS=x\n@HELYI.INI\n");
        ConfigGlobals g;
        try {
            readConfiguration(g, dir.path());
            ADD_FAILURE() << "no error: " << c.included;
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find((dir / c.fileNamed).string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.lineNamed), std::string::npos) << message;
        }
    }
}

// A copy from another system may spell the name in another letter case. When several
// spellings lie there, the same one is read every time: the exact name, else the first name.
TEST_F(ConfigurationFile, TheFileIsFoundInAnyLetterCase) {
    struct Case {
        std::vector<std::string> names;
        const char* read;
    };
    // Without an exact ZERIB.INI the first name in byte order is taken, where capitals come before
    // small letters: Zerib.Ini goes before zerib.ini, although zerib.ini is written first.
    const Case cases[] = {
        {{"zerib.ini"}, "zerib.ini"},
        {{"zerib.ini", "Zerib.Ini"}, "Zerib.Ini"},
        {{"zerib.ini", "ZERIB.INI", "Zerib.ini"}, "ZERIB.INI"},
    };
    for (const Case& c : cases) {
        TempDir folder;
        // Each file holds its own name as DBALIAS, so the value read tells which file was opened.
        for (const std::string& name : c.names)
            std::ofstream(folder / name) << "DBALIAS=" << name << "\n";
        ConfigGlobals g;
        readConfiguration(g, folder.path());
        EXPECT_EQ(g.DbAlias, c.read);
    }
}

}  // namespace
