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
#include "platform/text/codepage.h"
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
         {"<szla:nettoegysegar>100</szla:nettoegysegar>", "<szla:nettoar>200</szla:nettoar>",
          "<szla:afaertek>54</szla:afaertek>", "<szla:bruttoar>254</szla:bruttoar>",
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

// An invoice stored through the entry store with fractional quantities: each line's quantity
// is a decimal number the chain reads as stored, and quantity times unit price is the line's
// net, the nets adding up to the total.
TEST_F(EdiTest, FractionalQuantitiesAddUpInTheFile) {
    const std::string number =
        docs.store({}, {{"A001", 2.5, 1000}, {"B001", 0.4, 1250}, {"A002", 3, 2000}});
    const exchange::EInvoiceResult r = exchange::WriteEInvoiceFile(td, "EBN", number, "", false);
    ASSERT_EQ(r.Refusal, "");
    const std::string bytes = readBytes(r.Path);
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "edi.xml", nullptr,
                                  XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    const auto line = [](const char* name) {
        return "//*[local-name()='tetel']/*[local-name()='" + std::string(name) + "']";
    };
    const std::vector<std::string> quantities = texts(doc, line("menny").c_str());
    const std::vector<std::string> prices = texts(doc, line("nettoegysegar").c_str());
    const std::vector<std::string> nets = texts(doc, line("nettoar").c_str());
    const std::vector<std::string> total =
        texts(doc, "//*[local-name()='vegosszeg']/*[local-name()='nettoarossz']");
    xmlFreeDoc(doc);
    EXPECT_EQ(quantities, (std::vector<std::string>{"2.5", "0.4", "3"}));
    ASSERT_EQ(prices.size(), 3u);
    ASSERT_EQ(nets.size(), 3u);
    double sum = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(quantities[i]);
        EXPECT_DOUBLE_EQ(std::stod(quantities[i]) * std::stod(prices[i]), std::stod(nets[i]));
        sum += std::stod(nets[i]);
    }
    ASSERT_EQ(total.size(), 1u);
    EXPECT_DOUBLE_EQ(sum, std::stod(total[0]));
    EXPECT_EQ(sum, 2500 + 500 + 6000);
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

}  // namespace
