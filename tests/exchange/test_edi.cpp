#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "datfixture.h"
#include "documents/docexchange.h"
#include "exchange/edi.h"
#include "fulldisk.h"
#include "platform/text/codepage.h"
#include "platform/text/utf8.h"
#include "storedhistory.h"
#include "storedinvoice.h"
#include "tempdir.h"

using namespace zerib;

namespace {

const std::filesystem::path kGolden = std::filesystem::path(ZERIB_EXCHANGE_TESTS) / "edi";

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The date of today as the files write it: a document the storno routine makes is dated today,
// and the golden files hold "yyyymmdd" in its place.
std::string ediToday() {
    std::string today = core::TodayText();
    today.erase(std::remove(today.begin(), today.end(), '.'), today.end());
    return today;
}

// EDI invoices of the demo company to its customer V000001, a retail chain with a GLN, stored
// through the entry store: issued on 5 March, performed on the 4th, due on the 20th, paid by
// transfer, under the contract "R-123 sürgős".
class EdiTest : public test::TdFixture {
  protected:
    EdiTest() {
        td.EdiInvoiceNamespace = "http://example.org/szamla/2005";
        td.EdiExtensionNamespace = "http://example.org/edi/2010";
        td.EdiOutFolder = folder.path().string() + "/";
        exec(
            "UPDATE CEG SET GLN = '5990000000017', SZEKHELY_KOZTER = 'Fő', SZEKHELY_KOZJEL = "
            "'utca', SZEKHELY_HSZ = '1.'");
        exec(
            "UPDATE UGYFEL SET GLN = '5990000000024', GLNORDER1 = '5990000000031', GLNSZALL = "
            "'5990000000048', SAJATKOD = 'SZ-77', SZNEV = 'Alfa Áruház', SZVAROS = 'Győr', "
            "SZIRSZAM = '9021', SZKOZTER = 'Baross', SZKOZJEL = 'út', SZHSZ = '5.', ESZAMLA = 'I' "
            "WHERE KOD = 'V000001'");
        core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
    }

    // A line as its user types it: the article, whose name, unit and VAT the line takes; a name
    // typed over the article's, a barcode scanned.
    struct Line {
        std::string article;
        double quantity = 0;
        double price = 0;
        std::string name{};
        std::string ean{};
    };
    // The invoice's lines typed in the entry.
    static void typeLines(test::EntryStore& entry, const std::vector<Line>& lines) {
        for (const Line& l : lines) {
            entry.pricedLine(l.article, l.quantity, l.price);
            if (l.name.empty() && l.ean.empty()) continue;
            entry.lines.Edit();
            if (!l.name.empty()) entry.lines.FieldByName("ARUNEV").SetAsString(l.name);
            if (!l.ean.empty()) entry.lines.FieldByName("EAN").SetAsString(l.ean);
            entry.lines.Post();
        }
    }
    // The stored invoice's number; further header fields as typed.
    std::string invoice(const std::vector<Line>& lines,
                        const std::vector<std::pair<const char*, std::string>>& columns = {}) {
        return test::StoreInvoice(td, {.quantity = 0, .beforeStore = [&](test::EntryStore& e) {
                                           e.set("TELJKELT", "2026.03.04");
                                           e.set("SZERZODES", "R-123 sürgős");
                                           for (const auto& [column, value] : columns)
                                               e.set(column, value);
                                           typeLines(e, lines);
                                       }});
    }

    struct Doc {
        std::string type = "EBN";
        std::string number;
    };
    // The file written for the document, its bytes compared with the golden file of the case.
    std::string write(const Doc& d, const std::string& golden, bool testMode = false) {
        const exchange::EInvoiceResult r =
            exchange::WriteEInvoiceFile(td, d.type, d.number, "", testMode);
        EXPECT_EQ(r.Refusal, "");
        EXPECT_EQ(r.Path, td.EdiOutFolder + d.type + d.number + ".XML");
        const std::string bytes = readBytes(r.Path);
        std::string dated = bytes;
        for (std::size_t at = 0; (at = dated.find(ediToday(), at)) != std::string::npos;)
            dated.replace(at, 8, "yyyymmdd");
        const std::filesystem::path expected = kGolden / (golden + ".xml");
        if (std::getenv("ZERIB_WRITE_GOLDEN")) std::ofstream(expected, std::ios::binary) << dated;
        EXPECT_EQ(dated, readBytes(expected)) << golden;
        // libxml2 reads it as the ISO-8859-2 it declares.
        xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "edi.xml",
                                      nullptr, XML_PARSE_NONET);
        EXPECT_NE(doc, nullptr) << golden;
        if (doc) xmlFreeDoc(doc);
        return text::toUtf8(bytes, text::CodePage::Iso8859_2);
    }

    test::TempDir folder;
    test::StoredDocuments docs{td};
};

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The golden files were checked by hand against the stored documents: the numbers as the
// counters give them, the dates, each line's quantity, unit price, net, VAT and gross, the VAT
// rows and the totals (a correcting invoice states the corrected line back and its new state).
TEST_F(EdiTest, InvoicesAsTheirGoldenFiles) {
    struct Case {
        const char* golden;
        // Stores the case's documents; the one whose file is written.
        std::function<Doc()> make;
        std::vector<std::string> contains;
        std::vector<const char*> lacks;
    };
    // What a case can only name once its documents are stored.
    std::vector<std::string> alsoContains;
    const auto invoiceNumber = [this](const std::string& type, const std::string& number) {
        return column("SELECT SZAMLASZAM FROM FORGFEJ WHERE TIPUS = '" + type +
                      "' AND BIZONYLAT = '" + number + "' AND AKTIV = 'I'")
            .at(0);
    };
    const Case cases[] = {
        {"two_rates",
         [&] {
             return Doc{.number = invoice({{"A001", 3, 1000}, {"K001", 1, 2000}})};
         },
         {"<szla:afarovat id=\"2\">", "<ext:fizetendo>5910</ext:fizetendo>",
          "<szla:szamlatipusa>Normál számla</szla:szamlatipusa>",
          "<ext:refdokszam>R-123</ext:refdokszam>", "<ext:idegenkod>SZ-77</ext:idegenkod>",
          "<ext:teszt/>", "<szla:nev>Alfa Építő Kft.</szla:nev>"},
         {"<ext:fejlecref>"}},
        {"rounded_price",
         [&] {
             // Prices typed to the fillér, as the company's settings allow.
             exec("UPDATE CEG SET KEREKERTHUF = 2");
             core::Td::ReopenQuery(td.q_ceg);
             const std::string number = invoice({{"A001", 2, 99.6}, {"A002", 1, 0, "Ajándék"}});
             exec("UPDATE CEG SET KEREKERTHUF = 0");
             core::Td::ReopenQuery(td.q_ceg);
             return Doc{.number = number};
         },
         // The unit price with its fillér; the line's amounts at the invoice's two decimals.
         {"<szla:nettoegysegar>99.6</szla:nettoegysegar>", "<szla:nettoar>199.2</szla:nettoar>",
          "<szla:afaertek>53.78</szla:afaertek>", "<szla:bruttoar>252.98</szla:bruttoar>",
          "<szla:nettoarossz>199.2</szla:nettoarossz>",
          "<szla:nettoegysegar></szla:nettoegysegar>"},
         {}},
        {"cancelled_return",
         [&] {
             // The invoice given back whole by the return's routines, the return cancelled by
             // the storno routine.
             const std::string returned =
                 docs.returnAll("EBN", invoice({{"A001", 2, 1000}}), "2026.03.04");
             alsoContains.push_back("<ext:refszamlaszam>" + invoiceNumber("VBN", returned) +
                                    "</ext:refszamlaszam>");
             return Doc{.type = "VBN", .number = docs.storno("VBN", returned)};
         },
         {"<szla:menny>2</szla:menny>", "<szla:nettoarossz>2000</szla:nettoarossz>",
          "<szla:szamlatipusa>Storno számla</szla:szamlatipusa>"},
         {"<szla:menny>-"}},
        {"correction",
         [&] {
             // One of the two A001 taken back by a correcting invoice: 3 900 + 27 % off.
             const std::string number = invoice({{"A001", 2, 3900}});
             return Doc{.number = docs.correct("EBN", number, 10, "1", "2026.03.06")};
         },
         {"<ext:fejlecref>", "<ext:refszamladatum>20260305</ext:refszamladatum>",
          "<szla:szamlatipusa>Helyesbítő számla</szla:szamlatipusa>",
          "<ext:fizetendo>-4953</ext:fizetendo>"},
         {}},
        {"escaped_texts",
         [&] {
             exec("UPDATE CEG SET NEV = 'Minta & Társa <Kft>'");
             core::Td::ReopenQuery(td.q_ceg);
             return Doc{.number = invoice({{"A001", 1, 100, "Csavar & anya"}},
                                          {{"UGYFELNEV", "Ő & Š Kft."}, {"SZERZODES", "A<B"}})};
         },
         {"<szla:nev>Minta &amp; Társa &lt;Kft&gt;</szla:nev>",
          "<szla:nev>Ő &amp; Š Kft.</szla:nev>",
          "<szla:termeknev>Csavar &amp; anya</szla:termeknev>",
          "<ext:refdokszam>A&lt;B</ext:refdokszam>"},
         {}},
        {"second_version",
         [&] {
             const std::string number = invoice({{"A001", 1, 500, "Régi sor"}});
             test::EntryStore entry(td);
             entry.beginNextVersion("EBN", number, 2);
             for (const auto& [column, value] :
                  std::vector<std::pair<const char*, const char*>>{{"SZAMLAKELT", "2026.03.05"},
                                                                   {"BIZKELT", "2026.03.05"},
                                                                   {"AFAKELT", "2026.03.05"},
                                                                   {"TELJKELT", "2026.03.04"},
                                                                   {"FIZHATIDO", "2026.03.20"},
                                                                   {"SZERZODES", "R-123 sürgős"}})
                 entry.set(column, value);
             typeLines(entry, {{"A002", 2, 700, "Új sor"}});
             EXPECT_EQ(entry.store().key.bizonylat, number);
             return Doc{.number = number};  // the number asked for: the active version is written
         },
         {"<szla:termeknev>Új sor</szla:termeknev>", "<szla:nettoarossz>1400</szla:nettoarossz>"},
         {"Régi sor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        alsoContains.clear();
        const Doc d = c.make();
        const std::string xml = write(d, c.golden);
        for (const std::string& part : c.contains) EXPECT_TRUE(has(xml, part)) << part;
        for (const std::string& part : alsoContains) EXPECT_TRUE(has(xml, part)) << part;
        for (const char* part : c.lacks) EXPECT_FALSE(has(xml, part)) << part;
    }
}

// The texts of the elements the XPath finds, in document order.
std::vector<std::string> texts(xmlDocPtr doc, const char* path) {
    std::vector<std::string> out;
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathObjectPtr found = xmlXPathEvalExpression(BAD_CAST path, context);
    if (found && found->nodesetval)
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            xmlChar* content = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
            out.emplace_back(content ? reinterpret_cast<const char*>(content) : "");
            xmlFree(content);
        }
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    return out;
}

// An invoice stored through the entry store with fractional quantities and unit prices at two
// VAT rates, and a handling charge and a later discount typed in the end-value form: each
// line's quantity and unit price go with their decimals, the end-value items are items of their
// own, and the items' nets and VAT add up to the VAT rows and the totals. By hand, in whole
// forints (the list prices typed are whole forints on a forint sale: 1 000.5 -> 1 001, 333.3
// -> 333, 2 000.25 -> 2 000): 2.5 x 1 001 = 2 502.5 -> 2 503 (675.81 -> 676 VAT), 0.4 x 333 =
// 133.2 -> 133 (5 %: 6.65 -> 7), 3 x 2 000 = 6 000 (1 620), +500 (135), -12.5 typed, kept as
// -13 forints by the end-value form (-4): 9 123 and 2 434.
TEST_F(EdiTest, FractionalQuantitiesAddUpInTheFile) {
    test::EntryHeader header{.date = "2026.03.04"};
    header.inEntry = [this](test::EntryStore& entry) {
        test::StoreEndValueItem(td, entry, "KK", "+", "500");
        test::StoreEndValueItem(td, entry, "ENG", "-", "12.5");
    };
    const std::string number = docs.store(
        header, {{"A001", 2.5, 1000.5}, {"B001", 0.4, 333.3, "1", 5}, {"A002", 3, 2000.25}});
    const exchange::EInvoiceResult r = exchange::WriteEInvoiceFile(td, "EBN", number, "", false);
    ASSERT_EQ(r.Refusal, "");
    const std::string bytes = readBytes(r.Path);
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "edi.xml", nullptr,
                                  XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    const auto line = [](const char* name) {
        return "//*[local-name()='tetel']/*[local-name()='" + std::string(name) + "']";
    };
    const auto total = [](const char* name) {
        return "//*[local-name()='vegosszeg']/*[local-name()='" + std::string(name) + "']";
    };
    const std::vector<std::string> names = texts(doc, line("termeknev").c_str());
    const std::vector<std::string> quantities = texts(doc, line("menny").c_str());
    const std::vector<std::string> prices = texts(doc, line("nettoegysegar").c_str());
    const std::vector<std::string> nets = texts(doc, line("nettoar").c_str());
    const std::vector<std::string> vats = texts(doc, line("afaertek").c_str());
    const std::vector<std::string> rowNets =
        texts(doc, "//*[local-name()='afarovat']/*[local-name()='nettoar']");
    const std::vector<std::string> totalNet = texts(doc, total("nettoarossz").c_str());
    const std::vector<std::string> totalVat = texts(doc, total("afaertekossz").c_str());
    xmlFreeDoc(doc);
    EXPECT_EQ(quantities, (std::vector<std::string>{"2.5", "0.4", "3", "-1", "1"}));
    EXPECT_EQ(prices, (std::vector<std::string>{"1001", "333", "2000", "13", "500"}));
    EXPECT_EQ(nets, (std::vector<std::string>{"2503", "133", "6000", "-13", "500"}));
    EXPECT_EQ(vats, (std::vector<std::string>{"676", "7", "1620", "-4", "135"}));
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[3], "Utólagos engedmény");
    EXPECT_EQ(names[4], "Kezelési költség");
    double sumNet = 0, sumVat = 0, sumRows = 0;
    for (std::size_t i = 0; i < nets.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // A line's net is quantity times unit price, rounded as the totals count it.
        EXPECT_NEAR(std::stod(quantities[i]) * std::stod(prices[i]), std::stod(nets[i]), 0.5);
        sumNet += std::stod(nets[i]);
        sumVat += std::stod(vats[i]);
    }
    for (const std::string& row : rowNets) sumRows += std::stod(row);
    ASSERT_EQ(totalNet.size(), 1u);
    ASSERT_EQ(totalVat.size(), 1u);
    EXPECT_EQ(totalNet[0], "9123");
    EXPECT_EQ(totalVat[0], "2434");
    EXPECT_EQ(sumNet, std::stod(totalNet[0]));
    EXPECT_EQ(sumVat, std::stod(totalVat[0]));
    EXPECT_EQ(sumRows, std::stod(totalNet[0]));
}

// A euro invoice: the chain's file states forint figures only, so none is written and the
// user is told why, naming the currency; the store's next steps go on.
TEST_F(EdiTest, AnInvoiceInAnotherCurrencyIsRefusedWithItsReason) {
    const std::string number = docs.store(
        {.columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "392.4567"}}}, {{"A001", 2, 127.125}});
    const exchange::EInvoiceResult r = exchange::WriteEInvoiceFile(td, "EBN", number, "", false);
    EXPECT_EQ(r.Path, "");
    EXPECT_EQ(r.Refusal.rfind(exchange::kEdiCurrencyMessage, 0), 0u) << r.Refusal;
    EXPECT_NE(r.Refusal.find("EUR"), std::string::npos) << r.Refusal;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// A number mask with a "/" between its parts: the file is named through the safe file name, in
// the EDI folder itself.
TEST_F(EdiTest, ANumberWithASlashNamesItsFileSafely) {
    // A mask without the site's letter: one site numbers here, the Győr site is closed.
    exec("UPDATE SZ_THELY SET AKTIV = 'N' WHERE KOD = '02'");
    exec("UPDATE CEG SET BIZSZMASK = 'yy/bn3'");
    core::Td::ReopenQuery(td.q_ceg);
    const std::string number = docs.store({}, {{"A001", 1, 1000.5}});
    ASSERT_NE(number.find('/'), std::string::npos) << number;
    const exchange::EInvoiceResult r = exchange::WriteEInvoiceFile(td, "EBN", number, "", false);
    ASSERT_EQ(r.Refusal, "");
    std::string safe = number;
    std::replace(safe.begin(), safe.end(), '/', '_');
    EXPECT_EQ(r.Path, td.EdiOutFolder + "EBN" + safe + ".XML");
    EXPECT_TRUE(std::filesystem::is_regular_file(r.Path));
    xmlDocPtr doc = xmlReadFile(r.Path.c_str(), nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    xmlFreeDoc(doc);
}

// The provider collects from the folder: a disk full while the invoice is written leaves the
// file written before under that name whole, and nothing else, and says why.
TEST_F(EdiTest, AFullDiskLeavesTheEarlierFileWhole) {
    const std::string number = docs.store({}, {{"A001", 1, 1000.5}, {"B001", 2, 333.3}});
    const exchange::EInvoiceResult first =
        exchange::WriteEInvoiceFile(td, "EBN", number, "", false);
    ASSERT_EQ(first.Refusal, "");
    const std::string earlier = readBytes(first.Path);
    test::FullDisk full(first.Path);
    try {
        exchange::WriteEInvoiceFile(td, "EBN", number, "", false);
        ADD_FAILURE() << "written";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(test::kDiskFullMessage), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(readBytes(first.Path), earlier);
    EXPECT_FALSE(full.temporaryLeft());
}

// The chains' own rules: AUCHAN gets the mailing name and address and the ordering party's
// GLN, CORA its lines in barcode order; a line without a barcode or partner code takes the
// article's newest.
TEST_F(EdiTest, ChainRulesAndLookUps) {
    exec("UPDATE UGYFEL SET CSOPORT = 'AUCHAN' WHERE KOD = 'V000001'");
    // The drill scanned by its barcode; the screwdrivers typed by their code.
    const Doc d{.number = invoice({{"A002", 1, 2000, "", "5991234000025"}, {"A001", 1, 1000}})};
    exec(
        "INSERT INTO ARUEAN (ARUKOD, VONALKOD, MIKOR) VALUES ('A001', '5990000000109', "
        "'2025.01.01 10:00:00')");
    exec(
        "INSERT INTO ARUEAN (ARUKOD, VONALKOD, MIKOR) VALUES ('A001', '5990000000116', "
        "'2026.01.01 10:00:00')");
    exec(
        "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD) VALUES ('A001', 'AUCHAN', "
        "'2026.01.01', 'AU-1')");
    std::string xml = write(d, "auchan", true);
    EXPECT_TRUE(has(xml, "<szla:nev>Alfa Áruház</szla:nev>"));
    EXPECT_TRUE(has(xml, "<szla:telepules>Győr</szla:telepules>"));
    EXPECT_TRUE(has(xml, "<ext:GLN>5990000000031</ext:GLN>"));
    EXPECT_TRUE(has(xml, "<ext:GTIN>5990000000116</ext:GTIN>"));
    EXPECT_TRUE(has(xml, "<ext:vevoicikkszam>AU-1</ext:vevoicikkszam>"));
    EXPECT_TRUE(has(xml, "<ext:teszt>T</ext:teszt>"));

    exec("UPDATE UGYFEL SET CSOPORT = 'CORA' WHERE KOD = 'V000001'");
    xml = write(d, "cora");
    EXPECT_LT(xml.find("Csavarhúzó"), xml.find("Fúrógép"));
    EXPECT_TRUE(has(xml, "<szla:nev>Alfa Építő Kft.</szla:nev>"));
}

// A customer without a GLN gets no file; through the documents' interface the user is told
// and the caller goes on.
TEST_F(EdiTest, NoGlnNoFile) {
    exec("UPDATE UGYFEL SET GLN = NULL WHERE KOD = 'V000001'");
    const std::string number = invoice({{"A001", 1, 1000}});
    const exchange::EInvoiceResult r = exchange::WriteEInvoiceFile(td, "EBN", number, "", false);
    EXPECT_EQ(r.Path, "");
    EXPECT_EQ(r.Refusal, exchange::kEdiNoGlnMessage);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    const auto saved = documents::documentExchangeServices().WriteEInvoiceXml;
    exchange::RegisterEInvoiceWriter();
    documents::WriteEInvoiceXml(td, "EBN", number, 1, false);
    EXPECT_EQ(messages.back(), exchange::kEdiNoGlnMessage);
    exec("UPDATE UGYFEL SET GLN = '5990000000024' WHERE KOD = 'V000001'");
    documents::WriteEInvoiceXml(td, "EBN", number, 1, false);
    EXPECT_EQ(messages.back(), "A fájl elkészült: " + td.EdiOutFolder + "EBN" + number + ".XML");
    documents::documentExchangeServices().WriteEInvoiceXml = saved;
}

// The final invoices of the stored history, made by the entry store from the advances they
// deduct, sent to their customers as retail chains: the file asks what the printed invoice asks,
// the sale less the advance at the advance's own rate, and its items add up to its totals.
class EdiAdvanceTest : public test::StoredHistoryTest {
  protected:
    EdiAdvanceTest() {
        td.EdiInvoiceNamespace = "http://example.org/szamla/2005";
        td.EdiExtensionNamespace = "http://example.org/edi/2010";
        td.EdiOutFolder = folder.path().string() + "/";
        exec("UPDATE CEG SET GLN = '5990000000017'");
        exec(
            "UPDATE UGYFEL SET GLN = '5990000000024', ESZAMLA = 'I' WHERE KOD IN ('V000001', "
            "'V000002')");
        core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
    }
    test::TempDir folder;
};

TEST_F(EdiAdvanceTest, AFinalInvoiceAsksItsSaleLessTheAdvance) {
    struct Case {
        const char* name;
        std::string number;
        std::string advance;
        std::vector<std::string> codes, rowNets, rowVats;
        std::string payable;
    };
    const Case cases[] = {
        {"Béta's 5 % and 27 % invoice less the 105 000 advance for 5 % goods",
         history.junFinal,
         history.mayAdvance5,
         {"5", "27"},
         {"300000", "200000"},
         {"15000", "54000"},
         "569000"},
        {"Alfa's 27 % invoice less the 127 000 advance",
         history.julFinal,
         history.junAdvance27,
         {"27"},
         {"200000"},
         {"54000"},
         "254000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const exchange::EInvoiceResult r =
            exchange::WriteEInvoiceFile(td, "EBN", c.number, "", false);
        ASSERT_EQ(r.Refusal, "");
        const std::string bytes = readBytes(r.Path);
        xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "edi.xml",
                                      nullptr, XML_PARSE_NONET);
        ASSERT_NE(doc, nullptr);
        const auto of = [&](const char* parent, const char* name) {
            return texts(doc, ("//*[local-name()='" + std::string(parent) + "']/*[local-name()='" +
                               name + "']")
                                  .c_str());
        };
        const std::vector<std::string> names = of("tetel", "termeknev");
        const std::vector<std::string> nets = of("tetel", "nettoar");
        const std::vector<std::string> vats = of("tetel", "afaertek");
        const std::vector<std::string> codes = of("afarovat", "afakulcs");
        const std::vector<std::string> rowNets = of("afarovat", "nettoar");
        const std::vector<std::string> rowVats = of("afarovat", "afaertek");
        const std::vector<std::string> totalNet = of("vegosszeg", "nettoarossz");
        const std::vector<std::string> totalVat = of("vegosszeg", "afaertekossz");
        const std::vector<std::string> payable = of("vegosszeg", "fizetendo");
        xmlFreeDoc(doc);
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(rowNets, c.rowNets);
        EXPECT_EQ(rowVats, c.rowVats);
        EXPECT_EQ(payable, std::vector<std::string>{c.payable});
        const std::string advanceInvoice =
            column("SELECT SZAMLASZAM FROM FORGFEJ WHERE TIPUS = 'EBE' AND BIZONYLAT = '" +
                   c.advance + "' AND AKTIV = 'I'")
                .front();
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.back(), std::string(exchange::kEdiAdvanceItemName) +
                                    text::trim(advanceInvoice) + exchange::kEdiAdvanceItemNameEnd);
        double sumNet = 0, sumVat = 0;
        for (const std::string& n : nets) sumNet += n.empty() ? 0 : std::stod(n);
        for (const std::string& v : vats) sumVat += v.empty() ? 0 : std::stod(v);
        ASSERT_EQ(totalNet.size(), 1u);
        ASSERT_EQ(totalVat.size(), 1u);
        EXPECT_EQ(sumNet, std::stod(totalNet[0]));
        EXPECT_EQ(sumVat, std::stod(totalVat[0]));
        EXPECT_EQ(std::stod(totalNet[0]) + std::stod(totalVat[0]), std::stod(c.payable));
    }
}

}  // namespace
