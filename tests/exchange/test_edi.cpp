#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/xpath.h>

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
#include "storedhistory.h"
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

// EDI invoices of the demo company to its customer V000001, a retail chain with a GLN.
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

    struct Head {
        std::string tipus = "EBN";
        std::string bizonylat = "26E0001";
        int verzio = 1;
        std::string aktiv = "I";
        std::string stornojel = "N";
        std::string helyesbito = "";
        std::string alapbizsz = "";
        std::string szamlaszam = "26E0001";
        std::string komment = "";
        std::string szerzodes = "R-123 sürgős";
        std::string ugyfelnev = "Alfa Építő Kft.";
        std::string fizmod = "2";
    };
    void head(const Head& h) {
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, HELYESBITO, EV, "
            "UGYFELKOD, UGYFELNEV, SZAMLASZAM, SZAMLAKELT, TELJKELT, FIZHATIDO, FIZMOD, "
            "DEVIZANEM, KEREKNETTO, ALAPBIZSZ, KOMMENT, SZERZODES, MEGJELENES) VALUES ('" +
            h.tipus + "', '" + h.bizonylat + "', " + std::to_string(h.verzio) + ", '" + h.aktiv +
            "', '" + h.stornojel + "', '" + h.helyesbito + "', '2026', 'V000001', '" + h.ugyfelnev +
            "', '" + h.szamlaszam + "', '2026.03.05', '2026.03.04', '2026.03.20', '" + h.fizmod +
            "', 'HUF', 0, '" + h.alapbizsz + "', '" + h.komment + "', '" + h.szerzodes +
            "', 'EDI')");
    }
    void line(const Head& h, int n, const std::string& article, const std::string& name,
              double quantity, double price, const std::string& vat = "27",
              const std::string& ean = "") {
        const double rate = vat == "27" ? 0.27 : vat == "5" ? 0.05 : 0.18;
        exec(
            "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, ARUNEV, "
            "MENNYISEG, NETTOAR, AFAKULCS, AFASZORZO, EAN) VALUES ('" +
            h.tipus + "', '" + h.bizonylat + "', " + std::to_string(h.verzio) + ", " +
            std::to_string(n) + ", '" + article + "', '" + name + "', " + std::to_string(quantity) +
            ", " + std::to_string(price) + ", '" + vat + "', " + std::to_string(rate) + ", '" +
            ean + "')");
    }
    // The file written for the document, its bytes compared with the golden file of the case.
    std::string write(const Head& h, const std::string& golden, bool testMode = false) {
        const exchange::EInvoiceResult r =
            exchange::WriteEInvoiceFile(td, h.tipus, h.bizonylat, "", testMode);
        EXPECT_EQ(r.Refusal, "");
        EXPECT_EQ(r.Path, td.EdiOutFolder + h.tipus + h.bizonylat + ".XML");
        const std::string bytes = readBytes(r.Path);
        const std::filesystem::path expected = kGolden / (golden + ".xml");
        if (std::getenv("ZERIB_WRITE_GOLDEN"))
            std::filesystem::copy_file(r.Path, expected,
                                       std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(bytes, readBytes(expected)) << golden;
        // libxml2 reads it as the ISO-8859-2 it declares.
        xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "edi.xml",
                                      nullptr, XML_PARSE_NONET);
        EXPECT_NE(doc, nullptr) << golden;
        if (doc) xmlFreeDoc(doc);
        return text::toUtf8(bytes, text::CodePage::Iso8859_2);
    }

    test::TempDir folder;
};

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(EdiTest, InvoicesAsTheirGoldenFiles) {
    struct Case {
        const char* golden;
        std::function<Head(EdiTest&)> make;
        std::vector<const char*> contains;
        std::vector<const char*> lacks;
    };
    const Case cases[] = {
        {"two_rates",
         [this](EdiTest&) {
             Head h;
             head(h);
             line(h, 1, "A001", "Csavarhúzó készlet", 3, 1000);
             line(h, 2, "A002", "Fúrógép 750 W", 1, 2000, "5");
             return h;
         },
         {"<szla:afarovat id=\"2\">", "<ext:fizetendo>5910</ext:fizetendo>",
          "<szla:szamlatipusa>Normál számla</szla:szamlatipusa>",
          "<ext:refdokszam>R-123</ext:refdokszam>", "<ext:idegenkod>SZ-77</ext:idegenkod>",
          "<ext:teszt/>", "<szla:nev>Alfa Építő Kft.</szla:nev>"},
         {"<ext:fejlecref>"}},
        {"rounded_price",
         [this](EdiTest&) {
             Head h;
             head(h);
             line(h, 1, "A001", "Csavarhúzó készlet", 2, 99.6);
             line(h, 2, "A002", "Ajándék", 1, 0);
             return h;
         },
         {"<szla:nettoegysegar>100</szla:nettoegysegar>", "<szla:nettoar>200</szla:nettoar>",
          "<szla:afaertek>54</szla:afaertek>", "<szla:bruttoar>254</szla:bruttoar>",
          "<szla:nettoegysegar></szla:nettoegysegar>"},
         {}},
        {"cancelled_return",
         [this](EdiTest&) {
             Head h{.tipus = "VBN",
                    .bizonylat = "26V0002",
                    .stornojel = "S",
                    .alapbizsz = "26V0001",
                    .szamlaszam = "26V0002"};
             head(h);
             head({.tipus = "VBN", .bizonylat = "26V0001", .szamlaszam = "26V0001"});
             line(h, 1, "A001", "Csavarhúzó készlet", 2, 1000);
             return h;
         },
         {"<szla:menny>2</szla:menny>", "<szla:nettoarossz>2000</szla:nettoarossz>",
          "<szla:szamlatipusa>Storno számla</szla:szamlatipusa>",
          "<ext:refszamlaszam>26V0001</ext:refszamlaszam>"},
         {"<szla:menny>-"}},
        {"correction",
         [this](EdiTest&) {
             Head h{.bizonylat = "26E0002",
                    .helyesbito = "H",
                    .alapbizsz = "26E0001",
                    .szamlaszam = "26E0002"};
             head({});
             head(h);
             line(h, 1, "A001", "Csavarhúzó készlet", -1, 1000);
             return h;
         },
         {"<ext:fejlecref>", "<ext:refszamladatum>20260305</ext:refszamladatum>",
          "<szla:szamlatipusa>Helyesbítő számla</szla:szamlatipusa>",
          "<ext:fizetendo>-1270</ext:fizetendo>"},
         {}},
        {"escaped_texts",
         [this](EdiTest&) {
             exec("UPDATE CEG SET NEV = 'Minta & Társa <Kft>'");
             core::Td::ReopenQuery(td.q_ceg);
             Head h{.ugyfelnev = "Ő & Š Kft."};
             h.szerzodes = "A<B";
             head(h);
             line(h, 1, "A001", "Csavar & anya", 1, 100);
             return h;
         },
         {"<szla:nev>Minta &amp; Társa &lt;Kft&gt;</szla:nev>",
          "<szla:nev>Ő &amp; Š Kft.</szla:nev>",
          "<szla:termeknev>Csavar &amp; anya</szla:termeknev>",
          "<ext:refdokszam>A&lt;B</ext:refdokszam>"},
         {}},
        {"second_version",
         [this](EdiTest&) {
             Head old{.aktiv = "N"};
             head(old);
             line(old, 1, "A001", "Régi sor", 1, 500);
             Head h{.verzio = 2};
             head(h);
             line(h, 1, "A002", "Új sor", 2, 700);
             return old;  // the first version is asked for: the active one is written
         },
         {"<szla:termeknev>Új sor</szla:termeknev>", "<szla:nettoarossz>1400</szla:nettoarossz>"},
         {"Régi sor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        exec("DELETE FROM FORGSOR");
        exec("DELETE FROM FORGFEJ");
        const Head h = c.make(*this);
        const std::string xml = write(h, c.golden);
        for (const char* part : c.contains) EXPECT_TRUE(has(xml, part)) << part;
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
    test::StoredDocuments docs(td);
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
    Head h;
    head(h);
    line(h, 1, "A002", "Fúrógép 750 W", 1, 2000, "27", "5991234000025");
    line(h, 2, "A001", "Csavarhúzó készlet", 1, 1000);
    exec(
        "INSERT INTO ARUEAN (ARUKOD, VONALKOD, MIKOR) VALUES ('A001', '5990000000109', "
        "'2025.01.01 10:00:00')");
    exec(
        "INSERT INTO ARUEAN (ARUKOD, VONALKOD, MIKOR) VALUES ('A001', '5990000000116', "
        "'2026.01.01 10:00:00')");
    exec(
        "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD) VALUES ('A001', 'AUCHAN', "
        "'2026.01.01', 'AU-1')");
    std::string xml = write(h, "auchan", true);
    EXPECT_TRUE(has(xml, "<szla:nev>Alfa Áruház</szla:nev>"));
    EXPECT_TRUE(has(xml, "<szla:telepules>Győr</szla:telepules>"));
    EXPECT_TRUE(has(xml, "<ext:GLN>5990000000031</ext:GLN>"));
    EXPECT_TRUE(has(xml, "<ext:GTIN>5990000000116</ext:GTIN>"));
    EXPECT_TRUE(has(xml, "<ext:vevoicikkszam>AU-1</ext:vevoicikkszam>"));
    EXPECT_TRUE(has(xml, "<ext:teszt>T</ext:teszt>"));

    exec("UPDATE UGYFEL SET CSOPORT = 'CORA' WHERE KOD = 'V000001'");
    xml = write(h, "cora");
    EXPECT_LT(xml.find("Csavarhúzó"), xml.find("Fúrógép"));
    EXPECT_TRUE(has(xml, "<szla:nev>Alfa Építő Kft.</szla:nev>"));
}

// A customer without a GLN gets no file; through the documents' interface the user is told
// and the caller goes on.
TEST_F(EdiTest, NoGlnNoFile) {
    exec("UPDATE UGYFEL SET GLN = NULL WHERE KOD = 'V000001'");
    Head h;
    head(h);
    const exchange::EInvoiceResult r = exchange::WriteEInvoiceFile(td, "EBN", "26E0001", "", false);
    EXPECT_EQ(r.Path, "");
    EXPECT_EQ(r.Refusal, exchange::kEdiNoGlnMessage);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    const auto saved = documents::documentExchangeServices().WriteEInvoiceXml;
    exchange::RegisterEInvoiceWriter();
    documents::WriteEInvoiceXml(td, "EBN", "26E0001", 1, false);
    EXPECT_EQ(messages.back(), exchange::kEdiNoGlnMessage);
    exec("UPDATE UGYFEL SET GLN = '5990000000024' WHERE KOD = 'V000001'");
    line(h, 1, "A001", "Csavarhúzó készlet", 1, 1000);
    documents::WriteEInvoiceXml(td, "EBN", "26E0001", 1, false);
    EXPECT_EQ(messages.back(), "A fájl elkészült: " + td.EdiOutFolder + "EBN26E0001.XML");
    documents::documentExchangeServices().WriteEInvoiceXml = saved;
}

}  // namespace
