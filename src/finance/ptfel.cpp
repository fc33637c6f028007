#include "finance/ptfel.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "core/altproc.h"
#include "core/altprocamount.h"
#include "core/amounts.h"
#include "core/bizonylatszam.h"
#include "core/cashdeskaccess.h"
#include "core/cashvoucher.h"
#include "core/cashvoucherletters.h"
#include "core/dat.h"
#include "core/stornolinks.h"
#include "finance/financeitems.h"
#include "finance/pdat.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

constexpr const char* kSummaryMask = "###,###,###,##0";
constexpr const char* kLineAmountMask = "###########0.###";
constexpr const char* kProposalMask = "##########.###";
constexpr const char* kPaidMask = "#########0.###";
constexpr const char* kGrowthMask = "#######.##";
constexpr const char* kForint = "HUF";
// The gross of a document in its own currency, the counting version first.
std::string trimmed(const db::Dataset& row, const char* field) {
    return text::trim(row.FieldByName(field).AsString());
}

// The first amount of the entry that is no amount, with why; empty when all are amounts.
std::string cashAmountRefusal(const CashEntry& e) {
    std::string why = core::AmountTextRefusal(e.Ertek);
    if (why.empty() && e.Conversion) why = core::AmountTextRefusal(e.DeskAmount);
    if (why.empty() && e.Conversion) why = core::AmountTextRefusal(e.Rate);
    return why;
}

// The key of a voucher's line (kind, number, document paid and line) bound to a statement, from
// a loaded line or a row to write alike.
template <typename Line>
void bindLineKey(db::Statement& s, const Line& l) {
    s.setParam("ptipus", l.Ptipus);
    s.setParam("pbizonylat", l.Pbizonylat);
    s.setParam("ftipus", l.Ftipus);
    s.setParam("fbizonylat", l.Fbizonylat);
    s.setParam("szemetke", l.Szemetke);
}

// The loaded line with the marks it has now, its row locked for the rest of the unit of work.
CashLine storedLine(core::Td& td, const CashLine& loaded) {
    db::Statement s(td.db1, kq_ptstoredline);
    bindLineKey(s, loaded);
    s.open();
    CashLine now = loaded;
    if (s.fetch()) {
        now.Stornojel = text::trim(s.value("STORNOJEL").asString());
        now.Atad = s.value("ATAD").isNull() ? 0 : static_cast<int>(s.value("ATAD").asDouble());
        now.Pzar = s.value("PZAR").isNull() ? 0 : static_cast<int>(s.value("PZAR").asDouble());
    }
    s.close();
    return now;
}

bool companySwitch(core::Td& td, std::string_view column) {
    return text::toUpper(text::trim(td.CegValue(column))) == "I";
}

std::string oppositeKind(std::string_view kind) {
    return std::string(kind == kCashReceipt ? kCashPayment : kCashReceipt);
}

// The voucher number of a new cash voucher of the kind: the desk's counter, then the
// company's letters; nullopt when no number could be drawn.
std::optional<std::string> newVoucherNumber(core::Td& td, std::string_view desk,
                                            std::string_view kind) {
    const std::string drawn = NextFinanceDocNumber(td, CashVoucherCounter(desk, kind));
    if (drawn == core::NoDocNumber) return std::nullopt;
    return core::CashVoucherNumberWithLetters(td, core::CashVoucherWriter::Entry, drawn, kind,
                                              desk);
}

// One PENZUGY row of a cash voucher.
struct CashRow {
    std::string Ptipus, Pbizonylat, Ftipus, Fbizonylat;
    int Szemetke = 1;
    std::string Szamlaszam, Teljkelt, Bizkelt, Devizanem, Szoveg, Cimzett, Stornojel, Penztarkod,
        UgyfelKod, UgyfelNev, Alapbiz;
    double Ertek = 0, Sconto = 0, Pertek = 0, Arfolyam = 1;
};

bool lineKeyUsed(core::Td& td, const CashRow& r) {
    db::Statement q(td.db1, kq_ptlinekeyused);
    bindLineKey(q, r);
    q.open();
    const bool used = q.fetch();
    q.close();
    return used;
}

// A new line (fresh) is inserted: a row of its key already there is another voucher's, and the
// write fails rather than take it over. A changed line writes its own row.
void writeRow(core::Td& td, const CashRow& r, bool fresh) {
    db::Statement s(td.db1, fresh ? kqi_ptpenzugy : kqui_ptpenzugy);
    const std::pair<const char*, db::Value> values[] = {{"PTIPUS", r.Ptipus},
                                                        {"PBIZONYLAT", r.Pbizonylat},
                                                        {"FTIPUS", r.Ftipus},
                                                        {"FBIZONYLAT", r.Fbizonylat},
                                                        {"SZEMETKE", r.Szemetke},
                                                        {"SZAMLASZAM", r.Szamlaszam},
                                                        {"BANKKOD", ""},
                                                        {"TELJKELT", r.Teljkelt},
                                                        {"BIZKELT", r.Bizkelt},
                                                        {"DEVIZANEM", r.Devizanem},
                                                        {"ERTEK", r.Ertek},
                                                        {"SZOVEG", r.Szoveg},
                                                        {"CIMZETT", r.Cimzett},
                                                        {"EV", td.WorkingYear},
                                                        {"STORNOJEL", r.Stornojel},
                                                        {"PENZTARKOD", r.Penztarkod},
                                                        {"PZAR", 0},
                                                        {"JUZER", td.LoginUserCode},
                                                        {"UGYFELKOD", r.UgyfelKod},
                                                        {"UGYFELNEV", r.UgyfelNev},
                                                        {"ATAD", 0},
                                                        {"KTSGHELY", ""},
                                                        {"SCONTO", r.Sconto},
                                                        {"PERTEK", r.Pertek},
                                                        {"ARFOLYAM", r.Arfolyam},
                                                        {"ALAPBIZ", r.Alapbiz}};
    for (const auto& [name, value] : values) s.setParam(name, value);
    s.execute();
}

}  // namespace

// ---- the desk's day ----

double CashPreviousClosing(core::Td& td, const CashDesk& desk, std::string_view Today) {
    db::Query q(td.db1, "q_ptnyito");
    q.SQL().Assign({kq_ptnyito});
    core::Td::OpenQueryParams(q, {"kod", "teljkelt", "mikortol"}, false,
                              {desk.Kod, std::string(Today), desk.Mikortol});
    double closing = 0;
    for (; !q.Eof(); q.Next()) {
        const std::string kind = trimmed(q, "PTIPUS");
        const double value = q.FieldByName("ERTEK").AsFloat();
        closing += kind == "NY" || kind == kCashReceipt ? value : -value;
    }
    return closing;
}

CashDay ReadCashDay(core::Td& td, const CashDesk& desk, std::string_view Today) {
    CashDay day;
    day.PreviousClosing = CashPreviousClosing(td, desk, Today);
    db::Query sums(td.db1, "q_penzugysum");
    sums.SQL().Assign({kq_ptpenzugysum});
    core::Td::OpenQueryParams(sums, {"penztarkod", "bizkelt"}, false,
                              {desk.Kod, std::string(Today)});
    for (; !sums.Eof(); sums.Next()) {
        const double value = sums.FieldByName("SUMERTEK").AsFloat();
        if (trimmed(sums, "PTIPUS") == kCashReceipt)
            day.Receipts += value;
        else
            day.Payments -= value;
    }
    day.Balance = day.Receipts + day.Payments;
    day.TodaysClosing = day.PreviousClosing + day.Receipts + day.Payments;

    db::Query lines(td.db1, "q_penzugy");
    OpenTodaysCashLines(lines, desk, Today);
    day.Count = lines.RecordCount();

    db::Query last(td.db1, "q_utolsosorszam");
    last.SQL().Assign({kq_ptutolsosorszam});
    core::Td::OpenQueryParams(last, {"penztarkod"}, false, {desk.Kod});
    for (; !last.Eof(); last.Next()) {
        const std::string kind = trimmed(last, "PTIPUS");
        if (kind == kCashReceipt) day.LastReceipt = trimmed(last, "PBIZONYLAT");
        if (kind == kCashPayment) day.LastPayment = trimmed(last, "PBIZONYLAT");
    }
    return day;
}

void OpenTodaysCashLines(db::Query& q_penzugy, const CashDesk& desk, std::string_view Today) {
    q_penzugy.Close();
    q_penzugy.SQL().Assign({kq_ptpenzugy});
    core::Td::OpenQueryParams(q_penzugy, {"penztarkod", "bizkelt"}, false,
                              {desk.Kod, std::string(Today)});
}

std::string CashSummaryAmount(double value) {
    return text::formatFloat(kSummaryMask, value);
}

// ---- document types ----

std::string CashDocType::ComboText() const {
    return Kod + " " + Nev;
}

std::vector<CashDocType> CashDocTypes(core::Td& td, bool receipt) {
    db::Query q(td.db1, "q_sz_biztip");
    q.SQL().Assign({kq_ptsz_biztip});
    q.Open();
    std::vector<CashDocType> types;
    for (; !q.Eof(); q.Next()) {
        const std::string owes = text::toUpper(trimmed(q, "TARTOZIK"));
        if (!owes.empty() && owes != (receipt ? "I" : "N")) continue;
        types.push_back({trimmed(q, "KOD"), trimmed(q, "NEV"), owes,
                         text::toUpper(trimmed(q, "FIX")) == "I", trimmed(q, "ROVIDNEV")});
    }
    return types;
}

// ---- one line ----

std::string CashKindOf(CashDirection direction) {
    return std::string(direction == CashDirection::Payment ? kCashPayment : kCashReceipt);
}

CashLine ReadCashLine(const db::Dataset& row) {
    CashLine line;
    line.Ptipus = trimmed(row, "PTIPUS");
    line.Pbizonylat = trimmed(row, "PBIZONYLAT");
    line.Ftipus = trimmed(row, "FTIPUS");
    line.Fbizonylat = trimmed(row, "FBIZONYLAT");
    line.Szemetke = static_cast<int>(row.FieldByName("SZEMETKE").AsInteger());
    line.Szamlaszam = trimmed(row, "SZAMLASZAM");
    line.Penztarkod = trimmed(row, "PENZTARKOD");
    line.Teljkelt = trimmed(row, "TELJKELT");
    line.Bizkelt = trimmed(row, "BIZKELT");
    line.Devizanem = trimmed(row, "DEVIZANEM");
    line.Szoveg = trimmed(row, "SZOVEG");
    line.Cimzett = trimmed(row, "CIMZETT");
    line.UgyfelKod = trimmed(row, "UGYFELKOD");
    line.UgyfelNev = trimmed(row, "UGYFELNEV");
    line.Stornojel = trimmed(row, "STORNOJEL");
    line.Alapbiz = trimmed(row, "ALAPBIZ");
    line.Ertek = row.FieldByName("ERTEK").AsFloat();
    line.Pertek = row.FieldByName("PERTEK").AsFloat();
    line.Arfolyam =
        row.FieldByName("ARFOLYAM").IsNull() ? 1 : row.FieldByName("ARFOLYAM").AsFloat();
    line.Sconto = row.FieldByName("SCONTO").AsFloat();
    line.Atad = static_cast<int>(row.FieldByName("ATAD").AsInteger());
    line.Pzar = static_cast<int>(row.FieldByName("PZAR").AsInteger());
    return line;
}

CashEntry LoadCashEntry(core::Td& td, const CashLine& line, const CashDesk& desk) {
    CashEntry e;
    e.Direction = line.Ptipus.size() >= 3 && line.Ptipus[2] == '-' ? CashDirection::Payment
                                                                   : CashDirection::Receipt;
    e.Pbizonylat = line.Pbizonylat;
    e.Ftipus = line.Ftipus;
    e.Fix = IsFixedAccountType(td, line.Ftipus);
    e.Fbizonylat = line.Fbizonylat;
    e.UgyfelKod = line.UgyfelKod;
    e.UgyfelNev = line.UgyfelNev;
    e.Szamlaszam = line.Szamlaszam;
    e.Teljkelt = line.Teljkelt;
    e.Bizkelt = line.Bizkelt;
    e.Ertek = text::formatFloat(kLineAmountMask, line.Ertek);
    e.Sconto = line.Sconto > 0;
    e.Szoveg = line.Szoveg;
    e.Cimzett = line.Cimzett;
    e.DeskAmount = text::formatFloat(kLineAmountMask, line.Pertek);
    e.Rate = text::formatFloat(kItemRateMask, line.Arfolyam);
    e.DocCurrency = line.Devizanem;
    // The row keeps the desk's currency; a conversion shows in its rate.
    e.Conversion = text::trim(line.Devizanem) != text::trim(desk.Devizanem) ||
                   std::fabs(line.Arfolyam - 1) > 1e-9;
    if (e.Conversion) {
        if (const auto doc = SettledDocumentGross(td, line.Ftipus, line.Fbizonylat))
            e.DocCurrency = doc->Devizanem;
    }
    return e;
}

std::string ChangeRefusal(const CashLine& line) {
    if (line.Atad != 0) return kHandedOverMessage;
    if (line.Pzar != 0) return kClosedMessage;
    // The cancelled line and its cancelling row stand together; changing either would pay the
    // document again while the other still stands.
    if (line.Stornojel == kCancelledItem || line.Stornojel == kCancellingItem)
        return kCancelledLineMessage;
    return {};
}

SettledDocument ReadSettledDocument(const db::Dataset& row) {
    SettledDocument doc;
    doc.Szamlaszam = trimmed(row, "SZAMLASZAM");
    doc.Bizonylat = trimmed(row, "BIZONYLAT");
    doc.UgyfelKod = trimmed(row, "UGYFELKOD");
    doc.UgyfelNev = trimmed(row, "UGYFELNEV");
    doc.Devizanem = trimmed(row, "DEVIZANEM");
    if (row.FindField("KOMMENT")) doc.Komment = trimmed(row, "KOMMENT");
    doc.Brutto = row.FieldByName("BRUTTO").AsFloat();
    return doc;
}

DocumentProposal ProposeForDocument(TP& P, const CashDocType& type, const SettledDocument& doc,
                                    const CashDesk& desk) {
    DocumentProposal p;
    // The gross, the balance and the discount all count in the document's own currency, of the
    // version the open balance counts, as the bank entry shows them: the row taken (the number's
    // look-up or the picker) does not change them, and a cancelled document is worth nothing.
    double gross = doc.Brutto;
    double discount = 0;  // let go by the invoice, not paid
    if (const auto stored = SettledDocumentGross(P.td(), type.Kod, doc.Bizonylat)) {
        gross = stored->Gross;
        discount = stored->CashDiscount;
    }
    const double balance = P.OpenBalance(type.Kod, doc.Bizonylat, false, false);
    p.Brutto = text::formatFloat(kProposalMask, gross);
    p.Ertek = text::formatFloat(kProposalMask, balance);
    p.PaidSoFar = text::formatFloat(kPaidMask, gross - discount - balance);
    p.Szoveg = type.Fix ? doc.Szamlaszam + " / " + doc.UgyfelNev
                        : doc.Szamlaszam + " sz. " + type.Rovidnev;
    if (type.Kod.starts_with("X") && !text::trim(doc.Komment).empty())
        p.Szoveg += ", " + text::trim(doc.Komment);
    const std::string docCurrency =
        core::IsForintCurrency(doc.Devizanem) ? kForint : text::trim(doc.Devizanem);
    const std::string deskCurrency =
        core::IsForintCurrency(desk.Devizanem) ? kForint : text::trim(desk.Devizanem);
    p.Conversion = docCurrency != deskCurrency;
    return p;
}

Conversion ConvertCashAmount(core::Td& td, std::string_view DocCurrency, const CashDesk& desk,
                             std::string_view Ertek, std::string_view Date) {
    const std::string date = text::trim(Date).empty() ? core::TodayText() : text::trim(Date);
    // The bank entry's rule: a document of another foreign currency goes through the forint.
    const HolderRate rate = RateIntoHolder(td, DocCurrency, desk.Devizanem, date);
    Conversion c;
    c.Rate = text::formatFloat(kItemRateMask, rate.Rate);
    // A text that is no amount gets no desk amount: the check refuses it.
    if (!text::trim(Ertek).empty() && core::AmountTextRefusal(Ertek).empty())
        if (const auto amount = rate.HolderAmount(desk.Devizanem, core::ParseAmount(Ertek)))
            c.DeskAmount = text::formatFloat(kProposalMask, *amount);
    return c;
}

std::string PaymentLimitRefusal(const CashEntry& e, core::EditMode Mode, const CashLine* Loaded,
                                double TodaysClosing) {
    if (e.Direction != CashDirection::Payment || text::trim(e.Ertek).empty()) return {};
    // The desk pays in its own currency: the line's desk amount against what it holds.
    const bool converted = e.Conversion && !text::trim(e.DeskAmount).empty();
    double growth = core::ParseAmount(converted ? e.DeskAmount : e.Ertek);
    if (core::IsChangeMode(Mode) && Loaded) growth -= Loaded->Pertek;
    if (growth <= TodaysClosing) return {};
    return "Az összeg meghaladja a zárót\rNövekedés: " + text::formatFloat(kGrowthMask, growth) +
           ",  záró: " + text::formatFloat(kGrowthMask, TodaysClosing);
}

core::CollectedErrors CheckCashEntry(TP& P, const CashEntry& e, const CashCheckContext& ctx) {
    core::CollectedErrors errors;
    if (e.Direction == CashDirection::None) errors.add("Nincs jelölve, hogy bevétel, vagy kiadás");
    if (text::trim(e.Teljkelt).empty())
        errors.add("Teljesítés kelte nincs megadva");
    else if (!core::IsValidDateText(text::trim(e.Teljkelt), false))
        errors.add("Teljesítés kelte hibás");
    if (text::trim(e.Szamlaszam).empty())
        errors.add("Számlaszám nincs megadva");
    else if (P.FindInvoicesByNumber(e.Ftipus, e.Szamlaszam, false) == 0)
        errors.add("Számlaszám hibás, nincs a számlák között");
    const std::string amountRefusal = cashAmountRefusal(e);
    if (text::trim(e.Ertek).empty()) {
        errors.add("Az összeg nincs megadva");
    } else if (!amountRefusal.empty()) {
        errors.add(amountRefusal);
    } else if (e.Direction == CashDirection::Payment) {
        const std::string refusal = PaymentLimitRefusal(e, ctx.Mode, ctx.Loaded, ctx.TodaysClosing);
        if (!refusal.empty()) errors.add(refusal);
    }
    if (e.Conversion) {
        if (text::trim(e.DeskAmount).empty())
            errors.add("Az összeg nincs megadva a pénztár devizanemében");
        if (text::trim(e.Rate).empty()) errors.add("Az árfolyam nincs megadva");
    }
    if (core::IsChangeMode(ctx.Mode) && ctx.Loaded && e.Direction != CashDirection::None &&
        CashKindOf(e.Direction) != ctx.Loaded->Ptipus)
        errors.add("Bevétel/kiadás jellege nem módosító");
    if (ctx.Mode == core::EditMode::New &&
        text::trim(ctx.VoucherCustomer) != text::trim(e.UgyfelKod))
        errors.add("Erre a bizonylatra már más ügyfél (" + text::trim(ctx.VoucherCustomer) +
                   ") számláját rögzítette");
    return errors;
}

namespace {

template <typename Refuse>
std::optional<CashLineKey> storeCashLine(TP& P, const CashDesk& desk, const CashEntry& e,
                                         core::EditMode Mode, const CashLine* Loaded,
                                         const Refuse& refuse) {
    core::Td& td = P.td();
    const bool change = core::IsChangeMode(Mode) && Loaded;
    db::Transaction tx(td.db1);
    // The settled document is locked first: a second desk paying it waits here for the first.
    // A changed line that leaves its document changes that one's payment state too: both are
    // locked, in one order, before the desk.
    std::set<std::pair<std::string, std::string>> documents{
        {text::trim(e.Ftipus), text::trim(e.Fbizonylat)}};
    if (change) documents.emplace(Loaded->Ftipus, Loaded->Fbizonylat);
    for (const auto& [type, number] : documents) P.LockedOpenBalance(type, number);
    // Then the desk, as every writer of its cash rows holds it: a closing of the desk either
    // counts this line as it is stored or leaves it to the next closing, and a changed line
    // is read below after any closing that took it.
    core::LockCashDesk(td, desk.Kod);
    if (change) {
        if (const std::string why = ChangeRefusal(storedLine(td, *Loaded)); !why.empty())
            return refuse(why);
    }
    if (e.Direction == CashDirection::Payment) {
        // Another workstation may have paid from the desk since its day was read: what the
        // desk holds is counted again under its lock before the payment is written.
        const std::string refusal = PaymentLimitRefusal(
            e, Mode, Loaded, ReadCashDay(td, desk, core::TodayText()).TodaysClosing);
        if (!refusal.empty()) return refuse(refusal);
    }
    CashRow r;
    r.Ptipus = CashKindOf(e.Direction);
    if (Mode == core::EditMode::Insert) {
        const std::optional<std::string> number = newVoucherNumber(td, desk.Kod, r.Ptipus);
        if (!number) return std::nullopt;
        r.Pbizonylat = *number;
    } else {
        r.Pbizonylat = text::trim(e.Pbizonylat);
    }
    r.Ftipus = text::trim(e.Ftipus);
    r.Fbizonylat = text::trim(e.Fbizonylat);
    const bool movedDocument =
        change && (Loaded->Ftipus != r.Ftipus || Loaded->Fbizonylat != r.Fbizonylat);
    if (change && !movedDocument) {
        r.Szemetke = Loaded->Szemetke;
    } else {
        r.Szemetke = NextFinanceLineNumber(td, r.Ptipus, r.Pbizonylat, r.Ftipus, r.Fbizonylat);
    }
    if (movedDocument) {
        db::Statement rekey(td.db1, kqu_rekey);
        rekey.setParam("newftipus", r.Ftipus);
        rekey.setParam("newfbizonylat", r.Fbizonylat);
        rekey.setParam("newszemetke", r.Szemetke);
        bindLineKey(rekey, *Loaded);
        rekey.execute();
    }
    r.Szamlaszam = text::trim(e.Szamlaszam);
    r.Penztarkod = desk.Kod;
    r.Teljkelt = text::trim(e.Teljkelt);
    r.Bizkelt = change ? text::trim(e.Bizkelt) : core::TodayText();
    r.Devizanem = desk.Devizanem;
    r.Ertek = core::ParseAmount(e.Ertek);
    r.Stornojel = std::string(kValidItem);
    r.Szoveg = e.Szoveg;
    r.Cimzett = e.Cimzett;
    r.UgyfelKod = text::trim(e.UgyfelKod);
    r.UgyfelNev = e.UgyfelNev;
    if (e.Conversion) {
        // The desk holds its own currency at its decimals, whatever the conversion gave.
        r.Pertek = HeldAmount(desk.Devizanem, core::ParseAmount(e.DeskAmount));
        r.Arfolyam = core::ParseAmount(e.Rate);
    } else {
        r.Pertek = r.Ertek;
        r.Arfolyam = 1;
    }
    // Written without a discount; a discount is what the line leaves of the document's open
    // amount.
    r.Sconto = 0;
    writeRow(td, r, !change);
    if (e.Sconto && !e.Fix)
        P.DiscountRemainder(r.Ptipus, r.Pbizonylat, r.Ftipus, r.Fbizonylat, r.Szemetke);
    if (!IsFixedAccountType(td, r.Ftipus)) P.OpenBalance(r.Ftipus, r.Fbizonylat, true, false);
    if (movedDocument && !IsFixedAccountType(td, Loaded->Ftipus))
        P.OpenBalance(Loaded->Ftipus, Loaded->Fbizonylat, true, false);
    tx.commit();
    return CashLineKey{r.Ptipus, r.Pbizonylat, r.Ftipus, r.Fbizonylat, r.Szemetke};
}

}  // namespace

std::optional<CashLineKey> StoreCashLine(TP& P, const CashDesk& desk, const CashEntry& e,
                                         core::EditMode Mode, const CashLine* Loaded,
                                         std::string* Refusal) {
    const auto refuse = [Refusal](const std::string& why) {
        if (Refusal) *Refusal = why;
        return std::nullopt;
    };
    if (const std::string why = core::CashDeskRefusal(P.td(), desk.Kod); !why.empty())
        return refuse(why);
    if (const std::string why = cashAmountRefusal(e); !why.empty()) return refuse(why);
    try {
        return storeCashLine(P, desk, e, Mode, Loaded, refuse);
    } catch (const db::EngineError& error) {
        if (!IsSettlingConflict(error)) throw;
        return refuse(kSettledElsewhereMessage);
    }
}

// ---- storno ----

std::string StornoRefusal(const CashLine& line) {
    std::string reason;
    if (line.Atad != 0)
        reason = "Ez a pénztár tétel már átadásra került";
    else if (line.Stornojel == kCancelledItem)
        reason = "Ez a pénztár tétel már le van stornózva";
    else if (line.Stornojel == kCancellingItem)
        reason = "Ez a pénztár tétel egy stornó bizonylat";
    return reason.empty() ? reason : reason + ", nem stornózható.";
}

std::string StornoQuestion(const CashLine& line, double TodaysClosing) {
    if (line.Ptipus == kCashReceipt && line.Pertek > TodaysClosing)
        return std::string(kNegativeBalanceWarning) + "\r" + kStornoQuestion;
    return kStornoQuestion;
}

std::optional<std::string> StornoCashVoucher(TP& P, const CashDesk& desk, const CashLine& line,
                                             std::string* Refusal) {
    core::Td& td = P.td();
    if (std::string why = core::CashDeskRefusal(td, desk.Kod); !why.empty()) {
        if (Refusal) *Refusal = std::move(why);
        return std::nullopt;
    }
    db::Transaction tx(td.db1);
    const auto validLines = [&] {
        std::vector<CashLine> lines;
        db::Query q(td.db1, "q_egybizonylat");
        q.SQL().Assign({kq_egybizonylat});
        core::Td::OpenQueryParams(q, {"ptipus", "pbizonylat", "penztarkod"}, false,
                                  {line.Ptipus, line.Pbizonylat, desk.Kod});
        for (; !q.Eof(); q.Next()) {
            CashLine l = ReadCashLine(q);
            if (l.Stornojel == kValidItem || l.Stornojel.empty()) lines.push_back(std::move(l));
        }
        return lines;
    };
    // The documents the voucher settles are held first and the desk after, as the cash entry
    // holds them; the voucher is read again under the desk's lock, after any closing that took
    // it, and a closing that comes after counts the cancelling voucher.
    std::set<std::pair<std::string, std::string>> held;
    for (const CashLine& l : validLines()) held.emplace(l.Ftipus, l.Fbizonylat);
    for (const auto& [type, number] : held) core::LockDocumentHeaders(td, type, number);
    core::LockCashDesk(td, desk.Kod);
    const std::vector<CashLine> lines = validLines();
    if (lines.empty()) return std::nullopt;
    // A line changed to settle another document between the two reads: that document is not
    // held, and the storno is left to be asked again.
    for (const CashLine& l : lines)
        if (!held.contains({l.Ftipus, l.Fbizonylat})) {
            if (Refusal)
                *Refusal =
                    "A pénztárbizonylatot időközben módosították, a stornó nem készült "
                    "el. Frissítsen, és próbálja újra!";
            return std::nullopt;
        }
    // With BRASOLSPEC the cancelling voucher is of the opposite kind with positive amounts.
    const bool opposite = companySwitch(td, "BRASOLSPEC");
    const std::string kind = opposite ? oppositeKind(line.Ptipus) : line.Ptipus;
    const double sign = opposite ? 1 : -1;
    const std::optional<std::string> number = newVoucherNumber(td, desk.Kod, kind);
    if (!number) return std::nullopt;
    std::set<std::pair<std::string, std::string>> documents;
    for (const CashLine& l : lines) {
        db::Statement mark(td.db1, kqu_ptpenzugy);
        mark.setParam("stornojel", std::string(kCancelledItem));
        mark.setParam("szoveg", CancelledItemText(l.Szoveg));
        bindLineKey(mark, l);
        mark.execute();

        CashRow r;
        r.Ptipus = kind;
        r.Pbizonylat = *number;
        r.Ftipus = l.Ftipus;
        r.Fbizonylat = l.Fbizonylat;
        r.Szemetke = l.Szemetke;
        // Each desk numbers its vouchers itself, and a voucher's rows are keyed by kind and
        // number, not desk: where another desk's voucher of the number has the line, the
        // cancelling line takes the next line number, as a line added to the voucher would.
        if (lineKeyUsed(td, r))
            r.Szemetke = NextFinanceLineNumber(td, r.Ptipus, r.Pbizonylat, r.Ftipus, r.Fbizonylat);
        r.Szamlaszam = l.Szamlaszam;
        r.Penztarkod = desk.Kod;
        // The cancellation keeps the dates of the line it cancels.
        r.Teljkelt = l.Teljkelt;
        r.Bizkelt = l.Bizkelt;
        r.Devizanem = desk.Devizanem;
        r.Ertek = l.Ertek * sign;
        r.Pertek = l.Pertek * sign;
        r.Arfolyam = l.Arfolyam;
        r.Stornojel = std::string(kCancellingItem);
        r.Szoveg = l.Pbizonylat + " sz. pénztárbizonylat STORNÓJA";
        r.Alapbiz = l.Pbizonylat;
        r.Cimzett = l.Cimzett;
        r.UgyfelKod = l.UgyfelKod;
        r.UgyfelNev = l.UgyfelNev;
        r.Sconto = -l.Sconto;
        writeRow(td, r, true);
        documents.emplace(l.Ftipus, l.Fbizonylat);
    }
    for (const auto& [type, number] : documents)
        if (!IsFixedAccountType(td, type)) P.OpenBalance(type, number, true, false);
    tx.commit();
    return number;
}

// ---- search ----

std::vector<std::string> CashSearchLines(const CashSearch& s) {
    std::vector<std::string> conditions;
    const auto add = [&conditions](const std::string& value, const char* condition) {
        if (!text::trim(value).empty()) conditions.emplace_back(condition);
    };
    add(s.PbizonylatFrom, "AND PBIZONYLAT >= :pbizonylattol");
    add(s.PbizonylatTo, "AND PBIZONYLAT <= :pbizonylatig");
    add(s.TeljkeltFrom, "AND TELJKELT >= :teljkelttol");
    add(s.TeljkeltTo, "AND TELJKELT <= :teljkeltig");
    add(s.BizkeltFrom, "AND BIZKELT >= :bizkelttol");
    add(s.BizkeltTo, "AND BIZKELT <= :bizkeltig");
    add(s.UgyfelKod, "AND UGYFELKOD = :ugyfelkod");
    if (s.HideHandedOver) conditions.emplace_back("and (atad=0 or atad is null)");
    if (s.HideStorno) conditions.emplace_back("and STORNOJEL='N'");
    add(s.Cimzett, "and Lower(CIMZETT) starting with :cimzett");
    std::string line;
    for (const std::string& c : conditions) line += (line.empty() ? "" : " ") + c;
    return {kq_penzugykerHead, line, kq_penzugykerOrder};
}

void OpenCashSearch(db::Query& q, const CashDesk& desk, const CashSearch& s) {
    q.Close();
    q.SQL().Assign(CashSearchLines(s));
    const auto bind = [&q](const char* name, const std::string& value, std::size_t width = 0) {
        std::string v = text::trim(value);
        if (v.empty() || !q.Params().FindParam(name)) return;
        if (width && v.size() > width) v.resize(width);
        q.ParamByName(name).SetAsString(v);
    };
    q.ParamByName("penztarkod").SetAsString(desk.Kod);
    bind("pbizonylattol", s.PbizonylatFrom, kFinanceDocNumberWidth);
    bind("pbizonylatig", s.PbizonylatTo, kFinanceDocNumberWidth);
    bind("teljkelttol", s.TeljkeltFrom);
    bind("teljkeltig", s.TeljkeltTo);
    bind("bizkelttol", s.BizkeltFrom);
    bind("bizkeltig", s.BizkeltTo);
    bind("ugyfelkod", s.UgyfelKod);
    bind("cimzett", text::toLower(text::trim(s.Cimzett)));
    q.Open();
}

}  // namespace zerib::finance
