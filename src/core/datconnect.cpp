// The main connection and what it learns at every connect: the own company, the own site and
// the optional tables, columns and domains of the schema, so that databases of different ages
// run with one program.

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "altproc.h"
#include "dat.h"
#include "financeservices.h"
#include "inifile.h"
#include "passwordhash.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "tableaccess.h"

namespace zerib::core {

namespace {

bool hasColumn(Td& td, std::string_view table, std::string_view column) {
    int length = 0;
    bool notNull = false;
    std::string type;
    return td.ColumnInfo(table, column, length, notNull, type);
}

// The declared character length of a column; 0 when it does not exist.
int columnLength(Td& td, std::string_view table, std::string_view column) {
    int length = 0;
    bool notNull = false;
    std::string type;
    td.ColumnInfo(table, column, length, notNull, type);
    return length;
}

bool domainExists(Td& td, std::string_view domain) {
    Td::OpenQueryParams(td.q_IBDomain, {"domain_name"}, false, {domain});
    return td.q_IBDomain.RecordCount() == 1;
}

// The own-company row in force: the one with the greatest MIKORTOL not after today; a CEG
// without MIKORTOL has one row that counts, the first one returned. The filter lines are put
// back on every connect, since another database may have the column again.
void openOwnCompany(Td& td) {
    db::SqlLines& sql = td.q_ceg.SQL();
    if (hasColumn(td, "CEG", "MIKORTOL")) {
        sql.BeginUpdate();
        sql.SetStrings(2, "WHERE MIKORTOL <= :mikortol");
        sql.SetStrings(3, "ORDER BY MIKORTOL DESC");
        sql.EndUpdate();
        Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {TodayText()});
    } else {
        sql.BeginUpdate();
        sql.SetStrings(2, "");
        sql.SetStrings(3, "");
        sql.EndUpdate();
        Td::ReopenQuery(td.q_ceg);
    }
}

// The configured site, else the own company's, else the site of the own company's warehouse;
// without any of them the first site of SZ_THELY. Settled anew at every connect: another
// database has another company.
void settleSite(Td& td) {
    Td::ReopenQuery(td.q_sz_thely);
    std::string site = td.ConfiguredSiteCode;
    if (site.empty()) site = text::trim(td.CegValue("TELEPHELY"));
    if (site.empty()) {
        const std::string warehouse = td.CegValue("RAKTAR");
        if (!warehouse.empty()) {
            Td::OpenQueryParams(td.q_sz_raktar, {"kod"}, false, {warehouse});
            if (!td.q_sz_raktar.IsEmpty())
                site = td.q_sz_raktar.FieldByName("TELEPHELY").AsString();
        }
    }
    if (!site.empty()) {
        td.SiteCode = site;
        td.q_sz_thely.Locate("KOD", site);
    } else {
        td.SiteCode = td.q_sz_thely.IsEmpty() ? "" : td.q_sz_thely.FieldByName("KOD").AsString();
    }
}

void settleDocNumberWidth(Td& td) {
    const int width = columnLength(td, "FORGFEJ", "BIZONYLAT");
    // Without the document header nothing works; the connect fails as on a missing CEG.
    if (width == 0) throw db::DatabaseError("Az adatbázisban nincs FORGFEJ.BIZONYLAT mező.");
    td.DocNumberWidth = width;
    td.DocNumberSqlType = "Varchar (" + std::to_string(width) + ")";
}

// A database from before the password hashes keeps JELSZO too short for one: the column is
// widened here, as the other probes add what a form needs. Where that is refused, the
// passwords stay clear text in that database rather than fail every login on a cut value.
void fitPasswordColumn(Td& td) {
    td.LoginNameWidth = columnLength(td, "SZ_JUZER", "NEV");
    const int width = columnLength(td, "SZ_JUZER", "JELSZO");
    td.PasswordHashFits = width == 0 || width >= kStoredPasswordWidth;
    if (td.PasswordHashFits) return;
    try {
        td.db1.executeImmediate("ALTER TABLE SZ_JUZER ALTER JELSZO TYPE VARCHAR(" +
                                std::to_string(kStoredPasswordWidth) + ")");
        td.PasswordHashFits = true;
    } catch (const db::DatabaseError&) {
    }
}

// The receiving side of a one-for-one pair of stock movements (a transfer or consignment
// placement arriving) is told by its own PARCSINAL "S": its goods then arrive at the cost the
// sending side moved them at. Databases made before the built-in receiving types carried the
// mark book them at their line price (0 on a transfer); the mark is set here once. Where that
// is refused the database keeps its rows.
void markPairReceivingTypes(Td& td) {
    try {
        td.db1.executeImmediate(
            "UPDATE SZ_BIZTIP R SET R.PARCSINAL = 'S' WHERE COALESCE(TRIM(R.PARCSINAL), '') = '' "
            "AND "
            "R.EGYEB = 'I' AND R.KKESZLET = 1 AND R.TARTOZIK = 'N' AND EXISTS (SELECT 1 FROM "
            "SZ_BIZTIP S WHERE S.KOD = R.KODPARJA AND S.KODPARJA = R.KOD AND "
            "S.PARCSINAL = 'S' AND S.KKESZLET = -1)");
    } catch (const db::DatabaseError&) {
    }
}

// The balance document an offsetting leaves (KE+ owed by the partner, KE- owed to him) belongs
// to the partner's account: the statement, the letters, the credit limits and the desk, the
// bank and a later offsetting read it by its type's customer-side and settling marks. Databases
// made before the built-in rows carried them get them here once; a row that an administrator
// gave a side of his own keeps what he set. Where that is refused the database keeps its rows.
void markOffsetBalanceTypes(Td& td) {
    try {
        td.db1.executeImmediate(
            "UPDATE SZ_BIZTIP SET VEVOI = 'I', PVALASZT = 'I', BVALASZT = 'I', KVALASZT = 'I' "
            "WHERE KOD IN ('KE+', 'KE-') AND COALESCE(VEVOI, 'N') <> 'I' AND "
            "COALESCE(SZALLITOI, 'N') <> 'I'");
    } catch (const db::DatabaseError&) {
    }
}

// A customer return numbers from its invoice's counter. Databases made when the built-in
// returns of every sequence carried the letter "V" give two sequences' returns the same
// numbers (a forint and a euro return both 26KV004), and issued invoice numbers must be
// unique. Such a return type takes the letter of its pair invoice type, which numbers from the
// same counter, so that no number repeats; only while the built-in returns of two sequences
// still share "V", and a letter an administrator chose stays. Where that is refused the
// database keeps its rows. Numbers already given stay as they are; and the letters change only
// in a year whose documents hold no customer return yet, so that a year's returns keep one
// letter and the counters' gap check reads them all.
#define ZERIB_BUILTIN_CUSTOMER_RETURNS \
    "('VBN', 'VBV', 'VBK', 'VBY', 'VBT', 'VBD', 'VEK', 'VUK', 'VBS', 'VBB', 'VBE', 'VEE', 'VUE')"
constexpr const char* kReturnLetterSharedBySequences =
    "SELECT COUNT(DISTINCT SORSZAM) FROM SZ_BIZTIP WHERE BETU = 'V' AND VEVOI = 'I' AND KOD "
    "IN " ZERIB_BUILTIN_CUSTOMER_RETURNS;
constexpr const char* kReturnsInTheNewestYear =
    "SELECT COUNT(*) FROM FORGFEJ WHERE TIPUS IN " ZERIB_BUILTIN_CUSTOMER_RETURNS
    " AND EV = (SELECT MAX(EV) FROM FORGFEJ) AND BIZONYLAT NOT STARTING WITH 'TR'";
constexpr const char* kLetterReturnsByTheirInvoices =
    "UPDATE SZ_BIZTIP R SET R.BETU = (SELECT P.BETU FROM SZ_BIZTIP P WHERE P.KOD = R.KODPARJA) "
    "WHERE R.KOD IN " ZERIB_BUILTIN_CUSTOMER_RETURNS
    " AND R.BETU = 'V' AND EXISTS (SELECT 1 FROM SZ_BIZTIP P WHERE P.KOD = "
    "R.KODPARJA AND P.SORSZAM = R.SORSZAM AND COALESCE(TRIM(P.BETU), '') NOT IN ('', 'V'))";
#undef ZERIB_BUILTIN_CUSTOMER_RETURNS

void letterReturnsByTheirInvoices(Td& td) {
    try {
        {
            db::Statement shared(td.db1, kReturnLetterSharedBySequences);
            shared.open();
            if (!shared.fetch() || shared.value(0).asInteger() < 2) return;
        }
        {
            db::Statement returns(td.db1, kReturnsInTheNewestYear);
            returns.open();
            if (!returns.fetch() || returns.value(0).asInteger() > 0) return;
        }
        td.db1.executeImmediate(kLetterReturnsByTheirInvoices);
    } catch (const db::DatabaseError&) {
    }
}

// Headers written before the header trigger filled RKESZLET carry none, and every reader that
// signs a line by its header's RKESZLET counted them as nothing. Such a database gets the
// trigger's body of the schema scripts once, and its headers their type's direction; the
// headers are filled before and after the change, so that one written by another workstation
// meanwhile is not missed. Where the change is refused (no right to it, the table busy) a
// later connect tries again.
constexpr const char* kHeaderTriggerLacksDirection =
    "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'KESZLETIRANY' AND NOT "
    "RDB$TRIGGER_SOURCE CONTAINING 'NEW.RKESZLET'";
constexpr const char* kFillHeaderDirection =
    "UPDATE FORGFEJ F SET F.RKESZLET = (SELECT T.RKESZLET FROM SZ_BIZTIP T WHERE T.KOD = "
    "F.TIPUS) WHERE F.RKESZLET IS NULL";
constexpr const char* kHeaderTriggerBody =
    "ALTER TRIGGER KESZLETIRANY AS\n"
    "  DECLARE TIPUSIRANY SMALLINT;\n"
    "BEGIN\n"
    "  IF (NEW.KESZLIRANY IS NULL OR NEW.RKESZLET IS NULL) THEN\n"
    "  BEGIN\n"
    "    SELECT RKESZLET FROM SZ_BIZTIP WHERE KOD = NEW.TIPUS INTO :TIPUSIRANY;\n"
    "    NEW.KESZLIRANY = COALESCE(NEW.KESZLIRANY, TIPUSIRANY);\n"
    "    NEW.RKESZLET = COALESCE(NEW.RKESZLET, TIPUSIRANY);\n"
    "  END\n"
    "END";

// Runs the statements of a one-time change when the check's first value is not 0. A refused
// change (no right to it, the object in use) is left for a later connect to try again.
void changeOnceWhen(Td& td, const char* check, std::initializer_list<const char*> statements) {
    try {
        {
            db::Statement needed(td.db1, check);
            needed.open();
            if (!needed.fetch() || needed.value(0).asInteger() == 0) return;
        }
        for (const char* statement : statements) td.db1.executeImmediate(statement);
    } catch (const db::DatabaseError&) {
    }
}

void fillHeaderStockDirection(Td& td) {
    changeOnceWhen(td, kHeaderTriggerLacksDirection,
                   {kFillHeaderDirection, kHeaderTriggerBody, kFillHeaderDirection});
}

// The header totals written again from the lines (order remainders, activated transfer
// requests: later versions of orders, reservations and requests) once put the forint gross
// into BRUTTO of a currency document, where every other writer puts the gross payable in the
// document's currency. Such a version still carries the forint gross (BRUTTOFT) in BRUTTO
// beside its own currency gross in BRUTTOERT, and gets that. A row that another routine wrote
// shows no such sign and keeps its value; where the change is refused a later connect tries
// again.
constexpr const char* kCurrencyGrossOfRetotalledVersions =
    "UPDATE FORGFEJ SET BRUTTO = BRUTTOERT WHERE TIPUS IN ('EBR', 'EBF', 'BBR', 'BIR', 'MRI') "
    "AND VERZIO > 1 AND COALESCE(TRIM(DEVIZANEM), '') NOT IN ('', 'HUF', 'FT') AND "
    "BRUTTO = BRUTTOFT AND BRUTTO <> BRUTTOERT";

void settleCurrencyGross(Td& td) {
    try {
        td.db1.executeImmediate(kCurrencyGrossOfRetotalledVersions);
    } catch (const db::DatabaseError&) {
    }
}

// The balance documents offsettings left were once stored without a rate and without a forint
// gross, so that every reader summing forints read nothing for what a partner owed in a
// currency. Such a document gets the rate of the side it was left of and its gross at it, in
// the order they were made (a balance offset in a later offsetting values that one's balance);
// one that got a rate keeps it. Where that is refused a later connect tries again.
constexpr const char* kUnvaluedOffsetBalances =
    "SELECT TIPUS, BIZONYLAT, SZAMLASZAM, DEVIZANEM, BRUTTOERT FROM FORGFEJ WHERE TIPUS IN "
    "('KE+', 'KE-') "
    "AND COALESCE(ARFOLYAM, 0) = 0 ORDER BY EV, BIZKELT, BIZTIME, BIZONYLAT";
constexpr const char* kValueOffsetBalance =
    "UPDATE FORGFEJ SET ARFOLYAM = :arfolyam, BRUTTOFT = :bruttoft WHERE TIPUS = :tipus AND "
    "BIZONYLAT = :bizonylat AND COALESCE(ARFOLYAM, 0) = 0";

void valueOffsetBalances(Td& td) {
    try {
        struct Balance {
            std::string tipus, bizonylat, number, currency;
            double gross = 0;
        };
        std::vector<Balance> balances;
        {
            db::Statement s(td.db1, kUnvaluedOffsetBalances);
            s.open();
            while (s.fetch())
                balances.push_back({text::trim(s.value(0).asString()), s.value(1).asString(),
                                    text::trim(s.value(2).asString()),
                                    s.value(3).isNull() ? std::string() : s.value(3).asString(),
                                    s.value(4).isNull() ? 0.0 : s.value(4).asDouble()});
        }
        for (const Balance& b : balances) {
            db::Transaction tx(td.db1);
            const double rate =
                OffsetBalanceRate(td, b.number, b.tipus == "KE+" ? "KO+" : "KO-", b.currency);
            if (rate <= 0) continue;
            db::Statement u(td.db1, kValueOffsetBalance);
            u.setParam("arfolyam", rate);
            u.setParam("bruttoft", static_cast<double>(RoundHalfAway(std::fabs(b.gross) * rate)));
            u.setParam("tipus", b.tipus);
            u.setParam("bizonylat", b.bizonylat);
            u.execute();
            tx.commit();
        }
    } catch (const db::DatabaseError&) {
    }
}

// A forint document's BRUTTOERT is its value, the gross of its lines and items in whole forints
// (BRUTTOFT), and BRUTTO what is paid. The entry store once wrote the payable into both, and the
// series drafts the payable into BRUTTOERT and the gross into BRUTTO, so that a cash document
// rounded to the coin stated a value 1 or 2 forints off its lines on every reader of the value.
// Such a header gets its value back (and a draft its payable into BRUTTO); only a cash
// document's, whose two differ by the coin's rounding alone, so that a row another routine
// wrote keeps what it holds. A patched row no longer matches: the patch runs at every connect.
constexpr const char* kForintCashDocument =
    "UPPER(COALESCE(TRIM(DEVIZANEM), '')) IN ('', 'HUF') AND BRUTTOERT <> BRUTTOFT AND "
    "ABS(BRUTTOERT - BRUTTOFT) <= 2 AND FIZMOD IN (SELECT KOD FROM SZ_FIZMOD WHERE KP = 'I')";
void settleForintValue(Td& td) {
    try {
        td.db1.executeImmediate(std::string("UPDATE FORGFEJ SET BRUTTO = BRUTTOERT, BRUTTOERT = "
                                            "BRUTTOFT WHERE TIPUS = 'EB0' AND BRUTTO = BRUTTOFT "
                                            "AND ") +
                                kForintCashDocument);
        td.db1.executeImmediate(
            std::string("UPDATE FORGFEJ SET BRUTTOERT = BRUTTOFT WHERE BRUTTOERT = BRUTTO AND ") +
            kForintCashDocument);
    } catch (const db::DatabaseError&) {
    }
}

void probeSchema(Td& td) {
    const std::string company = td.CegValue("KOD");
    td.HasGroupDefaultWarehouse = hasColumn(td, "SZ_ACSOP1", "DEFRAKTAR");
    td.HasConsignmentWarehouses = hasColumn(td, "SZ_RAKTAR", "BIZOMANYOSI");
    td.HasPriceFormCurrency = hasColumn(td, "SZ_ARFORMA", "DEVIZANEM");
    td.HasLastPurchasePrice = hasColumn(td, "ARU", "UTBESZAR");
    td.TranszStr1Width = columnLength(td, "TRANSZ", "STR1");
    td.TranszUtfWidth = columnLength(td, "TRANSZ", "STRUTF");
    td.CashTextWidth = columnLength(td, "PENZUGY", "SZOVEG");
    td.HasSerialNumbers = td.TableExists("GYARISZAM");
    td.HasLineComments = td.TableExists("FORGSORDUMA");
    td.HasEkaer = td.CegValue("VANEKAER") == "I";
    td.HasEnvProductFee = td.CegValue("VANKVTDIJ") == "I";

    Td::OpenQueryParams(td.q_sz_biztip, {"kod"}, false, {"EDI"});
    td.HasEdi = td.q_sz_biztip.RecordCount() == 1;
    td.q_sz_biztip.Close();

    td.HasConsumption = hasColumn(td, "KESZLET", "FOGYAS") && hasColumn(td, "SZ_BIZTIP", "FOGYAS");
    td.HasMinStock = hasColumn(td, "KESZLET", "MINKESZLET");
    td.FirmPriceMultiplier = hasColumn(td, "AR", "SZORZO") && company == "DROVIK";
    td.FirmArticleCode2 = hasColumn(td, "ARUIKOD", "MGBKOD") && company == "DROVIK";
    td.TransfersInactive = td.CegValue("RKOZIINAKTIV") == "I";
    td.HasBonusTable = td.TableExists("BONUSZ");
    td.HasOpeningAvgPrice = hasColumn(td, "KESZLET", "NYATLAGAR");
    td.HasArticleCostCode = hasColumn(td, "ARU", "KTSGKOD");

    // The online-reporting settings in force stay open for the forms that read them.
    td.q_navonline.Close();
    td.NavOnlineOn = false;
    if (td.TableExists("NAVONLINE")) {
        Td::OpenQueryParams(td.q_navonline, {"datumtol"}, false, {TodayText()});
        td.NavOnlineOn = !td.q_navonline.IsEmpty();
    }

    if (domainExists(td, "T_CSOPORT1"))
        td.ArticleGroupType = "T_CSOPORT1";
    else if (domainExists(td, "T_ARUCSOP"))
        td.ArticleGroupType = "T_ARUCSOP";
    else
        td.ArticleGroupType = "VARCHAR(3)";

    td.PrintCopies = !td.q_ceg.FindField("MASOLATOS") || td.CegValue("MASOLATOS") == "I";
    td.HasCustomerEmails = td.TableExists("UGYFELEMIL");
    td.HasDocTypePicture = hasColumn(td, "SZ_BIZTIP", "KEPFILE");
}

}  // namespace

void Td::ReadDatabaseLogin() {
    const DatGlobals defaults;
    const char* user = std::getenv("ZERIB_DB_USER");
    DatabaseUser = user && *user ? user : !DbUserName.empty() ? DbUserName : defaults.DatabaseUser;
    const char* password = std::getenv("ZERIB_DB_PASSWORD");
    DatabasePassword = password              ? password
                       : !DbPassword.empty() ? DbPassword
                                             : defaults.DatabasePassword;
}

void Td::PrepareConnections() {
    if (DatabasePath.empty() && DbAlias.empty())
        throw IniFileError(
            "A ZERIB.INI nem adja meg az adatbázist: hiányzik a DBSERVER (vagy a DBALIAS) "
            "beállítás.");
    ReadDatabaseLogin();
    db1.disconnect();
    db::ConnectionSettings settings;
    settings.database = DatabasePath.empty() ? DbAlias : DatabasePath;
    settings.user = DatabaseUser;
    settings.password = DatabasePassword;
    db1.setSettings(settings);
    if (!RemoteDbPath.empty()) {
        tavoli.disconnect();
        settings.database = RemoteDbPath;
        tavoli.setSettings(settings);
    }
}

constexpr const char* kStockCountersUnrounded =
    "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'KESZLET_MOZGAS' AND NOT "
    "RDB$PROCEDURE_SOURCE CONTAINING 'ROUND('";
constexpr const char* kStockCountersBody =
    "ALTER PROCEDURE KESZLET_MOZGAS (ARUKOD VARCHAR(15), RAKTAR VARCHAR(3), D_RAKTARON DOUBLE "
    "PRECISION, D_FOGYAS DOUBLE PRECISION, MEZO1 VARCHAR(31), D_MEZO1 DOUBLE PRECISION, MEZO2 "
    "VARCHAR(31), D_MEZO2 DOUBLE PRECISION)\n"
    "AS\n"
    "  DECLARE D_FOGLALVA DOUBLE PRECISION;\n"
    "  DECLARE D_SZ_RENDELT DOUBLE PRECISION;\n"
    "  DECLARE D_V_RENDELT DOUBLE PRECISION;\n"
    "  DECLARE D_IDEGEN DOUBLE PRECISION;\n"
    "  DECLARE D_UTONLEVO DOUBLE PRECISION;\n"
    "BEGIN\n"
    "  IF (ARUKOD IS NULL OR RAKTAR IS NULL) THEN EXIT;\n"
    "  D_FOGLALVA = IIF(MEZO1 = 'FOGLALVA', D_MEZO1, 0) + IIF(MEZO2 = 'FOGLALVA', D_MEZO2, 0);\n"
    "  D_SZ_RENDELT = IIF(MEZO1 = 'SZ_RENDELT', D_MEZO1, 0) + IIF(MEZO2 = 'SZ_RENDELT', D_MEZO2, "
    "0);\n"
    "  D_V_RENDELT = IIF(MEZO1 = 'V_RENDELT', D_MEZO1, 0) + IIF(MEZO2 = 'V_RENDELT', D_MEZO2, 0);\n"
    "  D_IDEGEN = IIF(MEZO1 = 'IDEGEN', D_MEZO1, 0) + IIF(MEZO2 = 'IDEGEN', D_MEZO2, 0);\n"
    "  D_UTONLEVO = IIF(MEZO1 = 'UTONLEVO', D_MEZO1, 0) + IIF(MEZO2 = 'UTONLEVO', D_MEZO2, 0);\n"
    "  IF (D_RAKTARON = 0 AND D_FOGYAS = 0 AND D_FOGLALVA = 0 AND D_SZ_RENDELT = 0 AND "
    "D_V_RENDELT = 0 AND D_IDEGEN = 0 AND D_UTONLEVO = 0) THEN EXIT;\n"
    "  UPDATE KESZLET\n"
    "  SET RAKTARON   = ROUND(COALESCE(RAKTARON, 0) + :D_RAKTARON, 6),\n"
    "      FOGYAS     = ROUND(COALESCE(FOGYAS, 0) + :D_FOGYAS, 6),\n"
    "      FOGLALVA   = ROUND(COALESCE(FOGLALVA, 0) + :D_FOGLALVA, 6),\n"
    "      SZ_RENDELT = ROUND(COALESCE(SZ_RENDELT, 0) + :D_SZ_RENDELT, 6),\n"
    "      V_RENDELT  = ROUND(COALESCE(V_RENDELT, 0) + :D_V_RENDELT, 6),\n"
    "      IDEGEN     = ROUND(COALESCE(IDEGEN, 0) + :D_IDEGEN, 6),\n"
    "      UTONLEVO   = ROUND(COALESCE(UTONLEVO, 0) + :D_UTONLEVO, 6)\n"
    "   WHERE ARUKOD = :ARUKOD AND RAKTAR = :RAKTAR;\n"
    "  IF (ROW_COUNT = 0) THEN\n"
    "  BEGIN\n"
    "    INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON, FOGYAS, FOGLALVA, SZ_RENDELT, V_RENDELT, "
    "IDEGEN, UTONLEVO)\n"
    "    VALUES (:ARUKOD, :RAKTAR, :D_RAKTARON, :D_FOGYAS, :D_FOGLALVA, :D_SZ_RENDELT, "
    ":D_V_RENDELT, :D_IDEGEN, :D_UTONLEVO);\n"
    "    WHEN GDSCODE UNIQUE_KEY_VIOLATION DO\n"
    "      UPDATE KESZLET\n"
    "      SET RAKTARON   = ROUND(COALESCE(RAKTARON, 0) + :D_RAKTARON, 6),\n"
    "          FOGYAS     = ROUND(COALESCE(FOGYAS, 0) + :D_FOGYAS, 6),\n"
    "          FOGLALVA   = ROUND(COALESCE(FOGLALVA, 0) + :D_FOGLALVA, 6),\n"
    "          SZ_RENDELT = ROUND(COALESCE(SZ_RENDELT, 0) + :D_SZ_RENDELT, 6),\n"
    "          V_RENDELT  = ROUND(COALESCE(V_RENDELT, 0) + :D_V_RENDELT, 6),\n"
    "          IDEGEN     = ROUND(COALESCE(IDEGEN, 0) + :D_IDEGEN, 6),\n"
    "          UTONLEVO   = ROUND(COALESCE(UTONLEVO, 0) + :D_UTONLEVO, 6)\n"
    "       WHERE ARUKOD = :ARUKOD AND RAKTAR = :RAKTAR;\n"
    "  END\n"
    "END";
constexpr const char* kRoundStockCounters =
    "UPDATE KESZLET SET RAKTARON = ROUND(RAKTARON, 6), FOGYAS = ROUND(FOGYAS, 6), FOGLALVA = "
    "ROUND(FOGLALVA, 6), SZ_RENDELT = ROUND(SZ_RENDELT, 6), V_RENDELT = ROUND(V_RENDELT, 6), "
    "IDEGEN = ROUND(IDEGEN, 6), UTONLEVO = ROUND(UTONLEVO, 6) WHERE RAKTARON <> ROUND(RAKTARON, 6) "
    "OR FOGYAS <> ROUND(FOGYAS, 6) OR FOGLALVA <> ROUND(FOGLALVA, 6) OR SZ_RENDELT <> "
    "ROUND(SZ_RENDELT, 6) OR V_RENDELT <> ROUND(V_RENDELT, 6) OR IDEGEN <> ROUND(IDEGEN, 6) OR "
    "UTONLEVO <> ROUND(UTONLEVO, 6)";

// The stock counters are sums of line quantities; the counting procedure of older databases
// added them as they came, so that a counter held the binary remainder of its sum (4.5 - 2.917
// is 1.5830000000000002), and free stock of 2.2e-16 stood beside a reservation of 1.583. Such a
// database gets the procedure of the schema scripts once, which keeps each sum at the six
// decimals of a line quantity, and then its counters rounded so (a line another workstation
// posted meanwhile with them). Where the change is refused (no right to it, the procedure in
// use) a later connect tries again.
void roundStockCounters(Td& td) {
    changeOnceWhen(td, kStockCountersUnrounded, {kStockCountersBody, kRoundStockCounters});
}

void Td::db1AfterConnect() {
    openOwnCompany(*this);
    settleSite(*this);
    settleDocNumberWidth(*this);
    fitPasswordColumn(*this);
    markPairReceivingTypes(*this);
    markOffsetBalanceTypes(*this);
    letterReturnsByTheirInvoices(*this);
    fillHeaderStockDirection(*this);
    roundStockCounters(*this);
    settleCurrencyGross(*this);
    valueOffsetBalances(*this);
    settleForintValue(*this);
    probeSchema(*this);
    q_szbiztip.SQL().SetStrings(1, HasDocTypePicture ? ",KEPFILE" : "");
}

void Td::SettleWorkingYear() {
    if (WorkingYear.empty()) WorkingYear = text::trim(CegValue("AKTUALISEV"));
    if (!IsFourDigitYear(WorkingYear))
        throw IniFileError(
            "A munkaév (AKTUALISEV a ZERIB.INI-ben, különben a CEG táblában) nem "
            "négyjegyű évszám: '" +
            WorkingYear + "'");
}

std::string Td::CegValue(std::string_view column) const {
    if (!q_ceg.Active() || q_ceg.IsEmpty()) return {};
    const db::Field* field = q_ceg.FindField(column);
    return field ? field->AsString() : std::string();
}

void Td::RefineFlagsAtLogin() {
    HasEnvProductFee = HasEnvProductFee && TableExists("ARU_CSOM");
    HasWageHandover = !WageDbPath.empty() && TableExists("ELOBER");
    HasEdi = HasEdi && !EdiOutFolder.empty();
}

void Td::RefineTableFlags() {
    HasCustomerOwnPrice = hasColumn(*this, "UGYFEL", "SAJATARAS");
    SeriesInvoicing = SeriesInvoicing && TableExists("SOROZAT");
    HasEkaer = HasEkaer && TableExists("TRANSZ");
    ArticleTableAccess = TableAccessLevel(*this, "ARU");
}

void Td::SettleCashDeskPerUser() {
    CashDeskPerUser = false;
    if (!hasColumn(*this, "SZ_JUZER", "PENZTAR")) return;
    db::Query count(db1);
    count.SQL().Assign(
        {"SELECT COUNT(*) PTDB FROM SZ_JUZER WHERE PENZTAR<>''  AND NOT PENZTAR IS NULL and "
         "AKTIV<>'N'"});
    count.Open();
    CashDeskPerUser = count.FieldByName("PTDB").AsInteger() > 0;
}

}  // namespace zerib::core
