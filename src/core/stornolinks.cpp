#include "core/stornolinks.h"

#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "core/dat.h"
#include "core/docamounts.h"
#include "core/docentry.h"
#include "core/doclock.h"
#include "core/lockwait.h"
#include "core/replication.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

constexpr const char* kLockHeaders =
    "Select TIPUS From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat For Update With "
    "Lock";
// The correcting invoices of the document that stand: stored, not cancelled, in force. One still
// in entry at a desk is no correction yet.
const std::string kStandingCorrections =
    "Select F.BIZONYLAT, F.TIPUS, B.TARTOZIK From FORGFEJ F Join SZ_BIZTIP B On B.KOD = F.TIPUS "
    "Where F.TIPUS = :tipus and F.ALAPBIZSZ = :bizonylat and F.HELYESBITO = 'H' and F.STORNOJEL "
    "= 'N' and " +
    StoredVersionCondition("F") + " Order By F.BIZONYLAT";
// The returns (of the type's pair) of a booked document that stand. A delivery note is
// cancelled all the same: its list then names the returns the user cancels in turn.
const std::string kStandingReturns =
    "Select F.BIZONYLAT, F.TIPUS, R.TARTOZIK From FORGFEJ F Join SZ_BIZTIP B On B.KOD = :tipus "
    "Join SZ_BIZTIP R On R.KOD = F.TIPUS Where F.TIPUS = B.KODPARJA and F.TIPUS <> :tipus and "
    "B.KONYVELNI = 'I' and F.ALAPBIZSZ = :bizonylat and F.STORNOJEL = 'N' and " +
    StoredVersionCondition("F") + " Order By F.BIZONYLAT";
// The stored final invoices in force that deduct the advance invoice (its number in their
// ELOLEGEK).
const std::string kStandingFinalInvoices =
    "Select F.TIPUS || ' ' || F.BIZONYLAT From FORGFEJ F Where F.MOZGASKOD = :tipus and "
    "F.STORNOJEL = 'N' and " +
    StoredVersionCondition("F") +
    " and Coalesce(F.ELOLEG, 0) <> 0 and (',' || Replace(F.ELOLEGEK, ' ', '')) containing (',' "
    "|| :bizonylat || ',') Order By F.TIPUS, F.BIZONYLAT";
// The refunds of the advance invoice that stand: stored documents of the type's pair (the
// advance's type owes, its refund's does not) made on it (its number their ALAPBIZSZ), not
// cancelled, in force. Each raised the advance's used amount by what it paid back.
const std::string kStandingRefunds =
    "Select F.TIPUS || ' ' || F.BIZONYLAT From FORGFEJ F Join SZ_BIZTIP B On B.KOD = :tipus "
    "Where F.TIPUS = B.KODPARJA and F.TIPUS <> :tipus and B.TARTOZIK = 'I' and F.ALAPBIZSZ = "
    ":bizonylat and F.STORNOJEL = 'N' and " +
    StoredVersionCondition("F") + " Order By F.TIPUS, F.BIZONYLAT";
// What the version deducted, and of which advance invoices.
constexpr const char* kDeductedAdvances =
    "Select MOZGASKOD, ELOLEGEK, ELOLEG From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = "
    ":bizonylat and VERZIO = :verzio";
// The advance's version in force, locked: what was deducted from it is read as committed now.
constexpr const char* kAdvanceInvoice =
    "Select VERZIO, ELOLEGBESZ From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat and "
    "AKTIV = 'I' and STORNOJEL = 'N' For Update With Lock";
// The same, read as an entry shows it, without a lock.
constexpr const char* kAdvanceInvoiceRead =
    "Select VERZIO, ELOLEGBESZ From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat and "
    "AKTIV = 'I' and STORNOJEL = 'N'";
constexpr const char* kAdvanceGivenBack =
    "Update FORGFEJ Set ELOLEGBESZ = ELOLEGBESZ - :elolegbesz Where TIPUS = :tipus and BIZONYLAT "
    "= :bizonylat and VERZIO = :verzio";
// The corrections of the chain that stand on a line of the correction: a replacement or added
// line of it (numbered by tens, its reversals between them) that a later correction replaced
// (HELYESBITO 'M'), that correction's reversal being the line with its quantity negated.
const std::string kCorrectionsOnCorrection =
    "Select Distinct C.BIZONYLAT From FORGFEJ O Join FORGSOR L On L.TIPUS = O.TIPUS and "
    "L.BIZONYLAT = O.BIZONYLAT and L.VERZIO = O.VERZIO Join FORGFEJ C On C.TIPUS = O.TIPUS and "
    "C.ALAPBIZSZ = O.ALAPBIZSZ and C.HELYESBITO = 'H' and C.STORNOJEL = 'N' and " +
    StoredVersionCondition("C") +
    " and C.BIZONYLAT <> O.BIZONYLAT Join FORGSOR R On R.TIPUS = C.TIPUS and R.BIZONYLAT = "
    "C.BIZONYLAT and R.VERZIO = C.VERZIO and R.HELYESBITO = 'M' and R.ARUKOD = L.ARUKOD and "
    "Coalesce(R.RAKTAR, '') = Coalesce(L.RAKTAR, '') and R.MENNYISEG = -L.MENNYISEG and "
    "R.NETTOAR = L.NETTOAR Where O.TIPUS = :tipus and O.BIZONYLAT = :bizonylat and O.AKTIV = "
    "'I' and O.HELYESBITO = 'H' and L.HELYESBITO = 'M' and Mod(L.TETELSOR, 10) = 0 Order By "
    "C.BIZONYLAT";
constexpr const char* kCorrectionHeader =
    "Select HELYESBITO, ALAPBIZSZ From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat "
    "and VERZIO = :verzio";
// A reversal line is the corrected line copied with its quantity and amounts negated.
constexpr const char* kReversalLines =
    "Select ARUKOD, RAKTAR, MENNYISEG, NETTOAR From FORGSOR Where TIPUS = :tipus and BIZONYLAT "
    "= :bizonylat and VERZIO = :verzio and HELYESBITO = 'M' Order By TETELSOR";
// The replaced lines in force that such a reversal took out: of the invoice, or of another
// standing correction of its chain when a correction was corrected; the invoice's first, the
// lowest first.
const std::string kReplacedLines =
    "Select S.VERZIO, S.TETELSOR, S.BIZONYLAT From FORGSOR S Join FORGFEJ F On F.TIPUS = "
    "S.TIPUS and F.BIZONYLAT = S.BIZONYLAT and F.VERZIO = S.VERZIO Where S.TIPUS = :tipus and "
    "(F.BIZONYLAT = :bizonylat or (F.HELYESBITO = 'H' and F.ALAPBIZSZ = :bizonylat and "
    "F.STORNOJEL = 'N' and F.BIZONYLAT <> :sajat)) and " +
    StoredVersionCondition("F") +
    " and S.HELYESBITO = 'M' "
    "and S.ARUKOD = :arukod and Coalesce(S.RAKTAR, '') = :raktar and S.MENNYISEG = :mennyiseg "
    "and S.NETTOAR = :nettoar Order By Iif(F.BIZONYLAT = :bizonylat, 0, 1), F.BIZONYLAT, "
    "S.TETELSOR";
constexpr const char* kLineCountsAgain =
    "Update FORGSOR Set HELYESBITO = Null Where TIPUS = :tipus and BIZONYLAT = :bizonylat and "
    "VERZIO = :verzio and TETELSOR = :tetelsor";

// The sources retired for the document, the greatest retired version of each, with the greatest
// version the source has.
constexpr const char* kRetiredSources =
    "Select F.TIPUS, F.BIZONYLAT, Max(F.VERZIO), (Select Max(L.VERZIO) From FORGFEJ L Where "
    "L.TIPUS = F.TIPUS and L.BIZONYLAT = F.BIZONYLAT) From FORGFEJ F Join SZ_BIZTIP B On B.KOD "
    "= F.TIPUS Where F.AKTIV = 'N' and F.SORS = :sors and F.STORNOJEL = 'N' and B.RKESZMEZO in "
    "('SZ_RENDELT', 'V_RENDELT', 'FOGLALVA', 'IDEGEN') Group By F.TIPUS, F.BIZONYLAT Order By "
    "F.TIPUS, F.BIZONYLAT";
constexpr const char* kVersionState =
    "Select AKTIV From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = "
    ":verzio";
// In force again, no longer linked to the cancelled document (its number in the link column
// the conversion wrote: SZAMLASZAM, or SZALLEVSZ for a delivery note).
constexpr const char* kSourceBack =
    "Update FORGFEJ Set AKTIV = 'I', SORS = :sors, SZAMLASZAM = Iif(SZAMLASZAM = :cancelled, '', "
    "SZAMLASZAM), SZALLEVSZ = Iif(SZALLEVSZ = :cancelled, '', SZALLEVSZ) Where TIPUS = :tipus and "
    "BIZONYLAT = :bizonylat and VERZIO = :verzio";
constexpr const char* kSourceLinesBack =
    "Update FORGSOR Set AKTIV = 'I' Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = "
    ":verzio";

struct RetiredSource {
    std::string type, number;
    int version = 1;  // the retired one
    int latest = 1;   // greater when a remainder (the next version) was made from it
};

std::vector<RetiredSource> retiredSources(Td& td, const std::string& type,
                                          const std::string& number) {
    db::Statement s(td.db1, kRetiredSources);
    s.setParam("sors", "-> " + type + " " + number);
    s.open();
    std::vector<RetiredSource> sources;
    while (s.fetch())
        sources.push_back({text::trim(s.value(0).asString()), text::trim(s.value(1).asString()),
                           static_cast<int>(s.value(2).asInteger()),
                           static_cast<int>(s.value(3).asInteger())});
    s.close();
    return sources;
}

bool versionActive(Td& td, const RetiredSource& source, int version) {
    db::Statement s(td.db1, kVersionState);
    s.setParam("tipus", source.type);
    s.setParam("bizonylat", source.number);
    s.setParam("verzio", version);
    s.open();
    const bool active = s.fetch() && text::trim(s.value(0).asString()) == "I";
    s.close();
    return active;
}

void runOnVersion(Td& td, const char* sql, const RetiredSource& source) {
    db::Statement s(td.db1, sql);
    s.setParam("tipus", source.type);
    s.setParam("bizonylat", source.number);
    s.setParam("verzio", source.version);
    s.execute();
}

std::vector<std::string> numbersOf(Td& td, const std::string& sql, const std::string& type,
                                   const std::string& number) {
    db::Statement s(td.db1, sql);
    s.setParam("tipus", type);
    s.setParam("bizonylat", number);
    s.open();
    std::vector<std::string> numbers;
    while (s.fetch()) numbers.push_back(text::trim(s.value(0).asString()));
    s.close();
    return numbers;
}

std::vector<StandingLink> linksOf(Td& td, const std::string& sql, const std::string& type,
                                  const std::string& number) {
    db::Statement s(td.db1, sql);
    s.setParam("tipus", type);
    s.setParam("bizonylat", number);
    s.open();
    std::vector<StandingLink> links;
    while (s.fetch())
        links.push_back({text::trim(s.value(1).asString()), text::trim(s.value(0).asString()),
                         text::trim(s.value(2).asString()) == "I"});
    s.close();
    return links;
}

std::string listed(const std::vector<std::string>& numbers) {
    std::string list;
    for (const std::string& n : numbers) list += (list.empty() ? "" : ", ") + n;
    return list;
}

// The correcting invoices and returns that stand on the document: the refusal of what (its
// opening words) names them; empty when none stands.
std::string standingLinksRefusal(Td& td, const std::string& DocType, const std::string& DocNumber,
                                 const std::string& what) {
    const std::vector<std::string> corrections =
        numbersOf(td, kStandingCorrections, DocType, DocNumber);
    if (!corrections.empty())
        return what + ", mert helyesbítő számlája van: " + DocType + " " + listed(corrections) +
               ".\rElőször a helyesbítő számlát stornózza!";
    const std::vector<std::string> returns = numbersOf(td, kStandingReturns, DocType, DocNumber);
    if (!returns.empty())
        return what + ", mert visszárut készítettek róla: " + listed(returns) +
               ".\rElőször a visszárut stornózza!";
    return {};
}

}  // namespace

std::vector<StandingLink> StandingCorrectionsAndReturns(Td& td, const std::string& DocType,
                                                        const std::string& DocNumber) {
    std::vector<StandingLink> links = linksOf(td, kStandingCorrections, DocType, DocNumber);
    for (StandingLink& link : linksOf(td, kStandingReturns, DocType, DocNumber))
        links.push_back(std::move(link));
    return links;
}

void LockDocumentHeaders(Td& td, const std::string& DocType, const std::string& DocNumber) {
    LockRowsBySelect(td.db1, kLockHeaders, [&](db::Statement& lock) {
        lock.setParam("tipus", DocType);
        lock.setParam("bizonylat", DocNumber);
    });
}

std::string NewVersionLinkRefusal(Td& td, const std::string& DocType,
                                  const std::string& DocNumber) {
    return standingLinksRefusal(td, DocType, DocNumber,
                                "A " + DocNumber + " bizonylatról nem készíthető új verzió");
}

std::string StornoLinkRefusal(Td& td, const std::string& DocType, const std::string& DocNumber) {
    if (std::string refusal =
            standingLinksRefusal(td, DocType, DocNumber, "A bizonylat nem stornózható");
        !refusal.empty())
        return refusal;
    // A correction that a later correction corrected: that one's reversals stand on its lines.
    if (const std::vector<std::string> later =
            numbersOf(td, kCorrectionsOnCorrection, DocType, DocNumber);
        !later.empty())
        return "A bizonylat nem stornózható, mert helyesbítették: " + DocType + " " +
               listed(later) + ".\rElőször azt a helyesbítő számlát stornózza!";
    if (IsAdvanceDocumentType(DocType)) {
        const std::vector<std::string> finals =
            numbersOf(td, kStandingFinalInvoices, DocType, DocNumber);
        if (!finals.empty())
            return "A bizonylat nem stornózható, mert végszámla vonta le: " + listed(finals) +
                   ".\rElőször a végszámlát stornózza!";
        // Paid back in part or whole: cancelled, the advance would be owed back a second time.
        const std::vector<std::string> refunds =
            numbersOf(td, kStandingRefunds, DocType, DocNumber);
        if (!refunds.empty())
            return "A bizonylat nem stornózható, mert előleg-visszatérítés készült róla: " +
                   listed(refunds) + ".\rElőször a visszatérítést stornózza!";
    }
    // The remainder of an order it was made from has gone on into another document: the order
    // could not come back as it was.
    for (const RetiredSource& source : retiredSources(td, DocType, DocNumber))
        if (source.latest > source.version && !versionActive(td, source, source.version + 1))
            return "A bizonylat nem stornózható, mert a(z) " + source.type + " " + source.number +
                   " bizonylat maradékából már újabb bizonylat készült.\rElőször azt "
                   "stornózza!";
    return {};
}

void RestoreRetiredSources(Td& td, const std::string& DocType, const std::string& DocNumber) {
    for (const RetiredSource& source : retiredSources(td, DocType, DocNumber)) {
        if (source.latest > source.version)
            DeleteDocumentVersion(td, source.type, source.number, source.version + 1);
        db::Statement back(td.db1, kSourceBack);
        back.setParam("sors", std::string(kGivenBackFate));
        back.setParam("cancelled", DocNumber);
        back.setParam("tipus", source.type);
        back.setParam("bizonylat", source.number);
        back.setParam("verzio", source.version);
        back.execute();
        runOnVersion(td, kSourceLinesBack, source);
    }
}

void RestoreCorrectedLines(Td& td, const std::string& DocType, const std::string& DocNumber,
                           int Version) {
    db::Statement header(td.db1, kCorrectionHeader);
    header.setParam("tipus", DocType);
    header.setParam("bizonylat", DocNumber);
    header.setParam("verzio", Version);
    header.open();
    const bool correction = header.fetch() && text::trim(header.value(0).asString()) == "H";
    const std::string invoice = correction ? text::trim(header.value(1).asString()) : "";
    header.close();
    if (invoice.empty()) return;

    db::Statement reversals(td.db1, kReversalLines);
    reversals.setParam("tipus", DocType);
    reversals.setParam("bizonylat", DocNumber);
    reversals.setParam("verzio", Version);
    reversals.open();
    struct Reversal {
        db::Value article, quantity, price;
        std::string warehouse;
    };
    std::vector<Reversal> lines;
    while (reversals.fetch())
        lines.push_back({reversals.value(0), reversals.value(2), reversals.value(3),
                         text::trim(reversals.value(1).asString())});
    reversals.close();

    // Each reversal gives back one line; two equal lines of the invoice are told apart by their
    // order, which changes no figure.
    std::set<std::tuple<std::string, int, int>> given;
    for (const Reversal& r : lines) {
        db::Statement replaced(td.db1, kReplacedLines);
        replaced.setParam("tipus", DocType);
        replaced.setParam("bizonylat", invoice);
        replaced.setParam("arukod", r.article);
        replaced.setParam("raktar", r.warehouse);
        replaced.setParam("mennyiseg", -r.quantity.asDouble());
        replaced.setParam("nettoar", r.price);
        replaced.setParam("sajat", DocNumber);
        replaced.open();
        std::tuple<std::string, int, int> line{"", 0, 0};
        while (replaced.fetch()) {
            const std::tuple<std::string, int, int> key{
                text::trim(replaced.value(2).asString()),
                static_cast<int>(replaced.value(0).asInteger()),
                static_cast<int>(replaced.value(1).asInteger())};
            if (given.insert(key).second) {
                line = key;
                break;
            }
        }
        replaced.close();
        if (std::get<2>(line) == 0) continue;
        db::Statement back(td.db1, kLineCountsAgain);
        back.setParam("tipus", DocType);
        back.setParam("bizonylat", std::get<0>(line));
        back.setParam("verzio", std::get<1>(line));
        back.setParam("tetelsor", std::get<2>(line));
        back.execute();
    }
}

namespace {

// What each advance of the list takes back of Advance: spread first to last, each at most what
// it had deducted (ELOLEGBESZ of its version in force, locked when asked); cancelled and inactive
// advances, and those past the amount, take nothing and are left out.
struct AdvanceShare {
    std::string number;
    int version = 0;
    double back = 0;
};
std::vector<AdvanceShare> advanceShares(Td& td, const std::string& AdvanceType,
                                        const std::string& AdvanceNumbers, double Advance,
                                        bool lock) {
    std::vector<AdvanceShare> shares;
    double remaining = Advance;
    for (const std::string& number : AdvanceNumbersOf(AdvanceNumbers)) {
        if (remaining <= 0) break;
        int version = 0;
        double deducted = 0;
        const auto read = [&] {
            db::Statement s(td.db1, lock ? kAdvanceInvoice : kAdvanceInvoiceRead);
            s.setParam("tipus", AdvanceType);
            s.setParam("bizonylat", number);
            s.open();
            if (!s.fetch()) return false;
            version = static_cast<int>(s.value("VERZIO").asInteger());
            deducted = s.value("ELOLEGBESZ").isNull() ? 0 : s.value("ELOLEGBESZ").asDouble();
            s.close();
            return true;
        };
        const bool found = lock ? RepeatAfterLockConflicts(td.db1, read) : read();
        if (!found || deducted <= 0) continue;
        const double back = deducted > remaining ? remaining : deducted;
        remaining -= back;
        shares.push_back({number, version, back});
    }
    return shares;
}

}  // namespace

void GiveBackAdvances(Td& td, const std::string& AdvanceType, const std::string& AdvanceNumbers,
                      double Advance) {
    if (Advance <= 0) return;
    db::Transaction tr(td.db1);
    for (const AdvanceShare& share :
         advanceShares(td, AdvanceType, AdvanceNumbers, Advance, true)) {
        db::Statement update(td.db1, kAdvanceGivenBack);
        update.setParam("elolegbesz", share.back);
        update.setParam("tipus", AdvanceType);
        update.setParam("bizonylat", share.number);
        update.setParam("verzio", share.version);
        update.execute();
        QueueSentVersionResend(td, AdvanceType, share.number, share.version);
    }
    tr.commit();
}

namespace {

// The advance type, the list and the amount a version deducted (MOZGASKOD, ELOLEGEK, ELOLEG).
struct VersionDeduction {
    std::string type, numbers;
    double advance = 0;
};
std::optional<VersionDeduction> versionDeduction(Td& td, const std::string& DocType,
                                                 const std::string& DocNumber, int Version) {
    db::Statement s(td.db1, kDeductedAdvances);
    s.setParam("tipus", DocType);
    s.setParam("bizonylat", DocNumber);
    s.setParam("verzio", Version);
    s.open();
    if (!s.fetch()) return std::nullopt;
    VersionDeduction d;
    d.type = s.value(0).isNull() ? "" : text::trim(s.value(0).asString());
    d.numbers = s.value(1).isNull() ? "" : s.value(1).asString();
    d.advance = s.value(2).isNull() ? 0 : s.value(2).asDouble();
    s.close();
    if (d.type.empty() || text::trim(d.numbers).empty()) return std::nullopt;
    return d;
}

}  // namespace

void RestoreDeductedAdvances(Td& td, const std::string& DocType, const std::string& DocNumber,
                             int Version) {
    if (const auto d = versionDeduction(td, DocType, DocNumber, Version))
        GiveBackAdvances(td, d->type, d->numbers, d->advance);
}

double DeductedByVersion(Td& td, const std::string& DocType, const std::string& DocNumber,
                         int Version, const std::string& AdvanceType,
                         const std::string& AdvanceNumber) {
    const auto d = versionDeduction(td, DocType, DocNumber, Version);
    if (!d || d->type != text::trim(AdvanceType)) return 0;
    for (const AdvanceShare& share : advanceShares(td, d->type, d->numbers, d->advance, false))
        if (share.number == text::trim(AdvanceNumber)) return share.back;
    return 0;
}

std::string CancelledWithPaymentsCondition(const std::string& Header) {
    return "(" + Header + ".STORNOJEL = 'X' and exists (select 1 from PENZUGY CP where " +
           "CP.STORNOJEL = 'N' and CP.FTIPUS = " + Header + ".TIPUS and " +
           SettlingItemsCondition("CP", Header) + "))";
}

std::string StandsOrOwesBackCondition(const std::string& Header) {
    // A document still in entry (its temporary number) owes nothing yet; a cancelled one is
    // always stored.
    return "(" + StoredNumberCondition(Header + ".BIZONYLAT") + " and (" + Header +
           ".STORNOJEL = 'N' or " + CancelledWithPaymentsCondition(Header) + "))";
}

std::string PartnerSideCondition(const std::string& Type, const std::string& Header,
                                 bool Supplier) {
    const std::string items = "from PENZUGY KOI where KOI.PBIZONYLAT = " + Header +
                              ".SZAMLASZAM and KOI.PTIPUS = iif(" + Header +
                              ".TIPUS = 'KE+', 'KO+', 'KO-')";
    const std::string supplierBalance =
        "(" + Header + ".TIPUS in ('KE+', 'KE-') and exists (select 1 " + items +
        ") and not exists (select 1 " + items +
        " and not exists (select 1 from SZ_BIZTIP KOT where KOT.KOD = KOI.FTIPUS and "
        "KOT.SZALLITOI = 'I')))";
    if (Supplier) return "(" + Type + ".SZALLITOI = 'I' or " + supplierBalance + ")";
    return "(" + Type + ".VEVOI = 'I' and not " + supplierBalance + ")";
}

std::string SettlingItemsCondition(const std::string& Item, const std::string& Header) {
    return "(" + Item + ".FBIZONYLAT = " + Header + ".BIZONYLAT or (" + Header +
           ".STORNOJEL = 'X' and " + Item + ".FBIZONYLAT = " + Header + ".STORNOBIZ))";
}

std::string CountedHeaderAmount(const std::string& Header, const std::string& Expression) {
    return "iif(" + Header + ".STORNOJEL = 'X', 0, " + Expression + ")";
}

std::string CountedItemDiscount(const std::string& Item, const std::string& Header) {
    return CountedHeaderAmount(Header, "coalesce(" + Item + ".SCONTO, 0)");
}

std::string SettledByItem(const std::string& Item, const std::string& Header) {
    return "(" + Item + ".ERTEK + " + CountedItemDiscount(Item, Header) + ")";
}

double CountedItemDiscount(const std::string& StornoMark, double Discount) {
    return text::trim(StornoMark) == "X" ? 0.0 : Discount;
}

}  // namespace zerib::core
