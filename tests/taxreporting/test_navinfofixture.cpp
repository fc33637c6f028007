#include "test_navinfofixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "core/dat.h"
#include "platform/db/statement.h"
#include "xsdvalidate.h"

namespace zerib::test {

namespace fs = std::filesystem;

fs::path auditExportSchema() {
    return taxSchemaFolder().parent_path() / "audit-export-2013" / "23_2014_szamlasema.xsd";
}

NavinfoTest::NavinfoTest() : file(dir.path() / "export.xml") {
    exec("UPDATE CEG SET BIZSZMASK = 'yytbn5', KISADOZO = 'N', EGYENIVALL = 'N'");
    core::Td::ReopenQuery(td.q_ceg);
    td.WorkingYear = "2024";
    for (const char* counter :
         {"('VNAGYKER', '2024', '01', 1, 150)", "('VNAGYKER', '2024', '02', 1, 3)",
          "('VKISKER', '2024', '01', 1, 12)", "('VNYUGTA', '2024', '01', 1, 1)"})
        exec(std::string("INSERT INTO SORSZAM (FAJTA, EV, TELEPHELY, ELSO, UTOLSO) VALUES ") +
             counter);
    exec("INSERT INTO ARU (KOD, NEV, KSHKOD, M_EGYSEG) VALUES ('NIA1', 'Csavar', '7318', 'db')");
    exec("INSERT INTO ARU (KOD, NEV, KSHKOD, M_EGYSEG) VALUES ('NIA2', 'Kábel', NULL, 'm')");
    exec("INSERT INTO ARU (KOD, NEV, M_EGYSEG) VALUES ('NIA3', 'Szolgáltatás', NULL)");
    exec("INSERT INTO UGYFEL (KOD, NEV, NEV2) VALUES ('NI00001', 'Alfa Kft.', 'Budapesti iroda')");
    exec("INSERT INTO UGYFEL (KOD, NEV) VALUES ('NI00002', 'Béta & Társa Bt.')");
    exec(
        "INSERT INTO UGYFELPK (KOD, PK_NEV, PK_ADOSZAM, PK_IRSZAM, PK_VAROS, PK_KOZTER, PK_KOZJEL,"
        " PK_HSZ) VALUES ('NI00002', 'Képviselő Kft.', '22222222-2-42', '6720', 'Szeged', 'Kárász',"
        " 'utca', '5')");
}

std::string NavinfoTest::numberOf(const std::string& typeLetter, int serial) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", serial % 1000);
    return "24K" + typeLetter + digits;
}

std::string NavinfoTest::insert(const Invoice& inv) {
    const std::string letter = inv.type == "EBK"   ? "K"
                               : inv.type == "EBY" ? "Y"
                               : inv.type == "VBN" ? "V"
                               : inv.type == "EB0" ? "0"
                                                   : "N";
    const std::string number = numberOf(letter, inv.serial);
    double net = 0;
    double vat = 0;
    for (const Line& line : inv.lines) {
        net += line.net;
        vat += line.vat;
    }
    db::Statement head(
        td.db1,
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, EV, SZAMLASZAM, STORNOJEL,"
        " HELYESBITO, ALAPBIZSZ, SZAMLAKELT, TELJKELT, FIZHATIDO, AFAS, FIZMOD, DEVIZANEM,"
        " NETTOFT, BRUTTOFT, UGYFELKOD, UGYFELNEV, UGYFELADO, UGYFELIRSZ, UGYFELVARO,"
        " UGYFELKOZTER, UGYFELUTCA, UGYFELKOZJEL, UGYFELHSZ) VALUES (:tipus, :bizonylat,"
        " :verzio, :aktiv, '2024', :szamlaszam, :stornojel, :helyesbito, :alapbizsz, :kelt,"
        " :kelt, :kelt, 'I', :fizmod, 'HUF', :netto, :brutto, :ugyfelkod, :ugyfelnev,"
        " :ugyfelado, :irsz, :varos, :kozter, :utca, :kozjel, '12')");
    head.setParam("tipus", db::Value(inv.type));
    head.setParam("bizonylat", db::Value(number));
    head.setParam("verzio", db::Value(inv.version));
    head.setParam("aktiv", db::Value(inv.active));
    head.setParam("szamlaszam", db::Value(number));
    head.setParam("stornojel", db::Value(inv.storno));
    head.setParam("helyesbito", db::Value(inv.correcting));
    head.setParam("alapbizsz", db::Value(inv.base));
    head.setParam("kelt", db::Value(inv.date));
    head.setParam("fizmod", db::Value(inv.payment));
    head.setParam("netto", db::Value(net));
    head.setParam("brutto", db::Value(net + vat));
    head.setParam("ugyfelkod", db::Value(inv.customer));
    head.setParam("ugyfelnev",
                  db::Value(inv.customer == "NI00002" ? "Béta & Társa Bt." : "Alfa Kft."));
    head.setParam("ugyfelado", db::Value(inv.taxNumber));
    head.setParam("irsz", db::Value(inv.postcode));
    head.setParam("varos", db::Value(inv.settlement));
    head.setParam("kozter", db::Value(inv.street));
    head.setParam("utca", db::Value(inv.streetText));
    head.setParam("kozjel", db::Value(inv.street.empty() ? "" : "utca"));
    head.execute();
    int lineNumber = 0;
    for (const Line& line : inv.lines) {
        db::Statement s(td.db1,
                        "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, ARUNEV,"
                        " MENNYISEG, NETTOAR, NETTO, AFAKULCS, AFA, BRUTTO, ENGERT) VALUES"
                        " (:tipus, :bizonylat, :verzio, :tetelsor, :arukod, :arunev, :menny,"
                        " :nettoar, :netto, :afakulcs, :afa, :brutto, :engert)");
        s.setParam("tipus", db::Value(inv.type));
        s.setParam("bizonylat", db::Value(number));
        s.setParam("verzio", db::Value(inv.version));
        s.setParam("tetelsor", db::Value(lineNumber += 10));
        s.setParam("arukod", db::Value(line.article));
        s.setParam("arunev", db::Value(line.article == "NIA1" ? "Csavar <M6>" : "Kábel"));
        s.setParam("menny", db::Value(line.quantity));
        s.setParam("nettoar", db::Value(line.net / line.quantity));
        s.setParam("netto", db::Value(line.net));
        s.setParam("afakulcs", db::Value(line.rate));
        s.setParam("afa", db::Value(line.vat));
        s.setParam("brutto", db::Value(line.net + line.vat));
        s.setParam("engert", db::Value(line.discount));
        s.execute();
    }
    return number;
}

// EBN 1 at two rates with a fractional quantity, EBN 2 its storno for a foreign buyer, EBN 3 a
// correction of EBN 1 for a buyer without tax number, EBN 150 late in the sequence; a receipt
// for a buyer without postcode in a settlement the postcode table lacks; a customer return for
// a buyer with a representative; EBK 5 in two versions, EBK 7 with the street in one text,
// EBK 9 and EBK 12.
void NavinfoTest::yearOfInvoices() {
    insert({"EBN",
            1,
            "2024.02.01",
            {{"NIA1", 2, 1000, "27", 270, 50},
             {"NIA2", 1.5, 200, "5", 10},
             {"NIA1", 1, 100, "27", 27}}});
    Invoice storno{"EBN", 2, "2024.02.02", {{"NIA1", 1, 500, "27", 135, 20}}};
    storno.storno = "S";
    storno.taxNumber = "ATU12345678";
    insert(storno);
    Invoice correcting{"EBN", 3, "2024.02.03", {{"NIA1", 1, 100, "27", 27}}};
    correcting.correcting = "H";
    correcting.base = numberOf("N", 1);
    correcting.taxNumber = "";
    correcting.payment = "7";
    insert(correcting);
    insert({"EBN", 150, "2024.11.30", {{"NIA1", 1, 100, "27", 27}}});
    Invoice receipt{"EBY", 1, "2024.03.01", {{"NIA2", 3, 300, "27", 81}}};
    receipt.postcode = "";
    receipt.settlement = "Kisfalu";
    receipt.taxNumber = "";
    insert(receipt);
    Invoice customerReturn{"VBN", 1, "2024.04.01", {{"NIA2", 2, 400, "27", 108}}};
    customerReturn.customer = "NI00002";
    insert(customerReturn);
    Invoice first{"EBK", 5, "2024.05.01", {{"NIA1", 1, 999, "27", 269.73}}};
    first.active = "N";
    insert(first);
    Invoice second{"EBK", 5, "2024.05.01", {{"NIA1", 1, 1000, "27", 270}}};
    second.version = 2;
    insert(second);
    Invoice streetText{"EBK", 7, "2024.05.07", {{"NIA1", 1, 10, "AM", 0}}};
    streetText.street = "";
    streetText.streetText = "Fő utca 3.";
    insert(streetText);
    insert({"EBK", 9, "2024.05.09", {{"NIA1", 1, 10, "27", 2.7}}});
    insert({"EBK", 12, "2024.06.12", {{"NIA1", 1, 10, "27", 2.7}}});
}

taxreporting::NavinfoRequest NavinfoTest::byDate(const std::string& from,
                                                 const std::string& to) const {
    taxreporting::NavinfoRequest r;
    r.ByDate = true;
    r.DateFrom = from;
    r.DateTo = to;
    return r;
}

taxreporting::NavinfoRequest NavinfoTest::bySerial(
    std::vector<taxreporting::NavinfoSerialRow> rows) const {
    taxreporting::NavinfoRequest r;
    r.BySerial = true;
    r.Serials = std::move(rows);
    return r;
}

void NavinfoTest::validates(const fs::path& written, bool expected) {
    const XsdResult result = validateAgainstXsd(written, auditExportSchema());
    ASSERT_TRUE(result.schemaLoaded) << result.errors;
    EXPECT_EQ(result.valid, expected) << result.errors;
}

pugi::xml_document NavinfoTest::writtenExport(core::Td& td, taxreporting::NavinfoRequest request,
                                              const fs::path& file,
                                              const std::vector<std::string>& messages) {
    pugi::xml_document doc;
    const taxreporting::NavinfoSearch search = taxreporting::keressClick(td, request);
    EXPECT_TRUE(search.Found) << (messages.empty() ? "" : messages.back());
    if (!search.Found) return doc;
    EXPECT_EQ(taxreporting::mentesgombClick(td, search, file.string()),
              taxreporting::NavinfoOutcome::Written)
        << (messages.empty() ? "" : messages.back());
    const XsdResult result = validateAgainstXsd(file, auditExportSchema());
    EXPECT_TRUE(result.schemaLoaded) << result.errors;
    EXPECT_TRUE(result.valid) << result.errors;
    EXPECT_TRUE(doc.load_file(file.c_str()));
    return doc;
}

pugi::xml_document NavinfoTest::exportOf(taxreporting::NavinfoRequest request) {
    pugi::xml_document doc = writtenExport(td, request, file, messages);
    if (!doc.first_child()) return doc;
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string content = bytes.str();
    EXPECT_EQ(content.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u);
    std::size_t bareLineFeeds = 0;
    for (std::size_t i = 0; i < content.size(); ++i)
        if (content[i] == '\n' && (i == 0 || content[i - 1] != '\r')) ++bareLineFeeds;
    EXPECT_EQ(bareLineFeeds, 0u);
    // One element a line: no line holds the end of one tag and the start of another.
    EXPECT_EQ(content.find("><"), std::string::npos);
    for (const pugi::xml_node& szamla : doc.child("szamlak").children("szamla"))
        EXPECT_EQ(figureDisagreements(szamla), "")
            << szamla.first_element_by_path("fejlec/szlasorszam").child_value();
    return doc;
}

std::string NavinfoTest::figureDisagreements(const pugi::xml_node& szamla) {
    std::ostringstream out;
    const auto num = [](const pugi::xml_node& node, const char* name) {
        return std::strtod(node.child_value(name), nullptr);
    };
    const auto same = [&](const std::string& what, double stated, double expected,
                          double tolerance) {
        if (std::fabs(stated - expected) > tolerance + 1e-9)
            out << what << ": " << stated << ", expected " << expected << "\n";
    };
    struct Sums {
        double net = 0, vat = 0, gross = 0;
    };
    std::map<std::string, Sums> lines;
    for (const pugi::xml_node& item : szamla.children("termek_szolgaltatas_tetelek")) {
        Sums& s = lines[item.child_value("adokulcs")];
        s.net += num(item, "nettoar");
        s.vat += num(item, "adoertek");
        s.gross += num(item, "bruttoar");
        same("item gross", num(item, "bruttoar"), num(item, "nettoar") + num(item, "adoertek"),
             0.005);
    }
    const pugi::xml_node totals = szamla.child("osszesites");
    Sums all;
    std::size_t rows = 0;
    for (const pugi::xml_node& row : totals.children("afarovat")) {
        ++rows;
        const Sums& s = lines[row.child_value("adokulcs")];
        const std::string rate = row.child_value("adokulcs");
        same("rate " + rate + " net", num(row, "nettoar"), s.net, 0.005);
        same("rate " + rate + " VAT", num(row, "adoertek"), s.vat, 0.005);
        same("rate " + rate + " gross", num(row, "bruttoar"), s.gross, 0.005);
        all.net += s.net;
        all.vat += s.vat;
        all.gross += s.gross;
    }
    same("rates", static_cast<double>(rows), static_cast<double>(lines.size()), 0);
    // The totals are the stored header's, to the whole forint it was printed with.
    const pugi::xml_node sum = totals.child("vegosszeg");
    same("total net", num(sum, "nettoarossz"), all.net, 0.5);
    same("total gross", num(sum, "bruttoarossz"), all.gross, 0.5);
    same("total VAT", num(sum, "afaertekossz"), all.vat, 1);
    return out.str();
}

std::vector<fs::path> NavinfoTest::filesInFolder() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir.path())) files.push_back(entry.path());
    return files;
}

pugi::xml_node NavinfoTest::invoiceOf(const pugi::xml_document& doc, const std::string& number) {
    for (const pugi::xml_node& szamla : doc.child("szamlak").children("szamla"))
        if (number == szamla.child("fejlec").child_value("szlasorszam")) return szamla;
    return {};
}

}  // namespace zerib::test
