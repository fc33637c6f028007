/*
 * Keeps later cost items on one stored receipt version and spreads their total over its lines. A
 * typed item passes CheckCostEntry, which the caller must run itself, and then StoreCostItem;
 * items of a recorded invoice come through ReadCostInvoice and TakeOverCostInvoice. Both ways end
 * in writeCostItem. Storing or deleting an item leaves the receipt's lines alone; only
 * SpreadReceiptCosts recalculates their prices and has the stock posted again. Each operation that
 * writes queues the resend of the version inside the same transaction, so the change and its
 * resend are committed together.
 */
#include "orders/forgktg.h"

#include "core/altproc.h"
#include "core/altprocamount.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/replication.h"
#include "core/stockposting.h"
#include "documents/bizfellines.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"

namespace zerib::orders {

namespace {

std::string trimmed(const std::string& s) {
    return text::trim(s);
}

// Every statement on a receipt version names its key with these three parameters; the cost
// invoice's queries bind theirs separately.
void bindKey(db::Statement& s, const ReceiptKey& Key) {
    s.setParam("tipus", Key.Tipus);
    s.setParam("bizonylat", Key.Bizonylat);
    s.setParam("verzio", Key.Verzio);
}

// NULL counts as 0. This matters for the spread total, since SUM over no rows still returns one
// row, holding NULL.
double number(const db::Value& v) {
    return v.isNull() ? 0.0 : v.asDouble();
}

// The unit's one write of an item, inside whatever transaction is open.
struct CostItem {
    // The values ready to be stored: the amounts are already numbers here, while CostEntry still
    // holds the typed texts.
    std::string Kod, Elojel, Devizanem, AfaKulcs, KtgTipus, KtgBiz;
    double Ertek = 0, Szazalek = 0, FtErtek = 0, Arfolyam = 0, AfaSzorzo = 0;
};

// The statement updates or inserts by receipt version and code, so a second item under the same
// code replaces the first instead of adding to it.
void writeCostItem(core::Td& td, const ReceiptKey& Key, const CostItem& i) {
    db::Statement s(td.db1, kforgktg_store);
    bindKey(s, Key);
    s.setParam("kod", i.Kod);
    s.setParam("ertek", i.Ertek);
    s.setParam("szazalek", i.Szazalek);
    s.setParam("ftertek", i.FtErtek);
    // The factor is derived here from the sign, so the two columns cannot disagree. The spread
    // total multiplies by it: 5000 with "-" counts as -5000, with "0" as nothing.
    s.setParam("faktor", CostSignFactor(i.Elojel));
    s.setParam("elojel", i.Elojel);
    s.setParam("devizanem", i.Devizanem);
    s.setParam("arfolyam", i.Arfolyam);
    s.setParam("afakulcs", i.AfaKulcs);
    s.setParam("afaszorzo", i.AfaSzorzo);
    s.setParam("ktgtipus", i.KtgTipus);
    s.setParam("ktgbiz", i.KtgBiz);
    s.execute();
}

}  // namespace

// The header is joined to its document type, so nothing is returned either when the version does
// not exist or when its type has no row in SZ_BIZTIP.
std::optional<ReceiptCostHeader> ReadReceiptCostHeader(core::Td& td, const ReceiptKey& Key) {
    db::Statement s(td.db1, kforgktg_header);
    bindKey(s, Key);
    s.open();
    if (!s.fetch()) return std::nullopt;
    ReceiptCostHeader h;
    h.Devizanem = trimmed(s.value("DEVIZANEM").asString());
    h.Arfolyam = number(s.value("ARFOLYAM"));
    h.TeljKelt = s.value("TELJKELT").asString();
    h.NettoFt = number(s.value("NETTOFT"));
    h.NettoErt = number(s.value("NETTOERT"));
    h.TypeName = s.value("NEV").asString();
    h.EngedSzaz2 = number(s.value("ENGEDSZAZ2"));
    s.close();
    return h;
}

// The row lock lasts as long as the caller's transaction, so the answer still holds when the
// caller writes. The caller must therefore open the transaction first and write in the same one.
std::string ReceiptCostRefusal(core::Td& td, const ReceiptKey& Key) {
    db::Statement s(td.db1, kforgktg_lockReceipt);
    bindKey(s, Key);
    s.open();
    std::string mark, active;
    if (s.fetch()) {
        mark = trimmed(s.value("STORNOJEL").asString());
        active = trimmed(s.value("AKTIV").asString());
    }
    s.close();
    // The cancel mark is looked at before AKTIV, so a version that is both cancelled and out of
    // force is reported as cancelled.
    if (mark == "X" || mark == "S") return kForgktgCancelled;
    if (active == "N") return kForgktgReplaced;
    return {};
}

std::string NextCostSign(const std::string& Sign) {
    if (Sign == "+") return "0";
    if (Sign == "0") return "-";
    return "+";
}

// Any other text, an empty one included, also gives 0, and the item then adds nothing to the
// spread total.
int CostSignFactor(const std::string& Sign) {
    if (Sign == "+") return 1;
    if (Sign == "-") return -1;
    return 0;
}

// Does not stop at the first fault, so the user sees them together. It only reads; whether the
// receipt itself may take a cost is decided later, in StoreCostItem, under lock.
core::CollectedErrors CheckCostEntry(core::Td& td, const CostEntry& e) {
    core::CollectedErrors errors;
    auto blank = [](const std::string& s) { return trimmed(s).empty(); };
    auto exists = [&td](const std::string& value, const char* table) {
        return core::CodeExists(td, trimmed(value), table, "KOD", false);
    };
    if (blank(e.TeljKelt)) errors.add("Teljesítés kelte nincs megadva");
    if (!core::IsValidDateText(e.TeljKelt, false)) errors.add("Teljesítés kelte hibás");
    if (blank(e.Kod)) errors.add("Költség kód nincs megadva");
    if (!exists(e.Kod, "SZ_BESZKTG")) errors.add("Költség kód hibás");
    if (blank(e.Elojel)) errors.add("Előjel nincs megadva");
    if (blank(e.Devizanem)) errors.add("Devizanem nincs megadva");
    if (!exists(e.Devizanem, "SZ_DEVIZA")) errors.add("Devizanem hibás");
    if (blank(e.Arfolyam)) errors.add("Az árfolyam nincs megadva");
    if (blank(e.AfaKulcs)) errors.add("ÁFA kulcs nincs megadva");
    if (!exists(e.AfaKulcs, "SZ_ADO")) errors.add("ÁFA kulcs hibás");
    // One of the two is enough, and giving both is accepted.
    if (blank(e.Szazalek) && blank(e.Ertek))
        errors.add("Költség % vagy nettó érték egyikét meg kell adni");
    // The amounts as the cash and bank entries read them: either decimal mark, anything else
    // refused.
    for (const std::string* typed : {&e.Arfolyam, &e.Szazalek, &e.Ertek, &e.FtErtek})
        if (const std::string why = core::AmountTextRefusal(*typed); !why.empty())
            errors.add(why);
    return errors;
}

// The refusal is asked first because ParseAmount raises an error on a text that is no amount; a
// field still being typed gives 0 instead.
double CostAmountValue(std::string_view typed) {
    return core::AmountTextRefusal(typed).empty() ? core::ParseAmount(typed) : 0;
}

// The amounts are parsed before the transaction opens, so a conversion error ends the call before
// the receipt is locked.
std::optional<std::string> StoreCostItem(core::Td& td, const ReceiptKey& Key,
                                         const CostEntry& e) {
    CostItem i;
    i.Kod = trimmed(e.Kod);
    i.Elojel = trimmed(e.Elojel);
    i.Devizanem = trimmed(e.Devizanem);
    i.AfaKulcs = trimmed(e.AfaKulcs);
    i.KtgTipus = e.KtgTipus;
    i.KtgBiz = e.KtgBiz;
    i.Ertek = core::ParseAmount(e.Ertek);
    i.Szazalek = core::ParseAmount(e.Szazalek);
    i.FtErtek = core::ParseAmount(e.FtErtek);
    i.Arfolyam = core::ParseAmount(e.Arfolyam);
    i.AfaSzorzo = e.AfaSzorzo;
    db::Transaction unit(td.db1);
    // Checked inside the transaction so that the receipt cannot be cancelled or replaced between
    // the check and the write. A refusal returns without commit, before anything is written.
    if (std::string why = ReceiptCostRefusal(td, Key); !why.empty()) return why;
    writeCostItem(td, Key, i);
    core::QueueSentVersionResend(td, Key.Tipus, Key.Bizonylat, Key.Verzio);
    unit.commit();
    return std::nullopt;
}

// Lines that already carry a share of this item keep it until the costs are spread again.
void DeleteCostItem(core::Td& td, const ReceiptKey& Key, const std::string& Kod) {
    db::Statement s(td.db1, kforgktg_delete);
    bindKey(s, Key);
    s.setParam("kod", Kod);
    db::Transaction unit(td.db1);
    s.execute();
    core::QueueSentVersionResend(td, Key.Tipus, Key.Bizonylat, Key.Verzio);
    unit.commit();
}

// The receipt's lines are not touched. A spread run afterwards finds a total of 0, so the cost per
// unit becomes 0 and each line with a quantity returns to its price without costs.
void DeleteAllCostItems(core::Td& td, const ReceiptKey& Key) {
    db::Statement s(td.db1, kforgktg_deleteAll);
    bindKey(s, Key);
    db::Transaction unit(td.db1);
    s.execute();
    core::QueueSentVersionResend(td, Key.Tipus, Key.Bizonylat, Key.Verzio);
    unit.commit();
}

// The first value is in the receipt's currency, the second in forints: 5 percent of nets 1000 and
// 400000 gives 50 and 20000.
CostPercentValues ValuesFromPercent(double Percent, const ReceiptCostHeader& h) {
    return {Percent * h.NettoErt / 100.0, Percent * h.NettoFt / 100.0};
}

// The rows come ordered by version and only the first is read, so the header is that of the lowest
// version. Nothing is returned when the invoice does not exist.
std::optional<CostInvoice> ReadCostInvoice(core::Td& td, const std::string& Tipus,
                                           const std::string& Bizonylat) {
    db::Statement s(td.db1, kforgktg_invoiceHeader);
    s.setParam("tipus", Tipus);
    s.setParam("bizonylat", Bizonylat);
    s.open();
    if (!s.fetch()) return std::nullopt;
    CostInvoice inv;
    inv.Tipus = Tipus;
    inv.Bizonylat = trimmed(s.value("BIZONYLAT").asString());
    inv.Devizanem = trimmed(s.value("DEVIZANEM").asString());
    inv.Arfolyam = number(s.value("ARFOLYAM"));
    inv.NettoErt = number(s.value("NETTOERT"));
    s.close();
    return inv;
}

// Works in three steps: read all the invoice lines into memory, complete the missing cost codes,
// then write the items in one transaction.
int TakeOverCostInvoice(core::Td& td, const ReceiptKey& Key, const CostInvoice& Invoice,
                        const CostCodeAsker& AskCode) {
    std::vector<CostInvoiceLine> lines;
    {
        db::Statement s(td.db1, kforgktg_invoiceLines);
        s.setParam("tipus", Invoice.Tipus);
        s.setParam("bizonylat", Invoice.Bizonylat);
        s.setParam("verzio", 1);
        s.open();
        while (s.fetch()) {
            CostInvoiceLine l;
            l.KtsgKod = trimmed(s.value("KTSGKOD").asString());
            l.AfaKulcs = trimmed(s.value("AFAKULCS").asString());
            l.InputAr = number(s.value("INPUTAR"));
            l.NettoAr = number(s.value("NETTOAR"));
            l.Mennyiseg = number(s.value("MENNYISEG"));
            l.AfaSzorzo = number(s.value("AFASZORZO"));
            lines.push_back(l);
        }
    }
    // Every question is asked before the first write, so no dialog waits inside the
    // transaction.
    for (CostInvoiceLine& l : lines)
        if (l.KtsgKod.empty() && AskCode) l.KtsgKod = trimmed(AskCode(l));

    db::Transaction unit(td.db1);
    int written = 0;
    for (const CostInvoiceLine& l : lines) {
        // Still without a code: the user left it empty, or no AskCode was given. Such a line is
        // neither written nor counted.
        if (l.KtsgKod.empty()) continue;
        CostItem i;
        i.Kod = l.KtsgKod;
        // Costs taken over always increase the receipt's cost, as "+" is stored with factor 1.
        i.Elojel = "+";
        i.Devizanem = Invoice.Devizanem;
        i.Arfolyam = Invoice.Arfolyam;
        i.AfaKulcs = l.AfaKulcs;
        i.AfaSzorzo = l.AfaSzorzo;
        i.KtgTipus = Invoice.Tipus;
        i.KtgBiz = Invoice.Bizonylat;
        // The value uses the line's input price and the forint value its net price: prices 10 and
        // 4000 with quantity 3 give 30 and 12000.
        i.Ertek = l.InputAr * l.Mennyiseg;
        i.FtErtek = l.NettoAr * l.Mennyiseg;
        writeCostItem(td, Key, i);
        // Counts writes, not rows left in the table: two lines under one code count as 2 but leave
        // one item.
        ++written;
    }
    core::QueueSentVersionResend(td, Key.Tipus, Key.Bizonylat, Key.Verzio);
    unit.commit();
    return written;
}

// Each line takes a part of the total in proportion to its forint value. The price is rebuilt from
// INPUTAR and the discounts, not from the stored NETTOAR, so spreading again replaces the earlier
// cost instead of adding to it.
std::optional<std::string> SpreadReceiptCosts(core::Td& td, const ReceiptKey& Key,
                                              const ReceiptCostHeader& Header) {
    // The net forint value is the divisor of every line's share, so 0 is turned away before the
    // transaction is opened.
    if (Header.NettoFt == 0) return std::string(kForgktgZeroNet);
    struct Line {
        int TetelSor;
        double Mennyiseg, InputAr, Engedmeny, AfaSzorzo;
    };
    std::vector<Line> lines;
    db::Transaction unit(td.db1);
    if (std::string why = ReceiptCostRefusal(td, Key); !why.empty()) return why;
    double total = 0;
    {
        db::Statement s(td.db1, kforgktg_costTotal);
        bindKey(s, Key);
        s.open();
        if (s.fetch()) total = number(s.value("VEGERTEK"));
        s.close();
    }
    {
        // The lines are collected first and updated afterwards, so the query is not being fetched
        // from while its own rows change.
        db::Statement s(td.db1, kforgktg_lines);
        bindKey(s, Key);
        s.open();
        while (s.fetch())
            lines.push_back({static_cast<int>(s.value("TETELSOR").asInteger()),
                             number(s.value("MENNYISEG")), number(s.value("INPUTAR")),
                             number(s.value("ENGEDMENY")), number(s.value("AFASZORZO"))});
    }
    // The line's forint price is the one it was invoiced at, rounded to the receipt's forint
    // decimals as its entry rounded it: what is left of the line less its cost per unit is
    // what the supplier's invoice states, in the VAT lists and the ledger as before.
    const int decimals =
        documents::ReadHeaderForintDecimals(td, {Key.Tipus, Key.Bizonylat, Key.Verzio});
    // One statement serves all the lines; the loop binds every parameter again before each
    // execute.
    db::Statement update(td.db1, kforgktg_updateLine);
    for (const Line& l : lines) {
        // No cost per unit exists for a line without quantity; its figures stay as stored.
        if (l.Mennyiseg == 0) continue;
        // Input price 10, line discount 10, header discount 5 and rate 400 give 10 * 0.9 * 0.95 *
        // 400 = 3420 forints.
        const double price =
            core::RoundDecimals(decimals, l.InputAr * (1 - l.Engedmeny / 100) *
                                              (1 - Header.EngedSzaz2 / 100) * Header.Arfolyam);
        // Continuing with quantity 5 and a receipt net of 34200: 5 * 3420 / 34200 is a share of
        // 0.5. Of a total cost of 1000 the line takes 500, which is 100 per unit.
        const double share = l.Mennyiseg * price / Header.NettoFt;
        // Rounding is per unit, so the spread amounts may differ slightly from the total: 100 over
        // a single line of 3 units gives 33.33 each, 99.99 together.
        const double perUnit = core::RoundDecimals(2, total * share / l.Mennyiseg);
        const double nettoar = price + perUnit;
        // VAT is taken from the rounded net, and the gross is the sum of the two rounded figures,
        // so the three stored amounts agree. In the example 5 * 3520 = 17600 net, and a multiplier
        // of 0.27 gives 4752 VAT and 22352 gross.
        const double netto = core::RoundDecimals(2, l.Mennyiseg * nettoar);
        const double afa = core::RoundDecimals(2, l.AfaSzorzo * netto);
        bindKey(update, Key);
        update.setParam("tetelsor", l.TetelSor);
        update.setParam("nettoar", nettoar);
        update.setParam("plusktg", perUnit);
        update.setParam("netto", netto);
        update.setParam("afa", afa);
        update.setParam("brutto", netto + afa);
        update.execute();
    }
    // The receipt is posted already: its articles are replayed at the new prices, so that
    // their stock values and the cost of what was sold since stand as a rebuild would leave them.
    core::PostDocumentToStock(td, Key.Tipus, Key.Bizonylat, Key.Verzio);
    // Changed in place: a receipt the other sites hold already goes to them again.
    core::QueueSentVersionResend(td, Key.Tipus, Key.Bizonylat, Key.Verzio);
    unit.commit();
    return std::nullopt;
}

}  // namespace zerib::orders
