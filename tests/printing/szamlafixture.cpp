/*
 * Writes invoices straight into the test database and points the invoice layout at them. An
 * invoice is inserted first and its header columns are then filled by an UPDATE, so the setters
 * for header and line origin work only on rows that already exist. All of them share the database
 * connection in td, and the layout takes just the document's key.
 */
#include "szamlafixture.h"

#include "core/dat.h"
#include "platform/db/statement.h"

namespace zerib::test {

namespace {

// Builds the SET list in the map's key order, each parameter named after its column: FIZMOD and
// KEREKNETTO give "FIZMOD = :FIZMOD, KEREKNETTO = :KEREKNETTO". Column names go into the SQL as
// they are, and an empty map leaves SET with nothing after it.
std::string assignments(const SzamlaFixture::Columns& columns) {
    std::string set;
    for (const auto& [column, value] : columns)
        set += (set.empty() ? "" : ", ") + column + " = :" + column;
    return set;
}

// Needs the same map as assignments, so that each placeholder gets its value.
void bind(db::Statement& s, const SzamlaFixture::Columns& columns) {
    for (const auto& [column, value] : columns) s.setParam(column, value);
}

}  // namespace

SzamlaFixture::SzamlaFixture() {
    td.LoginUserCode = "ADM";
}

void SzamlaFixture::invoice(const DocHeader& header, const std::vector<DocLine>& lines,
                            const Columns& columns) {
    insertDocument(td, header, lines);
    Columns all{{"VERSION", "5.6.0.0"},   {"SZAMLASZAM", header.number},
                {"UGYFELKOD", "V000001"}, {"UGYFELNEV", "Alfa Építő Kft."},
                {"FIZMOD", "2"},          {"SZAMLAKELT", header.date},
                {"AFAKELT", header.date}, {"DEVIZANEM", "HUF"},
                {"KEREKNETTO", 0}};
    // The caller's columns come last and overwrite the defaults: DEVIZANEM given as EUR replaces
    // HUF.
    for (const auto& [column, value] : columns) all[column] = value;
    setHeader(header.type, header.number, header.version, all);
}

void SzamlaFixture::setHeader(const std::string& type, const std::string& number, int version,
                              const Columns& columns) {
    db::Statement s(td.db1, "UPDATE FORGFEJ SET " + assignments(columns) +
                                " WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND VERZIO = "
                                ":verzio");
    bind(s, columns);
    s.setParam("tipus", type);
    s.setParam("bizonylat", number);
    s.setParam("verzio", version);
    s.execute();
}

void SzamlaFixture::setLineOrigin(const std::string& type, const std::string& number,
                                  int lineNumber, const std::string& originType,
                                  const std::string& originNumber) {
    // VERZIO is not in the condition, so the line changes in every stored version of the document.
    db::Statement s(td.db1,
                    "UPDATE FORGSOR SET EREDET_TIP = :et, EREDET_BIZ = :eb WHERE TIPUS = :tipus "
                    "AND BIZONYLAT = :bizonylat AND TETELSOR = :sor");
    s.setParam("et", originType);
    s.setParam("eb", originNumber);
    s.setParam("tipus", type);
    s.setParam("bizonylat", number);
    s.setParam("sor", lineNumber);
    s.execute();
}

void SzamlaFixture::setCompany(const Columns& columns) {
    // Without a WHERE, this changes every row of CEG.
    db::Statement s(td.db1, "UPDATE CEG SET " + assignments(columns));
    bind(s, columns);
    s.execute();
}

void SzamlaFixture::decimalPricesInvoice(const DocHeader& header, const Columns& columns) {
    // The line nets are 5252.8, 2.6 and 299.7, so none is a whole forint before rounding.
    invoice(header,
            {{.article = "A001", .quantity = 7, .netPrice = 750.4, .vatRate = 0.18},
             {.article = "A002", .quantity = 2, .netPrice = 1.3},
             {.article = "B001", .quantity = 3, .netPrice = 99.9, .vatRate = 0.05}},
            columns);
    for (const auto& [line, code] : {std::pair{10, "18"}, std::pair{30, "5"}}) {
        db::Statement s(td.db1,
                        "UPDATE FORGSOR SET AFAKULCS = :kulcs WHERE TIPUS = :tipus AND "
                        "BIZONYLAT = :bizonylat AND VERZIO = :verzio AND TETELSOR = :sor");
        s.setParam("kulcs", code);
        s.setParam("tipus", header.type);
        s.setParam("bizonylat", header.number);
        s.setParam("verzio", header.version);
        s.setParam("sor", line);
        s.execute();
    }
    // Stored under the document's own key and version, apart from its article lines.
    db::Statement item(td.db1,
                       "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, FTERTEK, FAKTOR, "
                       "AFAKULCS, AFASZORZO) VALUES (:tipus, :bizonylat, :verzio, 'KK', 101.4, 1, "
                       "'27', 0.27)");
    item.setParam("tipus", header.type);
    item.setParam("bizonylat", header.number);
    item.setParam("verzio", header.version);
    item.execute();
}

// Sets only type and number; a test that needs another version or mode sets it on the returned
// layout.
printing::Tqrszamla& SzamlaFixture::layout(const std::string& type, const std::string& number) {
    printing::Tqrszamla& l = registry.get<printing::Tqrszamla>();
    l.DocTypeCode = type;
    l.DocNumber = number;
    return l;
}

}  // namespace zerib::test
