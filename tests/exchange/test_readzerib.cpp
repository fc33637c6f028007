// A partner's document file pair read into a temporary document of our type on the demo
// database: the type map and file names, the customer, the correction text, the articles
// found or made, the file's or our own prices, the line warehouses, the older file version,
// and a failure that leaves nothing behind. Every figure is read back from Firebird.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "datfixture.h"
#include "exchange/readzerib.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/dbf/dbf.h"
#include "readzeribfixture.h"
#include "storedhistory.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

using namespace exchange;

class ReadzeribTest : public TdFixture {
  protected:
    ReadzeribTest() { settleNumberingSession(td, "ADMIN"); }

    // The request the form makes of its defaults for the file.
    PartnerImportRequest requestFor(const std::filesystem::path& head, const std::string& partner,
                                    const std::string& ours, bool convert = true) {
        const PartnerImportSetup setup = PreparePartnerImport(td, head.string(), partner, ours);
        PartnerImportRequest r;
        r.headerPath = head.string();
        r.ourType = ours;
        r.convertType = convert;
        r.customer = setup.customer;
        r.warehouse = "1";
        r.priceLevel = setup.priceLevel;
        r.createArticles = r.useFilePrices = !setup.partnerSupplierSide;
        r.ownPriceLevel = setup.partnerSupplierSide;
        r.correctionText = setup.correctionText;
        return r;
    }
    // Every row of the query, its columns joined by "|".
    std::vector<std::string> rows(const std::string& sql) {
        db::Statement s(td.db1, sql);
        s.open();
        std::vector<std::string> out;
        while (s.fetch()) {
            std::string row;
            for (std::size_t i = 0; i < s.fieldCount(); ++i)
                row += (i ? "|" : "") + s.value(i).asString();
            out.push_back(row);
        }
        return out;
    }
    std::vector<std::string> lines(const std::string& type, const std::string& number) {
        return rows(
            "SELECT TETELSOR, ARUKOD, RAKTAR, AKTIV, MENNYISEG "
            ", INPUTAR, ENGEDMENY, ENGERT, NETTOAR, "
            "ROUND(NETTO, 4), ROUND(BRUTTO, 4) FROM FORGSOR WHERE TIPUS = '" +
            type + "' AND BIZONYLAT = '" + number + "' ORDER BY TETELSOR");
    }
    std::string headerOf(const std::string& type, const std::string& number,
                         const std::string& columns) {
        const auto found = rows("SELECT " + columns + " FROM FORGFEJ WHERE TIPUS = '" + type +
                                "' AND BIZONYLAT = '" + number + "'");
        return found.empty() ? "<none>" : found.front();
    }

    TempDir folder;
};

TEST_F(ReadzeribTest, TypeMapAndFileNames) {
    const struct {
        std::string ours;
        bool convert;
        std::optional<std::string> partner;
    } types[] = {{"BBS", true, "EBS"}, {"BBK", true, "EBN"},        {"BBU", true, "EBN"},
                 {"BBA", true, "EBA"}, {"EBA", true, "BBA"},        {"EBR", true, "BBR"},
                 {"BBB", true, "MB+"}, {"EBN", true, std::nullopt}, {"EBN", false, "EBN"}};
    for (const auto& t : types)
        EXPECT_EQ(PartnerTypeFor(t.ours, t.convert), t.partner) << t.ours << " " << t.convert;
    EXPECT_EQ(UnreadableTypeText("EBN"), "Ezt a típust: EBN, (még) nem tudjuk beolvasni");
    EXPECT_EQ(PartnerHeaderPattern("/be/", "EBS"), "/be/FEJ_EBS*.DBF");

    const struct {
        std::string head, line, processed;
    } paths[] = {
        {"/be/FEJ_EBS_26S0042.DBF", "/be/SOR_EBS_26S0042.DBF", "/be/FEJ-EBS_26S0042.DBF"},
        // A folder named like a header file is left as it is.
        {"/be/FEJ_/FEJ_EBS_1.DBF", "/be/FEJ_/SOR_EBS_1.DBF", "/be/FEJ_/FEJ-EBS_1.DBF"},
        {"/be/fej_ebs_1.dbf", "/be/SOR_ebs_1.dbf", "/be/FEJ-ebs_1.dbf"},
    };
    for (const auto& p : paths) {
        EXPECT_EQ(PartnerLinePath(p.head), p.line);
        EXPECT_EQ(PartnerProcessedPath(p.head), p.processed);
    }
}

TEST_F(ReadzeribTest, CustomerAndCorrectionFromTheFile) {
    // Gamma's invoices received through the entry store, each under the invoice number Gamma
    // gave it: 26N0007 on one document stored in two versions, 26N0008 on two documents.
    StoredDocuments docs(td);
    const auto received = [&docs](const std::string& theirs) {
        return docs.store(
            {.type = "BBK", .customer = "S000001", .columns = {{"SZAMLASZAM", theirs}}},
            {{"A001", 1, 3500}});
    };
    const std::string once = received("26N0007");
    {
        EntryStore entry(td);
        entry.beginNextVersion("BBK", once, 2);
        entry.set("UGYFELKOD", "S000001");
        entry.set("SZAMLASZAM", "26N0007");
        entry.line("A001", 2, 3500);
        EXPECT_EQ(entry.store().key.bizonylat, once);
    }
    received("26N0008");
    received("26N0008");
    const struct {
        std::string customerCode, taxNumber, mark, base;
        std::string expectedCode, expectedText;
    } cases[] = {
        {"S000001", "", "", "", "S000001", ""},
        // No code: ours by the tax number; an unknown tax number leaves it empty.
        {"", "45678909-2-09", "", "", "S000001", ""},
        {"", "99999999-9-99", "", "", "", ""},
        {"S000001", "", "M", "", "S000001", "A bizonylathoz helyesbitő bizonylat is tartozik!"},
        {"S000001", "", "H", "26N0007", "S000001",
         "A 26N0007 sz. bizonylat helyesbitője, az itteni bizonylat: BBK " + once},
        {"S000001", "", "H", "26N0008", "S000001",
         "A 26N0008 sz. bizonylat helyesbitője, az itteni bizonylat: több is van "},
        {"S000001", "", "H", "26N0009", "S000001",
         "A 26N0009 sz. bizonylat helyesbitője, ami még nem lett beolvasva."},
    };
    for (const auto& c : cases) {
        PairHeader h;
        h.TIPUS = "EBN";
        h.UGYFELKOD = c.customerCode;
        h.ADOSZAM = c.taxNumber;
        h.HELYESBITO = c.mark;
        h.ALAPBIZSZ = c.base;
        const auto head = writePair(folder.path(), h, {});
        const PartnerImportSetup setup = PreparePartnerImport(td, head.string(), "EBN", "BBK");
        EXPECT_EQ(setup.customer.KOD, c.expectedCode) << c.taxNumber;
        EXPECT_EQ(setup.customer.NEV, "Gamma Szerszám Zrt.");
        EXPECT_EQ(setup.correctionText, c.expectedText) << c.mark << c.base;
        EXPECT_FALSE(setup.partnerSupplierSide);
        EXPECT_EQ(setup.partnerTypeLabel, "EBN Számla");
    }
}

// The partner's delivery note becomes our supplier delivery note with the partner's prices;
// a line without a price is priced from our list, a partner code known as another article's
// SZKOD finds that article, an unknown article of an unknown group is made.
TEST_F(ReadzeribTest, DeliveryNoteKeepsThePartnersPrices) {
    // An article whose partner code is another article's own code: the own code wins.
    exec(
        "INSERT INTO ARU (KOD, NEV, CSOPORT1, SZKOD) VALUES ('A000', 'Régi csavarhúzó', 'SZE', "
        "'A001')");
    PairLine own{.TETELSOR = 10, .ARUKOD = "A001", .ARUNEV = "Csavarhúzó készlet"};
    own.MENNYISEG = 2, own.EGYSEGAR = 3000, own.ENGEDMENY = 10, own.ENGERT = 300;
    own.NETTOAR = 2700, own.NETTOERTEK = 5400, own.BRUTTOERTEK = 6858;
    PairLine unpriced{.TETELSOR = 20, .ARUKOD = "B001", .ARUNEV = "Ragasztó", .CSOPORT1 = "VEG"};
    unpriced.MENNYISEG = 5, unpriced.BRUTTOERTEK = 999;
    PairLine partnerCode{.TETELSOR = 30, .ARUKOD = "G-F750", .ARUNEV = "Fúrógép"};
    partnerCode.MENNYISEG = 1, partnerCode.EGYSEGAR = 20000, partnerCode.NETTOAR = 19000;
    partnerCode.ENGERT = 1000, partnerCode.NETTOERTEK = 19000, partnerCode.BRUTTOERTEK = 24130;
    PairLine unknown{.TETELSOR = 40, .ARUKOD = "X900", .ARUNEV = "Vízmérték", .ARUNEV2 = "60 cm"};
    unknown.CSOPORT1 = "ZZZ", unknown.KSHKOD = "90158000", unknown.MENNYISEG = 3;
    unknown.EGYSEGAR = 1500, unknown.NETTOAR = 1500, unknown.NETTOERTEK = 4500;
    unknown.BRUTTOERTEK = 5715;
    PairHeader h;
    h.SZAMLASZAM = "26N0100";
    const auto head = writePair(folder.path(), h, {own, unpriced, partnerCode, unknown});

    const std::string number = WritePartnerTempDocument(td, requestFor(head, "EBS", "BBS"));
    ASSERT_EQ(number.substr(0, 2), "TR");
    EXPECT_EQ(number.size(), 7u);
    EXPECT_EQ(headerOf("BBS", number,
                       "UGYFELKOD, TELJKELT, SZALLEVSZ, "
                       "COALESCE(SZAMLASZAM, ''), EREDET, DEFAULT_AR, "
                       "AKTIV, FIZHATIDO"),
              "S000001|2026.03.02|26S0042||EBS 26S0042|BESZAR|I|2026.03.17");
    // Line 20: BESZAR 600 of B001, no discount for the supplier: 5 x 600 = 3000, x 1.27.
    EXPECT_EQ(lines("BBS", number),
              (std::vector<std::string>{"10|A001|1|N|2|3000|10|300|2700|5400|6858",
                                        "20|B001|1|N|5|600|0|0|600|3000|3810",
                                        "30|A002|1|N|1|20000|5|1000|19000|19000|24130",
                                        "40|X900|1|N|3|1500|0|0|1500|4500|5715"}));
    EXPECT_EQ(rows("SELECT NEV, NEV2, CSOPORT1, JELLEG, "
                   "AKTIV, KSHKOD, NAME FROM ARU WHERE KOD = 'X900'"),
              std::vector<std::string>{
                  "Vízmérték|60 cm|KON|E|I|90158000|ÚJ CSOPORT:ZZZ HELYETT KON. ÚJ CIKK, "
                  "ELLENŐRIZNI!"});
}

// The partner's order becomes our customer order priced by our price level and the
// customer's discount; an article we do not have is left out.
TEST_F(ReadzeribTest, OrderIsPricedByOurListAndDiscount) {
    exec("INSERT INTO VCSOPENG (UGYFEL, ARUCSOPORT, ENGSZAZ) VALUES ('V000001', 'VEG', 7.3)");
    PairHeader h;
    h.TIPUS = "BBR";
    h.UGYFELKOD = "V000001";
    PairLine a{.TETELSOR = 10, .ARUKOD = "A001", .ARUNEV = "Csavarhúzó készlet"};
    a.MENNYISEG = 3, a.EGYSEGAR = 3500, a.NETTOAR = 3500, a.NETTOERTEK = 10500;
    PairLine b{.TETELSOR = 20, .ARUKOD = "B001", .ARUNEV = "Ragasztó", .CSOPORT1 = "VEG"};
    b.MENNYISEG = 4, b.EGYSEGAR = 800, b.NETTOAR = 800, b.NETTOERTEK = 3200;
    PairLine unknown{.TETELSOR = 30, .ARUKOD = "X900", .ARUNEV = "Vízmérték"};
    unknown.MENNYISEG = 1;
    const auto head = writePair(folder.path(), h, {a, b, unknown});
    const PartnerImportRequest request = requestFor(head, "BBR", "EBR");
    EXPECT_FALSE(request.createArticles);
    EXPECT_FALSE(request.useFilePrices);
    EXPECT_EQ(request.priceLevel, "ELADAR");

    const std::string number = WritePartnerTempDocument(td, request);
    EXPECT_EQ(headerOf("EBR", number, "TELJKELT, UGYFELKOD"), core::TodayText() + "|V000001");
    // A001: 3900 less 5 % (195) = 3705, x 3 = 11115, x 1.27 = 14116.05.
    // B001: 750 less 7.3 % (54.75, whole 55) = 695.25, x 4 = 2781, x 1.27 = 3531.87.
    EXPECT_EQ(lines("EBR", number),
              (std::vector<std::string>{"10|A001|1|N|3|3900|5|195|3705|11115|14116.05",
                                        "20|B001|1|N|4|750|7.3|55|695.25|2781|3531.87"}));
    EXPECT_TRUE(column("SELECT KOD FROM ARU WHERE KOD = 'X900'").empty());
}

// Between own sites the file's line warehouse is kept; otherwise the form's, else the
// company's. The older file has no warehouse, correction or send columns.
TEST_F(ReadzeribTest, LineWarehousesAndTheOlderFile) {
    PairLine line{.TETELSOR = 10, .ARUKOD = "A002", .ARUNEV = "Fúrógép 750 W"};
    line.MENNYISEG = 2, line.EGYSEGAR = 20000, line.NETTOAR = 20000, line.NETTOERTEK = 40000;
    line.BRUTTOERTEK = 50800, line.HELYESBITO = "H", line.TKULD = 3;
    PairLine withWarehouse = line;
    withWarehouse.RAKTAR = "2";
    const struct {
        bool old, fileWarehouse, convert;
        std::string formWarehouse, expected, correction, gross;
    } cases[] = {
        // Between own sites the sender is a supplier-side type here: our BESZAR of A002,
        // 2 x 19000 x 1.27 = 48260; a partner's delivery note keeps its 50800.
        {false, true, false, "3", "2", "H|3", "48260"},
        {false, true, true, "3", "3", "H|3", "50800"},
        {false, false, false, "3", "3", "H|3", "48260"},
        {false, false, false, "", "1", "H|3", "48260"},
        {true, false, false, "3", "3", "|0", "48260"},
    };
    int received = 0;
    for (const auto& c : cases) {
        TempDir pairFolder;
        PairHeader h;
        h.TIPUS = "BBS";
        // Each case a delivery note of its own: the same one is received only once.
        h.BIZONYLAT = "26B000" + std::to_string(++received);
        h.HELYESBITO = "H";
        h.ALAPBIZSZ = "26B0000";
        const std::vector<PairLine> pair{c.fileWarehouse ? withWarehouse : line};
        const auto head = c.old ? writeOldPair(pairFolder.path(), h, pair)
                                : writePair(pairFolder.path(), h, pair);
        PartnerImportRequest r = requestFor(head, c.convert ? "EBS" : "BBS", "BBS", c.convert);
        r.warehouse = c.formWarehouse;
        const std::string number = WritePartnerTempDocument(td, r);
        SCOPED_TRACE(std::to_string(c.old) + std::to_string(c.fileWarehouse) +
                     std::to_string(c.convert) + c.formWarehouse);
        EXPECT_EQ(rows("SELECT RAKTAR, ARUNEV, BRUTTO FROM FORGSOR WHERE "
                       "TIPUS = 'BBS' AND BIZONYLAT = '" +
                       number + "'"),
                  std::vector<std::string>{c.expected + "|Fúrógép 750 W|" + c.gross});
        EXPECT_EQ(rows("SELECT COALESCE(HELYESBITO, ''), TKULD FROM FORGSOR WHERE "
                       "TIPUS = 'BBS' AND BIZONYLAT = '" +
                       number + "'"),
                  std::vector<std::string>{c.correction});
        EXPECT_EQ(headerOf("BBS", number, "COALESCE(HELYESBITO, ''), COALESCE(ALAPBIZSZ, '')"),
                  c.old ? "|" : "H|26B0000");
    }
}

// A line file with a damaged line is refused whole, naming the line, before anything is
// stored: a line without its article, a line number no line can have.
TEST_F(ReadzeribTest, ADamagedLineFileIsRefusedWhole) {
    PairLine good{.TETELSOR = 10, .ARUKOD = "A001", .ARUNEV = "Csavarhúzó készlet"};
    good.MENNYISEG = 1, good.EGYSEGAR = 1500, good.NETTOAR = 1500;
    PairLine noArticle = good, farNumber = good;
    noArticle.TETELSOR = 20, noArticle.ARUKOD = "";
    farNumber.TETELSOR = 3000000000.0;
    const struct {
        const char* name;
        PairLine damaged;
        std::string why;
    } cases[] = {
        {"no article", noArticle, "nincs cikkszáma"},
        {"a line number beyond any line's", farNumber, "hibás a sorszáma"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir pairFolder;
        const auto head = writePair(pairFolder.path(), PairHeader{}, {good, c.damaged});
        try {
            WritePartnerTempDocument(td, requestFor(head, "EBS", "BBS"));
            ADD_FAILURE() << "the pair was read";
        } catch (const dbf::TableError& e) {
            EXPECT_NE(std::string(e.what()).find("2. tételének " + c.why), std::string::npos)
                << e.what();
        }
        EXPECT_TRUE(column("SELECT BIZONYLAT FROM FORGFEJ WHERE TIPUS = 'BBS'").empty());
        EXPECT_TRUE(column("SELECT BIZONYLAT FROM FORGSOR WHERE TIPUS = 'BBS'").empty());
    }
}

// A database error part way leaves neither the temporary document nor the articles made for
// it, and the temporary counter as it was.
TEST_F(ReadzeribTest, FailureLeavesNoRows) {
    PairLine unknown{.TETELSOR = 10, .ARUKOD = "X900", .ARUNEV = "Vízmérték"};
    unknown.MENNYISEG = 1, unknown.EGYSEGAR = 1500, unknown.NETTOAR = 1500;
    PairLine twice = unknown;
    twice.ARUKOD = "A001";
    const auto head = writePair(folder.path(), PairHeader{}, {unknown, twice});
    const auto counterBefore = column("SELECT UTOLSO FROM SORSZAM WHERE FAJTA = 'TRANZ'");
    EXPECT_THROW(WritePartnerTempDocument(td, requestFor(head, "EBS", "BBS")), db::DatabaseError);
    EXPECT_TRUE(column("SELECT KOD FROM ARU WHERE KOD = 'X900'").empty());
    EXPECT_TRUE(column("SELECT BIZONYLAT FROM FORGFEJ WHERE TIPUS = 'BBS'").empty());
    EXPECT_TRUE(column("SELECT BIZONYLAT FROM FORGSOR WHERE TIPUS = 'BBS'").empty());
    EXPECT_EQ(column("SELECT UTOLSO FROM SORSZAM WHERE FAJTA = 'TRANZ'"), counterBefore);
}

TEST_F(ReadzeribTest, FinishDeletesTheTemporaryDocumentAndMarksTheFile) {
    PairLine line{.TETELSOR = 10, .ARUKOD = "A001", .ARUNEV = "Csavarhúzó készlet"};
    line.MENNYISEG = 1, line.EGYSEGAR = 3000, line.NETTOAR = 3000, line.NETTOERTEK = 3000;
    for (const std::string result : {"-", "26S0001"}) {
        TempDir pairFolder;
        const auto head = writePair(pairFolder.path(), PairHeader{}, {line});
        const std::string number = WritePartnerTempDocument(td, requestFor(head, "EBS", "BBS"));
        FinishPartnerImport(td, "BBS", number, result, head.string());
        EXPECT_EQ(headerOf("BBS", number, "BIZONYLAT"), "<none>");
        EXPECT_TRUE(lines("BBS", number).empty());
        EXPECT_EQ(std::filesystem::exists(head), result == "-") << result;
        EXPECT_EQ(std::filesystem::exists(PartnerProcessedPath(head.string())), result != "-");
        EXPECT_TRUE(std::filesystem::exists(PartnerLinePath(head.string())));
    }
}

// Two desks read a pair of the same partner at the same time: the second one's check runs
// while the first one's document is written but not yet committed (the first desk's transaction
// stays open until the second desk, having waited in vain, is asked whether to wait again). The
// same pair is then refused at the second desk with nothing stored; another pair is stored after
// the wait.
TEST_F(ReadzeribTest, TwoDesksReadingAPairAtOnceReceiveItOnce) {
    PairLine line{.TETELSOR = 10, .ARUKOD = "A001", .ARUNEV = "Csavarhúzó készlet"};
    line.MENNYISEG = 1.5, line.EGYSEGAR = 3000.5, line.NETTOAR = 3000.5, line.NETTOERTEK = 4500.75;
    const struct {
        const char* name;
        std::string secondNumber;  // of the pair the second desk reads
        bool refused;
    } cases[] = {{"the same pair", "26S0042", true}, {"another pair", "26S0043", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir firstFolder, secondFolder;
        PairHeader first;
        first.BIZONYLAT = "26S0042";
        PairHeader second = first;
        second.BIZONYLAT = c.secondNumber;
        const auto firstHead = writePair(firstFolder.path(), first, {line});
        const auto secondHead = writePair(secondFolder.path(), second, {line});
        const PartnerImportRequest firstRequest = requestFor(firstHead, "EBS", "BBS");
        const PartnerImportRequest secondRequest = requestFor(secondHead, "EBS", "BBS");

        core::Td desk;
        desk.db1.setSettings(td.db1.settings());
        desk.db1.connect();
        settleNumberingSession(desk, "ADMIN");
        std::optional<db::Transaction> open(std::in_place, desk.db1);
        const std::string firstNumber = WritePartnerTempDocument(desk, firstRequest);
        ASSERT_NE(firstNumber, core::NoDocNumber);

        CommitOtherDeskOnFirstWait waits(open);
        messages.clear();
        const std::string secondNumber = WritePartnerTempDocument(td, secondRequest);
        EXPECT_EQ(waits.asked, std::vector<std::string>{ReceivingBusyText("BBS")});
        const std::vector<std::string> stored =
            column("SELECT BIZONYLAT FROM FORGFEJ WHERE TIPUS = 'BBS' AND EREDET = 'EBS " +
                   c.secondNumber + "' ORDER BY BIZONYLAT");
        if (c.refused) {
            EXPECT_EQ(secondNumber, core::NoDocNumber);
            EXPECT_EQ(messages, std::vector<std::string>{
                                    PartnerPairReceivedText("EBS 26S0042", "BBS " + firstNumber)});
            EXPECT_EQ(stored, std::vector<std::string>{firstNumber});
        } else {
            EXPECT_NE(secondNumber, core::NoDocNumber);
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(stored, std::vector<std::string>{secondNumber});
        }
        // The temporary documents go, as the form's finish takes them when no document is made.
        for (const std::string& number :
             column("SELECT BIZONYLAT FROM FORGFEJ WHERE TIPUS = 'BBS'"))
            FinishPartnerImport(td, "BBS", number, "-", firstHead.string());
    }
}

}  // namespace
}  // namespace zerib::test
