#include "financefixture.h"

#include "core/altproc.h"
#include "platform/db/statement.h"

namespace zerib::test {

namespace {

// The session as login leaves it for a user of the central site in the working year 2026.
void logIn(core::Td& td, const std::string& user) {
    td.WorkingYear = "2026";
    td.SiteCode = "01";
    td.LoginUserName = user;
    td.LoginUserCode = user.substr(0, 3);
    td.DocNumberWidth = 7;
    core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
    core::Td::ReopenQuery(td.q_sz_thely);
    td.q_sz_thely.Locate("KOD", std::string("01"));
}

}  // namespace

FinanceFixture::FinanceFixture() {
    logIn(td, "ADMIN");
    finance::RegisterOpenBalance(P);
}

std::unique_ptr<core::Td> FinanceFixture::anotherWorkstation() {
    auto other = std::make_unique<core::Td>();
    other->db1.setSettings(database.settings());
    other->db1.connect();
    logIn(*other, "KOVACS");
    return other;
}

void FinanceFixture::addDocument(const FinDoc& d) {
    db::Statement s(td.db1,
                    "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, BIZKELT, "
                    "TELJKELT, FIZHATIDO, UGYFELKOD, UGYFELNEV, DEVIZANEM, BRUTTO, BRUTTOERT, "
                    "ARFOLYAM, ELOLEG, SCONTO, FIZMOD, SZAMLASZAM, ALAPBIZSZ, SZAMLAJEL) VALUES "
                    "(:tipus, :bizonylat, :verzio, :aktiv, :stornojel, '2026', :bizkelt, "
                    ":teljkelt, :fizhatido, :ugyfelkod, 'Alfa Építő Kft.', :devizanem, :brutto, "
                    ":bruttoert, :arfolyam, :eloleg, :sconto, :fizmod, :szamlaszam, :alapbizsz, "
                    "'E')");
    const std::pair<const char*, db::Value> values[] = {
        {"tipus", d.tipus},         {"bizonylat", d.bizonylat},   {"verzio", d.verzio},
        {"aktiv", d.aktiv},         {"stornojel", d.stornojel},   {"bizkelt", d.bizkelt},
        {"teljkelt", d.teljkelt},   {"fizhatido", d.fizhatido},   {"ugyfelkod", d.ugyfelkod},
        {"devizanem", d.devizanem}, {"brutto", d.brutto},         {"bruttoert", d.bruttoert},
        {"arfolyam", d.arfolyam},   {"eloleg", d.eloleg},         {"sconto", d.sconto},
        {"fizmod", d.fizmod},       {"szamlaszam", d.szamlaszam}, {"alapbizsz", d.alapbizsz}};
    for (const auto& [name, value] : values) s.setParam(name, value);
    s.execute();
}

void FinanceFixture::addItem(const FinItem& i) {
    db::Statement s(td.db1,
                    "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, "
                    "SZAMLASZAM, BANKKOD, PENZTARKOD, TELJKELT, BIZKELT, DEVIZANEM, ERTEK, PERTEK, "
                    "SCONTO, STORNOJEL, PZAR, ATAD, EV) VALUES (:ptipus, :pbizonylat, :ftipus, "
                    ":fbizonylat, :szemetke, :fbizonylat, :bankkod, :penztarkod, :teljkelt, "
                    ":teljkelt, :devizanem, :ertek, :pertek, :sconto, :stornojel, :pzar, 0, "
                    "'2026')");
    const std::pair<const char*, db::Value> values[] = {{"ptipus", i.ptipus},
                                                        {"pbizonylat", i.pbizonylat},
                                                        {"ftipus", i.ftipus},
                                                        {"fbizonylat", i.fbizonylat},
                                                        {"szemetke", i.szemetke},
                                                        {"bankkod", i.bankkod},
                                                        {"penztarkod", i.penztarkod},
                                                        {"teljkelt", i.teljkelt},
                                                        {"devizanem", i.devizanem},
                                                        {"ertek", i.ertek},
                                                        {"pertek", i.pertek.value_or(i.ertek)},
                                                        {"sconto", i.sconto},
                                                        {"stornojel", i.stornojel},
                                                        {"pzar", i.pzar}};
    for (const auto& [name, value] : values) s.setParam(name, value);
    s.execute();
}

void SetCashDesk(core::Td& td, const std::string& kod, const std::string& mikortol, double nyito,
                 const std::string& devizanem) {
    db::Statement s(
        td.db1,
        "UPDATE OR INSERT INTO SZ_PENZTAR (KOD, NEV, MIKORTOL, NYITO, DEVIZANEM, AKTIV) "
        "VALUES (:kod, 'Pénztár ' || :kod, :mikortol, :nyito, :devizanem, 'I') "
        "MATCHING (KOD)");
    s.setParam("kod", kod);
    s.setParam("mikortol", mikortol);
    s.setParam("nyito", nyito);
    s.setParam("devizanem", devizanem);
    s.execute();
}

void FinanceFixture::setCashDesk(const std::string& kod, const std::string& mikortol, double nyito,
                                 const std::string& devizanem) {
    SetCashDesk(td, kod, mikortol, nyito, devizanem);
}

void FinanceFixture::setBankAccount(const std::string& kod, const std::string& mikortol,
                                    double nyito) {
    db::Statement s(td.db1,
                    "UPDATE OR INSERT INTO SZ_BANKSZ (KOD, BANKNEV, MIKORTOL, NYITO, DEVIZANEM, "
                    "AKTIV) VALUES (:kod, 'Bank', :mikortol, :nyito, 'HUF', 'I') MATCHING (KOD)");
    s.setParam("kod", kod);
    s.setParam("mikortol", mikortol);
    s.setParam("nyito", nyito);
    s.execute();
}

void FinanceFixture::addCashItem(const std::string& ptipus, const std::string& number,
                                 const std::string& desk, double ertek, const std::string& date,
                                 std::optional<double> pertek, const std::string& currency,
                                 const std::string& stornojel) {
    FinItem i;
    i.ptipus = ptipus;
    i.pbizonylat = number;
    i.fbizonylat = "26E" + number.substr(3);
    i.ertek = ertek;
    i.pertek = pertek;
    i.teljkelt = date;
    i.penztarkod = desk;
    i.devizanem = currency;
    i.stornojel = stornojel;
    addItem(i);
}

std::string FinanceFixture::marks(const std::string& tipus, const std::string& bizonylat) {
    std::string result;
    for (const std::string& row :
         column("SELECT TRIM(COALESCE(SZAMLAJEL, '') || ' ' || COALESCE(PAROSKELT, '')) "
                "FROM FORGFEJ WHERE TIPUS = '" +
                tipus + "' AND BIZONYLAT = '" + bizonylat + "' ORDER BY VERZIO"))
        result += (result.empty() ? "" : "|") + row;
    return result;
}

}  // namespace zerib::test
