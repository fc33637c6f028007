/*
 * Builds five SQL statements for a period, writes their rows to the sheets of one workbook and
 * marks the documents and vouchers it holds as handed over. The rows of SZ_NTAXKOD steer it: each
 * becomes a condition that picks invoices or finance items and supplies their accounts. A work
 * table of amounts per VAT rate is filled first, because the customer and supplier statements read
 * it; then the statements are opened, the workbook is saved, the marks are set and the run is
 * committed. The row filters are built into the statements, so the marks follow the rows the
 * sheets show.
 */
#include "exchange/konyveles.h"

#include <set>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/docentry.h"
#include "core/sqlname.h"
#include "exchange/ntax.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/sheet/workbook.h"
#include "platform/text/utf8.h"

namespace zerib::exchange {

namespace {

// The codes of a kind, in table order.
constexpr const char* konyveles_q_codes =
    "SELECT KOD, FELTETEL, DEVIZANEM FROM SZ_NTAXKOD WHERE NAPLOJEL = :naplotipus";

// The symbols of the workbook's formulas: the cancellation sign, the rate (1 when missing) and
// the side of the amount row.
constexpr const char* kSigma = "(CASE WHEN F.STORNOJEL = 'S' THEN -1 ELSE 1 END)";
// Also used as a divisor, so 0 must not reach it: a net of 40000 at rate 400 gives 100, and with a
// missing or zero rate it stays 40000.
constexpr const char* kRate =
    "(CASE WHEN F.ARFOLYAM IS NULL OR F.ARFOLYAM = 0 THEN 1 ELSE F.ARFOLYAM END)";
constexpr const char* kSide = "(CASE WHEN B.TARTOZIK = 'I' THEN 'T' ELSE 'K' END)";

// The header columns every invoice row begins with, and its grouping.
constexpr const char* kInvoiceHead =
    "F.TIPUS, F.BIZONYLAT, F.SZAMLASZAM, F.TELJKELT, F.BIZKELT, F.FIZHATIDO, F.DEVIZANEM, "
    "F.ARFOLYAM, F.UGYFELKOD, ";
// Ends in a comma because each grouped part appends its own account and rate columns. STORNOJEL is
// grouped since the sign factor outside the SUM reads it, and K.KOD so that rows of two matching
// codes are not added together.
constexpr const char* kInvoiceGroup =
    " GROUP BY F.TIPUS, F.BIZONYLAT, F.SZAMLASZAM, F.TELJKELT, F.BIZKELT, F.FIZHATIDO, "
    "F.DEVIZANEM, F.ARFOLYAM, F.UGYFELKOD, F.SZAMLAKELT, F.ELOLEG, F.STORNOJEL, K.KOD, ";
// The invoice parts' common conditions: the active version, no temporary number, the period
// on the issue date as typed.
const std::string kInvoiceWhere = " WHERE B.KOD = F.TIPUS AND " +
                                  core::StoredVersionCondition("F") +
                                  " AND F.SZAMLAKELT >= :KTOL AND F.SZAMLAKELT <= :KIG";
// Null and 0 both count as not handed over; a plain ATAD = 0 would lose the rows where the column
// is null.
constexpr const char* kInvoiceSkip = " AND (F.ATAD IS NULL OR F.ATAD = 0)";
// The lines of the header's own version.
constexpr const char* kLinesJoin =
    " AND S.TIPUS = F.TIPUS AND S.BIZONYLAT = F.BIZONYLAT AND S.VERZIO = F.VERZIO";

// The finance items' columns.
constexpr const char* kItemTail =
    "P.ERTEK, F.SZAMLAKELT AS SZLAKELT, F.FIZHATIDO, F.BIZKELT, P.PTIPUS AS TIPUS, "
    "P.PBIZONYLAT AS BIZONYLAT, ";
// Tests the finance item's own mark, not the invoice's, so a payment is still selected when its
// invoice went over in an earlier run.
constexpr const char* kItemPeriodSkip = " AND (P.ATAD IS NULL OR P.ATAD = 0)";

// The arguments are SQL expressions, not values, so a literal needs its own quotes, as in "'001'",
// and a bound value its colon, as in ":KSTD". Every part of an invoice sheet takes its column list
// from here, which keeps the number and order of columns equal for UNION ALL. The sheets sort by
// position in this list: SZAMLASZAM is the 3rd column and AFAKULCS the 17th, so inserting a column
// means adjusting the ORDER BY.
std::string invoiceColumns(std::string_view deviza, std::string_view ertek, std::string_view szoveg,
                           std::string_view tartKov, std::string_view tszla, std::string_view kszla,
                           std::string_view afakulcs, std::string_view kapocs) {
    // The casts give each computed column one type and length in all parts, whether it comes from
    // a literal, a parameter or a table column.
    return std::string("SELECT ") + kInvoiceHead + "CAST(" + std::string(deviza) +
           " AS DOUBLE PRECISION) AS DEVIZAERTEK, CAST(" + std::string(ertek) +
           " AS DOUBLE PRECISION) AS ERTEK, CAST(" + std::string(szoveg) +
           " AS VARCHAR(120)) AS SZOVEG, CAST(" + std::string(tartKov) +
           " AS VARCHAR(1)) AS TART_KOV, CAST(" + std::string(tszla) +
           " AS VARCHAR(12)) AS TSZLA, CAST(" + std::string(kszla) +
           " AS VARCHAR(12)) AS KSZLA, F.SZAMLAKELT, CAST(" + std::string(afakulcs) +
           " AS VARCHAR(2)) AS AFAKULCS, CAST(" + std::string(kapocs) +
           " AS VARCHAR(10)) AS KAPOCS";
}

// The item sheets' counterpart of invoiceColumns, also sorted by position: TELJKELT is the 1st
// column and BIZKELT the 8th. The item's PTIPUS and PBIZONYLAT come out as TIPUS and BIZONYLAT,
// the names under which the marking step looks them up.
std::string itemColumns(std::string_view tszla, std::string_view kszla, std::string_view szamla,
                        std::string_view szoveg) {
    // ERTEK and DEVIZAERTEK both read P.ERTEK, so the two columns hold the same figure.
    return "SELECT P.TELJKELT, CAST(" + std::string(tszla) + " AS VARCHAR(12)) AS TSZLA, CAST(" +
           std::string(kszla) + " AS VARCHAR(12)) AS KSZLA, CAST(" + std::string(szamla) +
           " AS VARCHAR(30)) AS SZAMLASZAM, " + kItemTail + "CAST(" + std::string(szoveg) +
           " AS VARCHAR(120)) AS SZOVEG, P.DEVIZANEM, P.ERTEK AS DEVIZAERTEK, P.UGYFELKOD";
}

// Reverses the sign of an expression on cancelled headers: 1000 stays 1000 normally and becomes
// -1000 when STORNOJEL is 'S'.
std::string sigma(std::string_view x) {
    // The parentheses make the factor apply to the whole expression, not just to its last term.
    return "(" + std::string(x) + ") * " + kSigma;
}

// One sheet's statement: its parts joined by UNION ALL; a sheet without any part reads its
// first part's columns with a condition that is never true.
struct Part {
    // Has to contain a WHERE already, since the code conditions are appended with AND.
    std::string select;  // columns, FROM and the fixed conditions
    // The NAPLOJEL value whose codes feed this part; several parts of a sheet may share one.
    std::string kind;
    std::string group;  // GROUP BY, or empty
};

// A finished statement together with the values of its code parameters; the period and the
// standard VAT code are bound later, in open.
struct Sheet {
    std::string sql;
    std::vector<std::pair<std::string, std::string>> params;
};

// Expects at least one part. SZ_NTAXKOD stands in the parts' FROM without a join of its own; the
// K.KOD test in the alternatives is what ties a row to its code. A header that meets the
// conditions of two codes therefore gives a row for each.
Sheet sheetOf(core::Td& td, const std::vector<Part>& parts, const std::string& order) {
    Sheet sheet;
    int n = 0;
    for (const Part& part : parts) {
        // The number in the prefix keeps parameter names apart when two parts read the same kind:
        // the first code is K1_1K in the first part and K2_1K in the second.
        const KonyvelesAlternatives alternatives =
            KonyvelesCodeAlternatives(td, part.kind, "K" + std::to_string(++n) + "_");
        // A part whose kind has no code is dropped; kept without a K.KOD test it would pair its
        // rows with every row of SZ_NTAXKOD.
        if (alternatives.sql.empty()) continue;
        if (!sheet.sql.empty()) sheet.sql += " UNION ALL ";
        sheet.sql += part.select + " AND " + alternatives.sql + part.group;
        sheet.params.insert(sheet.params.end(), alternatives.params.begin(),
                            alternatives.params.end());
    }
    // The statement still opens and returns its columns, so the sheet exists with no rows instead
    // of the run failing on empty SQL.
    if (sheet.sql.empty()) sheet.sql = parts.front().select + " AND 1 = 0" + parts.front().group;
    // The order follows the last part and so sorts the whole union, which is why it names columns
    // by position.
    sheet.sql += order;
    return sheet;
}

// The period and the VAT code are bound where the statement has them: the bank, cash and partner
// statements, for example, have no KSTD, so each name is looked up before it is set.
void open(db::Query& q, const Sheet& sheet, const KonyvelesSettings& settings) {
    q.SQL().Assign({sheet.sql});
    for (const auto& [name, value] : sheet.params) q.ParamByName(name).SetAsString(value);
    if (q.Params().FindParam("KTOL")) q.ParamByName("KTOL").SetAsString(settings.from);
    if (q.Params().FindParam("KIG")) q.ParamByName("KIG").SetAsString(settings.to);
    if (q.Params().FindParam("KSTD")) q.ParamByName("KSTD").SetAsString(settings.standardVatCode);
    q.Open();
}

// Null and blank come out alike, so a code whose FELTETEL or DEVIZANEM holds just blanks counts as
// having none.
std::string textOf(const db::Value& v) {
    return v.isNull() ? std::string() : text::trim(v.asString());
}

// The documents of the period whose VAT per rate the invoice sheets read, and the work table's
// row of one rate: its VAT as the document's lines would carry it (the signed amount with the
// type's and the cancellation's sign taken off again, which the sheet's side and sign put
// back), its end-value items and the advances it deducts included; its net and VAT in forints
// and in the document's currency, of its VAT what the advances deducted gave, and the gross in
// forints of the advances deducted (each at its own exchange rate).
const std::string konyveles_q_rateDocuments =
    "SELECT F.TIPUS, F.BIZONYLAT, F.VERZIO FROM FORGFEJ F WHERE " +
    core::StoredVersionCondition("F") + " AND F.SZAMLAKELT >= :KTOL AND F.SZAMLAKELT <= :KIG";
constexpr const char* konyveles_i_rate =
    "INSERT INTO %W (TIPUS, BIZONYLAT, VERZIO, AFAKULCS, AFA, AFADEV, NETTO, NETTODEV, ELOAFA, "
    "ELOAFADEV, ELOBRUTTO) VALUES (:TIPUS, :BIZONYLAT, :VERZIO, :AFAKULCS, :AFA, :AFADEV, "
    ":NETTO, :NETTODEV, :ELOAFA, :ELOAFADEV, :ELOBRUTTO)";

// Creates and fills the work table with one row per document version and VAT rate. The hand-over
// mark is not tested here: documents already handed over get rows too, and the sheets' own header
// conditions leave them out. A document without rates gets no row, which the customer sheet's net
// allows for.
void fillRates(core::Td& td, core::ReportWorkTable& table, const KonyvelesSettings& settings) {
    const std::string& name = table.Prepare({{"TIPUS", "VARCHAR(3)"},
                                             core::DocNumberColumn(td, "BIZONYLAT"),
                                             {"VERZIO", "INTEGER"},
                                             {"AFAKULCS", "VARCHAR(2)"},
                                             core::AmountColumn("AFA"),
                                             core::AmountColumn("AFADEV"),
                                             core::AmountColumn("NETTO"),
                                             core::AmountColumn("NETTODEV"),
                                             core::AmountColumn("ELOAFA"),
                                             core::AmountColumn("ELOAFADEV"),
                                             core::AmountColumn("ELOBRUTTO")});
    db::Statement docs(td.db1, konyveles_q_rateDocuments);
    docs.setParam("KTOL", db::Value(settings.from));
    docs.setParam("KIG", db::Value(settings.to));
    docs.open();
    // The keys are collected and the cursor closed before the amounts are read, so no selection
    // stays open while the loop below runs further statements on the database.
    std::vector<std::tuple<std::string, std::string, int>> keys;
    while (docs.fetch())
        keys.emplace_back(textOf(docs.value("TIPUS")), docs.value("BIZONYLAT").asString(),
                          static_cast<int>(docs.value("VERZIO").asInteger()));
    docs.close();
    std::string insertSql = konyveles_i_rate;
    // The table name cannot be a bound parameter, so it is checked and put into the text once; the
    // prepared insert then serves all rows.
    insertSql.replace(insertSql.find("%W"), 2, core::checkedSqlName(name));
    db::Statement insert(td.db1, insertSql);
    for (const auto& [type, number, version] : keys) {
        const core::DocumentAmounts a = core::ReadDocumentAmounts(td, type, number, version);
        for (const core::RateAmounts& r : a.rates) {
            insert.setParam("TIPUS", db::Value(type));
            insert.setParam("BIZONYLAT", db::Value(number));
            insert.setParam("VERZIO", db::Value(static_cast<long long>(version)));
            insert.setParam("AFAKULCS", db::Value(r.code));
            // With a sign of -1 a VAT of -270 is stored as 270, and the factor from sigma makes it
            // -270 again on a cancelled invoice. All amounts of the row are treated the same way,
            // so a column added here needs the factor too.
            insert.setParam("AFA", db::Value(r.vat * a.sign));
            insert.setParam("AFADEV", db::Value(r.vatCurrency * a.sign));
            insert.setParam("NETTO", db::Value(r.net * a.sign));
            insert.setParam("NETTODEV", db::Value(r.netCurrency * a.sign));
            insert.setParam("ELOAFA", db::Value(r.advanceVat * a.sign));
            insert.setParam("ELOAFADEV", db::Value(r.advanceVatCurrency * a.sign));
            insert.setParam("ELOBRUTTO", db::Value((r.advanceNet + r.advanceVat) * a.sign));
            insert.execute();
        }
    }
}

// Four parts: the invoice net and its VAT per rate under kind "VE", then the advance deducted and
// its VAT per rate under kind "E". The net and advance parts give one row per invoice and code,
// the VAT parts one per rate.
Sheet vevo(core::Td& td, const KonyvelesSettings& s, const std::string& rates) {
    const std::string invoices = std::string(" FROM FORGFEJ F, SZ_BIZTIP B, SZ_NTAXKOD K") +
                                 kInvoiceWhere + (s.skipHandedOver ? kInvoiceSkip : "");
    // The account table is joined by rate, so a rate without a 'VE' row in SZ_ADOASZLA gives no
    // VAT row.
    const std::string lines = std::string(" FROM FORGFEJ F, SZ_BIZTIP B, SZ_NTAXKOD K, ") +
                              core::checkedSqlName(rates) + " S, SZ_ADOASZLA A" + kInvoiceWhere +
                              (s.skipHandedOver ? kInvoiceSkip : "") + kLinesJoin +
                              " AND A.NTIPUS = 'VE' AND A.KOD = S.AFAKULCS";
    // The invoice's sums over its rates: its net as the tax lists state it (its sale less the
    // advances it deducts), the advances' gross.
    const auto net = [&](const char* column) {
        // A subquery tied to the outer header, so the invoice stays one row without grouping. SUM
        // over no rows is null, and the COALESCE around it then takes the header's own net.
        return "(SELECT SUM(S." + std::string(column) + ") FROM " + core::checkedSqlName(rates) +
               " S WHERE S.TIPUS = F.TIPUS AND S.BIZONYLAT = F.BIZONYLAT AND S.VERZIO = "
               "F.VERZIO)";
    };
    const std::string r = kRate;
    return sheetOf(
        td,
        {{invoiceColumns(sigma("COALESCE(" + net("NETTODEV") + ", F.NETTOERT)"),
                         sigma("COALESCE(" + net("NETTO") + ", F.NETTOFT)"), "K.NEV", kSide,
                         "K.TSZLA", "K.KSZLA", ":KSTD", "'001'") +
              invoices,
          "VE",
          {}},
         // The VAT in the invoice's currency is its own, not the forints back at the rate.
         {invoiceColumns(sigma("SUM(S.AFADEV)"), sigma(core::DecimalRoundSql("SUM(S.AFA)")),
                         "S.AFAKULCS || '% ÁFA'", "'A'", "K.TSZLA", "A.ASZLA", "A.KOD", "'001'") +
              lines,
          "VE", std::string(kInvoiceGroup) + "K.TSZLA, S.AFAKULCS, A.ASZLA, A.KOD"},
         // The advance deducted: in the invoice's currency as typed, in forints as the
         // advances were invoiced.
         {invoiceColumns(sigma("F.ELOLEG"),
                         sigma(core::DecimalRoundSql("COALESCE(-NULLIF(" + net("ELOBRUTTO") +
                                                     ", 0), F.ELOLEG * " + r + ")")),
                         "K.NEV", kSide, "K.TSZLA", "K.KSZLA", ":KSTD", "'001'") +
              invoices,
          "E",
          {}},
         // The VAT of the advances deducted, at each advance's rate.
         {invoiceColumns(sigma("-SUM(S.ELOAFADEV)"), sigma(core::DecimalRoundSql("-SUM(S.ELOAFA)")),
                         "K.NEV || ' ÁFA'", "'A'", "A.ASZLA", "K.ASZLA", "A.KOD", "'001'") +
              lines + " AND S.ELOAFA <> 0",
          "E", std::string(kInvoiceGroup) + "K.NEV, A.ASZLA, K.ASZLA, A.KOD"}},
        " ORDER BY 3");
}

// Four parts: net and VAT of the invoices under kind "SZ", taken from the header and the work
// table, and net and VAT of each cost line under kind "K", taken from FORGSOR. The alias S
// therefore means the work table in the "SZ" VAT part and the document lines in the "K" parts.
Sheet szallito(core::Td& td, const KonyvelesSettings& s, const std::string& rates) {
    const std::string skip = s.skipHandedOver ? kInvoiceSkip : "";
    const std::string invoices =
        std::string(" FROM FORGFEJ F, SZ_BIZTIP B, SZ_NTAXKOD K") + kInvoiceWhere + skip;
    // The VAT per rate as the tax lists state it (the rates work table): the invoice as its
    // supplier invoiced it, without the later costs spread onto its lines.
    const std::string vat = std::string(" FROM FORGFEJ F, SZ_BIZTIP B, SZ_NTAXKOD K, ") +
                            core::checkedSqlName(rates) + " S, SZ_ADOASZLA A" + kInvoiceWhere +
                            skip + kLinesJoin;
    // FORGSOR must stay last in the list, because the LEFT JOIN binds to the table right before
    // it. A line whose article is not in ARU keeps its row, with a null debit account.
    const std::string cost = std::string(" FROM FORGFEJ F, SZ_BIZTIP B, SZ_NTAXKOD K, FORGSOR S") +
                             " LEFT JOIN ARU ON ARU.KOD = S.ARUKOD" + kInvoiceWhere + skip +
                             kLinesJoin;
    const std::string r = kRate;
    // A cost line's net and VAT at the invoice's forint decimals, as the amounts of a line are
    // worked (core::ForintLineAmounts), its net price less the later costs spread onto it.
    const std::string decimals = "COALESCE(F.KEREKNETTO, 0)";
    // 10 pieces at 1200, of which 200 is later cost, give 10 * (1200 - 200) = 10000. A null
    // PLUSKTG counts as 0; without that the whole net would be null.
    const std::string lineNet =
        core::DecimalRoundSql("S.MENNYISEG * (S.NETTOAR - COALESCE(S.PLUSKTG, 0))", decimals);
    // Works from the rounded net, so the VAT agrees with the net shown: 10000 with a multiplier of
    // 0.27 gives 2700. The net and VAT rows of one line carry the same TETELSOR in KAPOCS.
    const std::string lineVat =
        core::DecimalRoundSql("(" + lineNet + ") * COALESCE(S.AFASZORZO, 0)", decimals);
    return sheetOf(
        td,
        {{invoiceColumns(sigma(core::DecimalRoundSql("F.NETTOERT")),
                         sigma(core::DecimalRoundSql("F.NETTOFT")), "K.NEV", kSide, "K.TSZLA",
                         "K.KSZLA", ":KSTD", "'001'") +
              invoices,
          "SZ",
          {}},
         {invoiceColumns(sigma(core::DecimalRoundSql("SUM(S.AFADEV)")),
                         sigma(core::DecimalRoundSql("SUM(S.AFA)")), "S.AFAKULCS || '% ÁFA'", "'A'",
                         "A.ASZLA", "K.KSZLA", "A.KOD", "'001'") +
              vat + " AND A.NTIPUS = 'SZ' AND A.KOD = S.AFAKULCS",
          "SZ", std::string(kInvoiceGroup) + "K.KSZLA, S.AFAKULCS, A.ASZLA, A.KOD"},
         {invoiceColumns(core::DecimalRoundSql(lineNet + " / " + r), core::DecimalRoundSql(lineNet),
                         "S.ARUNEV", kSide, "ARU.ESZLA", "K.KSZLA", "S.AFAKULCS", "S.TETELSOR") +
              cost,
          "K",
          {}},
         {invoiceColumns(core::DecimalRoundSql(lineVat + " / " + r), core::DecimalRoundSql(lineVat),
                         "S.AFAKULCS || '% ÁFA'", "'A'", "A.ASZLA", "K.KSZLA", "S.AFAKULCS",
                         "S.TETELSOR") +
              " FROM FORGFEJ F, SZ_BIZTIP B, SZ_NTAXKOD K, FORGSOR S, SZ_ADOASZLA A" +
              kInvoiceWhere + skip + kLinesJoin + " AND A.NTIPUS = 'K' AND A.KOD = S.AFAKULCS",
          "K",
          {}}},
        " ORDER BY 3, 17");
}

// The settled header of an item: its stored version in force.
const std::string kSettledHeader = " AND F.TIPUS = P.FTIPUS AND F.BIZONYLAT = P.FBIZONYLAT AND " +
                                   core::StoredVersionCondition("F") + " AND B.KOD = F.TIPUS";

// The "BK" part shows items through the header they settle, with the debit account of the bank in
// P.BANKKOD. The "BE" part reaches a header of type 'EBE' through its ALAPBIZSZ instead, so it
// cannot use kSettledHeader, and it gives rows only if SZ_ADOASZLA has the 'VE' entry '27'. The
// period is tested on the item's TELJKELT in both.
Sheet bank(core::Td& td, const KonyvelesSettings& s) {
    const std::string period = std::string(" AND P.TELJKELT >= :KTOL AND P.TELJKELT <= :KIG") +
                               (s.skipHandedOver ? kItemPeriodSkip : "");
    return sheetOf(
        td,
        {{itemColumns("BS.SZLA", "K.KSZLA", "P.SZAMLASZAM",
                      "P.SZAMLASZAM || ' sz. számla kiegyenlítése'") +
              " FROM PENZUGY P, FORGFEJ F, SZ_BIZTIP B, SZ_BANKSZ BS, SZ_NTAXKOD K WHERE "
              "BS.KOD = P.BANKKOD" +
              kSettledHeader + period,
          "BK",
          {}},
         {itemColumns("K.TSZLA", "K.KSZLA", "F.SZAMLASZAM", "F.UGYFELNEV || ' ELŐLEG'") +
              " FROM PENZUGY P, FORGFEJ F, SZ_BIZTIP B, SZ_NTAXKOD K WHERE F.TIPUS = 'EBE' AND "
              "F.ALAPBIZSZ = P.FBIZONYLAT AND " +
              core::StoredVersionCondition("F") +
              " AND B.KOD = F.TIPUS AND EXISTS "
              "(SELECT 1 FROM SZ_ADOASZLA A WHERE A.NTIPUS = 'VE' AND A.KOD = '27')" +
              period,
          "BE",
          {}}},
        " ORDER BY 1");
}

// Here the period is tested on the item's BIZKELT, not on TELJKELT as for the bank, and the sheet
// is sorted by that date. The 1 = 1 gives kSettledHeader, which begins with AND, a condition to
// follow.
Sheet penztar(core::Td& td, const KonyvelesSettings& s) {
    return sheetOf(td,
                   {{itemColumns("K.TSZLA", "K.KSZLA", "P.SZAMLASZAM", "P.SZOVEG") +
                         " FROM PENZUGY P, FORGFEJ F, SZ_BIZTIP B, SZ_NTAXKOD K WHERE 1 = 1" +
                         kSettledHeader + " AND P.BIZKELT >= :KTOL AND P.BIZKELT <= :KIG" +
                         (s.skipHandedOver ? kItemPeriodSkip : ""),
                     "PT",
                     {}}},
                   " ORDER BY 8");
}

// Lists each partner once, however many invoices it has, for the invoice kinds "VE", "SZ" and "K".
// The hand-over mark is not tested, so partners of invoices already handed over in the period
// appear as well.
Sheet ugyfel(core::Td& td) {
    Sheet sheet;
    std::string alternatives;
    int n = 0;
    for (const char* kind : {"VE", "SZ", "K"}) {
        // Asked for without the code test because this statement has no SZ_NTAXKOD under the alias
        // K.
        const KonyvelesAlternatives a =
            KonyvelesCodeAlternatives(td, kind, "U" + std::to_string(++n) + "_", false);
        if (a.sql.empty()) continue;
        alternatives += (alternatives.empty() ? "" : " OR ") + a.sql;
        sheet.params.insert(sheet.params.end(), a.params.begin(), a.params.end());
    }
    // With no codes at all the condition becomes 1 = 0: an empty partner list, but still a valid
    // statement with its columns.
    sheet.sql =
        "SELECT U.* FROM UGYFEL U WHERE U.KOD IN (SELECT F.UGYFELKOD FROM FORGFEJ F, SZ_BIZTIP B "
        "WHERE B.KOD = F.TIPUS AND " +
        core::StoredVersionCondition("F") +
        " AND F.SZAMLAKELT >= :KTOL AND F.SZAMLAKELT <= :KIG AND (" +
        (alternatives.empty() ? std::string("1 = 0") : alternatives) + ")) ORDER BY U.KOD";
    return sheet;
}

// The mark of an invoice row: its active version, the one the sheets hold.
constexpr const char* konyveles_u_document =
    "UPDATE FORGFEJ SET ATAD = :ATAD WHERE TIPUS = :TIPUS AND BIZONYLAT = :BIZONYLAT AND "
    "AKTIV = 'I'";
// Added to the mark when the selection left out what was handed over before.
constexpr const char* konyveles_u_onlyNotHandedOver = " AND (ATAD IS NULL OR ATAD = 0)";

}  // namespace

KonyvelesAlternatives KonyvelesCodeAlternatives(core::Td& td, const std::string& kind,
                                                const std::string& paramPrefix, bool withCodeTest) {
    KonyvelesAlternatives out;
    db::Statement s(td.db1, konyveles_q_codes);
    s.setParam("naplotipus", db::Value(kind));
    s.open();
    int n = 0;
    std::string joined;
    while (s.fetch()) {
        const std::string code = textOf(s.value("KOD"));
        const std::string condition = textOf(s.value("FELTETEL"));
        const std::string currency = textOf(s.value("DEVIZANEM"));
        const std::string tag = paramPrefix + std::to_string(++n);
        std::string alternative;
        const auto add = [&alternative](const std::string& piece) {
            alternative += (alternative.empty() ? "" : " AND ") + piece;
        };
        if (withCodeTest) {
            add("K.KOD = :" + tag + "K");
            out.params.emplace_back(tag + "K", code);
        }
        // The parentheses keep an OR inside the condition from escaping the AND with the code and
        // currency tests.
        if (!condition.empty()) add("(" + condition + ")");
        if (!currency.empty()) {
            add("F.DEVIZANEM = :" + tag + "D");
            out.params.emplace_back(tag + "D", currency);
        }
        // Without a test the alternative would be an empty pair of parentheses, which is not valid
        // SQL.
        if (alternative.empty()) alternative = "1 = 1";
        joined += (joined.empty() ? "(" : " OR (") + alternative + ")";
    }
    // The outer pair is needed because callers put AND before the text, and AND binds tighter than
    // OR. With no code the text stays empty, which callers must check.
    if (!joined.empty()) out.sql = "(" + joined + ")";
    return out;
}

// Defined here, not in the header, because the header only declares db::Query and a unique_ptr
// needs the complete type to delete it.
KonyvelesQueries::KonyvelesQueries() = default;
KonyvelesQueries::~KonyvelesQueries() = default;
KonyvelesQueries::KonyvelesQueries(KonyvelesQueries&&) noexcept = default;

// The order must match KonyvelesSheetNames, since sheets and names are paired by position. The
// pointers stay owned by this object.
std::vector<db::Dataset*> KonyvelesQueries::all() const {
    return {vevo.get(), szallito.get(), bank.get(), penztar.get(), ugyfel.get()};
}

KonyvelesQueries KonyvelesLekerdezesek(core::Td& td, const KonyvelesSettings& settings) {
    KonyvelesQueries q;
    q.vevo = std::make_unique<db::Query>(td.db1, "q_vntVevo");
    q.szallito = std::make_unique<db::Query>(td.db1, "q_vntszallito");
    q.bank = std::make_unique<db::Query>(td.db1, "q_vntbank");
    q.penztar = std::make_unique<db::Query>(td.db1, "q_vntpenztar");
    q.ugyfel = std::make_unique<db::Query>(td.db1, "q_vntugyfel");
    q.rates = std::make_unique<core::ReportWorkTable>(td, "TMP_");
    // Has to come before the customer and supplier statements are built: it prepares the table
    // whose name they contain, and they read its rows when opened. The table is handed to the
    // caller together with the queries.
    fillRates(td, *q.rates, settings);
    open(*q.vevo, vevo(td, settings, q.rates->Name()), settings);
    open(*q.szallito, szallito(td, settings, q.rates->Name()), settings);
    open(*q.bank, bank(td, settings), settings);
    open(*q.penztar, penztar(td, settings), settings);
    open(*q.ugyfel, ugyfel(td), settings);
    return q;
}

// The order of steps carries the guarantee: queries, number, workbook, marks, commit. An exception
// before the commit leaves the function without a result, and the file name is filled in only
// after it.
KonyvelesResult KonyvelesAtadas(core::Td& td, const KonyvelesSettings& settings,
                                const ExportProgress& progress) {
    KonyvelesQueries q = KonyvelesLekerdezesek(td, settings);
    KonyvelesResult result;
    // Partners are not counted, so a period with partner rows alone counts as nothing to hand
    // over, and the return below comes before a number is drawn.
    result.rows =
        q.vevo->rowCount() + q.szallito->rowCount() + q.bank->rowCount() + q.penztar->rowCount();
    if (result.rows == 0) return result;

    auto run = HandOverRun::begin(td, NtaxHandOverCounter(NtaxSelection::KonyvelesInvoices),
                                  settings.skipHandedOver);
    // Without a run the result is entirely empty, the row count too, so the caller sees the same
    // as when there was nothing to send.
    if (!run) return {};
    // The folder is joined as it stands, so it must end with its separator. Company code AB and
    // number 12 give "konyveles_AB_12.xlsx".
    const std::string file = settings.folder + KonyvelesFilePrefix +
                             text::trim(td.CegValue("KOD")) + "_" + std::to_string(run->number()) +
                             ".xlsx";
    // The workbook first, under a temporary name: a save that fails leaves nothing marked.
    sheet::Workbook book;
    // A message from the filling is turned into an exception, which ends the run before the save
    // and the marks.
    FillQueriesWorkbook(
        book, sheet::Format::Xlsx, q.all(),
        std::vector<std::string>(std::begin(KonyvelesSheetNames), std::end(KonyvelesSheetNames)),
        {}, [](const std::string& message) { throw std::runtime_error(message); },
        settings.sheetRowLimit);
    book.save(run->fileFor(file), sheet::Format::Xlsx);

    // A document or voucher of several rows is marked once.
    const auto keysOf = [](db::Query& rows) {
        std::set<std::pair<std::string, std::string>> keys;  // type, number
        // Both invoice and item sheets offer these two column names, so one function serves all
        // four queries.
        const int type = rows.FieldByName("TIPUS").Index();
        const int number = rows.FieldByName("BIZONYLAT").Index();
        for (int row = 0; row < rows.rowCount(); ++row)
            keys.emplace(text::trim(rows.valueAt(row, type).asString()),
                         text::trim(rows.valueAt(row, number).asString()));
        return keys;
    };
    if (progress.begin) progress.begin(result.rows);
    for (db::Query* invoices : {q.vevo.get(), q.szallito.get()}) {
        for (const auto& [type, number] : keysOf(*invoices)) {
            // The extra condition makes the update itself test that the document is still
            // unmarked, rather than relying on what the queries read earlier. Without it an older
            // hand-over number is overwritten.
            db::Statement mark(td.db1,
                               std::string(konyveles_u_document) +
                                   (run->onlyNotHandedOver() ? konyveles_u_onlyNotHandedOver : ""));
            mark.setParam("ATAD", db::Value(static_cast<long long>(run->number())));
            mark.setParam("TIPUS", db::Value(type));
            mark.setParam("BIZONYLAT", db::Value(number));
            // No row changed means the document no longer met the condition when it was to be
            // marked, for instance because another run had marked it since the queries were
            // opened.
            if (mark.execute().rowsAffected() == 0 && run->onlyNotHandedOver())
                HandOverRun::refuseHandedOverSince(type, number);
        }
        // Progress counts sheet rows, not documents, to reach the total given to begin: an invoice
        // of three rows is marked once but steps three times.
        for (int row = 0; row < invoices->rowCount(); ++row)
            if (progress.step) progress.step();
    }
    for (db::Query* items : {q.bank.get(), q.penztar.get()}) {
        // Finance vouchers are marked through the run itself, once per type and number, even if
        // their items fill several rows or appear in both bank parts.
        for (const auto& [type, number] : keysOf(*items)) run->markFinanceVoucher(type, number);
        for (int row = 0; row < items->rowCount(); ++row)
            if (progress.step) progress.step();
    }
    result.handOverNumber = run->number();
    run->commit();
    result.file = file;
    return result;
}

}  // namespace zerib::exchange
