#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/lockwait.h"
#include "core/usermessage.h"
#include "documents/bizfellines.h"
#include "helyesbito.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

// The draft's lines: a corrected line's reversal and replacement, an added line, a changed
// line, a deleted replacement with its reversal, and every line of the invoice corrected to 0.
namespace zerib::documents {

namespace {

std::string text(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f ? text::trim(f->AsString()) : std::string();
}

double number(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

int whole(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 0;
}

std::string edit(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f ? EditTextOf(*f) : std::string();
}

void bindLine(db::Statement& s, const CorrectionLine& l) {
    const std::pair<const char*, db::Value> values[] = {
        {"tipus", l.TIPUS},         {"bizonylat", l.BIZONYLAT},   {"tetelsor", l.TETELSOR},
        {"raktar", l.RAKTAR},       {"arukod", l.ARUKOD},         {"mennyiseg", l.MENNYISEG},
        {"inputar", l.INPUTAR},     {"engedmeny", l.ENGEDMENY},   {"engert", l.ENGERT},
        {"nettoar", l.NETTOAR},     {"atlagar", l.ATLAGAR},       {"afakulcs", l.AFAKULCS},
        {"afaszorzo", l.AFASZORZO}, {"netto", l.NETTO},           {"afa", l.AFA},
        {"brutto", l.BRUTTO},       {"plusktg", l.PLUSKTG},       {"ktsgkod", l.KTSGKOD},
        {"ktsghely", l.KTSGHELY},   {"atad", l.ATAD},             {"arunev", l.ARUNEV},
        {"arunev2", l.ARUNEV2},     {"tkuld", l.TKULD},           {"aktiv", l.AKTIV},
        {"verzio", l.VERZIO},       {"kuldid", l.KULDID},         {"helyesbito", l.HELYESBITO},
        {"ean", l.EAN},             {"parukod", l.PARUKOD},       {"eredet_tip", l.EREDET_TIP},
        {"eredet_biz", l.EREDET_BIZ},
    };
    for (const auto& [name, value] : values)
        if (s.hasParam(name)) s.setParam(name, value);
    if (s.hasParam("eredet_ver"))
        s.setParam("eredet_ver", l.EREDET_VER ? db::Value(*l.EREDET_VER) : db::Value());
}

void run(core::Td& td, const char* sql, const CorrectionLine& line) {
    db::Statement s(td.db1, sql);
    bindLine(s, line);
    s.execute();
}

void deleteDraftLine(core::Td& td, const CorrectionState& st, int tetelsor) {
    db::Statement s(td.db1, kDeleteDraftLine);
    s.setParam("tipus", st.orig.OrigDocTypeCode);
    s.setParam("bizonylat", st.DraftNumber);
    s.setParam("verzio", 1);
    s.setParam("tetelsor", tetelsor);
    s.execute();
}

double averageCost(core::Td& td, const std::string& article, const std::string& warehouse) {
    db::Statement s(td.db1,
                    "Select ATLAGAR From KESZLET Where ARUKOD = :arukod And RAKTAR = :raktar");
    s.setParam("arukod", article);
    s.setParam("raktar", warehouse);
    s.open();
    const double cost = s.fetch() ? s.value(0).asDouble() : 0;
    s.close();
    return cost;
}

// Whether the editor's price fields still show the line's own list price and discount (at the
// decimals it shows them) and the net price worked out from them is the line's own but for its
// rounding to the forint decimals: the user changed the quantity only.
bool priceAsShown(const CorrectionLine& line, const CorrectionLineEdits& e,
                  const CorrectionState& st) {
    const auto shown = [](double value) { return core::RoundDecimals(2, value); };
    return shown(core::ParseNumber(e.INPUTAR)) == shown(line.INPUTAR) &&
           shown(core::ParseNumber(e.ENGEDMENY)) == shown(line.ENGEDMENY) &&
           std::abs(st.NetUnitPrice - InvoicedUnitPrice(line)) <=
               0.5 * std::pow(10.0, -st.HufDecimals);
}

// The editor's values on a line, its amounts from the net unit price. A line that has a price
// of its own (the corrected line a replacement starts from, a draft line changed) keeps it to
// the last decimal while its list price and discount are left as shown: the editor shows them
// rounded and the net price worked out again from them is rounded to the forint decimals,
// which would reprice the quantity kept.
void takeEdits(core::Td& td, CorrectionLine& line, const CorrectionState& st,
               const CorrectionLineEdits& e, double quantity, bool ownPrice) {
    line.RAKTAR = e.RAKTAR;
    line.ARUKOD = e.ARUKOD;
    line.MENNYISEG = quantity;
    if (!ownPrice || !priceAsShown(line, e, st)) {
        const LinePrices typed = CorrectionLinePrices(st, e);
        line.INPUTAR = typed.INPUTAR;
        line.ENGEDMENY = typed.ENGEDMENY;
        // One unit's discount, as every line holds it (the line kept as shown keeps its own).
        line.ENGERT = typed.ENGERT;
        // The editor prices what the supplier invoiced; the cost spread onto the receipt line
        // stays the goods' own on top of it, as the receipt holds it.
        line.NETTOAR = st.NetUnitPrice + line.PLUSKTG;
    }
    line.ATLAGAR = st.LineCostPrice;
    line.AFAKULCS = st.LineVatCode;
    line.AFASZORZO = st.LineVatRate;
    SetCorrectionLineAmounts(
        line, ReadHeaderForintDecimals(td, {st.orig.OrigDocTypeCode, st.DraftNumber, 1}));
    line.ARUNEV = e.ARUNEV;
    line.ARUNEV2 = e.ARUNEV2;
}

}  // namespace

CorrectionLine ReadCorrectionLine(const db::Dataset& row) {
    CorrectionLine l;
    if (!row.Active() || row.IsEmpty()) return l;
    l.TIPUS = text(row, "TIPUS");
    l.BIZONYLAT = text(row, "BIZONYLAT");
    l.TETELSOR = whole(row, "TETELSOR");
    l.RAKTAR = text(row, "RAKTAR");
    l.ARUKOD = text(row, "ARUKOD");
    l.MENNYISEG = number(row, "MENNYISEG");
    l.INPUTAR = number(row, "INPUTAR");
    l.ENGEDMENY = number(row, "ENGEDMENY");
    l.ENGERT = number(row, "ENGERT");
    l.NETTOAR = number(row, "NETTOAR");
    l.ATLAGAR = number(row, "ATLAGAR");
    l.AFAKULCS = text(row, "AFAKULCS");
    l.AFASZORZO = number(row, "AFASZORZO");
    l.NETTO = number(row, "NETTO");
    l.AFA = number(row, "AFA");
    l.BRUTTO = number(row, "BRUTTO");
    l.PLUSKTG = number(row, "PLUSKTG");
    l.KTSGKOD = text(row, "KTSGKOD");
    l.KTSGHELY = text(row, "KTSGHELY");
    l.ATAD = whole(row, "ATAD");
    l.ARUNEV = text(row, "ARUNEV");
    l.ARUNEV2 = text(row, "ARUNEV2");
    l.TKULD = whole(row, "TKULD");
    l.AKTIV = text(row, "AKTIV");
    l.VERZIO = whole(row, "VERZIO");
    l.KULDID = text(row, "KULDID");
    l.HELYESBITO = text(row, "HELYESBITO");
    l.EAN = text(row, "EAN");
    l.PARUKOD = text(row, "PARUKOD");
    l.EREDET_TIP = text(row, "EREDET_TIP");
    l.EREDET_BIZ = text(row, "EREDET_BIZ");
    if (const db::Field* f = row.FindField("EREDET_VER"); f && !f->IsNull())
        l.EREDET_VER = static_cast<int>(f->AsInteger());
    return l;
}

double InvoicedUnitPrice(const CorrectionLine& line) {
    return line.NETTOAR - line.PLUSKTG;
}

void SetCorrectionLineAmounts(CorrectionLine& line, int decimals) {
    const core::LineAmounts a =
        core::ForintLineAmounts(line.MENNYISEG, line.NETTOAR, line.AFASZORZO, decimals);
    line.NETTO = a.net;
    line.AFA = a.vat;
    line.BRUTTO = a.net + a.vat;
}

CorrectionLineEdits LineEditsOf(const db::Dataset& row) {
    CorrectionLineEdits e;
    e.ARUKOD = edit(row, "ARUKOD");
    e.ARUNEV = edit(row, "ARUNEV");
    e.ARUNEV2 = edit(row, "ARUNEV2");
    e.RAKTAR = edit(row, "RAKTAR");
    if (const db::Field* f = row.FindField("MENNYISEG"); f && !f->IsNull())
        e.MENNYISEG =
            text::formatFloatGeneral(core::RoundDecimals(kQuantityShownDecimals, f->AsFloat()));
    e.INPUTAR = edit(row, "INPUTAR");
    e.ENGEDMENY = edit(row, "ENGEDMENY");
    e.ENGERT = edit(row, "ENGERT");
    e.NETTOAR = edit(row, "NETTOAR");
    e.AFAKULCS = edit(row, "AFAKULCS");
    e.AFASZORZO = edit(row, "AFASZORZO");
    return e;
}

CorrectRefusal CheckLineToCorrect(const CorrectionState& st, const CorrectionLine& upper) {
    if (upper.BIZONYLAT != st.orig.OrigDocNumber || upper.VERZIO != st.orig.OrigDocVersion)
        return {"Csak a kiválasztott számla (" + st.orig.OrigDocNumber +
                    ") sorait helyesbítheti.\rA többi sor a helyesbítések történe, információs "
                    "jelleggel.",
                false};
    if (upper.MENNYISEG < 0) return {kNegativeLineFixed, false};
    // Corrected a second time from the invoice, its reversal would take out again what the
    // earlier correction already took out.
    if (const auto before = st.CorrectedBefore.find(upper.TETELSOR);
        before != st.CorrectedBefore.end())
        return {LineCorrectedBeforeRefusal(st.orig.OrigDocTypeCode, before->second), false};
    if (st.ReplacedLines.count(upper.TETELSOR)) return {kAlreadyCorrected, true};
    return {};
}

void StoreCorrectionLine(core::Td& td, CorrectionState& st, const CorrectionLineEdits& edits,
                         const CorrectionLine& upper, const CorrectionLine* draftLine,
                         const EditorText& header) {
    const std::string mode = st.EditMode;
    // The rows the line writes, and what the draft's state learns once they are written.
    std::vector<std::pair<const char*, CorrectionLine>> writes;
    std::map<int, int> correctedOf;
    int counter = st.LineCounter;
    if (mode == "modify") {
        CorrectionLine reversal = upper;
        reversal.BIZONYLAT = st.DraftNumber;
        reversal.TETELSOR = 10 * counter + 5;
        reversal.MENNYISEG = -upper.MENNYISEG;
        reversal.NETTO = -upper.NETTO;
        reversal.AFA = -upper.AFA;
        reversal.BRUTTO = -upper.BRUTTO;
        reversal.ATAD = 0;
        reversal.TKULD = 0;
        reversal.AKTIV = "I";
        reversal.VERZIO = 1;
        reversal.KULDID.clear();
        reversal.HELYESBITO = "M";
        correctedOf[reversal.TETELSOR] = upper.TETELSOR;
        writes.emplace_back(kInsertCorrectionLine, reversal);
    }
    const double quantity = core::ParseNumber(edits.MENNYISEG);
    if (mode == "modify" || mode == "insert") {
        ++counter;
        if (quantity != 0) {
            ResolveLineVat(td, st, header, mode == "modify" ? &upper : nullptr);
            CorrectionLine line;
            if (mode == "modify") {
                // The replacement keeps the corrected line's source and cost.
                line = upper;
                st.LineCostPrice = upper.ATLAGAR;
                line.TKULD = upper.TETELSOR;
            } else {
                // An added line has no source: the article's own barcode and listing, its
                // average cost in the line's warehouse now.
                st.LineCostPrice = averageCost(td, edits.ARUKOD, edits.RAKTAR);
                line.EAN = st.LineBarcode;
                line.PARUKOD = st.LinePartnerCode;
                line.TKULD = 0;
            }
            line.TIPUS = st.orig.OrigDocTypeCode;
            line.BIZONYLAT = st.DraftNumber;
            line.TETELSOR = 10 * counter;
            takeEdits(td, line, st, edits, quantity, mode == "modify");
            line.ATAD = 0;
            line.AKTIV = "I";
            line.VERZIO = 1;
            line.KULDID.clear();
            line.HELYESBITO = "H";
            if (mode == "modify") correctedOf[line.TETELSOR] = upper.TETELSOR;
            writes.emplace_back(kInsertCorrectionLine, line);
        }
    } else if (mode == "update" && draftLine) {
        CorrectionLine line = *draftLine;
        takeEdits(td, line, st, edits, quantity, true);
        writes.emplace_back(kUpdateCorrectionLine, line);
    }
    // A line and its reversal are one unit; their stock rows may be held by another
    // workstation's store (a storno of the document committing meanwhile): written together,
    // and again once that one has ended.
    core::RepeatAfterLockConflicts(td.db1, [&] {
        db::Transaction transaction(td.db1);
        for (const auto& [sql, row] : writes) run(td, sql, row);
        transaction.commit();
    });
    if (mode == "modify") st.ReplacedLines.insert(upper.TETELSOR);
    for (const auto& [line, corrected] : correctedOf) st.CorrectedLineOf[line] = corrected;
    st.LineCounter = counter;
    st.EditMode = "browse";
}

void DeleteCorrectionLine(core::Td& td, CorrectionState& st, const CorrectionLine& line) {
    const auto found = st.CorrectedLineOf.find(line.TETELSOR);
    if (found == st.CorrectedLineOf.end()) {
        // An added line corrects nothing.
        deleteDraftLine(td, st, line.TETELSOR);
        return;
    }
    // A correction goes whole: its reversal and its replacement, and the invoice line may be
    // corrected again.
    const int corrected = found->second;
    for (auto it = st.CorrectedLineOf.begin(); it != st.CorrectedLineOf.end();) {
        if (it->second != corrected) {
            ++it;
            continue;
        }
        deleteDraftLine(td, st, it->first);
        it = st.CorrectedLineOf.erase(it);
    }
    st.ReplacedLines.erase(corrected);
}

bool CorrectAllToZero(core::Td& td, CorrectionState& st, CorrectionQueries& q, int answer,
                      const EditorText& header) {
    if (answer == 1) {
        OpenDraftLines(st, q);
        std::vector<CorrectionLine> lines;
        for (q.q_forgsoruj.First(); !q.q_forgsoruj.Eof(); q.q_forgsoruj.Next())
            lines.push_back(ReadCorrectionLine(q.q_forgsoruj));
        for (const CorrectionLine& line : lines) deleteDraftLine(td, st, line.TETELSOR);
        // No draft line is left, so no invoice line stays corrected.
        st.ReplacedLines.clear();
        st.CorrectedLineOf.clear();
    }
    std::vector<CorrectionLine> toZero;
    for (q.q_forgsor.First(); !q.q_forgsor.Eof(); q.q_forgsor.Next()) {
        const CorrectionLine line = ReadCorrectionLine(q.q_forgsor);
        if (line.MENNYISEG > 0 && CheckLineToCorrect(st, line).message.empty())
            toZero.push_back(line);
    }
    bool completed = true;
    for (const CorrectionLine& line : toZero) {
        q.q_forgsor.Locate("BIZONYLAT;TETELSOR",
                           {db::Value(line.BIZONYLAT), db::Value(line.TETELSOR)});
        CorrectionLineEdits edits = LineEditsOf(q.q_forgsor);
        edits.MENNYISEG = "0";
        st.EditMode = "modify";
        if (ValidateLine(td, st, edits, line.MENNYISEG)) {
            completed = false;
            break;
        }
        StoreCorrectionLine(td, st, edits, line, nullptr, header);
    }
    st.EditMode = "browse";
    OpenDraftLines(st, q);
    return completed;
}

}  // namespace zerib::documents
