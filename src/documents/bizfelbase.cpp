/*
 * Carries documents over into new ones built on them, working on the FORGFEJ headers, FORGSOR
 * lines, FORGSORDUMA comments and FORGVEG end items. An opening lists the base numbers, opens
 * their headers and lines, and takes each version with TakeVersion, whose record keeps the state
 * from before and the state it left. A store first calls CheckTakenVersionsHeld and then
 * RetireTakenVersions on those records; an opening that is given up hands them to
 * ReleaseTakenVersions instead. The other functions settle prices, comments, dates and quantities
 * of the new document and share no state beyond the database.
 */
#include "documents/bizfelbase.h"

#include <algorithm>
#include <chrono>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/lockwait.h"
#include "core/stockposting.h"
#include "documents/biztip.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

// The left joins keep a line whose article, warehouse or VAT row is missing; its joined columns
// are then null. The text ends in a space because OpenBaseLines appends the Order By straight to
// it.
constexpr const char* kSelectBaseLines =
    "Select S.*, ARU.NEV, ARU.NEV2, ARU.AFAKULCS ARUAFAKULCS, ARU.GYARIKOD, SZ_RAKTAR.NEV "
    "RAKTARNEV, SZ_ADO.ERTEK From FORGSOR S left join ARU on ARU.KOD = S.ARUKOD left join "
    "SZ_RAKTAR on SZ_RAKTAR.KOD = S.RAKTAR left join SZ_ADO on SZ_ADO.KOD = ARU.AFAKULCS Where "
    "S.TIPUS = :tipus and S.BIZONYLAT = :bizonylat and S.VERZIO = :verzio ";

// Statements keyed by a version must name these three parameters exactly so.
void bindKey(db::Statement& s, const DocKey& key) {
    s.setParam("tipus", key.tipus);
    s.setParam("bizonylat", key.bizonylat);
    s.setParam("verzio", key.verzio);
}

// Null becomes empty and padding goes, so the result can be compared and used as a map key.
std::string str(const db::Value& value) {
    return value.isNull() ? std::string() : text::trim(value.asString());
}

double number(const db::Value& value) {
    return value.isNull() ? 0.0 : value.asDouble();
}

// Opens no transaction of its own: the caller's must hold it together with the matching setLines.
// Both columns are written each time, so a caller changing one has to pass the present value of
// the other.
void setVersion(core::Td& td, const DocKey& key, const std::string& aktiv,
                const std::string& foglalt) {
    db::Statement s(td.db1, kLockVersion);
    bindKey(s, key);
    s.setParam("aktiv", aktiv);
    s.setParam("foglalt", foglalt);
    s.execute();
}

// Sets every line of the version alike, whatever each held before; the single lines' earlier
// values are not recorded anywhere.
void setLines(core::Td& td, const DocKey& key, const std::string& aktiv) {
    db::Statement s(td.db1, kVersionLinesActive);
    bindKey(s, key);
    s.setParam("aktiv", aktiv);
    s.execute();
}

// rfind from position 0 tests the beginning of the type only, so the prefix further inside a type
// does not count.
bool stockMovement(std::string_view type) {
    return type.rfind(StockMovementKeepsActivePrefix, 0) == 0;
}

}  // namespace

std::vector<std::string> DocNumberList(std::string_view numbers) {
    std::vector<std::string> list;
    std::size_t start = 0;
    // A missing comma is clamped to the text's length, so the last item is cut there and start
    // then passes the end. "A1, ,B2" gives A1 and B2, the blank item being dropped; an empty text
    // makes one pass and gives an empty list.
    while (start <= numbers.size()) {
        const std::size_t comma = std::min(numbers.find(',', start), numbers.size());
        std::string item = text::trim(numbers.substr(start, comma - start));
        if (!item.empty()) list.push_back(std::move(item));
        start = comma + 1;
    }
    return list;
}

// names and values run in parallel, the type first. Two numbers give "in (:szam0, :szam1)", so the
// typed numbers never become part of the SQL text.
void OpenBaseHeaders(db::Query& headers, const std::string& baseType,
                     const std::vector<std::string>& numbers) {
    std::string in;
    std::vector<std::string> names{"tipus"};
    std::vector<db::Value> values{db::Value(baseType)};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::string name = "szam" + std::to_string(i);
        in += (i ? ", :" : ":") + name;
        names.push_back(name);
        values.emplace_back(numbers[i]);
    }
    // An empty list would leave "in ()", which is not valid SQL; the quoted empty text keeps the
    // statement runnable.
    if (in.empty()) in = "''";
    headers.Close();
    headers.SQL().Assign({"Select * From FORGFEJ Where TIPUS = :tipus and bizonylat in (" + in +
                          ") and aktiv='I' Order By TELJKELT Desc"});
    core::Td::OpenQueryParams(headers, names, false, values);
}

std::string BaseHeadersMismatch(db::Query& headers) {
    std::string mismatch;
    headers.First();
    const double discount = headers.FieldByName("ENGEDSZAZ2").AsFloat();
    const std::string currency = headers.FieldByName("DEVIZANEM").AsString();
    // The first row is compared with itself too, which does no harm. The loop stops at the first
    // message, so later rows are not looked at.
    for (; !headers.Eof() && mismatch.empty(); headers.Next())
        mismatch = core::CombinedDocsMismatch(headers.FieldByName("ENGEDSZAZ2").AsFloat(),
                                              headers.FieldByName("DEVIZANEM").AsString(), discount,
                                              currency);
    headers.First();
    return mismatch;
}

// Reads one base per call, so several bases need a call each. With the order by article, lines of
// the same article within a base come in no fixed order.
void OpenBaseLines(db::Query& lines, const DocKey& base, bool severalBases) {
    lines.Close();
    lines.SQL().Assign({std::string(kSelectBaseLines) +
                        (severalBases ? "Order By S.ARUKOD" : "Order By S.TETELSOR")});
    core::Td::OpenQueryParams(
        lines, {"tipus", "bizonylat", "verzio"}, false,
        {db::Value(base.tipus), db::Value(base.bizonylat), db::Value(base.verzio)});
}

TakenVersion TakeVersion(core::Td& td, const DocKey& key, const std::string& aktiv,
                         const std::string& lockText, bool derived) {
    // A workstation that held the row and has finished since is read again.
    return core::RepeatAfterLockConflicts(td.db1, [&] {
        // Built inside the repeated lambda, so that a second attempt starts from a clean record.
        // The "I" and empty lock stay only when no row is found, which can happen just for a
        // derived document, as a missing base is refused below.
        TakenVersion taken{key, derived, "I", "", !aktiv.empty(), text::trim(lockText)};
        db::Transaction transaction(td.db1);
        const core::LockedVersion state =
            core::LockVersionRow(td, key.tipus, key.bizonylat, key.verzio);
        if (state.found) {
            taken.aktiv = state.aktiv;
            taken.foglalt = state.foglalt;
        }
        // A base is taken only in force and free: another workstation's lock is not
        // overwritten, and what was processed since the list showed it is not processed again.
        // A supplier order keeps the lock it had through its receipts (given back when they
        // are stored), so its lock does not refuse it.
        const bool locked = !state.foglalt.empty() && !TypeInList(SupplierOrderTypes, key.tipus);
        // The refusals stand before both updates, so a refused base has nothing written. A derived
        // document skips them and is taken in whatever state it has.
        if (!derived && (!state.found || state.aktiv != "I" || locked))
            throw core::ProcessedMeanwhile(key.bizonylat);
        // A cancelled document (or a storno) gets no new version and is no base of another:
        // its storno already undid it.
        const bool cancelled = !state.stornojel.empty() && state.stornojel != "N";
        if (!derived && cancelled) throw core::ProcessedMeanwhile(key.bizonylat);
        // Records what the header will hold after this call: with an empty aktiv a header at "I"
        // stays at "I", with "N" it goes to "N". ReleaseTakenVersions compares against this value.
        taken.left = aktiv.empty() ? taken.aktiv : aktiv;
        setVersion(td, key, taken.left, lockText);
        if (taken.linesSet) setLines(td, key, aktiv);
        transaction.commit();
        return taken;
    });
}

// Compares the lock text only, not AKTIV, and passes over derived documents. A supplier order can
// be taken by a second opening, which overwrites the first one's text; if the texts differ, the
// first store is then refused here.
void CheckTakenVersionsHeld(core::Td& td, const std::vector<TakenVersion>& taken) {
    for (const TakenVersion& version : taken) {
        if (version.derived) continue;
        const core::LockedVersion state =
            core::LockVersionRow(td, version.key.tipus, version.key.bizonylat, version.key.verzio);
        if (!state.found || state.foglalt != version.lock)
            throw core::ProcessedMeanwhile(version.key.bizonylat);
    }
}

void ReleaseTakenVersions(core::Td& td, const std::vector<TakenVersion>& taken) {
    db::Transaction transaction(td.db1);
    // A version recorded twice holds in its second record what the first taking left. Undone
    // backwards, the second record restores the first lock text, which the first record then
    // recognises and replaces with the original state.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        const core::LockedVersion state =
            core::LockVersionRow(td, it->key.tipus, it->key.bizonylat, it->key.verzio);
        // A version that has moved on is skipped alone; the remaining ones are still given back.
        if (!state.found || state.foglalt != it->lock || state.aktiv != it->left) continue;
        setVersion(td, it->key, it->aktiv, it->foglalt);
        if (it->linesSet) setLines(td, it->key, it->aktiv.empty() ? "I" : it->aktiv);
        // While the version stood aside, a replay of its articles left it out of the book
        // stock: in force again, it is replayed back in.
        if (it->aktiv == "I")
            core::PostDocumentToStock(td, it->key.tipus, it->key.bizonylat, it->key.verzio);
    }
    transaction.commit();
}

// Opens no transaction, so it must run in the store's. The recorded lock is not checked again
// here; CheckTakenVersionsHeld has to come first.
void RetireTakenVersions(core::Td& td, const std::vector<TakenVersion>& taken,
                         const RetireContext& context,
                         const std::function<void(const char*)>& step) {
    const bool supplierOrder = TypeInList(SupplierOrderTypes, context.baseType);
    for (const TakenVersion& version : taken) {
        if (step) step(version.derived ? "q_forgfejpar1 intez" : "q_forgfej1 intez");
        if (version.derived) {
            setVersion(td, version.key, "N", "");
            setLines(td, version.key, stockMovement(version.key.tipus) ? "I" : "N");
            continue;
        }
        // Default for a base: retired and unlocked. For a new document from a supplier order, the
        // lock from before the opening is put back, not the opening's own; AKTIV is "I", or "N"
        // once consumed. A stock movement base overrides AKTIV to "I" last.
        std::string aktiv = "N", foglalt;
        if (supplierOrder && context.isNew) {
            // An order the receipt consumed (its remainder carried over) is retired already.
            aktiv = context.consumed ? "N" : "I";
            foglalt = version.foglalt;
        }
        if (stockMovement(context.baseType)) aktiv = "I";
        setVersion(td, version.key, aktiv, foglalt);
        // A supplier order taken into another type keeps its lines' AKTIV untouched. Stored again
        // as its own type, its lines go to "N" like those of other bases.
        if (!(supplierOrder && context.baseType != context.docType))
            setLines(td, version.key, stockMovement(context.baseType) ? "I" : "N");
    }
}

// ALAPBIZSZ is compared whole, so a document is found only if that column holds exactly this one
// number.
std::vector<DocKey> DerivedDocuments(core::Td& td, const std::string& pairType,
                                     const std::string& baseNumber) {
    db::Statement s(td.db1, kSelectDerivedDocs);
    s.setParam("tipus", pairType);
    s.setParam("alapbizsz", baseNumber);
    s.setParam("aktiv", std::string("I"));
    s.open();
    std::vector<DocKey> derived;
    while (s.fetch())
        derived.push_back({str(s.value("TIPUS")), str(s.value("BIZONYLAT")),
                           static_cast<int>(s.value("VERZIO").asInteger())});
    s.close();
    return derived;
}

std::map<ReturnKey, double> ReturnedQuantities(core::Td& td, const std::vector<DocKey>& derived) {
    std::map<ReturnKey, double> returned;
    for (const DocKey& doc : derived) {
        db::Statement s(td.db1, kSelectReturnedQuantities);
        bindKey(s, doc);
        s.open();
        // A new map entry starts at zero and later documents add to it: returns of 2 and 3 on the
        // same warehouse, article and line give 5. A line missing from the map had nothing
        // returned.
        while (s.fetch())
            returned[{str(s.value("RAKTAR")), str(s.value("ARUKOD")),
                      static_cast<int>(s.value("TETELSOR").asInteger())}] +=
                number(s.value("MENNYISEG"));
        s.close();
    }
    return returned;
}

// The direction is decided first: when it differs the prices are dropped even if the price columns
// match. Only with equal directions and different columns is the user's answer needed.
PriceKeeping KeepBasePrices(const std::string& baseDirection, const std::string& direction,
                            const std::string& basePriceColumn, const std::string& priceColumn) {
    if (baseDirection != direction) return PriceKeeping::Drop;
    return basePriceColumn == priceColumn ? PriceKeeping::Keep : PriceKeeping::Ask;
}

std::string KeepPricesQuestion(const std::string& baseColumnName, const std::string& baseColumn,
                               const std::string& columnName, const std::string& column) {
    return "Az eredeti bizonylat árfajtája: " + baseColumnName + " (" + baseColumn + ")\n" +
           "A mostani bizonylaté árfajtája: " + columnName + " (" + column + ")\n" +
           "Megtartjuk az árakat?";
}

std::string BaseDocComment(const std::vector<std::string>& baseComments,
                           const std::string& baseType, const std::string& docType,
                           const std::vector<std::string>& numbers, bool collectiveNotes) {
    std::string comment;
    if (!(baseType == DeliveryNoteType && collectiveNotes))
        for (const std::string& base : baseComments) {
            const std::string taken = text::trim(base) + " ";
            // The search is for a substring, not a whole comment: after "rather late " a base
            // commented "late" adds nothing, as "late " is already in the text.
            if (comment.find(taken) == std::string::npos) comment += taken;
        }
    std::string list;
    for (const std::string& n : numbers) list += (list.empty() ? "" : ", ") + n;
    // These types get the base numbers only; the comments gathered above are discarded.
    if (docType.rfind("MB", 0) == 0 || docType.rfind("MR", 0) == 0)
        return "Alapbizonylat: (" + baseType + ") " + list;
    // When the first base's comment already names its own base, the new numbers are appended to
    // that chain: "Alapbizonylat: (EBR) 12" taken from EBS 34 becomes "Alapbizonylat: (EBR) 12 ,
    // (EBS) 34". Only the first comment decides this.
    const std::string first = baseComments.empty() ? std::string() : baseComments.front();
    if (first.find("Alapbizonylat:") == std::string::npos)
        return comment + " Alapbizonylat: (" + baseType + ") " + list;
    return comment + ", (" + baseType + ") " + list;
}

// The first list keeps the date whatever the new type is; the second keeps it only when the
// document is made from one of its own type.
bool KeepsBaseCompletionDate(const std::string& baseType, const std::string& docType) {
    if (TypeInList("EBS,BBS,BIS,EB0", baseType)) return true;
    return baseType == docType && TypeInList("EBR,EBF,BBR,BIR,BBK", baseType);
}

bool AdvanceFromRequest(const std::string& baseType, const std::string& docType) {
    static const std::pair<const char*, const char*> pairs[] = {
        {"EBJ", "EBE"}, {"EBI", "EBG"}, {"EEJ", "EEE"}, {"EUJ", "EUE"}};
    return std::any_of(std::begin(pairs), std::end(pairs),
                       [&](const auto& p) { return baseType == p.first && docType == p.second; });
}

double CopiedNetPrice(const CopiedPrice& p) {
    // Discounts multiply rather than add: 1000 with 10% on the document and 5% on the line gives
    // 855. Rounding waits until the end, so the rate works on the unrounded price.
    double net = (1 - p.docDiscountPct / 100) * p.listPrice * (1 - p.discountPct / 100);
    const double rate = p.rate == 0 ? 1 : p.rate;
    const bool forint = core::IsForintCurrency(p.defaultCurrency);
    if (p.keepPrices || !forint) net = rate * net;
    // The test for rate 1 prevents converting twice. A base price of 10 with base rate 400 becomes
    // 4000 here when the header's rate is 1; kept prices with a header rate of 400 reached 4000 on
    // the line above already.
    if (!core::IsForintCurrency(p.baseCurrency) && forint && rate == 1) net = net * p.baseRate;
    return core::RoundDecimals(p.decimals, net);
}

void CopyLineComment(core::Td& td, const DocKey& base, int baseLine, const DocKey& doc, int line,
                     const std::string& article) {
    db::Statement read(td.db1, kSelectBaseLineComment);
    bindKey(read, base);
    read.setParam("tetelsor", baseLine);
    read.open();
    const bool found = read.fetch();
    // The value is fetched before the close, while the row is still current. A row with a null
    // comment is copied as null; only a missing row ends the copy.
    const db::Value comment = found ? read.value("KOMMENT") : db::Value();
    read.close();
    if (!found) return;
    db::Statement write(td.db1, kInsertLineComment);
    bindKey(write, doc);
    write.setParam("tetelsor", line);
    write.setParam("arukod", article);
    write.setParam("komment", comment);
    write.execute();
}

void CopyEndItems(core::Td& td, const DocKey& base, const DocKey& doc) {
    db::Transaction transaction(td.db1);
    // The update must run before the insert. Reversed, an item just inserted would match the
    // update and be doubled, 500 becoming 1000. Calling this twice for the same base adds its
    // amounts twice.
    for (const char* sql : {kAddEndItems, kCopyEndItems}) {
        db::Statement s(td.db1, sql);
        bindKey(s, doc);
        s.setParam("btipus", base.tipus);
        s.setParam("bbizonylat", base.bizonylat);
        s.setParam("bverzio", base.verzio);
        s.execute();
    }
    transaction.commit();
}

// Items are not merged: the same code in two derived documents gives two entries, told apart by
// key. Null amounts read as 0.
std::vector<HandlingCost> DerivedEndItems(core::Td& td, const std::vector<DocKey>& derived) {
    std::vector<HandlingCost> items;
    for (const DocKey& doc : derived) {
        db::Statement s(td.db1, kSelectEndItems);
        bindKey(s, doc);
        s.open();
        while (s.fetch()) {
            HandlingCost item;
            item.key = doc;
            item.kod = str(s.value("KOD"));
            item.afakulcs = str(s.value("AFAKULCS"));
            item.ertek = number(s.value("ERTEK"));
            item.ftertek = number(s.value("FTERTEK"));
            item.szazalek = number(s.value("SZAZALEK"));
            item.arfolyam = number(s.value("ARFOLYAM"));
            item.afaszorzo = number(s.value("AFASZORZO"));
            items.push_back(std::move(item));
        }
        s.close();
    }
    return items;
}

std::string FittedText(const db::Dataset& rows, const char* column, const std::string& value) {
    const db::Field* f = rows.FindField(column);
    const int width = f ? f->DisplayWidth() : 0;
    // Cut by code points, as cutting UTF-8 bytes could split an accented letter: width 3 turns
    // "árvíz" into "árv". An unknown column or a width of 0 leaves the text whole.
    std::u32string chars = text::decodeUtf8(value);
    if (width > 0 && chars.size() > static_cast<std::size_t>(width)) chars.resize(width);
    return text::encodeUtf8(chars);
}

std::string TodayPlusDays(int days) {
    using namespace std::chrono;
    // Flooring drops the time of day, and the sum is made on a day count before it becomes a
    // calendar date, so month ends and leap years come out right. Negative days go back.
    const auto today = floor<std::chrono::days>(text::now());
    return text::formatDateTime(
        "yyyy.mm.dd", year_month_day{sys_days{today.time_since_epoch()} + std::chrono::days{days}});
}

// The rows come with the latest MIKORTOL first and none after the date, so the first fetch is the
// listing in force.
std::string LatestPartnerCode(core::Td& td, const std::string& article, const std::string& group,
                              const std::string& date) {
    db::Statement s(td.db1, kSelectPartnerCode);
    s.setParam("arukod", article);
    s.setParam("ugyfel", group);
    s.setParam("mikortol", date);
    s.open();
    std::string code = s.fetch() ? str(s.value("PARUKOD")) : std::string();
    s.close();
    return code;
}

}  // namespace zerib::documents
