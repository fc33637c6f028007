/*
 * Gathers from the database what an online invoice report needs and works out the figures the
 * stored rows lack. Query results become rows of named values, in which a missing column and a
 * database null read alike. The loader takes the header first, because the kind of report, the
 * sign, currency and decimals come from it, then the lines, whose amounts are recalculated before
 * refund shares are summed from them. For modifications and cancellations it then walks the
 * documents written earlier on the same base invoice, counting their headers and lines, and adds
 * further counts drawn from the present document.
 */
#include "navxmldata.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "navnaplo.h"
#include "navonline.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::taxreporting {

namespace {

// Gives a pointer into the map, or null when the column was not selected, so the pointer holds
// only as long as that entry stays in the map. The key is copied to a std::string because a plain
// std::map has no lookup by string_view.
const db::Value* find(const std::map<std::string, db::Value>& values, std::string_view column) {
    const auto it = values.find(std::string(column));
    return it == values.end() ? nullptr : &it->second;
}

// The test on from matters because substr throws when the start lies past the end; a count that is
// too long is simply clipped.
std::string part(std::string_view text, std::size_t from, std::size_t count) {
    return from < text.size() ? std::string(text.substr(from, count)) : std::string();
}

// A return's or an advance's sibling type: the letter replaced, the rest kept.
std::string withLetter(char letter, std::string_view type) {
    // Keeps only the second and third characters: 'E' with "VBE" gives "EBE", and an empty type
    // gives just the letter.
    return std::string(1, letter) + part(type, 1, 2);
}

// The condition names no version, so the count covers each row stored under the type and number.
int lineCount(core::Td& td, const std::string& type, const std::string& number) {
    const auto rows = readRows(td,
                               "SELECT COUNT(*) AS N FROM FORGSOR WHERE TIPUS = :tipus"
                               " AND BIZONYLAT = :bizonylat",
                               {{"tipus", db::Value(type)}, {"bizonylat", db::Value(number)}});
    return rows.empty() ? 0 : static_cast<int>(rows.front().num("N"));
}

// Takes the lowest VERZIO. An unknown document gives an empty row, which callers test with empty()
// or read as blanks and zeros.
NavRow firstHeader(core::Td& td, std::string_view type, std::string_view number) {
    const auto rows = readRows(td,
                               "SELECT FIRST 1 * FROM FORGFEJ WHERE TIPUS = :tipus"
                               " AND BIZONYLAT = :bizonylat ORDER BY VERZIO",
                               {{"tipus", db::Value(type)}, {"bizonylat", db::Value(number)}});
    return rows.empty() ? NavRow() : rows.front();
}

// Whether the document (day, time) was issued before the other, or the same day not later.
bool issuedNotAfter(const NavRow& a, const NavRow& b, bool strictly) {
    // Days and times are compared as text, so both sides must be stored in a form that sorts by
    // time. The strictly flag matters only when day and time are both equal.
    const std::string dayA = a.trimmed("BIZKELT"), dayB = b.trimmed("BIZKELT");
    if (dayA != dayB) return dayA < dayB;
    return strictly ? a.trimmed("BIZTIME") < b.trimmed("BIZTIME")
                    : a.trimmed("BIZTIME") <= b.trimmed("BIZTIME");
}

// The place of a document (its first version) in the order of writing; nothing for one
// written before the order was kept.
std::optional<long long> writingOrderOf(core::Td& td, std::string_view type,
                                        std::string_view number) {
    const auto rows = readRows(td,
                               "SELECT MIN(IRASREND) AS IRASREND FROM FORGFEJ WHERE TIPUS = :tipus"
                               " AND BIZONYLAT = :bizonylat",
                               {{"tipus", db::Value(type)}, {"bizonylat", db::Value(number)}});
    // MIN over no rows, or over nulls only, still delivers one row holding a null; str() turns
    // that into an empty text, which is how "no place" is told from a real place 0.
    if (rows.empty() || rows.front().str("IRASREND").empty()) return std::nullopt;
    return static_cast<long long>(rows.front().num("IRASREND"));
}

// A line's amounts at the invoice's decimals as the line store rounds them (half away from zero,
// a product a binary hair under the half counting as the half): its net price and net and VAT in
// the currency (core::CurrencyNetPrice: its list price less its own discount and the whole
// document's, headerDiscountPct), and its forint net and VAT of its forint net price. The
// database's rounding of the same products may fall a cent short of the half, and the file's
// lines would then not add up to the totals the header and the tax lists state.
void stateLineAmounts(NavRow& r, int decimals, double headerDiscountPct) {
    // The unrounded price goes into the line amounts, and only the stated DEVAR is rounded. With 3
    // pieces at 0.333 and two decimals the net comes from 0.999; from the rounded price 0.33 it
    // would come from 0.99.
    const double quantity = r.num("MENNYISEG"), vatRate = r.num("AFASZORZO");
    const double currencyPrice =
        core::CurrencyNetPrice(r.num("INPUTAR"), r.num("ENGEDMENY"), headerDiscountPct);
    const core::LineAmounts currency =
        core::ForintLineAmounts(quantity, currencyPrice, vatRate, decimals);
    const core::LineAmounts forints =
        core::ForintLineAmounts(quantity, r.num("NETTOAR"), vatRate, decimals);
    // Written into the row itself, replacing whatever the query delivered under these names; the
    // refund sums in LoadNavInvoice read them from here.
    r.set("DEVAR", core::RoundDecimals(decimals, currencyPrice));
    r.set("DEVNETTO", currency.net);
    r.set("DEVAFA", currency.vat);
    r.set("HUFNETTO", forints.net);
    r.set("HUFAFA", forints.vat);
}

}  // namespace

std::string NavRow::str(std::string_view column) const {
    const db::Value* v = find(values_, column);
    return v == nullptr || v->isNull() ? std::string() : v->asString();
}

std::string NavRow::trimmed(std::string_view column) const {
    return text::trim(str(column));
}

// A null and a missing column both give 0, so a caller for whom 0 is a valid value must test the
// text first, as is done for KEREKINPUT.
double NavRow::num(std::string_view column) const {
    const db::Value* v = find(values_, column);
    return v == nullptr || v->isNull() ? 0.0 : v->asDouble();
}

void NavRow::set(const std::string& column, double value) {
    values_.insert_or_assign(column, db::Value(value));
}

// Reads the whole result into memory and closes the statement before returning, so callers can run
// further queries while they go through the rows. Each parameter is bound by the name used in the
// SQL, without the colon.
std::vector<NavRow> readRows(core::Td& td, std::string_view sql,
                             const std::vector<std::pair<std::string, db::Value>>& params) {
    db::Statement statement(td.db1, sql);
    for (const auto& [name, value] : params) statement.setParam(name, value);
    statement.open();
    std::vector<NavRow> rows;
    const auto& fields = statement.fields();
    while (statement.fetch()) {
        std::map<std::string, db::Value> values;
        // emplace keeps the first value when a query delivers the same column name twice.
        for (std::size_t i = 0; i < fields.size(); ++i)
            values.emplace(fields[i].name, statement.value(i));
        rows.emplace_back(std::move(values));
    }
    statement.close();
    return rows;
}

std::string kindName(NavKind kind) {
    switch (kind) {
        case NavKind::Create:
            return "CREATE";
        case NavKind::Modify:
            return "MODIFY";
        case NavKind::Storno:
            return "STORNO";
        case NavKind::Annul:
            return "ANNUL";
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new kind is not handled.
    return "CREATE";
}

// Splits at commas, trims each piece and drops empty ones: " A1, ,B2," gives "A1" and "B2". After
// the last piece start moves past the end, which ends the loop.
std::vector<std::string> advanceNumbers(std::string_view list) {
    std::vector<std::string> numbers;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) comma = list.size();
        const std::string number = text::trim(list.substr(start, comma - start));
        if (!number.empty()) numbers.push_back(number);
        start = comma + 1;
    }
    return numbers;
}

// Finds the root invoice, reads the documents that refer to it, and keeps those written before
// this one. The chain comes back empty when the document is no correction, storno or return, or
// names no base.
InvoiceChain CollectInvoiceChain(core::Td& td, std::string_view DocType, std::string_view DocNumber,
                                 const NavRow* head) {
    InvoiceChain chain;
    // The caller's header is used when given, so the version being loaded decides; otherwise the
    // first stored version does.
    const NavRow own = head != nullptr ? *head : firstHeader(td, DocType, DocNumber);
    const std::string base = own.trimmed("ALAPBIZSZ");
    const bool correction = own.str("HELYESBITO") == "H";
    const bool storno = own.str("STORNOJEL") == "S";
    const bool isReturn = !DocType.empty() && DocType.front() == 'V';
    if (own.empty() || base.empty() || !(correction || storno || isReturn)) return chain;

    // A storno names the document it cancels, which may itself be a correction. If 3 cancels 2 and
    // 2 corrects 1, the root is 1, and the search below then finds the whole family. A document
    // that is also marked as a correction keeps its own base.
    std::string root = base;
    if (storno && !correction) {
        const NavRow cancelled = firstHeader(td, DocType, base);
        const std::string cancelledBase = cancelled.trimmed("ALAPBIZSZ");
        if (!cancelledBase.empty()) root = cancelledBase;
    }
    // Both types of the pair are needed whichever one this document has: EBE and VBE each give
    // invoice type EBE and return type VBE.
    const std::string invoiceType = isReturn ? withLetter('E', DocType) : std::string(DocType);
    const std::string returnType = isReturn ? std::string(DocType) : withLetter('V', DocType);

    // The stored documents written before this one count (one still in entry at a desk is no
    // modification yet), in the order they were written; a document written before the order
    // was kept counts as written before every numbered one. Where this one has no place in the
    // order, the documents' dates and times decide.
    const bool ordered = HasWritingOrder(td);
    const std::optional<long long> ownOrder =
        ordered ? writingOrderOf(td, DocType, DocNumber) : std::nullopt;
    const auto writtenBefore = [&](const NavRow& other, std::string_view type,
                                   std::string_view number) {
        if (!ownOrder) return issuedNotAfter(other, own, true);
        const std::optional<long long> order = writingOrderOf(td, type, number);
        return !order || *order < *ownOrder;
    };
    // ELSOIRAS is selected only if the order is kept, and ownOrder has a value only then, so the
    // sort and the later reads of that column never meet a query without it. With ownOrder set,
    // the SQL does not limit by time and the loop below does. A document stored in several
    // versions gives a row for each.
    const auto candidates = readRows(
        td,
        std::string("SELECT TIPUS, BIZONYLAT, SZAMLASZAM, STORNOJEL, STORNOBIZ, ELOLEG, ELOLEGEK,"
                    " BIZKELT, BIZTIME") +
            (ordered ? ", (SELECT MIN(G.IRASREND) FROM FORGFEJ G WHERE G.TIPUS = F.TIPUS AND"
                       " G.BIZONYLAT = F.BIZONYLAT) AS ELSOIRAS"
                     : "") +
            " FROM FORGFEJ F WHERE " + core::StoredNumberCondition("F.BIZONYLAT") +
            " AND ((TIPUS = :szlatip AND BIZONYLAT = :gyoker)"
            " OR ((TIPUS = :szlatip OR TIPUS = :vtip) AND ALAPBIZSZ = :gyoker))" +
            (ownOrder ? std::string(" ORDER BY ELSOIRAS, BIZKELT, BIZTIME")
                      : std::string(" AND (BIZKELT < :bizkelt OR (BIZKELT = :bizkelt AND"
                                    " COALESCE(BIZTIME, '') <= :biztime))"
                                    " ORDER BY BIZKELT, BIZTIME")),
        [&] {
            std::vector<std::pair<std::string, db::Value>> params = {
                {"szlatip", db::Value(invoiceType)},
                {"vtip", db::Value(returnType)},
                {"gyoker", db::Value(root)}};
            // Bound only here, because the SQL names these two parameters only in the branch
            // without ownOrder.
            if (!ownOrder) {
                params.emplace_back("bizkelt", db::Value(own.trimmed("BIZKELT")));
                params.emplace_back("biztime", db::Value(own.trimmed("BIZTIME")));
            }
            return params;
        }());

    // Adds each document once, however many rows or references lead to it. The closing "*" belongs
    // to the searched text, so that "EBE;12*" is not found inside "EBE;123*".
    auto append = [&](const std::string& type, const std::string& number) {
        const std::string entry = type + ";" + number + "*";
        if (chain.DocList.find(entry) != std::string::npos) return;
        chain.DocList += entry;
        ++chain.Heads;
        chain.Lines += lineCount(td, type, number);
    };
    for (const NavRow& c : candidates) {
        const std::string type = c.trimmed("TIPUS"), number = c.trimmed("BIZONYLAT");
        if (type == DocType && number == DocNumber) continue;
        // The corrected invoice itself always came first, whatever place a correction stored
        // before copied from it.
        const bool rootInvoice = type == invoiceType && number == root;
        // With own place 40, a document at 35 or without a place stays, while one at 40 or 52 is
        // left out.
        if (ownOrder && !rootInvoice && !c.str("ELSOIRAS").empty() &&
            c.num("ELSOIRAS") >= *ownOrder)
            continue;
        // The first document kept supplies the number provisionally, and the root invoice
        // overwrites it whenever it turns up, even if it is not first in the sort.
        if (rootInvoice || chain.DocList.empty()) chain.BaseNumber = c.str("SZAMLASZAM");
        append(type, number);
        const std::string stornoDoc = c.trimmed("STORNOBIZ");
        // The storno of a correction names that correction as its base, not the root, so the query
        // above does not find it; it is reached through STORNOBIZ and listed right after the
        // document it cancels. The present document is not counted as its own predecessor.
        if (c.str("STORNOJEL") == "X" && !stornoDoc.empty() && stornoDoc != DocNumber) {
            const NavRow stornoHead = firstHeader(td, type, stornoDoc);
            if (!stornoHead.empty() && writtenBefore(stornoHead, type, stornoDoc))
                append(type, stornoDoc);
        }
        if (c.num("ELOLEG") > 0 && !text::trim(c.str("ELOLEGEK")).empty())
            chain.Lines += static_cast<int>(advanceNumbers(c.str("ELOLEGEK")).size());
    }
    return chain;
}

// Fills inv step by step and returns false, with only type, number and version set, when the
// header is not found. Pass a fresh inv: delivery notes are appended, and customer and bank are
// left untouched when their queries find nothing.
bool LoadNavInvoice(core::Td& td, std::string_view DocType, std::string_view DocNumber, int Version,
                    bool Annul, NavInvoice& inv) {
    inv.type = std::string(DocType);
    inv.number = std::string(DocNumber);
    inv.version = Version;
    const std::vector<std::pair<std::string, db::Value>> key = {
        {"tipus", db::Value(DocType)},
        {"bizonylat", db::Value(DocNumber)},
        {"verzio", db::Value(static_cast<long long>(Version))}};
    const auto heads = readRows(td, kNavHeaderSql, key);
    if (heads.empty()) return false;
    inv.head = heads.front();
    const NavRow& h = inv.head;
    inv.amounts = core::ReadDocumentAmounts(td, DocType, DocNumber, Version);

    const bool storno = h.str("STORNOJEL") == "S";
    const bool isReturn = !DocType.empty() && DocType.front() == 'V';
    // The order of the tests decides: an annulment wins over everything, and a storno wins over
    // both the correction mark and the return type, so a cancelled return is reported as STORNO.
    if (Annul)
        inv.kind = NavKind::Annul;
    else if (storno)
        inv.kind = NavKind::Storno;
    else if (h.str("HELYESBITO") == "H" || isReturn)
        inv.kind = NavKind::Modify;
    else
        inv.kind = NavKind::Create;
    // An EBE counts +1 and its storno -1; a VBE counts -1 and its storno +1.
    inv.sign = (!DocType.empty() && DocType.front() == 'E') ? 1 : -1;
    if (storno) inv.sign = -inv.sign;

    inv.currency = h.trimmed("DEVIZANEM");
    // Forints by the one rule (an old "FT" among them), reported as their code.
    if (core::IsForintCurrency(inv.currency) || inv.currency == "FT") inv.currency = "HUF";
    const bool huf = inv.currency == "HUF";
    // A currency invoice's amounts at the decimals it was stored with (KEREKINPUT), whatever the
    // company's rounding is when its file is written again; the company's for a header without.
    inv.decimals = huf ? static_cast<int>(h.num("KEREKNETTO"))
                   : !h.trimmed("KEREKINPUT").empty()
                       ? static_cast<int>(h.num("KEREKINPUT"))
                       : std::atoi(td.CegValue("KEREKERTDEV").c_str());
    // A currency invoice with a zero or missing rate gets 1, as a forint invoice does.
    inv.rate = (!huf && h.num("ARFOLYAM") != 0) ? h.num("ARFOLYAM") : 1.0;
    inv.aggregate = h.str("GYUJTOSZAMLA") == "I";
    inv.advance = DocType == "EBE" || DocType == "EEE" || DocType == "EUE";

    if (inv.aggregate) {
        for (const NavRow& r :
             readRows(td, kNavDeliveryNotesSql, {{"szamlaszam", db::Value(DocNumber)}}))
            inv.deliveryNotes.push_back({r.trimmed("BIZONYLAT"), r.trimmed("TELJKELT")});
    }
    // The period runs from the first to the last note as delivered, so it rests on the query
    // returning them in date order. An aggregate invoice without notes gets no period, even if
    // ELSZTOL and ELSZIG are filled.
    if (inv.aggregate && !inv.deliveryNotes.empty()) {
        inv.periodStart = inv.deliveryNotes.front().date;
        inv.periodEnd = inv.deliveryNotes.back().date;
    } else if (!inv.aggregate && !h.trimmed("ELSZTOL").empty() && !h.trimmed("ELSZIG").empty()) {
        inv.periodStart = h.trimmed("ELSZTOL");
        inv.periodEnd = h.trimmed("ELSZIG");
    }
    const std::string status = h.str("UGYFELADOALANY");
    inv.vatStatus = status == "P" ? "PRIVATE_PERSON" : status == "I" ? "DOMESTIC" : "OTHER";

    inv.lines = readRows(td, kNavLinesSql, key);
    // Must come before the refund sums, which read the amounts set here.
    for (NavRow& r : inv.lines) stateLineAmounts(r, inv.decimals, h.num("ENGEDSZAZ2"));
    inv.endItems = readRows(td, kNavEndItemsSql, key);
    inv.refund = DocType == "VBE" || DocType == "VUE" || DocType == "VEE";
    if (inv.refund) {
        // Gross per VAT code, in forints or in the invoice's currency: two lines under one code
        // with 1270 and 635 make 1905.
        std::map<std::string, double> linesGross;
        for (const NavRow& r : inv.lines)
            linesGross[r.trimmed("AFAKULCS")] +=
                huf ? r.num("HUFNETTO") + r.num("HUFAFA") : r.num("DEVNETTO") + r.num("DEVAFA");
        inv.refundShares = core::RefundLineShares(linesGross, inv.amounts.rates);
    }
    const auto customers = readRows(td, kNavCustomerSql, {{"kod", db::Value(h.str("UGYFELKOD"))}});
    if (!customers.empty()) inv.customer = customers.front();
    // The header's own account comes first, the company's stands in when it is blank.
    std::string account = h.trimmed("BANKSZAMLA");
    if (account.empty()) account = text::trim(td.CegValue("BANKSZAMLA"));
    const auto banks = readRows(td, kNavBankSql, {{"kod", db::Value(account)}});
    if (!banks.empty()) inv.bank = banks.front();

    // An annulment skips this block, even for a correction, and so gets no chain or modified type.
    if (inv.kind == NavKind::Modify || inv.kind == NavKind::Storno) {
        inv.chain = CollectInvoiceChain(td, DocType, DocNumber, &inv.head);
        // A return VBE modifies an invoice of type EBE, but the storno of a VBE cancels the return
        // itself and keeps its type.
        inv.modifiedType = (isReturn && inv.kind == NavKind::Modify) ? withLetter('E', DocType)
                                                                     : std::string(DocType);
        const NavRow base = firstHeader(td, inv.modifiedType, h.trimmed("ALAPBIZSZ"));
        const std::string advanceList = h.str("ELOLEGEK");
        if (base.num("ELOLEG") > 0)
            inv.chain.Heads +=
                static_cast<int>(std::count(advanceList.begin(), advanceList.end(), ','));
        // A base issued before online reporting applied to it was never reported itself.
        inv.withoutMaster = !MustReportOnline(td, inv.modifiedType, base.trimmed("SZAMLAKELT"));
        // The present document's advances count one line for each VAT rate, and its end items one
        // each: advances with two rates and one rate, plus one end item, add 4.
        std::size_t advanceLines = 0;
        for (const core::AdvanceDeduction& a : inv.amounts.advances) advanceLines += a.rates.size();
        inv.chain.Lines += static_cast<int>(advanceLines + inv.endItems.size());
    }
    return true;
}

}  // namespace zerib::taxreporting
