/*
 * Holds the queries and rules of the advance list, and the writes that tie a payment request to
 * the advance invoice made from it. The rules are plain functions of row values: they choose a
 * colour, a refusal, a question or a payment state, and leave showing it to the caller. An advance
 * goes from RequestRefusal and RequestPaymentOf through AdvanceTypeForCustomer to
 * AdvanceRequestConsumption, whose two callbacks lock and then link the request while the advance
 * is being stored. Linking and freeing share one UPDATE, so both touch the same columns of one
 * exact version.
 */
#include "documents/veloleg.h"

#include <cmath>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/doclock.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

// The join drops a customer whose TAGALLAM has no row in SZ_EUTAGOK; AdvanceTypeForCustomer then
// keeps the list's own type.
constexpr const char* kCustomerState =
    "SELECT U.NEV, U.TAGALLAM, S.EUTAG FROM UGYFEL U, SZ_EUTAGOK S WHERE U.KOD = :ugyfelkod AND "
    "S.KOD = U.TAGALLAM";
// AKTIV is set to 'I' whether the request is being linked or freed, so the version is active again
// after either. The key includes VERZIO, so other versions of the request stay untouched.
constexpr const char* kLinkRequest =
    "Update FORGFEJ Set ELOLEGSZLA = :elolegszla, sors = :sors, AKTIV = 'I' Where TIPUS = :tipus "
    "and BIZONYLAT = :bizonylat and VERZIO = :verzio";

void updateRequest(core::Td& td, const std::string& type, const std::string& number, int version,
                   const std::string& advance, const std::string& sors) {
    db::Statement s(td.db1, kLinkRequest);
    s.setParam("elolegszla", advance);
    s.setParam("sors", sors);
    s.setParam("tipus", type);
    s.setParam("bizonylat", number);
    s.setParam("verzio", version);
    s.execute();
}

}  // namespace

const std::vector<std::string>& VelolegHeaderSql() {
    // Each element is one line of the query, and kVelolegOrderLine counts these elements. The two
    // adjacent literals in the middle have no comma between them and make one element, so ORDER BY
    // is element 4. Adding or splitting an element before it means changing that constant too.
    static const std::vector<std::string> sql = {
        "Select TIPUS, BIZONYLAT, VERZIO, STORNOJEL, TELJKELT, UGYFELNEV, UGYFELIRSZ, SZAMLAJEL,",
        "UGYFELVARO, UGYFELUTCA, BRUTTO, ELOLEG, FOGLALT, ELOLEGBESZ, ELOLEGSZLA, NETTOFT, "
        "UGYFELKOD, ENGEDSZAZ, ENGEDSZAZ2, KOMMENT, AJANLATSZ, AFAS, JUZER, DEVIZANEM, NYOMTPELD,",
        "DEFAULT_AR, TELEPHELY, ARFOLYAM, ALAPBIZSZ, SORS From FORGFEJ",
        "Where (TIPUS = :tipus or TIPUS = :tipus2 or TIPUS = :tipus3) and AKTIV = 'I' And EV = :ev",
        "Order by TIPUS, BIZONYLAT",
    };
    return sql;
}

const char* const kVelolegLineSql =
    "Select FORGSOR.* From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat";

const char* const kVelolegDocTypesSql =
    "SELECT KOD,NEV,BELFOLDI,UNIOS FROM SZ_BIZTIP WHERE VEVOI='I' AND NAVONLINE='I' AND  "
    "RKESZLET=0 AND TARTOZIK='I' ORDER BY 1";

const std::string kPendingAdvancesSql =
    "Select TIPUS, BIZONYLAT, DEVIZANEM, ROUND(BRUTTO,2) BRUTTO, ROUND(ELOLEGBESZ,2) ELOLEGBESZ, "
    "ROUND(BRUTTO-ELOLEGBESZ,2) MARADEK, UGYFELKOD,UGYFELNEV,UGYFELIRSZ||'  '||UGYFELVARO||', "
    "'||UGYFELUTCA UGYFELCIM From FORGFEJ Where (TIPUS = :tipus) AND STORNOJEL='N' AND " +
    core::StoredVersionCondition("FORGFEJ") +
    " AND ROUND(BRUTTO-ELOLEGBESZ,2)>=0.01 ORDER BY BIZONYLAT";

const std::vector<DocListSortChoice>& VelolegSortChoices() {
    // The first choice is the same order as the query's own ORDER BY line, so the list starts in
    // the order the first entry names.
    static const std::vector<DocListSortChoice> choices = {
        {"Típus, bizonylatszám", "Order by TIPUS, BIZONYLAT"},
        {"Bizonylat kelte, bizonylatszám", "Order by TELJKELT, BIZONYLAT"},
        {"Ügyfél neve, bizonylatszám", "Order by UGYFELNEV, BIZONYLAT"},
        {"Ügyfél város, ügyfél neve, bizonylatszám", "Order by UGYFELVARO, UGYFELNEV, BIZONYLAT"},
        {"Nettó összeg, ügyfél neve, bizonylatszám", "Order by BRUTTO, UGYFELNEV, BIZONYLAT"},
    };
    return choices;
}

AdvanceRowColour AdvanceRowColourOf(const std::string& Foglalt, const std::string& Stornojel,
                                    const std::string& RowType, const std::string& AdvanceType,
                                    double Brutto, double Elolegbesz) {
    // The first test that fits decides, so a locked row shows as locked even when it is also
    // cancelled.
    if (!Foglalt.empty()) return AdvanceRowColour::Locked;
    if (Stornojel == "S") return AdvanceRowColour::Cancelling;
    if (Stornojel == "X") return AdvanceRowColour::Cancelled;
    if (RowType != AdvanceType) return AdvanceRowColour::RequestOrRefund;
    // For an advance of 1000 with 999 offset the difference is exactly 1 and the row is Normal;
    // with 998 offset it is 2 and the row is Usable.
    return std::fabs(Brutto - Elolegbesz) > 1 ? AdvanceRowColour::Usable : AdvanceRowColour::Normal;
}

const std::vector<AdvanceRowColourLegendEntry>& AdvanceRowColourLegend() {
    static const std::vector<AdvanceRowColourLegendEntry> legend = {
        {AdvanceRowColour::Locked, "l_foglalt", "Foglalt bizonylat"},
        {AdvanceRowColour::Normal, "l_normal", "Normál bizonylat"},
        {AdvanceRowColour::RequestOrRefund, "l_dijbekero", "Normál díjbekérő"},
        {AdvanceRowColour::Cancelling, "l_storno", "Stornó bizonylat"},
        {AdvanceRowColour::Cancelled, "l_stornozott", "Stornózott bizonylat"},
        {AdvanceRowColour::Usable, "l_beszamithato", "Beszámítható bizonylat"},
    };
    return legend;
}

std::string RequestRefusal(const std::string& RowType, const std::string& RequestType,
                           const std::string& Stornojel) {
    // The type is tested first, so a cancelled advance is refused for not being a request, not for
    // its storno mark.
    if (RowType != RequestType) return kNotARequestMessage;
    if (Stornojel != "N") return kCancelledRequestMessage;
    return {};
}

RequestPayment RequestPaymentOf(const std::string& Elolegszla, double Brutto, double Open) {
    // With nothing open, a request that names an advance is AlreadyMade and one that names none is
    // Paid. This test must precede the next, which would take both as Paid.
    if (!text::trim(Elolegszla).empty() && Open == 0) return RequestPayment::AlreadyMade;
    if (Open <= 0) return RequestPayment::Paid;
    // The rounded amounts are compared, so a difference that disappears in rounding does not count
    // as a part payment. With a total of 1000, an open 400 gives Partial and an open 1000 gives
    // NothingPaid.
    return core::RoundHalfAway(Brutto) != core::RoundHalfAway(Open) ? RequestPayment::Partial
                                                                    : RequestPayment::NothingPaid;
}

std::string AlreadyMadeMessage(const std::string& Elolegszla) {
    return "Már készült róla előlegszámla, sorszáma: " + Elolegszla;
}

std::string PartialPaymentQuestion(double Brutto, double Open) {
    // Names the missing amount first, then the paid one: for 1000 with 400 open, 400 is missing
    // and 600 was paid.
    return "A díjbekérőre nem érkezett meg a teljes összeg, hiányzik " +
           text::formatFloat("##,###,##0", Open) + "\nA befizett " +
           text::formatFloat("##,###,##0", Brutto - Open) + "-ről készít bizonylatot?";
}

std::string ConfirmAdvanceQuestion(const std::string& Number, const std::string& CustomerName) {
    return "Bizonylat: " + Number + " " + CustomerName +
           "\nBiztos, hogy előlegszámlat készítünk belőle?";
}

bool AdvanceWithoutPayment(const std::string& CompanyCode) {
    const std::string code = text::trim(CompanyCode);
    return code == "DROVIK" || code == "VANTU";
}

std::string AdvanceTypeForCustomer(core::Td& td, const std::string& AdvanceType,
                                   const std::string& CustomerCode) {
    // Only EBE is exchanged for another type; any other advance type returns before the database
    // is read.
    if (AdvanceType != "EBE") return AdvanceType;
    struct Candidate {
        std::string code, domestic, eu;
    };
    std::vector<Candidate> candidates;
    {
        db::Statement s(td.db1, kVelolegDocTypesSql);
        s.open();
        while (s.fetch())
            candidates.push_back({text::trim(s.value(0).asString()),
                                  text::trim(s.value(2).asString()),
                                  text::trim(s.value(3).asString())});
    }
    // With fewer than two candidates there is no other type to choose, so the customer is not
    // looked up.
    if (candidates.size() < 2) return AdvanceType;
    std::string state, tag;
    {
        db::Statement s(td.db1, kCustomerState);
        s.setParam("ugyfelkod", CustomerCode);
        s.open();
        if (s.fetch()) {
            state = text::trim(s.value(1).asString());
            tag = text::trim(s.value(2).asString());
        }
    }
    // An unknown customer, one without a member state and a domestic one all keep the list's type.
    if (state.empty() || state == "HU") return AdvanceType;
    // The candidates come ordered by code, so when several non-domestic types carry the state's
    // tag, the lowest code wins.
    for (const Candidate& c : candidates)
        if (c.domestic == "N" && c.eu == tag) return c.code;
    return AdvanceType;
}

void LinkRequestToAdvance(core::Td& td, const std::string& RequestType,
                          const std::string& RequestNumber, int Version,
                          const std::string& AdvanceType, const std::string& AdvanceNumber) {
    // SORS records type, number and user separated by spaces: advance type EBE, number 15 and user
    // ANNA give "EBE 15 ANNA".
    updateRequest(td, RequestType, RequestNumber, Version, AdvanceNumber,
                  AdvanceType + " " + AdvanceNumber + " " + td.LoginUserCode);
}

core::SourceConsumption AdvanceRequestConsumption(const std::string& RequestType,
                                                  const std::string& RequestNumber, int Version,
                                                  const std::string& ChosenFate) {
    core::SourceConsumption consumption;
    // Both callbacks capture by value, because they run during the store, when the caller's
    // strings may be gone. The advance's lock, type and number are taken from the document being
    // stored, not fixed here.
    consumption.consume = [=](core::Td& td, const core::StoringDocument& advance) {
        core::LockConsumedVersion(td, RequestType, RequestNumber, Version, advance.baseLock,
                                  ChosenFate);
    };
    consumption.link = [=](core::Td& td, const core::StoringDocument& advance) {
        LinkRequestToAdvance(td, RequestType, RequestNumber, Version, advance.type, advance.number);
    };
    return consumption;
}

void FreeRequest(core::Td& td, const std::string& RequestType, const std::string& RequestNumber,
                 int Version) {
    updateRequest(td, RequestType, RequestNumber, Version, "", "");
}

bool StornoRefused(double Elolegbesz, const std::string& RowType, const std::string& RefundType) {
    // With 500 already offset an advance is refused and a refund is not; with 0 offset nothing is
    // refused.
    return Elolegbesz != 0 && RowType != RefundType;
}

}  // namespace zerib::documents
