/*
 * Sets up the program's shared datasets and statements before any of them is opened. The
 * constructor stores every SQL text, declares the fields of the price template, attaches the event
 * handlers and, for the first instance, publishes the object through the global pointer d. Users
 * of the statements later fill in the parameters by name and run them, so a parameter renamed here
 * must be renamed with them. The inserts for document headers and lines are generated from column
 * lists, one full form and one shorter form for a new order version.
 */
#include "dat.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "core/queryuser.h"
#include "pricerows.h"

namespace zerib::core {

// Points to the first Td constructed, for as long as that object lives; null before and after.
Td* d = nullptr;

namespace {

// Every column of a document header, in the order of the table.
constexpr std::initializer_list<const char*> kHeaderColumns = {
    "TIPUS",      "BIZONYLAT",    "VERZIO",       "AKTIV",          "FOGLALT",    "STORNOJEL",
    "STORNOBIZ",  "HELYESBITO",   "ALAPBIZSZ",    "ALAPTIPUS",      "SORS",       "EV",
    "TELEPHELY",  "SORSZAM",      "VERSION",      "JUZER",          "NYOMTPELD",  "BIZKELT",
    "BIZTIME",    "TELJKELT",     "SZAMLAKELT",   "FIZHATIDO",      "AFAKELT",    "AFAHONAP",
    "PAROSKELT",  "SZALLITANI",   "RENDKELT",     "ELSZTOL",        "ELSZIG",     "KESZLIRANY",
    "RKESZLET",   "RAKTAR",       "SORRAKTAR",    "DEFAULT_AR",     "UGYFELKOD",  "UGYFELKOD2",
    "UGYFELKOD3", "UGYFELNEV",    "UGYFELNEV2",   "UGYFELIRSZ",     "UGYFELVARO", "UGYFELUTCA",
    "UGYFELKER",  "UGYFELKOZTER", "UGYFELKOZJEL", "UGYFELHSZ",      "UGYFELEP",   "UGYFELLH",
    "UGYFELEM",   "UGYFELAJTO",   "UGYFELADO",    "UGYFELADOALANY", "UGYFELTH",   "UGYNOK",
    "UGYNOKSZ",   "UGYNOKFIZ",    "DEVIZANEM",    "ARFOLYAM",       "NETTOERT",   "BRUTTOERT",
    "NETTOFT",    "BRUTTOFT",     "BRUTTO",       "ENGEDMENY",      "ENGEDSZAZ",  "ENGEDSZAZ2",
    "SCONTO",     "KEZKOLTSEG",   "KEREKINPUT",   "KEREKNETTO",     "AFAS",       "FIZMOD",
    "BANKSZAMLA", "PENZTAR",      "SZAMLAJEL",    "TILOSAP",        "NEMKELLHUF", "ELOLEG",
    "ELOLEGBESZ", "ELOLEGEK",     "ELOLEGMOD",    "ELOLEGSZLA",     "MOZGASKOD",  "SZAMLASZAM",
    "SZALLEVSZ",  "AJANLATSZ",    "RENDELESSZ",   "KOMISSIO",       "EREDET",     "GYUJTOSZAMLA",
    "MEGJELENES", "PROJECT",      "NTIPUS",       "BONUSZHO",       "ARMODOSIT",  "INDOK",
    "SZERZODES",  "SZALL_MOD",    "PARITAS",      "ATVEVO",         "PALETTA",    "COLLI",
    "BRUTTOSULY", "NETTOSULY",    "TERFOGAT",     "KOMMENT",        "VEGKOMMENT", "KTSGHELY",
    "TRANZKOD",   "ATAD",         "KULDID",       "TKULD"};

// The line columns a copy of a document carries (the storno's among them): every column a figure
// reads, the costs spread onto a receipt (PLUSKTG) and the cost a line moved at (NETTOAR2) with
// them. Only the marks of a transmission (TKULD, KULDID) stay empty.
constexpr std::initializer_list<const char*> kLineColumns = {
    "TIPUS",    "BIZONYLAT",  "VERZIO",     "TETELSOR",  "RAKTAR",  "ARUKOD",   "MENNYISEG",
    "INPUTAR",  "ENGEDMENY",  "ENGERT",     "NETTOAR",   "ATLAGAR", "NETTOAR2", "ENGEDMENY2",
    "AFAKULCS", "AFASZORZO",  "NETTO",      "AFA",       "BRUTTO",  "PLUSKTG",  "KTSGKOD",
    "KTSGHELY", "ARUNEV",     "AKTIV",      "ARUNEV2",   "EAN",     "PARUKOD",  "HELYESBITO",
    "ATAD",     "EREDET_TIP", "EREDET_BIZ", "EREDET_VER"};

// The header columns a new order version does not take over from the one it follows. Its
// amounts' decimals (KEREKINPUT, KEREKNETTO) it does take over: its lines are written at them.
constexpr std::initializer_list<const char*> kHeaderColumnsNotInOrderVersion = {
    "NTIPUS",    "PROJECT",      "UGYFELKOD3",   "ELSZTOL",   "ELSZIG",       "ELOLEGMOD",
    "VERSION",   "ELOLEGEK",     "ALAPTIPUS",    "BONUSZHO",  "ARMODOSIT",    "PENZTAR",
    "UGYFELKER", "UGYFELKOZTER", "UGYFELKOZJEL", "UGYFELHSZ", "UGYFELEP",     "UGYFELLH",
    "UGYFELEM",  "UGYFELAJTO",   "SORSZAM",      "GYUJTOSZAMLA", "MEGJELENES", "UGYFELADOALANY"};
// The line columns a new order version does not take over.
constexpr std::initializer_list<const char*> kLineColumnsNotInOrderVersion = {
    "EAN", "PARUKOD", "ATAD", "EREDET_TIP", "EREDET_BIZ", "EREDET_VER"};

// "INSERT INTO T (A, B)" / "VALUES (:A, :B)"; the columns in leftOut are not named.
std::vector<std::string> insertOfAllColumns(const char* table,
                                            std::initializer_list<const char*> columns,
                                            std::initializer_list<const char*> leftOut = {}) {
    // Both lists grow in the same loop, so names and parameters cannot get out of step. Columns A,
    // B, C with B left out give "INSERT INTO T (A, C)" and "VALUES (:A, :C)".
    std::string names, params;
    for (const char* c : columns) {
        // The comparison goes through string_view because comparing two char pointers would
        // compare addresses, not text.
        if (std::find_if(leftOut.begin(), leftOut.end(),
                         [c](const char* l) { return std::string_view(l) == c; }) != leftOut.end())
            continue;
        // The test is on the text built so far, not on the loop position, since the first column
        // may itself be left out.
        if (!names.empty()) {
            names += ", ";
            params += ", ";
        }
        names += c;
        params += std::string(":") + c;
    }
    return {std::string("INSERT INTO ") + table + " (" + names + ")", "VALUES (" + params + ")"};
}

}  // namespace

Td::Td() {
    NavigatorHints = {"Első tétel",  "Előző tétel", "Következő tétel", "Utolsó tétel",
                      "Új felvitel", "Törlés",      "Módosítás",       "OK",
                      "Mégsem",      "Frissítés"};
    setStatements();
    declarePriceTemplate();
    // The handlers run at each open, not here. They hold this, so they may not outlive the object.
    // Lines and closing rows share one handler, while the header has its own.
    q_forgfej.BeforeOpen = [this](db::Dataset& ds) { q_forgfejBeforeOpen(ds); };
    q_forgsor.BeforeOpen = [this](db::Dataset& ds) { sizeDocNumberField(ds); };
    q_forgveg.BeforeOpen = [this](db::Dataset& ds) { sizeDocNumberField(ds); };
    q_ceg.AfterOpen = [this](db::Dataset& ds) { q_cegAfterOpen(ds); };
    // Runs when the connection is made; the constructor itself works without one.
    db1.addAfterConnect([this](db::Connection&) { db1AfterConnect(); });
    // A second instance does not take over the pointer from the first.
    if (!d) d = this;
}

Td::~Td() {
    // Called in the destructor's body, while the members still exist; they are destroyed once the
    // body ends.
    ForgetTypedStatementConnection(*this);
    // Another instance going away must not clear the pointer to the one still in use.
    if (d == this) d = nullptr;
}

void Td::declarePriceTemplate() {
    // Declared, not described: the template carries rules and formats before any
    // connection exists.
    const std::pair<const char*, const char*> columns[] = {
        {"DEVBESZAR", "#,###,##0.###"}, {"ARFOLYAM", ""},           {"BESZLISTA", "##,###,###"},
        {"ENGEDMENY", "##.###"},        {"BESZAR", "##,###,###"},   {"EBESZORZO", ""},
        {"SZORZO", "#0.###"},           {"CCSZORZO", "##.###"},     {"ELADAR", "##,###,###"},
        {"ELADARB", "##,###,###"},      {"ELADAR2", "##,###,###"},  {"ELADAR3", "##,###,###"},
        {"ELADARK", "##,###,###"},      {"ELADARKB", "##,###,###"}, {"ARRES", "##0.###"}};
    // Each column is a float field. An empty format is passed on like the others, for ARFOLYAM and
    // EBESZORZO.
    for (const auto& [name, format] : columns)
        q_artorzs.AddField(name, db::FieldType::Float).SetDisplayFormat(format);
}

void Td::setStatements() {
    // The company has a row for each date from which its data changed. With rows from 2020.01.01,
    // 2023.01.01 and 2025.01.01, asking for 2024.06.30 gives the 2023 row first and the 2020 row
    // after it, so the row in force is the first one.
    q_ceg.SQL().Assign(
        {"SELECT *", "FROM CEG", "WHERE MIKORTOL <= :mikortol", "ORDER BY MIKORTOL DESC"});
    q_sz_thely.SQL().Assign({"Select * From SZ_THELY"});
    q_sz_raktar.SQL().Assign({"Select * From SZ_RAKTAR WHERE KOD = :kod"});
    // Dated rows as in q_ceg: the first row is the one in force at the given day.
    q_navonline.SQL().Assign(
        {"SELECT *", "FROM NAVONLINE", "WHERE DATUMTOL <= :datumtol", "ORDER BY DATUMTOL DESC"});

    q_sz_biztip.SQL().Assign({"Select * From SZ_BIZTIP Where KOD = :kod"});
    Q_biztip.SQL().Assign(
        {"select elojel,tartozik,rovidnev,ntipus,default_ar from sz_biztip where kod=:QPKOD"});
    // The connection blanks the second line where SZ_BIZTIP has no KEPFILE.
    q_szbiztip.SQL().Assign({"Select VEGSZOVEG", ",KEPFILE", "From SZ_BIZTIP", "Where KOD = :kod"});
    q_sz_Juzer.SQL().Assign({"Select * From Sz_Juzer Where kod = :Kod"});
    // The whole table without a parameter, because VatCodeAtDate moves from code to code with
    // Locate; a filter on one code would cut its chain.
    q_sz_ado.SQL().Assign({"Select * From SZ_ADO Order By KOD"});

    // Header, lines and closing rows of a document share the key of type, number and version. The
    // three datasets show one document only when opened with the same three values.
    q_forgfej.SQL().Assign(
        {"Select * From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = "
         ":bizonylat and VERZIO = :verzio"});
    q_forgsor.SQL().Assign(
        {"Select * From FORGSOR Where TIPUS = :tipus and BIZONYLAT = "
         ":bizonylat and VERZIO = :verzio"});
    q_forgveg.SQL().Assign(
        {"Select * From FORGVEG Where TIPUS = :tipus and BIZONYLAT = "
         ":bizonylat and VERZIO = :verzio"});
    q_forgfej1.SQL().Assign(
        {"Select FOGLALT,AKTIV,STORNOJEL from FORGFEJ Where TIPUS = :tipus "
         "and BIZONYLAT = :bizonylat and VERZIO = :verzio"});
    // Searches the other way round: the given number is looked for in STORNOBIZ, and the row found
    // is the document that refers to it.
    q_forgfejeredeti.SQL().Assign(
        {"Select SZAMLASZAM,BIZONYLAT From Forgfej Where TIPUS= :tipus And STORNOBIZ = "
         ":stornobiz"});
    // An aggregate without grouping returns one row even for a document without lines, and
    // MAXTETELSOR is then null. A reader must test for null, not for an empty result.
    q_forgsormaxtetelsor.SQL().Assign(
        {"SELECT MAX(TETELSOR) MAXTETELSOR FROM FORGSOR WHERE TIPUS = :tipus AND BIZONYLAT = "
         ":bizonylat AND VERZIO = :verzio"});
    // The version is not part of the condition, so lines of several versions can come back.
    q_forgsorpar.SQL().Assign(
        {"Select ATLAGAR From FORGSOR Where TIPUS= :tipus And BIZONYLAT = :bizonylat And "
         "ARUKOD = :arukod And RAKTAR = :raktar"});
    // The line number completes the key, which narrows the result to a single line of one version.
    q_forgsor1.SQL().Assign(
        {"Select * From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = "
         ":verzio and TETELSOR = :tetelsor"});
    // The lock holds the row for the posting's transaction: another workstation posting the
    // same article and warehouse waits, then reads the figures this one wrote.
    q_keszlet1.SQL().Assign(
        {"Select * From", "KESZLET", "Where Arukod = :arukod and raktar = :raktar", "With Lock"});
    // The new stock row starts from zeros, not nulls, because in SQL null plus 5 is null. The
    // values follow the order of the column list, so a column added to one needs its entry in the
    // other.
    qi_keszlet.SQL().Assign(
        {"Insert Into", "KESZLET",
         "(ARUKOD, RAKTAR, NYITOMENNY, NYITOERT, ZAROMENNY, ZAROERT, ITTVAN, ATLAGAR, ELABE, "
         "TULELAD, BESZMENNY, BESZERT, ELADMENNY, ELADERT, EGYEBMENNY, EGYEBERT, RAKTARON, "
         "FOGLALVA, SZ_RENDELT, V_RENDELT, IDEGEN, UTONLEVO)",
         "Values (:arukod, :raktar, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"});
    // Writes finished figures, not differences, so they must be worked out from the row read under
    // the lock of q_keszlet1. If two postings of 5 and 3 both started from a stock of 10, the
    // later write would leave 13 or 15 instead of 18. Columns not named here, the opening figures
    // among them, keep their values.
    qu_keszlet1.SQL().Assign(
        {"Update", "KESZLET",
         "Set ZAROMENNY = :zaromenny, ZAROERT = :zaroert, ATLAGAR = :atlagar, ELABE = :elabe, "
         "TULELAD = :tulelad, BESZMENNY = :beszmenny, BESZERT = :beszert, ELADMENNY = "
         ":eladmenny, ELADERT = :eladert, EGYEBMENNY = :egyebmenny, EGYEBERT = :egyebert",
         "Where RAKTAR = :raktar and ARUKOD = :arukod"});
    // The article's kind is reached through the article itself; an article without a matching kind
    // gives no row.
    q_sz_jelleg.SQL().Assign(
        {"Select SZ_JELLEG.* From ARU, SZ_JELLEG Where ARU.KOD = :arukod and SZ_JELLEG.KOD = "
         "ARU.JELLEG"});
    // Prices that start after the given day are left out. The order comes from
    // PriceRowsNewestFirst instead of being written here, and the space after "by" has to stay, as
    // its text is joined on directly.
    q_ar.SQL().Assign(
        {"Select MIKORTOL, BESZAR, DEVBESZAR, DEVIZANEM From AR Where ARUKOD = :qparukod And "
         "MIKORTOL <= :qpmikortol Order by " +
         PriceRowsNewestFirst()});
    // Changes two price columns of one line. All four key parts are needed: without TETELSOR every
    // line of the version would get the same prices.
    qu_forgsor1.SQL().Assign(
        {"Update FORGSOR Set ATLAGAR = :qpatlagar, NETTOAR = :qpnettoar Where TIPUS = :qptipus "
         "and BIZONYLAT = :qpbizonylat and VERZIO = :qpverzio and TETELSOR = :qptetelsor"});
    // No version in the condition, so every version of the document is marked.
    qu_forgfej.SQL().Assign(
        {"update forgfej set szamlajel='T' where tipus=:tipus and bizonylat=:bizonylat"});
    // The count is raised inside the statement, so no earlier read can go stale. The column must
    // hold a number, since a null plus 1 stays null. Here too every version is touched.
    qu_forgfejpld.SQL().Assign(
        {"Update Forgfej Set NYOMTPELD = NYOMTPELD+1 Where Tipus = :tipus "
         "and bizonylat = :bizonylat"});

    // The parameters carry the column names, so a caller can fill them from a row by name. A
    // column added to kHeaderColumns also enters the order version's insert below unless it is
    // listed as left out there.
    qi_forgfej.SQL().Assign(insertOfAllColumns("FORGFEJ", kHeaderColumns));
    qi_forgsor.SQL().Assign(insertOfAllColumns("FORGSOR", kLineColumns));
    qi_forgveg.SQL().Assign(
        {"insert into FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK, SZAZALEK, FAKTOR, "
         "ELOJEL, DEVIZANEM, ARFOLYAM, AFAKULCS, AFASZORZO)",
         "VALUES (:tipus, :bizonylat, :verzio, :kod, :ertek, :ftertek, :szazalek, :faktor, "
         ":elojel, :devizanem, :arfolyam, :afakulcs, :afaszorzo)"});
    qi_forgfejduma.SQL().Assign({"insert into FORGFEJDUMA (TIPUS, BIZONYLAT, VERZIO, AKTIV, DUMA)",
                                 "values (:tipus, :bizonylat, :verzio, :aktiv, :duma)"});
    q_stornocikk.SQL().Assign(
        {"Select TETELSOR, ARUKOD, RAKTAR From FORGSOR Where TIPUS = :tipus and BIZONYLAT = "
         ":bizonylat and VERZIO = :verzio Order By TETELSOR"});
    // Sorted by article first, so the lines of one article stand next to each other and can be
    // added up in one pass.
    q_osszeredeti.SQL().Assign({"Select * From FORGSOR Where TIPUS = :tipus",
                                "and BIZONYLAT = :bizonylat and VERZIO = :verzio",
                                "Order By ARUKOD, BIZONYLAT, TETELSOR"});
    // Lines of 2 and 3 for the same article and warehouse give 5. Because of the grouping, no
    // matching line means no row at all, unlike q_forgsormaxtetelsor, which then returns a null.
    q_sforgsor.SQL().Assign(
        {"Select Sum(MENNYISEG) OSSZMENNY From FORGSOR Where TIPUS = :tipus And BIZONYLAT = "
         ":bizonylat And VERZIO = :verzio And ARUKOD = :arukod And RAKTAR = :raktar Group by "
         "ARUKOD, RAKTAR"});
    // The columns left out are not named in the insert, so the new version gets the table's
    // default or null in them, not the old version's value.
    qi_forgfejm.SQL().Assign(
        insertOfAllColumns("FORGFEJ", kHeaderColumns, kHeaderColumnsNotInOrderVersion));
    qi_forgsorm.SQL().Assign(
        insertOfAllColumns("FORGSOR", kLineColumns, kLineColumnsNotInOrderVersion));

    // A document can have several finance rows, and they come in no fixed order.
    q_penzugy.SQL().Assign(
        {"Select ptipus, pbizonylat, penztarkod From Penzugy Where Ftipus = "
         ":ftipus and Fbizonylat= :fbizonylat"});
    // The same condition and order as kPartnerArticle in the customer look-ups; a change to the
    // rule for the valid partner row belongs in both.
    q_aruikod.SQL().Assign(
        {"Select * From ARUIKOD Where ARUKOD = :arukod and UGYFEL = :ugyfel "
         "and MIKORTOL <= :mikortol Order By MIKORTOL desc"});
    // One parameter stands in both tests, so a single value is matched against both codes. If it
    // is the KOD of one article and the SZKOD of another, both rows come back.
    q_aru.SQL().Assign({"SELECT KOD, SZKOD FROM ARU WHERE KOD = :kkod or SZKOD = :kkod"});
    qi_aru.SQL().Assign(
        {"INSERT INTO ARU (KOD, NEV, NEV2, NAME, M_EGYSEG, JELLEG, AKTIV, "
         "CSOPORT1, KSHNEV, KSHKOD, AFAKULCS)",
         "VALUES (:kod, :nev, :nev2, :name, :m_egyseg, :jelleg, :aktiv, "
         ":csoport1, :kshnev, :kshkod, :afakulcs)"});
    q_pvezerlo.SQL().Assign({"Select * From PVezerlo Where Panel = :qppanel"});

    // Describes one column from Firebird's system tables, which hold unquoted names in upper case,
    // so tname and fname must be given that way. FIELD_STORE is in bytes and FIELD_LENGTH in
    // characters: a VARCHAR(10) in UTF8 has 40 and 10. The last condition is needed because
    // RDB$TYPES lists the numbers of many system fields, and the same number would otherwise match
    // several names.
    q_IBfielddef.SQL().Assign(
        {"SELECT RDB$RELATION_FIELDS.RDB$FIELD_NAME FIELD_NAME, "
         "RDB$RELATION_FIELDS.RDB$FIELD_POSITION FIELD_POS, "
         "RDB$RELATION_FIELDS.RDB$FIELD_SOURCE FIELD_SOURCE, "
         "RDB$RELATION_FIELDS.RDB$NULL_FLAG NULL_FLAG, RDB$TYPES.RDB$TYPE_NAME FIELD_TYPE, "
         "RDB$FIELDS.RDB$FIELD_LENGTH FIELD_STORE, RDB$FIELDS.RDB$CHARACTER_LENGTH FIELD_LENGTH, "
         "RDB$FIELDS.RDB$DEFAULT_SOURCE FIELD_DEFAULT_SOURCE, RDB$FIELDS.RDB$COLLATION_ID "
         "COLLATION, RDB$FIELDS.RDB$CHARACTER_SET_ID CHARACTER_SET FROM RDB$RELATION_FIELDS,"
         "RDB$FIELDS,RDB$TYPES WHERE RDB$RELATION_FIELDS.RDB$RELATION_NAME = :tname AND "
         "RDB$RELATION_FIELDS.RDB$FIELD_NAME = :fname AND RDB$RELATION_FIELDS.RDB$FIELD_SOURCE "
         "= RDB$FIELDS.RDB$FIELD_NAME AND RDB$FIELDS.RDB$FIELD_TYPE = RDB$TYPES.RDB$TYPE AND "
         "RDB$TYPES.RDB$FIELD_NAME= 'RDB$FIELD_TYPE'"});
    // The same facts for a domain, found by its own name without a table.
    q_IBDomain.SQL().Assign({"Select RDB$FIELDS.RDB$FIELD_NAME FIELD_NAME,",
                             "RDB$FIELDS.RDB$DEFAULT_SOURCE DEFAULT_SOURCE,",
                             "RDB$FIELDS.RDB$FIELD_LENGTH FIELD_STORE,",
                             "RDB$FIELDS.RDB$CHARACTER_LENGTH FIELD_LENGTH,",
                             "RDB$FIELDS.RDB$NULL_FLAG NULL_FLAG,",
                             "RDB$TYPES.RDB$TYPE_NAME FIELD_TYPE", "From RDB$FIELDS, RDB$TYPES",
                             "where RDB$FIELDS.RDB$FIELD_NAME = :domain_name",
                             "AND RDB$FIELDS.RDB$FIELD_TYPE = RDB$TYPES.RDB$TYPE",
                             "And RDB$TYPES.RDB$FIELD_NAME='RDB$FIELD_TYPE'"});
    // The kind of constraint is a parameter, so the query serves primary and unique keys alike.
    // Sorting by segment position gives the columns of a compound key in the key's own order.
    q_IBtablekeys.SQL().Assign(
        {"SELECT RDB$INDEX_SEGMENTS.RDB$FIELD_NAME FIELD_NAME, "
         "RDB$INDEX_SEGMENTS.RDB$FIELD_POSITION FIELD_POS",
         "FROM RDB$RELATION_CONSTRAINTS, RDB$INDEX_SEGMENTS",
         "WHERE RDB$RELATION_CONSTRAINTS.RDB$INDEX_NAME = RDB$INDEX_SEGMENTS.RDB$INDEX_NAME",
         "AND RDB$RELATION_CONSTRAINTS.RDB$CONSTRAINT_TYPE = :pkeytype",
         "AND RDB$RELATION_CONSTRAINTS.RDB$RELATION_NAME = :ptable",
         "ORDER BY RDB$RELATION_CONSTRAINTS.RDB$RELATION_NAME, "
         "RDB$RELATION_CONSTRAINTS.RDB$CONSTRAINT_NAME, RDB$INDEX_SEGMENTS.RDB$FIELD_POSITION"});
    // A column built on a named domain is listed even without a flag of its own, because NOT NULL
    // may be set on the domain. Domains that Firebird creates itself begin with RDB$ and are left
    // out by the LIKE test.
    q_ibnotnull.SQL().Assign(
        {"SELECT RDB$FIELD_NAME, RDB$FIELD_SOURCE, RDB$NULL_FLAG FROM RDB$RELATION_FIELDS where "
         "(RDB$RELATION_NAME = :tabla) AND (RDB$NULL_FLAG = 1 OR NOT RDB$FIELD_SOURCE LIKE "
         "'RDB$%')"});
    // Gives only column names, in alphabetical order and without their constraint; a column that
    // belongs to two foreign keys appears twice.
    Q_IBFKeys.SQL().Assign(
        {"Select RDB$INDEX_SEGMENTS.RDB$FIELD_NAME FIELDNAME From RDB$RELATION_CONSTRAINTS, "
         "RDB$INDEX_SEGMENTS Where RDB$RELATION_CONSTRAINTS.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' "
         "and RDB$RELATION_CONSTRAINTS.RDB$INDEX_NAME = RDB$INDEX_SEGMENTS.RDB$INDEX_NAME AND "
         "RDB$RELATION_CONSTRAINTS.RDB$RELATION_NAME = :tabla order by 1"});
}

}  // namespace zerib::core
