#include <algorithm>
#include <optional>
#include <vector>

#include "core/altproc.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/linequantity.h"
#include "core/lockwait.h"
#include "core/usermessage.h"
#include "documents/bizfellimits.h"
#include "documents/bizfellines.h"
#include "documents/helyesbitoindit.h"
#include "documents/takeback.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "visszaru2.h"

// The draft's lines: which source line may be returned, how much of it, and their writes.
namespace zerib::documents {

namespace {

double sumOf(core::Td& td, const std::string& sql, const std::vector<std::string>& names,
             const std::vector<db::Value>& values) {
    db::Statement s(td.db1, sql);
    for (std::size_t i = 0; i < names.size(); ++i) s.setParam(names[i], values[i]);
    s.open();
    const double sum = s.fetch() && !s.value(0).isNull() ? s.value(0).asDouble() : 0;
    s.close();
    return sum;
}

// The quantity of a line of the source version.
constexpr const char* kSelectSourceLineQuantity =
    "Select Sum(MENNYISEG) From FORGSOR Where TIPUS = :tipus And BIZONYLAT = :bizonylat And "
    "VERZIO = :verzio And TETELSOR = :tetelsor";
// What the stored returns in force of the source took back of its line (a return's line keeps
// the number of the source line it returns; its article and warehouse too, so that a return of
// an earlier version's line of another article under that number counts nothing); a return
// still in entry counts nothing yet.
const std::string kSelectLineReturnedQuantity =
    "Select Sum(S.MENNYISEG) From FORGSOR S Join FORGFEJ F On F.TIPUS = S.TIPUS And F.BIZONYLAT "
    "= S.BIZONYLAT And F.VERZIO = S.VERZIO Where F.TIPUS = :vtipus And F.STORNOJEL = 'N' And " +
    core::StoredVersionCondition("F") + " And F.ALAPBIZSZ = :bizonylat And S.TETELSOR = "
    ":tetelsor And S.ARUKOD = :arukod And S.RAKTAR = :raktar";

// The quantity of the draft's line returning source line `line`; 0 without one.
double draftQuantity(core::Td& td, const ReturnState& st, int line) {
    return sumOf(td,
                 "Select Sum(MENNYISEG) From FORGSOR Where TIPUS = :tipus And BIZONYLAT = "
                 ":bizonylat And VERZIO = 1 And TETELSOR = :tetelsor",
                 {"tipus", "bizonylat", "tetelsor"},
                 {db::Value(st.ReturnTypeCode), db::Value(st.DraftNumber), db::Value(line)});
}

void setLineParams(db::Statement& s, const CorrectionLine& l) {
    s.setParam("tipus", l.TIPUS);
    s.setParam("bizonylat", l.BIZONYLAT);
    s.setParam("tetelsor", l.TETELSOR);
    s.setParam("raktar", l.RAKTAR);
    s.setParam("arukod", l.ARUKOD);
    s.setParam("mennyiseg", l.MENNYISEG);
    s.setParam("inputar", l.INPUTAR);
    s.setParam("engedmeny", l.ENGEDMENY);
    s.setParam("engert", l.ENGERT);
    s.setParam("nettoar", l.NETTOAR);
    s.setParam("atlagar", l.ATLAGAR);
    s.setParam("afakulcs", l.AFAKULCS);
    s.setParam("afaszorzo", l.AFASZORZO);
    s.setParam("netto", l.NETTO);
    s.setParam("afa", l.AFA);
    s.setParam("brutto", l.BRUTTO);
    // A return's price is the supplier's own already (ReturnUnitPrice); the stock rule adds the
    // spread cost of the receipt line it gives back, so the line carries none of it.
    s.setParam("plusktg", 0.0);
    s.setParam("arunev", l.ARUNEV);
    s.setParam("arunev2", l.ARUNEV2);
    s.setParam("verzio", 1);
}

}  // namespace

ReturnRefusal CheckLineToReturn(const ReturnState& st, const CorrectionLine& upper) {
    if (upper.TIPUS != st.orig.OrigDocTypeCode || upper.BIZONYLAT != st.orig.OrigDocNumber)
        return {"Csak az eredeti bizonylat (" + st.orig.OrigDocTypeCode + " /" +
                    st.orig.OrigDocNumber + ") sorait helyesbítheti.\r" + kOnlySourceLines,
                false};
    if (st.ReturnedLines.contains(upper.TETELSOR)) return {kAlreadyReturned, true};
    return {};
}

// The draft's other lines count too: two source lines of one article share one limit.
double ReturnableQuantity(core::Td& td, const ReturnState& st, const std::string& article,
                          const std::string& warehouse, int exceptLine) {
    const TakeBackChain chain =
        TakeBackChainOf(td, st.orig.OrigDocTypeCode, st.orig.OrigDocNumber, st.ReturnTypeCode);
    const double draft =
        sumOf(td,
              "Select Sum(MENNYISEG) From FORGSOR Where TIPUS = :tipus And BIZONYLAT = :bizonylat "
              "And VERZIO = 1 And ARUKOD = :arukod And RAKTAR = :raktar And TETELSOR <> :tetelsor",
              {"tipus", "bizonylat", "arukod", "raktar", "tetelsor"},
              {db::Value(st.ReturnTypeCode), db::Value(st.DraftNumber), db::Value(article),
               db::Value(warehouse), db::Value(exceptLine)});
    // Goods come back at the price of the line they are returned of: no more of a line than it
    // sold less what the stored returns in force took of it, whatever else of the article is
    // left (of two lines of one article at two prices, the dearer is returned only once).
    const double lineLeft =
        sumOf(td, kSelectSourceLineQuantity, {"tipus", "bizonylat", "verzio", "tetelsor"},
              {db::Value(st.orig.OrigDocTypeCode), db::Value(st.orig.OrigDocNumber),
               db::Value(st.orig.OrigDocVersion), db::Value(exceptLine)}) -
        sumOf(td, kSelectLineReturnedQuantity,
              {"vtipus", "bizonylat", "tetelsor", "arukod", "raktar"},
              {db::Value(st.ReturnTypeCode), db::Value(st.orig.OrigDocNumber),
               db::Value(exceptLine), db::Value(article), db::Value(warehouse)});
    return std::min(LeftToTakeBack(td, chain, article, warehouse) - draft, lineLeft);
}

std::string ReturnLimitText(double quantity, double limit) {
    return "A visszáruzandó mennyiség (" + text::formatFloat("######", quantity) +
           ") nem lehet több az eredetiből még nem visszáruzott mennyiségnél (" +
           text::formatFloat("#####0", limit) + ").";
}

std::optional<std::string> ReturnLimitRefusal(core::Td& td, const ReturnState& st) {
    const TakeBackChain chain =
        TakeBackChainOf(td, st.orig.OrigDocTypeCode, st.orig.OrigDocNumber, st.ReturnTypeCode);
    LockTakeBackChain(td, chain);
    core::RepeatAfterLockConflicts(td.db1, [&] {
        db::Statement lock(td.db1, kLockSourceHeader);
        lock.setParam("tipus", st.orig.OrigDocTypeCode);
        lock.setParam("bizonylat", st.orig.OrigDocNumber);
        lock.setParam("verzio", st.orig.OrigDocVersion);
        lock.open();
        while (lock.fetch()) {
        }
        lock.close();
    });
    // A storno of the source committed while this one waited for the row: nothing to return.
    if (std::string cancelled =
            CancelledDocumentRefusal(td, st.orig.OrigDocTypeCode, st.orig.OrigDocNumber);
        !cancelled.empty())
        return cancelled;
    db::Statement lines(td.db1,
                        "Select TETELSOR, ARUKOD, RAKTAR, MENNYISEG From FORGSOR Where TIPUS = "
                        ":tipus And BIZONYLAT = :bizonylat And VERZIO = 1 Order By TETELSOR");
    lines.setParam("tipus", st.ReturnTypeCode);
    lines.setParam("bizonylat", st.DraftNumber);
    lines.open();
    struct Line {
        int number;
        std::string article, warehouse;
        double quantity;
    };
    std::vector<Line> draft;
    while (lines.fetch())
        draft.push_back({static_cast<int>(lines.value(0).asInteger()),
                         text::trim(lines.value(1).asString()),
                         text::trim(lines.value(2).asString()),
                         lines.value(3).isNull() ? 0 : lines.value(3).asDouble()});
    lines.close();
    for (const Line& l : draft) {
        const double limit = ReturnableQuantity(td, st, l.article, l.warehouse, l.number);
        if (core::LineQuantity(limit - l.quantity) < 0) return ReturnLimitText(l.quantity, limit);
    }
    return std::nullopt;
}

double FreeStockFor(core::Td& td, const ReturnState& st, const std::string& article,
                    const std::string& warehouse, double quantity) {
    if (st.sourceType.RKESZLET <= 0 || !ArticleKeepsStock(td, article)) return quantity;
    const double free = FreeStockAt(td, warehouse, article);
    if (quantity > free) core::showUserMessage(ShortageText(warehouse, article, quantity, free));
    return free;
}

std::optional<std::string> ValidateLine(core::Td& td, ReturnState& st, CorrectionLineEdits& edits,
                                        int line) {
    const double typed = core::ParseNumberDef(edits.MENNYISEG, 0);
    const double limit = ReturnableQuantity(td, st, edits.ARUKOD, edits.RAKTAR, line);
    // A quantity is taken to the thousandth, the finest an article is sold in; what is left of
    // the source typed so (as the editor shows it) is all of it, to its last fraction.
    double quantity = core::RoundDecimals(kQuantityShownDecimals, typed);
    if (limit > 0 && quantity == core::RoundDecimals(kQuantityShownDecimals, limit))
        quantity = limit;
    edits.MENNYISEG = text::formatFloatGeneral(quantity);
    if (quantity <= 0) {
        core::showUserMessage(kPositiveQuantity);
        return "MENNYISEG";
    }
    if (limit < quantity) {
        core::showUserMessage(ReturnLimitText(quantity, limit));
        return "MENNYISEG";
    }
    // A line being changed already took its own quantity out of the free stock.
    const double more = quantity - draftQuantity(td, st, line);
    if (more > 0 && FreeStockFor(td, st, edits.ARUKOD, edits.RAKTAR, more) < more &&
        text::trim(td.CegValue("LEHETMINUS")) != "I")
        return "MENNYISEG";
    return std::nullopt;
}

double ReturnUnitPrice(const CorrectionLine& source) {
    return InvoicedUnitPrice(source);
}

namespace {

// Writes the return draft's line: a new one taken from its source line, or the one edited.
void writeReturnLine(core::Td& td, const ReturnState& st, const CorrectionLine& l,
                     const CorrectionLine& source) {
    if (st.EditMode == "modify") {
        db::Statement s(td.db1, kInsertCorrectionLine);
        setLineParams(s, l);
        s.setParam("ktsgkod", source.KTSGKOD);
        s.setParam("ktsghely", source.KTSGHELY);
        s.setParam("atad", 0);
        s.setParam("tkuld", source.TETELSOR);
        s.setParam("aktiv", std::string("I"));
        s.setParam("kuldid", std::string());
        s.setParam("helyesbito", std::string());
        s.setParam("ean", source.EAN);
        s.setParam("parukod", source.PARUKOD);
        s.setParam("eredet_tip", source.EREDET_TIP);
        s.setParam("eredet_biz", source.EREDET_BIZ);
        if (source.EREDET_VER)
            s.setParam("eredet_ver", *source.EREDET_VER);
        else
            s.setParam("eredet_ver", db::Value());
        s.execute();
    } else {
        db::Statement s(td.db1, kUpdateCorrectionLine);
        setLineParams(s, l);
        s.execute();
    }
}

}  // namespace

void StoreReturnLine(core::Td& td, ReturnState& st, const CorrectionLineEdits& edits,
                     const CorrectionLine& source, const CorrectionLine* draftLine) {
    const double quantity = core::ParseNumberDef(edits.MENNYISEG, 0);
    CorrectionLine l = draftLine && st.EditMode == "update" ? *draftLine : source;
    l.TIPUS = st.ReturnTypeCode;
    l.BIZONYLAT = st.DraftNumber;
    l.MENNYISEG = quantity;
    // Goods come back at the price they were sold at: the list price and discount stay the
    // returned line's own to the last decimal (the form shows them rounded, not to be changed),
    // so the discount given back is the one given: one unit's, in the list price's currency,
    // as the returned line holds it.
    l.NETTOAR = st.NetUnitPrice;
    if (st.EditMode == "modify") {
        st.LineCostPrice = source.ATLAGAR;
        st.LineVatCode = source.AFAKULCS;
        st.LineVatRate = source.AFASZORZO;
        if (text::trim(td.CegValue("KOD")) == "FENK")
            core::VatCodeAtDate(td, st.ReturnFulfilment, st.LineVatCode, st.LineVatRate, "", "");
    } else if (st.HeaderVatMode == "I") {
        st.LineVatCode = td.DefaultVatCode;
        st.LineVatRate = td.DefaultVatRate;
        core::VatCodeAtDate(td, st.ReturnFulfilment, st.LineVatCode, st.LineVatRate, "", "");
    } else {
        st.LineVatCode = st.HeaderVatMode == "F" ? "FA" : "NA";
        st.LineVatRate = 0;
    }
    l.ATLAGAR = st.LineCostPrice;
    l.AFAKULCS = st.LineVatCode;
    l.AFASZORZO = st.LineVatRate;
    SetCorrectionLineAmounts(l,
                             ReadHeaderForintDecimals(td, {st.ReturnTypeCode, st.DraftNumber, 1}));
    // The line's stock rows may be held by another workstation's store (a storno of the
    // document committing meanwhile): written again once that one has ended.
    core::RepeatAfterLockConflicts(td.db1, [&] {
        db::Transaction transaction(td.db1);
        writeReturnLine(td, st, l, source);
        transaction.commit();
    });
    if (st.EditMode == "modify") st.ReturnedLines.insert(source.TETELSOR);
    st.EditMode = "browse";
}

void DeleteReturnLine(core::Td& td, ReturnState& st, int line) {
    db::Statement s(td.db1, kDeleteDraftLine);
    s.setParam("tipus", st.ReturnTypeCode);
    s.setParam("bizonylat", st.DraftNumber);
    s.setParam("verzio", 1);
    s.setParam("tetelsor", line);
    s.execute();
    st.ReturnedLines.erase(line);
}

bool ReturnAll(core::Td& td, ReturnState& st, ReturnQueries& q, int answer) {
    if (answer == 1) {
        for (const int line : std::set<int>(st.ReturnedLines)) DeleteReturnLine(td, st, line);
        st.ReturnedLines.clear();
    }
    std::vector<CorrectionLine> lines;
    for (q.q_forgsor.First(); !q.q_forgsor.Eof(); q.q_forgsor.Next()) {
        const CorrectionLine l = ReadCorrectionLine(q.q_forgsor);
        if (CheckLineToReturn(st, l).message.empty()) lines.push_back(l);
    }
    bool passed = true;
    for (const CorrectionLine& source : lines) {
        // Each line as far as it is still returnable: a line a standing correction lowered, or
        // one an earlier return took part of, comes back with what is left of it.
        double quantity = source.MENNYISEG;
        if (quantity > 0) {
            quantity = std::min(quantity, ReturnableQuantity(td, st, source.ARUKOD, source.RAKTAR,
                                                             source.TETELSOR));
            if (quantity < 0.0005) continue;
        }
        CorrectionLineEdits edits;
        edits.ARUKOD = source.ARUKOD;
        edits.RAKTAR = source.RAKTAR;
        edits.MENNYISEG = text::formatFloatGeneral(quantity);
        edits.INPUTAR = text::formatFloatGeneral(source.INPUTAR);
        edits.ENGEDMENY = text::formatFloatGeneral(source.ENGEDMENY);
        st.EditMode = "modify";
        st.NetUnitPrice = ReturnUnitPrice(source);
        if (ValidateLine(td, st, edits, source.TETELSOR)) {
            passed = false;
            break;
        }
        StoreReturnLine(td, st, edits, source, nullptr);
    }
    st.EditMode = "browse";
    OpenReturnDraftLines(st, q);
    return passed;
}

void LocateReturnSearch(db::Dataset& lines, const std::string& field, const std::string& wanted) {
    const std::string prefix = text::toUpper(text::trim(wanted));
    lines.First();
    if (prefix.empty()) return;
    for (; !lines.Eof(); lines.Next()) {
        const db::Field* f = lines.FindField(field);
        if (f && text::toUpper(text::trim(f->AsString())).starts_with(prefix)) return;
    }
    lines.First();
}

}  // namespace zerib::documents
