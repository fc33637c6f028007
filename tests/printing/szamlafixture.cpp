#include "szamlafixture.h"

#include "core/dat.h"
#include "platform/db/statement.h"

namespace zerib::test {

namespace {

std::string assignments(const SzamlaFixture::Columns& columns) {
    std::string set;
    for (const auto& [column, value] : columns)
        set += (set.empty() ? "" : ", ") + column + " = :" + column;
    return set;
}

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
    db::Statement s(td.db1, "UPDATE CEG SET " + assignments(columns));
    bind(s, columns);
    s.execute();
}

printing::Tqrszamla& SzamlaFixture::layout(const std::string& type, const std::string& number) {
    printing::Tqrszamla& l = registry.get<printing::Tqrszamla>();
    l.DocTypeCode = type;
    l.DocNumber = number;
    return l;
}

}  // namespace zerib::test
