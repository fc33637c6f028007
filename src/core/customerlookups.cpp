/*
 * Answers questions about customers, users and VAT codes with short look-ups in the database. The
 * discount search goes through its sources in a fixed order and stops at the first that answers;
 * it relies on firstNumber telling a missing row from a stored zero. The overdue sums add up each
 * document's open balance by due date. The VAT look-up walks the rows of the shared q_sz_ado
 * dataset, so it leaves that dataset on another row than before.
 */
#include "customerlookups.h"

#include <chrono>
#include <cmath>
#include <set>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/financeservices.h"
#include "core/stornolinks.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

constexpr const char* kCustomerGroup = "SELECT CSOPORT, CSOPORT2 FROM UGYFEL WHERE KOD = :kod";
// Rows that start after the given day are left out, and the descending order puts the latest of
// the rest first, the only one firstNumber reads.
constexpr const char* kPartnerArticle =
    "Select * From ARUIKOD Where ARUKOD = :arukod and UGYFEL = :ugyfel and MIKORTOL <= "
    ":mikortol Order By MIKORTOL desc";
constexpr const char* kCustomerGroupDiscount =
    "Select Vcsopeng.* From Vcsopeng, aru Where Vcsopeng.Ugyfel = :qpugyfelkod and "
    "Vcsopeng.arucsoport = aru.csoport1 and aru.kod = :qparukod";
constexpr const char* kDiscountKind =
    "Select sz_engtip.Engszaz From sz_engtip, ugyfel, aru Where sz_engtip.kod = ugyfel.eng_tipus "
    "and arucsoport = aru.csoport1 and ugyfel.kod = :qpugyfelkod and aru.kod = :qparukod";
constexpr const char* kArticleGroupDiscount =
    "Select SZ_ACSOP1.ENGEDMENY,SZ_ACSOP1.MAXENG From SZ_ACSOP1, ARU Where SZ_ACSOP1.KOD = "
    "ARU.CSOPORT1 and ARU.KOD = :qparukod";
constexpr const char* kBonuses =
    "Select BONUSZ.BONUSZ1, BONUSZ.BONUSZ2, BONUSZ.BONUSZ3 From BONUSZ, ARU Where "
    "BONUSZ.UGYFELKOD= :ugyfelkod and ARU.KOD = :arukod and BONUSZ.ACSOPKOD = ARU.CSOPORT1";
// The documents not marked settled. A cancelled document counts while what was paid on it is
// not given back.
std::string openDocumentsSql() {
    // CustomerOverdueSums reads these columns by position: 0 type, 1 number, 2 payer, 3 due date,
    // 4 sign. A change to the select list must be carried over there.
    return "SELECT FORGFEJ.TIPUS,FORGFEJ.BIZONYLAT,FORGFEJ.UGYFELKOD2, FORGFEJ.FIZHATIDO, "
           "SZ_BIZTIP.TARTOZIK from FORGFEJ join SZ_BIZTIP on SZ_BIZTIP.KOD=FORGFEJ.TIPUS where " +
           PartnerSideCondition("SZ_BIZTIP", "FORGFEJ", false) + " and "
           "(SZ_BIZTIP.PVALASZT='I' or SZ_BIZTIP.BVALASZT='I' or SZ_BIZTIP.KVALASZT='I') and "
           "(SZ_BIZTIP.FIX = 'N' or SZ_BIZTIP.FIX is null) and "
           "FORGFEJ.UGYFELKOD = :ugyfelkod and (FORGFEJ.SZAMLAJEL IN ('E','R',' ') or "
           "FORGFEJ.SZAMLAJEL is null OR FORGFEJ.SZAMLAJEL='') "
           "and " +
           StandsOrOwesBackCondition("FORGFEJ") + " and "
           "FORGFEJ.AKTIV='I' and ( FORGFEJ.TILOSAP is null or FORGFEJ.TILOSAP= '' )";
}
constexpr const char* kUserByName = "Select Nev2 From Sz_Juzer Where nev = :nev";
constexpr const char* kUserByCode = "Select * From Sz_Juzer Where kod = :Kod";

// The first row's first column as a number; nothing without a row.
std::optional<double> firstNumber(Td& td, const char* sql,
                                  std::initializer_list<std::pair<const char*, std::string>> params,
                                  std::string_view column = {}) {
    db::Statement s(td.db1, sql);
    for (const auto& [name, value] : params) s.setParam(name, value);
    s.open();
    if (!s.fetch()) return std::nullopt;
    const int index = column.empty() ? 0 : s.fieldIndex(column);
    // A null or an unknown column counts as 0, which is still an answer; only a missing row gives
    // nothing and lets the caller try its next source.
    return index < 0 || s.value(index).isNull() ? 0.0 : s.value(index).asDouble();
}

std::string daysBefore(const std::string& today, double days) {
    using namespace std::chrono;
    // Days back from midnight: a part of a day reaches into the day before.
    const sys_days date =
        sys_days(DotDateToDate(today)) - std::chrono::days(static_cast<int>(std::ceil(days)));
    // Year first, the dates can be compared as text. From 2024.03.01, 1.5 days round up to 2 and
    // give 2024.02.28.
    return text::formatDateTime("yyyy.mm.dd", year_month_day(date));
}

}  // namespace

double CustomerDiscount(Td& td, const std::string& CustomerCode, const std::string& ArticleCode,
                        double& Bonus1, double& Bonus2, double& Bonus3) {
    // Zeroed before anything else, so a missing table or row leaves three zeros rather than the
    // caller's old values.
    Bonus1 = Bonus2 = Bonus3 = 0;
    if (td.HasBonusTable) {
        db::Statement bonuses(td.db1, kBonuses);
        bonuses.setParam("ugyfelkod", CustomerCode);
        bonuses.setParam("arukod", ArticleCode);
        bonuses.open();
        if (bonuses.fetch()) {
            double* out[] = {&Bonus1, &Bonus2, &Bonus3};
            for (int i = 0; i < 3; ++i)
                *out[i] = bonuses.value(i).isNull() ? 0.0 : bonuses.value(i).asDouble();
        }
    }

    std::string group;
    {
        // The block ends this statement before the discount queries start. An unknown customer
        // leaves the group empty, and the search goes on with that.
        db::Statement customer(td.db1, kCustomerGroup);
        customer.setParam("kod", CustomerCode);
        customer.open();
        if (customer.fetch()) group = customer.value(0).asString();
    }
    // The newest partner row counts; a 0 there falls through to the group discounts.
    const std::optional<double> partner = firstNumber(
        td, kPartnerArticle,
        {{"arukod", ArticleCode}, {"ugyfel", group}, {"mikortol", TodayText()}}, "ENGEDMENY");
    if (partner && *partner > 0) return *partner;
    // From here on a stored 0 counts, unlike in the partner row: a 0 in the customer's own row is
    // returned and the later sources are not asked.
    if (auto own =
            firstNumber(td, kCustomerGroupDiscount,
                        {{"qpugyfelkod", CustomerCode}, {"qparukod", ArticleCode}}, "ENGSZAZ"))
        return *own;
    if (auto kind = firstNumber(td, kDiscountKind,
                                {{"qpugyfelkod", CustomerCode}, {"qparukod", ArticleCode}}))
        return *kind;
    return firstNumber(td, kArticleGroupDiscount, {{"qparukod", ArticleCode}}).value_or(0.0);
}

void CustomerOverdueSums(Td& td, const std::string& CustomerCode, double& DaysA, double& DaysB,
                         double& Total, bool inHuf) {
    const std::string today = TodayText();
    // Both limits are worked out while DaysA and DaysB still hold numbers of days; the same
    // parameters carry the sums out at the end.
    const std::string dateA = daysBefore(today, DaysA);
    const std::string dateB = daysBefore(today, DaysB);
    double sumA = 0, sumB = 0;
    Total = 0;
    // One view of the documents and their payments for the whole sum, read in one transaction
    // rather than one per document.
    db::Transaction reading(td.db1);
    db::Statement documents(td.db1, openDocumentsSql());
    documents.setParam("ugyfelkod", CustomerCode);
    documents.open();
    while (documents.fetch()) {
        const std::string payer = text::trim(documents.value(2).asString());
        // The payer is trimmed but CustomerCode is taken as given, so the caller must pass it
        // without padding.
        if (!payer.empty() && payer != CustomerCode) continue;
        const std::string type = text::trim(documents.value(0).asString());
        double open = OpenBalance(td, type, documents.value(1).asString(), false, inHuf);
        // Any mark but "I" turns the sign: an open balance of 100 then takes 100 off the sums.
        if (documents.value(4).asString() != "I") open = -open;
        const std::string due = documents.value(3).asString();
        // With 8 and 30 days on 2024.03.31 the limits are 2024.03.23 and 2024.03.01. A document
        // due 2024.03.10 goes into sumA, one due 2024.02.20 into sumB, and one due 2024.03.23 only
        // into Total. DaysA must be the smaller number, or sumA stays 0.
        if (due < dateA && !(due < dateB)) sumA += open;
        if (due < dateB) sumB += open;
        Total += open;
    }
    reading.commit();
    // The day counts are replaced only after the commit. An exception before this leaves them
    // unchanged, though Total may already hold a part of the sum.
    DaysA = sumA;
    DaysB = sumB;
}

void UserDisplayName(Td& td, const std::string& CodeOrName, bool ByName, std::string& DisplayName) {
    if (CodeOrName == "VNT") {
        DisplayName.clear();
        return;
    }
    db::Statement user(td.db1, ByName ? kUserByName : kUserByCode);
    user.setParam(ByName ? "nev" : "Kod", CodeOrName);
    user.open();
    // Set before the fetch, so that an unknown user shows as the text that was asked for.
    DisplayName = CodeOrName;
    if (!user.fetch()) return;
    // Read before the second fetch, which moves the statement off this row.
    const std::string name = user.value(user.fieldIndex("NEV2")).asString();
    // Exactly one row: a name several users share names nobody.
    if (!user.fetch()) DisplayName = name;
}

bool VatCodeAtDate(Td& td, const std::string& Date, std::string& Code, double& Rate,
                   const std::string& PeriodStart, const std::string& PeriodEnd) {
    db::Query& codes = td.q_sz_ado;
    // Opened on first use and left open for later calls.
    if (!codes.Active()) codes.Open();
    if (!codes.Locate("KOD", Code)) return false;
    // Reads the row the dataset stands on, so the same name gives another value after each Locate.
    const auto field = [&codes](const char* name) { return codes.FieldByName(name).AsString(); };

    std::string reference = Date;
    if (!text::trim(PeriodEnd).empty() && !(Date < field("DATUMTOL"))) reference = PeriodStart;

    // A chain that comes back to a code it has passed would never end: a failed look-up.
    std::set<std::string> visited{field("KOD")};
    const auto follow = [&](const char* linkField, const std::string& value) {
        // The step fails in two ways: no row is found, or the insert reports that the code was
        // visited before.
        return codes.Locate(linkField, value) && visited.insert(field("KOD")).second;
    };
    // An empty DATUMIG means the code has no end, which stops the forward walk.
    while (!field("DATUMIG").empty() && field("DATUMIG") < reference)
        if (!follow("KOD", field("MILETT"))) return false;
    // Going back looks for the row whose MILETT names the current code. The visited set is shared
    // by both walks: if a code ends 2011.12.31, its successor starts 2012.02.01 and the reference
    // is 2012.01.15, the first loop steps forward, this one leads back to the passed code, and the
    // answer is false.
    while (field("DATUMTOL") > reference)
        if (!follow("MILETT", field("KOD"))) return false;
    // The results are written only now, so each false return above leaves them untouched.
    Code = field("KOD");
    Rate = codes.FieldByName("ERTEK").AsFloat();
    return true;
}

}  // namespace zerib::core
