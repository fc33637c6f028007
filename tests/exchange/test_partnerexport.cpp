// A document version stored for a partner as a header and line file pair on the demo database,
// read back by dbfread; the checks before anything is written; the pair that goes as one; the
// recipient and the mail, sent to a local SMTP server or handed to the desktop mail client.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include "core/bizonylatszam.h"
#include "core/dataexport.h"
#include "core/docamounts.h"
#include "core/doclock.h"
#include "datfixture.h"
#include "documents/bizfellines.h"
#include "documents/docexchange.h"
#include "documents/docstore.h"
#include "exchange/partnerexport.h"
#include "exchange/partnermail.h"
#include "exchange/readzerib.h"
#include "exportfixture.h"
#include "localserver.h"
#include "platform/db/statement.h"
#include "platform/dbf/dbf.h"
#include "platform/mail/desktopmail.h"
#include "storedinvoice.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using Row = std::map<std::string, std::string>;  // column, the value as Python shows it

// A file's rows as dbfread reads them, and its column names in order.
struct DbfRead {
    std::vector<std::string> columns;
    std::vector<Row> rows;
};

DbfRead readDbf(const fs::path& path) {
    DbfRead read;
    for (const std::string& line : describeDbf(path.string())) {
        const auto first = line.find('|');
        const std::string kind = line.substr(0, first);
        const std::string rest = line.substr(first + 1);
        if (kind == "field") read.columns.push_back(rest.substr(0, rest.find('|')));
        if (kind != "value") continue;
        const auto a = rest.find('|');
        const auto b = rest.find('|', a + 1);
        const std::size_t row = std::stoul(rest.substr(0, a));
        if (read.rows.size() < row) read.rows.resize(row);
        read.rows[row - 1][rest.substr(a + 1, b - a - 1)] = rest.substr(b + 1);
    }
    return read;
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PartnerExport : public TdFixture {
  protected:
    PartnerExport() {
        td.SendFolder = (folder.path() / "").string();
        exec("UPDATE UGYFEL SET SAJATKOD = 'PARTNER-77' WHERE KOD = 'V000001'");
    }

    // Alfa's document of the type as its user types it: issued on 5 March, performed on the
    // 4th, due on the 20th, paid by transfer; 3 A001 scanned by their barcode from warehouse 2
    // at 16.25 with 25 % off, and 2 K001 (5 %) at 1 000 from warehouse 1 without discount;
    // stored through the entry store. Its number.
    std::string stored(const std::string& type = "EBN") {
        // Sales in forints priced to four decimals, as the company's settings allow.
        exec("UPDATE CEG SET KEREKERTHUF = 4");
        core::Td::ReopenQuery(td.q_ceg);
        return StoreInvoice(
            td, {.type = type, .quantity = 0, .beforeStore = [this](EntryStore& entry) {
                     entry.set("TELJKELT", "2026.03.04");
                     TakeCustomerAddress(td, entry);
                     entry.pricedLine("A001", 3, 16.25, "2");
                     // The barcode and the discount typed on the line, priced
                     // again as the line entry prices it.
                     entry.lines.Edit();
                     entry.lines.FieldByName("EAN").SetAsString("5991234000018");
                     documents::LinePrices prices = documents::ReadLinePrices(entry.lines);
                     prices.ENGEDMENY = 25;
                     const documents::HeaderPricing pricing =
                         documents::HeaderPricingOf(entry.header, entry.doc.currencyDecimals);
                     documents::PriceLine(prices, pricing, false);
                     documents::ComputeLineAmounts(prices, pricing);
                     documents::WriteLinePrices(entry.lines, prices);
                     entry.lines.Post();
                     entry.pricedLine("K001", 2, 1000, "1");
                 }});
    }
    // The company's number mask, as its settings page saves it. A mask without the site's
    // letter: one site numbers here, the Győr site is closed.
    void numberMask(const std::string& mask) {
        exec("UPDATE SZ_THELY SET AKTIV = 'N' WHERE KOD = '02'");
        exec("UPDATE CEG SET BIZSZMASK = '" + mask + "'");
        core::Td::ReopenQuery(td.q_ceg);
    }
    // The save dialog of the export, answering with chosen (empty: cancelled).
    core::DataExportServicesInstallation saveDialogAnswering(std::string chosen) {
        core::DataExportServices services;
        services.AskExportFileName = [this, chosen](const std::string& DefaultName, int,
                                                    std::string& FileName) {
            offeredNames.push_back(DefaultName);
            FileName = chosen;
        };
        return core::DataExportServicesInstallation(services);
    }
    void addEmail(const char* address, const char* person) {
        db::Statement s(td.db1,
                        "INSERT INTO UGYFELEMIL (UGYFELKOD, EMAIL, SZEMELY) VALUES "
                        "('V000001', :e, :p)");
        s.setParam("e", db::Value(address));
        s.setParam("p", person ? db::Value(person) : db::Value());
        s.execute();
    }

    TempDir folder;
    std::vector<std::string> offeredNames;
    StoredDocuments docs{td};
};

TEST_F(PartnerExport, FileNamesHoldEveryNumberAndTheLineFileFollowsTheHeader) {
    struct Case {
        const char* number;
        const char* header;  // in the folder "/kuld/"
        const char* chosen;  // the header file as saved
        const char* line;
    };
    const Case cases[] = {
        {"26/E 0001", "/kuld/FEJ_EBN_26_E_0001.DBF", "/kuld/FEJ_EBN_26_E_0001.DBF",
         "/kuld/SOR_EBN_26_E_0001.DBF"},
        {"A:1*2?\"<>|\\", "/kuld/FEJ_EBN_A_1_2______.DBF", "/masik/fej.XLS",
         "/masik/SOR_EBN_A_1_2______.XLS"},
        {"26E0001", "/kuld/FEJ_EBN_26E0001.DBF", "/masik/fej", "/masik/SOR_EBN_26E0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(exchange::PartnerHeaderFileName("/kuld/", "EBN", c.number), c.header);
        EXPECT_EQ(exchange::PartnerLineFileName(c.chosen, "EBN", c.number), c.line);
    }
}

TEST_F(PartnerExport, OnlyAnUnlockedDocumentThatIsNotCancelledIsWritten) {
    enum class Says { Missing, Locked, Cancelled, Cancelling, InvalidMark };
    // The lock the lock routine writes on the stored document.
    const auto lock = [this](const std::string& number) {
        EXPECT_TRUE(core::SetDocLock(td, true, "EBN", number, 1)) << number;
        return number;
    };
    struct Case {
        const char* name;
        std::function<std::string()> make;  // the number asked for
        int result;
        std::vector<Says> says;
    };
    const Case cases[] = {
        {"missing", [] { return std::string("26E9999"); }, 0, {Says::Missing}},
        {"locked", [&] { return lock(stored()); }, -3, {Says::Locked}},
        {"cancelled",
         [&] {
             const std::string number = stored();
             docs.storno("EBN", number);
             return number;
         },
         -2,
         {Says::Cancelled}},
        {"a cancelling one", [&] { return docs.storno("EBN", stored()); }, -2, {Says::Cancelling}},
        {"invalid mark",
         [&] {
             const std::string number = stored();
             // No routine writes a mark the storno table does not know; old data can hold one.
             exec("UPDATE FORGFEJ SET STORNOJEL = 'Q' WHERE BIZONYLAT = '" + number + "'");
             return number;
         },
         -2,
         {Says::InvalidMark}},
        {"locked and cancelled",
         [&] {
             const std::string number = stored();
             docs.storno("EBN", number);
             return lock(number);
         },
         -2,
         {Says::Locked, Says::Cancelled}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string number = c.make();
        const std::string title = "A bizonylat: EBN " + number + " / 1";
        std::vector<std::string> expected;
        for (const Says say : c.says) switch (say) {
                case Says::Missing:
                    expected.push_back(title + " nem létezik.");
                    break;
                case Says::Locked:
                    expected.push_back(
                        title + " foglalt!\nFoglalja: " +
                        column("SELECT FOGLALT FROM FORGFEJ WHERE BIZONYLAT = '" + number + "'")
                            .at(0));
                    break;
                case Says::Cancelled:
                    expected.push_back(title + " stornózva van!");
                    break;
                case Says::Cancelling:
                    expected.push_back(title + " egy stornó!");
                    break;
                case Says::InvalidMark:
                    expected.push_back(title + " stornójele érvénytelen!");
                    break;
            }
        messages.clear();
        answers = {0};
        EXPECT_EQ(exchange::ExportDocumentForPartner(td, "EBN", number, 1, 1, false), c.result);
        EXPECT_EQ(messages, expected);
        EXPECT_TRUE(filesIn(folder.path()).empty());
    }
    // "Nem" ends before anything is read.
    messages.clear();
    questions.clear();
    answers = {1};
    EXPECT_EQ(exchange::ExportDocumentForPartner(td, "EBN", "26E0001", 1, 0, false), -1);
    EXPECT_EQ(questions,
              std::vector<std::string>{"Letárolja a bizonylatot, hogy elküldje a partnerének?"});
    EXPECT_TRUE(messages.empty());
}

TEST_F(PartnerExport, ThePairToAPartnerCarriesOurCodeAtThePartnerAndOurCompany) {
    // A number with a slash and a blank: the file names take underscores for them.
    numberMask("yy/b n2");
    const std::string number = stored();
    ASSERT_EQ(number, "26/N 01");
    const auto dialog = saveDialogAnswering((folder / "FEJ_EBN_26_N_01.DBF").string());
    answers = {0};
    EXPECT_EQ(exchange::ExportDocumentForPartner(td, "EBN", number, 1, 0, false), 2);

    const fs::path header = folder / "FEJ_EBN_26_N_01.DBF";
    const fs::path lineFile = folder / "SOR_EBN_26_N_01.DBF";
    EXPECT_EQ(offeredNames, std::vector<std::string>{header.string()});
    EXPECT_EQ(filesIn(folder.path()),
              (std::vector<std::string>{"FEJ_EBN_26_N_01.DBF", "SOR_EBN_26_N_01.DBF"}));
    EXPECT_EQ(messages, std::vector<std::string>{
                            "A fájlok elkészültek. Ezeket kell elküldeni:\n1 fej tétel:" +
                            header.string() + "\n2 sor tétel:" + lineFile.string()});

    const DbfRead head = readDbf(header);
    EXPECT_EQ(head.columns, (std::vector<std::string>{
                                "TIPUS",      "BIZONYLAT",  "VERZIO",    "SZAMLAKELT", "TELJKELT",
                                "FIZHATIDO",  "FIZMOD",     "DEVIZANEM", "ARFOLYAM",   "ENGEDSZAZ2",
                                "SZAMLASZAM", "HELYESBITO", "ALAPBIZSZ", "EMAIL",      "NEV",
                                "SZEMELY",    "UGYFELKOD",  "UGYFELNEV", "UGYFELIRSZ", "UGYFELVARO",
                                "UGYFELUTCA", "ADOSZAM"}));
    ASSERT_EQ(head.rows.size(), 1u);
    const Row expectedHead = {
        {"TIPUS", "'EBN'"},
        {"BIZONYLAT", "'26/N 01'"},
        {"VERZIO", "1"},
        {"SZAMLAKELT", "'2026.03.05'"},
        {"TELJKELT", "'2026.03.04'"},
        {"FIZHATIDO", "'2026.03.20'"},
        {"FIZMOD", "'2'"},
        {"DEVIZANEM", "'HUF'"},
        {"ARFOLYAM", "1.0"},
        {"ENGEDSZAZ2", "0.0"},
        {"SZAMLASZAM", "'26/N 01'"},
        {"HELYESBITO", "''"},
        {"ALAPBIZSZ", "''"},
        {"EMAIL", "'beszerzes@alfa-epito.hu'"},
        {"NEV", "'Alfa Építő Kft.'"},
        {"SZEMELY", "'Szabó Anna'"},
        {"UGYFELKOD", "'PARTNER-77'"},
        {"UGYFELNEV", "'Minta Kereskedelmi Kft.'"},
        {"UGYFELIRSZ", "'1111'"},
        {"UGYFELVARO", "'Budapest'"},
        {"UGYFELUTCA", "'Fő utca 1.'"},
        {"ADOSZAM", "'12345676-2-41'"},
    };
    EXPECT_EQ(head.rows[0], expectedHead);

    const DbfRead rows = readDbf(lineFile);
    EXPECT_EQ(rows.columns,
              (std::vector<std::string>{
                  "TIPUS",     "BIZONYLAT", "VERZIO",    "TETELSOR",   "ARUKOD",     "EAN",
                  "ARUNEV",    "ARUNEV2",   "CSOPORT1",  "KSHNEV",     "KSHKOD",     "MENNYISEG",
                  "M_EGYSEG",  "EGYSEGAR",  "ENGEDMENY", "ENGERT",     "NETTOAR",    "NETTOERTEK",
                  "AFASZORZO", "AFAKULCS",  "BRUTTOAR",  "BRUTTOERTE", "HELYESBITO", "TKULD"}));
    ASSERT_EQ(rows.rows.size(), 2u);
    // 3 x 12.1875: the entry keeps the discount amount at the list price's decimals (4.0625 ->
    // 4.06); the net
    // price 12.1875 with every decimal it has, value 36.5625 -> 36.56, gross price 15.478125 ->
    // 15.48, gross value 46.434375 -> 46.43; the engine rounds the half cents away from zero
    // (12.1875 is exact in binary).
    const std::map<std::string, std::string> first = {{"TETELSOR", "10"},
                                                      {"ARUKOD", "'A001'"},
                                                      {"EAN", "'5991234000018'"},
                                                      {"ARUNEV", "'Csavarhúzó készlet'"},
                                                      {"ARUNEV2", "'6 részes'"},
                                                      {"CSOPORT1", "'SZE'"},
                                                      {"KSHKOD", "'82054000'"},
                                                      {"MENNYISEG", "3.0"},
                                                      {"M_EGYSEG", "'DB'"},
                                                      {"EGYSEGAR", "16.25"},
                                                      {"ENGEDMENY", "25.0"},
                                                      {"ENGERT", "4.06"},
                                                      {"NETTOAR", "12.1875"},
                                                      {"NETTOERTEK", "36.56"},
                                                      {"AFASZORZO", "0.27"},
                                                      {"AFAKULCS", "'27'"},
                                                      {"BRUTTOAR", "15.48"},
                                                      {"BRUTTOERTE", "46.43"},
                                                      {"TKULD", "0"}};
    // A line without discount, barcode or second name: 0 and empty texts; the book at 5 %.
    const std::map<std::string, std::string> second = {
        {"TETELSOR", "20"},  {"ARUNEV", "'Barkácsolók kézikönyve'"},
        {"ARUNEV2", "''"},   {"EAN", "''"},
        {"ENGERT", "0.0"},   {"NETTOERTEK", "2000.0"},
        {"AFAKULCS", "'5'"}, {"BRUTTOERTE", "2100.0"},
        {"HELYESBITO", "''"}};
    for (const auto& [column, value] : first) EXPECT_EQ(rows.rows[0].at(column), value) << column;
    for (const auto& [column, value] : second) EXPECT_EQ(rows.rows[1].at(column), value) << column;
}

TEST_F(PartnerExport, AQuoteToOwnCompanyKeepsItsCustomerAndTheLineWarehouses) {
    const std::string number = stored("EBA");
    const auto dialog = saveDialogAnswering((folder / ("FEJ_EBA_" + number + ".DBF")).string());
    answers = {0};
    EXPECT_EQ(exchange::ExportDocumentForPartner(td, "EBA", number, 1, 0, true), 2);
    const Row head = readDbf(folder / ("FEJ_EBA_" + number + ".DBF")).rows.at(0);
    EXPECT_EQ(head.at("UGYFELKOD"), "'V000001'");
    EXPECT_EQ(head.at("UGYFELNEV"), "'Alfa Építő Kft.'");
    EXPECT_EQ(head.at("UGYFELUTCA"), "'Bartók Béla út 12.'");
    EXPECT_EQ(head.at("ADOSZAM"), "'23456787-2-41'");
    const DbfRead rows = readDbf(folder / ("SOR_EBA_" + number + ".DBF"));
    EXPECT_EQ(rows.columns.back(), "RAKTAR");
    EXPECT_EQ(rows.rows.at(0).at("RAKTAR"), "'2'");
    EXPECT_EQ(rows.rows.at(1).at("RAKTAR"), "'1'");
}

TEST_F(PartnerExport, TheDialogChoosesTheKindAndAFailedPairLeavesNoFile) {
    const std::string number = stored();
    const std::string fej = "FEJ_EBN_" + number, sor = "SOR_EBN_" + number;
    const fs::path other = folder / "masik";
    struct Case {
        const char* name;
        std::string chosen;
        int result;
        std::vector<std::string> files;  // in the other folder afterwards
    };
    const Case cases[] = {
        {"a workbook",
         (other / (fej + ".XLS")).string(),
         2,
         {fej + ".XLS", sor + ".XLS", sor + ".DBF"}},
        {"cancelled", "", -4, {sor + ".DBF"}},
        // A folder stands where the line file should go: it cannot take its name, and the
        // header goes with it.
        {"no line file", (other / (fej + ".DBF")).string(), -5, {sor + ".DBF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(other);
        fs::create_directories(other / (sor + ".DBF"));
        const auto dialog = saveDialogAnswering(c.chosen);
        answers = {0};
        EXPECT_EQ(exchange::ExportDocumentForPartner(td, "EBN", number, 1, 0, false), c.result);
        std::vector<std::string> expected = c.files;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(filesIn(other), expected);
        // The workbook's sheet holds the rows, read back by a reader no one here wrote.
        if (c.result > 0) {
            EXPECT_FALSE(describeXls(c.chosen).empty());
            EXPECT_FALSE(describeXls((other / (sor + ".XLS")).string()).empty());
        }
    }
    EXPECT_TRUE(filesIn(folder.path()) == std::vector<std::string>{"masik"});
}

TEST_F(PartnerExport, TheRecipientComesFromTheKeptAddressesOrTheCustomer) {
    const std::string number = stored();
    td.HasCustomerEmails = true;
    struct Case {
        const char* name;
        bool kept;  // the database keeps addresses per customer
        std::vector<std::pair<const char*, const char*>> addresses;
        std::vector<int> answers;
        exchange::PartnerRecipient expected;
        std::vector<std::string> questions;
    };
    const std::string choose = "Több e-mailt találtam az ügyfélhez, kérem válasszon!";
    const Case cases[] = {
        {"one kept",
         true,
         {{"anna@alfa.example", "Kiss Anna"}},
         {},
         {"Kiss Anna", "anna@alfa.example"},
         {}},
        {"one without person",
         true,
         {{"iroda@alfa.example", nullptr}},
         {},
         {"Alfa Építő Kft.", "iroda@alfa.example"},
         {}},
        {"two kept, the second chosen",
         true,
         {{"anna@alfa.example", "Kiss Anna"}, {"bela@alfa.example", " "}},
         {1},
         {"Alfa Építő Kft.", "bela@alfa.example"},
         {choose}},
        {"none kept", true, {}, {}, {}, {}},
        {"the customer's row", false, {}, {}, {"Szabó Anna", "beszerzes@alfa-epito.hu"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM UGYFELEMIL");
        for (const auto& [address, person] : c.addresses) addEmail(address, person);
        td.HasCustomerEmails = c.kept;
        questions.clear();
        answers = c.answers;
        const exchange::PartnerRecipient got = exchange::PartnerMailRecipient(td, "EBN", number, 1);
        EXPECT_EQ(got.name, c.expected.name);
        EXPECT_EQ(got.address, c.expected.address);
        EXPECT_EQ(questions, c.questions);
    }
}

TEST_F(PartnerExport, TheSubjectNamesTheKindByTheTypesThirdLetter) {
    const std::pair<const char*, const char*> cases[] = {
        {"EBR", "A 26/1 sz. rendelés"},      {"BBR", "A 26/1 sz. rendelés"},
        {"EBS", "A 26/1 sz. szállítólevél"}, {"EBK", "A 26/1 sz. számla"},
        {"EBN", "A 26/1 sz. számla"},        {"MR-", "A 26/1 sz. bizonylat"},
        {"EBA", "A 26/1 sz. bizonylat"},
    };
    for (const auto& [type, subject] : cases)
        EXPECT_EQ(exchange::PartnerMailSubject(type, "26/1"), subject) << type;
}

struct Received {
    QJsonObject message;
    std::string text(const char* key) const { return message[key].toString().toStdString(); }
};

TEST_F(PartnerExport, ThePairIsMailedThroughTheSmtpServer) {
    const std::string user = "zerib", password = "Tit0k-jelszo-5512";
    LocalServer server(std::string(ZERIB_MAIL_TESTS) + "/smtp_sink.py", {"plain", user, password});
    ASSERT_TRUE(server.ready()) << server.errors();
    td.EmailClient = "SMTP";
    td.SmtpHost = "127.0.0.1";
    td.SmtpPort = server.port();
    td.SmtpSecurity = "NINCS";
    td.SmtpUser = user;
    td.SmtpPassword = password;
    td.SmtpFrom = "iroda@minta-kft.hu";
    td.HasCustomerEmails = false;
    numberMask("yy/b n2");
    const std::string number = stored("EBS");
    ASSERT_EQ(number, "26/S 01");
    answers = {0};
    EXPECT_EQ(exchange::ExportDocumentForPartner(td, "EBS", number, 1, 1, false), 2);
    EXPECT_EQ(questions,
              std::vector<std::string>{"Elküldi a partnerének a bizonylatot e-mailben?"});
    EXPECT_EQ(messages, std::vector<std::string>{"Az e-mailt elküldtük"});

    const Received got{
        QJsonDocument::fromJson(QByteArray::fromStdString(server.nextLine("MESSAGE "))).object()};
    EXPECT_EQ(got.text("subject"), "A 26/S 01 sz. szállítólevél");
    EXPECT_EQ(got.text("to"), "Szabó Anna <beszerzes@alfa-epito.hu>");
    const QJsonArray attachments = got.message["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments[0].toObject()["name"].toString().toStdString(), "FEJ_EBS_26_S_01.DBF");
    EXPECT_EQ(attachments[1].toObject()["name"].toString().toStdString(), "SOR_EBS_26_S_01.DBF");
    // The files stay in the send folder.
    EXPECT_EQ(filesIn(folder.path()),
              (std::vector<std::string>{"FEJ_EBS_26_S_01.DBF", "SOR_EBS_26_S_01.DBF"}));

    // A refused recipient is told; the lines were written all the same.
    exec("UPDATE UGYFEL SET EMAIL = 'nincs@alfa.example' WHERE KOD = 'V000001'");
    messages.clear();
    answers = {0};
    EXPECT_EQ(exchange::ExportDocumentForPartner(td, "EBS", number, 1, 1, false), 2);
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Hiba e-mail küldés közben:  ismeretlen címzett\nA levelezőszerver "
                            "nem fogadta el a címzettet (RCPT failed: 550)."});
}

TEST_F(PartnerExport, TheDesktopClientGetsTheComposeWindowByTheSetting) {
    std::vector<std::vector<std::string>> calls;
    int exitCode = 0;
    const mail::CommandLauncher previous = mail::setDesktopMailLauncher(
        [&](const std::string&, const std::vector<std::string>& arguments) {
            calls.push_back(arguments);
            return exitCode;
        });
    td.HasCustomerEmails = false;
    const std::string number = stored("EBR");
    const std::string header = (folder / ("FEJ_EBR_" + number + ".DBF")).string();
    const std::string lineFile = (folder / ("SOR_EBR_" + number + ".DBF")).string();
    auto composed = [&](const std::string& body) {
        std::vector<std::string> call{"--utf8", "--subject", "A " + number + " sz. rendelés"};
        if (!body.empty()) call.insert(call.end(), {"--body", body});
        call.insert(call.end(),
                    {"--attach", header, "--attach", lineFile, "beszerzes@alfa-epito.hu"});
        return call;
    };
    struct Case {
        const char* client;
        int exitCode;
        std::vector<std::string> messages;
        std::vector<std::vector<std::string>> calls;
    };
    const Case cases[] = {
        {"OUTLOOK EXPRESS", 0, {}, {composed("")}},
        {"OUTLOOK", 0, {}, {composed("A bizonylat adatai a mellékletekben vannak")}},
        {"OUTLOOK",
         3,
         {"Hiba e-mail küldés közben:  félbeszakítva\nA levelezőprogram nem vette át a levelet "
          "(xdg-email: 3)."},
         {composed("A bizonylat adatai a mellékletekben vannak")}},
        {"Outlook", 0, {"Az alapértelmezett levelező rendszert (Outlook) a Zerib nem ismeri!"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.client) + " " + std::to_string(c.exitCode));
        td.EmailClient = c.client;
        exitCode = c.exitCode;
        calls.clear();
        messages.clear();
        answers = {0};
        EXPECT_EQ(exchange::ExportDocumentForPartner(td, "EBR", number, 1, 1, false), 2);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(calls, c.calls);
    }
    // Without an address nothing is handed over.
    exec("UPDATE UGYFEL SET EMAIL = NULL WHERE KOD = 'V000001'");
    td.EmailClient = "OUTLOOK EXPRESS";
    calls.clear();
    messages.clear();
    answers = {0};
    EXPECT_EQ(exchange::ExportDocumentForPartner(td, "EBR", number, 1, 1, false), 2);
    EXPECT_EQ(messages,
              std::vector<std::string>{"E-mail cím nincs megadva. A levél nem küldhető el."});
    EXPECT_TRUE(calls.empty());
    mail::setDesktopMailLauncher(previous);
}

TEST_F(PartnerExport, TheDocumentsInterfaceReachesTheExport) {
    const std::string number = stored();
    const auto dialog = saveDialogAnswering((folder / ("FEJ_EBN_" + number + ".DBF")).string());
    const documents::DocumentExchangeServices saved = documents::documentExchangeServices();
    exchange::RegisterPartnerExport();
    answers = {0};
    EXPECT_EQ(documents::ExportDocumentForPartner(td, "EBN", number, 1, 0, false), 2);
    documents::documentExchangeServices() = saved;
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"FEJ_EBN_" + number + ".DBF",
                                                                "SOR_EBN_" + number + ".DBF"}));
}

// A send that fails shows what the mail layer said of it: the server and port it could not
// reach.
TEST_F(PartnerExport, AFailedSendShowsTheMailLayersReason) {
    int closedPort = 0;
    {
        LocalServer server(std::string(ZERIB_MAIL_TESTS) + "/smtp_sink.py", {"plain", "u", "p"});
        ASSERT_TRUE(server.ready()) << server.errors();
        closedPort = server.port();
    }
    td.EmailClient = "SMTP";
    td.SmtpHost = "127.0.0.1";
    td.SmtpPort = closedPort;
    td.SmtpSecurity = "NINCS";
    td.SmtpFrom = "iroda@minta-kft.hu";
    td.HasCustomerEmails = false;
    const std::string number = docs.store({.type = "EBS"}, {{"A001", 2, 3900}});
    messages.clear();
    answers = {0};
    EXPECT_EQ(exchange::ExportDocumentForPartner(td, "EBS", number, 1, 1, false), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Hiba e-mail küldés közben:", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("A levelezőszerver nem érhető el: 127.0.0.1:" +
                               std::to_string(closedPort)),
              std::string::npos)
        << messages[0];
}

// A document stored through the entry store, written as the pair for a partner and read back
// by the partner's import, as the supplier invoice the partner makes of our sales invoice.
class PartnerPairRoundTrip : public PartnerExport {
  protected:
    // The partner keeps us as its supplier S000001.
    PartnerPairRoundTrip() { exec("UPDATE UGYFEL SET SAJATKOD = 'S000001' WHERE KOD = 'V000001'"); }

    // The pair of the stored invoice in the send folder; the header file's path.
    std::string exported(const std::string& number) {
        const std::string header = exchange::PartnerHeaderFileName(td.SendFolder, "EBN", number);
        const auto dialog = saveDialogAnswering(header);
        answers = {0};
        EXPECT_GT(exchange::ExportDocumentForPartner(td, "EBN", number, 1, 0, false), 0);
        return header;
    }
    exchange::PartnerImportRequest request(const std::string& header) {
        const exchange::PartnerImportSetup setup =
            exchange::PreparePartnerImport(td, header, "EBN", "BBK");
        exchange::PartnerImportRequest r;
        r.headerPath = header;
        r.ourType = "BBK";
        r.convertType = true;
        r.customer = setup.customer;
        r.warehouse = "1";
        r.priceLevel = setup.priceLevel;
        r.createArticles = r.useFilePrices = true;
        return r;
    }
    // The lines as the pair states them: the amounts to the cent.
    std::vector<std::string> linesOf(const std::string& type, const std::string& number) {
        db::Statement s(td.db1,
                        "SELECT S.ARUKOD, COALESCE(S.ARUNEV, A.NEV), S.MENNYISEG, S.NETTOAR, "
                        "S.AFAKULCS, S.AFASZORZO, S.NETTO FROM FORGSOR S JOIN ARU A ON A.KOD = "
                        "S.ARUKOD WHERE S.TIPUS = :t AND S.BIZONYLAT = :b ORDER BY S.TETELSOR");
        s.setParam("t", type);
        s.setParam("b", number);
        s.open();
        std::vector<std::string> out;
        while (s.fetch()) {
            char amount[32];
            std::snprintf(amount, sizeof amount, "%.2f", s.value(6).asDouble());
            out.push_back(s.value(0).asString() + "|" + s.value(1).asString() + "|" +
                          s.value(2).asString() + "|" + s.value(3).asString() + "|" +
                          s.value(4).asString() + "|" + s.value(5).asString() + "|" + amount);
        }
        return out;
    }
};

// Hungarian names, a fractional quantity and three VAT rates arrive line for line; the same
// pair received again is refused and makes nothing.
TEST_F(PartnerPairRoundTrip, ThePairArrivesLineForLineAndOnlyOnce) {
    const std::string number = docs.store(
        {}, {{"A001", 2.5, 1000}, {"B001", 0.75, 120.4, "1", 5}, {"K001", 3, 2999.99, "1", 18}});
    const std::string header = exported(number);
    const std::string received = exchange::WritePartnerTempDocument(td, request(header));
    ASSERT_NE(received, core::NoDocNumber);
    const std::vector<std::string> sent = linesOf("EBN", number);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NE(sent[0].find("Csavarhúzó"), std::string::npos) << sent[0];
    EXPECT_EQ(linesOf("BBK", received), sent);

    messages.clear();
    EXPECT_EQ(exchange::WritePartnerTempDocument(td, request(header)), core::NoDocNumber);
    EXPECT_EQ(messages, std::vector<std::string>{
                            exchange::PartnerPairReceivedText("EBN " + number, "BBK " + received)});
    EXPECT_EQ(column("SELECT COUNT(*) FROM FORGFEJ WHERE TIPUS = 'BBK' AND EREDET = 'EBN " +
                     number + "'"),
              std::vector<std::string>{"1"});
}

// A euro invoice at a rate of four decimals with a discounted line: the header file carries the
// currency and its rate, the line file every price in euros (dbfread reads them so), and the
// import gives the rate, the list prices, the discounts and the forint net prices as sent.
TEST_F(PartnerPairRoundTrip, AEuroInvoiceArrivesWithItsRatePricesAndDiscounts) {
    const std::string number =
        docs.store({.columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "392.4567"}}},
                   {{.article = "A001", .quantity = 2, .price = 12.345, .discount = 6.25},
                    {"B001", 3, 7.5, "1", 5}});
    const std::string header = exported(number);
    const DbfRead head = readDbf(header);
    ASSERT_EQ(head.rows.size(), 1u);
    EXPECT_EQ(head.rows[0].at("DEVIZANEM"), "'EUR'");
    EXPECT_EQ(head.rows[0].at("ARFOLYAM"), "392.4567");
    const DbfRead lines = readDbf(exchange::PartnerLineFileName(header, "EBN", number));
    ASSERT_EQ(lines.rows.size(), 2u);
    // 12.345 EUR typed, 12.35 at the euro's two decimals, less 6.25 %: 11.578125 EUR, whose
    // forint net price 4 544 is 11.5783 EUR at the rate (four decimals in the file).
    EXPECT_EQ(lines.rows[0].at("EGYSEGAR"), "12.35");
    EXPECT_EQ(lines.rows[0].at("ENGEDMENY"), "6.25");
    EXPECT_EQ(lines.rows[0].at("NETTOAR"), "11.5783");
    // 7.5 EUR at the rate is 2 943.43 forints, 2 943 at the sale's whole forints: 7.4989 EUR.
    EXPECT_EQ(lines.rows[1].at("EGYSEGAR"), "7.5");
    EXPECT_EQ(lines.rows[1].at("NETTOAR"), "7.4989");

    const std::string received = exchange::WritePartnerTempDocument(td, request(header));
    ASSERT_NE(received, core::NoDocNumber);
    // Every row's columns as texts, joined by blanks.
    const auto rows = [this](const std::string& sql) {
        db::Statement s(td.db1, sql);
        s.open();
        std::vector<std::string> out;
        while (s.fetch()) {
            std::string row;
            for (std::size_t i = 0; i < s.fields().size(); ++i)
                row += (i ? " " : "") + s.value(static_cast<int>(i)).asString();
            out.push_back(row);
        }
        return out;
    };
    const auto headerOf = [&](const std::string& type, const std::string& number) {
        return rows("SELECT DEVIZANEM, ARFOLYAM FROM FORGFEJ WHERE TIPUS = '" + type +
                    "' AND BIZONYLAT = '" + number + "'");
    };
    EXPECT_EQ(headerOf("BBK", received), headerOf("EBN", number));
    EXPECT_EQ(headerOf("BBK", received), std::vector<std::string>{"EUR 392.4567"});
    const auto pricesOf = [&](const std::string& type, const std::string& number) {
        return rows("SELECT INPUTAR, ENGEDMENY FROM FORGSOR WHERE TIPUS = '" + type +
                    "' AND BIZONYLAT = '" + number + "' ORDER BY TETELSOR");
    };
    EXPECT_EQ(pricesOf("BBK", received), pricesOf("EBN", number));
    EXPECT_EQ(pricesOf("BBK", received), (std::vector<std::string>{"12.35 6.25", "7.5 0"}));
    const auto netOf = [this](const std::string& type, const std::string& number) {
        std::vector<double> nets;
        for (const std::string& net :
             column("SELECT NETTOAR FROM FORGSOR WHERE TIPUS = '" + type + "' AND BIZONYLAT = '" +
                    number + "' ORDER BY TETELSOR"))
            nets.push_back(std::stod(net));
        return nets;
    };
    const std::vector<double> sent = netOf("EBN", number), got = netOf("BBK", received);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_EQ(sent.size(), 2u);
    // Within the file's four decimals of a euro at the rate.
    EXPECT_NEAR(got[0], sent[0], 0.00005 * 392.4567);
    EXPECT_NEAR(got[1], sent[1], 0.00005 * 392.4567);
}

// An invoice with a freight charge and a later discount on two VAT rates: the items go in a
// third file beside the pair (read back by dbfread), and the partner's document carries them as
// the invoice stored them, so that its totals come to the invoice's. An invoice without items
// still goes as the pair alone.
TEST_F(PartnerPairRoundTrip, TheEndValueItemsArriveWithThePair) {
    EntryHeader withItems;
    withItems.inEntry = [this](EntryStore& entry) {
        StoreEndValueItem(td, entry, "SZK", "+", "1250");
        StoreEndValueItem(td, entry, "ENG", "-", "333");
    };
    const std::string number =
        docs.store(withItems, {{"A001", 2.5, 1000.5}, {"K001", 3, 2999.99, "1", 5}});
    const std::string header = exported(number);
    const fs::path itemFile = folder.path() / ("VEG_EBN_" + number + ".DBF");
    EXPECT_EQ(filesIn(folder.path()),
              (std::vector<std::string>{"FEJ_EBN_" + number + ".DBF", "SOR_EBN_" + number + ".DBF",
                                        "VEG_EBN_" + number + ".DBF"}));
    const DbfRead items = readDbf(itemFile);
    ASSERT_EQ(items.rows.size(), 2u);
    EXPECT_EQ(items.rows[0].at("KOD"), "'ENG'");
    EXPECT_EQ(items.rows[1].at("KOD"), "'SZK'");

    const std::string received = exchange::WritePartnerTempDocument(td, request(header));
    ASSERT_NE(received, core::NoDocNumber);
    const auto itemsOf = [this](const std::string& type, const std::string& number) {
        db::Statement s(td.db1,
                        "SELECT KOD, ERTEK, FTERTEK, FAKTOR, ELOJEL, AFAKULCS, AFASZORZO, "
                        "DEVIZANEM FROM FORGVEG WHERE TIPUS = :t AND BIZONYLAT = :b ORDER BY KOD");
        s.setParam("t", type);
        s.setParam("b", number);
        s.open();
        std::vector<std::string> out;
        while (s.fetch()) {
            char figures[96];
            std::snprintf(figures, sizeof figures, "%.4f %.4f %lld %.4f", s.value(1).asDouble(),
                          s.value(2).asDouble(), static_cast<long long>(s.value(3).asInteger()),
                          s.value(6).asDouble());
            out.push_back(s.value(0).asString() + " " + figures + " " + s.value(4).asString() +
                          " " + s.value(5).asString() + " " + s.value(7).asString());
        }
        return out;
    };
    const std::vector<std::string> sent = itemsOf("EBN", number);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(itemsOf("BBK", received), sent);
    // The lines and the items together give the partner's document the invoice's gross.
    const core::DocumentAmounts amounts = core::ReadDocumentAmounts(td, "EBN", number, 1);
    const auto grossOf = [this](const std::string& type, const std::string& number) {
        return std::stod(column("SELECT SUM(NETTO * (1 + AFASZORZO)) FROM FORGSOR WHERE TIPUS = '" +
                                type + "' AND BIZONYLAT = '" + number + "'")[0]) +
               std::stod(column("SELECT SUM(FTERTEK * FAKTOR * (1 + AFASZORZO)) FROM FORGVEG "
                                "WHERE TIPUS = '" +
                                type + "' AND BIZONYLAT = '" + number + "'")[0]);
    };
    EXPECT_NEAR(grossOf("BBK", received), grossOf("EBN", number), 0.01);
    EXPECT_NEAR(grossOf("EBN", number), amounts.gross(), 1.0);

    const std::string plain = docs.store({}, {{"A001", 1, 1000}});
    exported(plain);
    EXPECT_FALSE(fs::exists(folder.path() / ("VEG_EBN_" + plain + ".DBF")));
}

// Our euro order at a rate of four decimals, sent to the supplier, becomes the supplier's
// customer order priced by its own list and its customer's discounts: the list prices are the
// forint list's in euros at the order's rate (3 900 and 750 Ft: 9.94 and 1.91 EUR), the
// discount amounts at the euro's cents (5 % of 9.94 is 0.50, 7.3 % of 1.91 is 0.14, neither a
// whole euro), the net prices forints at the rate.
TEST_F(PartnerPairRoundTrip, AEuroOrderIsPricedByTheReceiversListInEuros) {
    exec("UPDATE UGYFEL SET SAJATKOD = 'V000001' WHERE KOD = 'S000001'");
    exec("INSERT INTO VCSOPENG (UGYFEL, ARUCSOPORT, ENGSZAZ) VALUES ('V000001', 'VEG', 7.3)");
    const std::string number =
        docs.store({.type = "BBR",
                    .customer = "S000001",
                    .columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "392.4567"}}},
                   {{"A001", 3, 9.5}, {"B001", 4, 2.1}});
    const std::string header = exchange::PartnerHeaderFileName(td.SendFolder, "BBR", number);
    {
        const auto dialog = saveDialogAnswering(header);
        answers = {0};
        ASSERT_EQ(exchange::ExportDocumentForPartner(td, "BBR", number, 1, 0, false), 2);
    }
    const exchange::PartnerImportSetup setup =
        exchange::PreparePartnerImport(td, header, "BBR", "EBR");
    ASSERT_TRUE(setup.partnerSupplierSide);
    exchange::PartnerImportRequest r;
    r.headerPath = header;
    r.ourType = "EBR";
    r.customer = setup.customer;
    r.warehouse = "1";
    r.priceLevel = setup.priceLevel;
    r.createArticles = r.useFilePrices = false;
    r.ownPriceLevel = true;
    const std::string received = exchange::WritePartnerTempDocument(td, r);
    ASSERT_NE(received, core::NoDocNumber);
    EXPECT_EQ(column("SELECT DEVIZANEM FROM FORGFEJ WHERE TIPUS = 'EBR' AND BIZONYLAT = '" +
                     received + "'"),
              std::vector<std::string>{"EUR"});
    db::Statement s(td.db1,
                    "SELECT INPUTAR, ENGEDMENY, ENGERT, NETTOAR FROM FORGSOR WHERE TIPUS = 'EBR' "
                    "AND BIZONYLAT = :b ORDER BY TETELSOR");
    s.setParam("b", received);
    s.open();
    const struct {
        double list, discount, amount;
    } expected[] = {{9.94, 5, 0.5}, {1.91, 7.3, 0.14}};
    for (const auto& e : expected) {
        ASSERT_TRUE(s.fetch());
        EXPECT_NEAR(s.value(0).asDouble(), e.list, 1e-9);
        EXPECT_NEAR(s.value(1).asDouble(), e.discount, 1e-9);
        EXPECT_NEAR(s.value(2).asDouble(), e.amount, 1e-9);
        EXPECT_NEAR(s.value(3).asDouble(), e.list * (1 - e.discount / 100) * 392.4567, 1e-6);
    }
    EXPECT_FALSE(s.fetch());
}

// A line's value and gross in the line file are the document's own, as its print and every
// tax list state them, and add up to its amounts. In forints, at the sale's whole forints:
// 2.5 x 33 = 82.5 is the line's 83 and its 27 % VAT 22.41 its 22, 105 gross (not 82.5 and
// 104.78); 3 x 99.6 at 5 % is 3 x 100, 300 + 15. In euros at 392.4567, at the euro's cents
// from the list price: 100 x 7.50 EUR is 750.00 EUR + 202.50 VAT (not the forint net price
// 2 943 back at the rate, 7.4989 EUR: 749.89 and 952.36); 4 x 12.35 EUR less 10 % is 44.46 EUR
// + 12.00 VAT.
TEST_F(PartnerPairRoundTrip, TheLinesValuesAreTheDocumentsOwn) {
    struct Case {
        const char* name;
        EntryHeader header;
        std::vector<EntryLine> lines;
        std::vector<double> net, gross;
    };
    const Case cases[] = {
        {"a forint invoice at whole forints",
         {},
         {{"A001", 2.5, 33}, {"B001", 3, 99.6, "1", 5}},
         {83, 300},
         {105, 315}},
        {"a euro invoice at a rate of four decimals",
         {.columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "392.4567"}}},
         {{"A001", 100, 7.5}, {.article = "B001", .quantity = 4, .price = 12.35, .discount = 10}},
         {750, 44.46},
         {952.5, 56.46}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string number = docs.store(c.header, c.lines);
        const DbfRead lines =
            readDbf(exchange::PartnerLineFileName(exported(number), "EBN", number));
        ASSERT_EQ(lines.rows.size(), c.net.size());
        double net = 0, gross = 0;
        for (std::size_t i = 0; i < c.net.size(); ++i) {
            SCOPED_TRACE(i);
            const double lineNet = std::stod(lines.rows[i].at("NETTOERTEK"));
            const double lineGross = std::stod(lines.rows[i].at("BRUTTOERTE"));
            EXPECT_NEAR(lineNet, c.net[i], 0.001);
            EXPECT_NEAR(lineGross, c.gross[i], 0.001);
            net += lineNet;
            gross += lineGross;
        }
        const core::DocumentAmounts amounts = core::ReadDocumentAmounts(td, "EBN", number, 1);
        EXPECT_NEAR(net, amounts.netCurrency, 0.001);
        EXPECT_NEAR(gross, amounts.grossCurrency(), 0.001);
    }
}

// A pair whose header or line file was cut short is refused whole: no document, no article.
TEST_F(PartnerPairRoundTrip, APairCutShortIsRefusedWithNothingStored) {
    const std::string number =
        docs.store({}, {{"A001", 1, 1000}, {"B001", 2, 750}, {"K001", 3, 3000}});
    const struct {
        const char* name;
        bool lineFile;
        int cut;  // bytes taken off the end
    } cases[] = {{"lines cut", true, 150}, {"header cut", false, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string header = exported(number);
        exec("DELETE FROM ARU WHERE KOD = 'K001'");  // must not come back as a new article
        const fs::path cutFile =
            c.lineFile ? fs::path(exchange::PartnerLineFileName(header, "EBN", number))
                       : fs::path(header);
        fs::resize_file(cutFile, fs::file_size(cutFile) - c.cut);
        const std::vector<std::string> before = column(
            "SELECT (SELECT COUNT(*) FROM FORGFEJ) || '|' || (SELECT COUNT(*) FROM "
            "FORGSOR) || '|' || (SELECT COUNT(*) FROM ARU) FROM RDB$DATABASE");
        EXPECT_THROW(exchange::WritePartnerTempDocument(td, request(header)), dbf::TableError);
        EXPECT_EQ(column("SELECT (SELECT COUNT(*) FROM FORGFEJ) || '|' || (SELECT COUNT(*) FROM "
                         "FORGSOR) || '|' || (SELECT COUNT(*) FROM ARU) FROM RDB$DATABASE"),
                  before);
    }
}

}  // namespace
}  // namespace zerib::test
