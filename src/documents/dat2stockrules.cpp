#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/altproc.h"
#include "core/linequantity.h"
#include "dat2.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

using enum TStockCounters::Index;

// Every path that moves the book stock (the store, the rebuild, the recompute, the monthly
// lists) posts a line through the one rule below, so the figures of an article agree whichever
// path touched it last. The line records the average after it (ATLAGAR) and the unit cost it
// moved at (NETTOAR2).
constexpr const char* kWriteLineCostPrice =
    "Update FORGSOR Set ATLAGAR = :qpatlagar, NETTOAR2 = :szamar Where TIPUS = :qptipus and "
    "BIZONYLAT = :qpbizonylat and VERZIO = :qpverzio and TETELSOR = :qptetelsor";
// Every line of one article and warehouse on a document version at once, when they all moved
// at the same average and cost (the issues of a document do).
constexpr const char* kWriteArticleCostPrice =
    "Update FORGSOR Set ATLAGAR = :qpatlagar, NETTOAR2 = :szamar Where TIPUS = :qptipus and "
    "BIZONYLAT = :qpbizonylat and VERZIO = :qpverzio and ARUKOD = :arukod and RAKTAR = :raktar";
constexpr const char* kConsignmentWarehouse = "Select BIZOMANYOSI From SZ_RAKTAR Where KOD = :kod";
// The sending line of a one-for-one pair: same number, version and line number.
constexpr const char* kSendingLineCost =
    "Select ATLAGAR From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat and "
    "VERZIO = :verzio and TETELSOR = :tetelsor";
// The line of the same article and warehouse on the active version of a return's base sale
// that moved the goods: a line a correction replaced (HELYESBITO "M") is out of the book, and
// the cost it once recorded is no longer what the goods left at. Only a sale the replay posts
// before the return (earlier in its order of date, entry date and time; a sale before a
// return within one second): a return dated before its sale would read a cost the replay has
// not recorded yet, left by whichever posting came last.
constexpr const char* kBaseSaleLineCost =
    "Select S.ATLAGAR From FORGSOR S Join FORGFEJ F On F.TIPUS = S.TIPUS and "
    "F.BIZONYLAT = S.BIZONYLAT and F.VERZIO = S.VERZIO Where S.TIPUS = :tipus and "
    "S.BIZONYLAT = :bizonylat and S.ARUKOD = :arukod and S.RAKTAR = :raktar and "
    "F.AKTIV = 'I' and (S.HELYESBITO is null or S.HELYESBITO <> 'M') and (F.TELJKELT < "
    ":teljkelt or (F.TELJKELT = :teljkelt2 and (F.BIZKELT < :bizkelt or (F.BIZKELT = "
    ":bizkelt2 and Coalesce(F.BIZTIME, '') <= :biztime)))) Order By S.TETELSOR";
// The later cost spread per unit onto the line of the receipt a return to the supplier gives
// back (its active version): the line of the same number first, else the first of the article
// in the warehouse.
constexpr const char* kBaseReceiptSpreadCost =
    "Select Coalesce(S.PLUSKTG, 0) From FORGSOR S Join FORGFEJ F On F.TIPUS = S.TIPUS and "
    "F.BIZONYLAT = S.BIZONYLAT and F.VERZIO = S.VERZIO Where S.TIPUS = :tipus and "
    "S.BIZONYLAT = :bizonylat and S.ARUKOD = :arukod and S.RAKTAR = :raktar and "
    "F.AKTIV = 'I' Order By Iif(S.TETELSOR = :tetelsor, 0, 1), S.TETELSOR";

std::string textOf(const db::Dataset& line, const char* column) {
    return text::trim(line.FieldByName(column).AsString());
}

std::string optionalTextOf(const db::Dataset& line, const char* column) {
    const db::Field* f = line.FindField(column);
    return f ? text::trim(f->AsString()) : std::string();
}

PostedLine readLine(const db::Dataset& line) {
    PostedLine l;
    l.type = textOf(line, "TIPUS");
    l.number = textOf(line, "BIZONYLAT");
    l.baseNumber = textOf(line, "ALAPBIZSZ");
    l.article = textOf(line, "ARUKOD");
    l.warehouse = textOf(line, "RAKTAR");
    l.pairedType = textOf(line, "KODPARJA");
    l.date = optionalTextOf(line, "TELJKELT");
    l.entered = optionalTextOf(line, "BIZKELT");
    l.time = optionalTextOf(line, "BIZTIME");
    l.version = static_cast<int>(line.FieldByName("VERZIO").AsInteger());
    l.lineNo = static_cast<int>(line.FieldByName("TETELSOR").AsInteger());
    l.Q = line.FieldByName("MENNYISEG").AsFloat();
    l.P = line.FieldByName("NETTOAR").AsFloat();
    l.K = line.FieldByName("KKESZLET").AsFloat();
    l.customer = textOf(line, "VEVOI") == "I";
    l.supplier = textOf(line, "SZALLITOI") == "I";
    l.other = textOf(line, "EGYEB") == "I";
    l.stockKept = textOf(line, "KESZLETES") == "I";
    l.tartozikNo = textOf(line, "TARTOZIK") == "N";
    l.oneForOne = optionalTextOf(line, "PARCSINAL") == "S";
    return l;
}

// The receiving side of a one-for-one pair of other movements (a transfer or consignment
// placement arriving): it brings in the goods at the cost they left the other warehouse at.
bool isPairReceipt(const PostedLine& l) {
    return l.other && l.K > 0 && l.tartozikNo && l.oneForOne && !l.pairedType.empty();
}

void bindCostPrice(db::Statement& update, const LineOwner& doc, const LineCostPrice& moved) {
    update.setParam("qpatlagar", moved.average);
    update.setParam("szamar", moved.cost);
    update.setParam("qptipus", doc.type);
    update.setParam("qpbizonylat", doc.number);
    update.setParam("qpverzio", doc.version);
}

// Other movements into or out of a consignment warehouse belong to the consignment's own
// accounts, unless the type comes in pairs (a placement moves the goods between warehouses).
bool skippedConsignment(core::Td& d, const PostedLine& l) {
    if (!d.HasConsignmentWarehouses || !l.pairedType.empty()) return false;
    db::Statement q(d.db1, kConsignmentWarehouse);
    q.setParam("kod", l.warehouse);
    q.open();
    const bool consignment = q.fetch() && text::trim(q.value(0).asString()) == "I";
    q.close();
    return consignment;
}

bool firstCost(db::Statement& q, double& cost) {
    q.open();
    const bool found = q.fetch();
    if (found) {
        cost = q.value(0).asDouble();
        q.close();
    }
    return found;
}

// The cost the sending line of the pair moved at, as its posting recorded it.
bool sendingLineCost(core::Td& d, const PostedLine& l, double& cost) {
    if (l.sendingCostRead) {
        if (l.sendingCost) cost = *l.sendingCost;
        return l.sendingCost.has_value();
    }
    db::Statement q(d.db1, kSendingLineCost);
    q.setParam("tipus", l.pairedType);
    q.setParam("bizonylat", l.number);
    q.setParam("verzio", l.version);
    q.setParam("tetelsor", l.lineNo);
    return firstCost(q, cost);
}

// The cost at which the returned goods left: the base sale's line of the article in the
// warehouse, when the return names its sale and the sale costed the goods.
bool baseSaleCost(core::Td& d, const PostedLine& l, double& cost) {
    if (l.pairedType.empty() || l.baseNumber.empty()) return false;
    db::Statement q(d.db1, kBaseSaleLineCost);
    q.setParam("tipus", l.pairedType);
    q.setParam("bizonylat", l.baseNumber);
    q.setParam("arukod", l.article);
    q.setParam("raktar", l.warehouse);
    // A line read without its header's dates stands after every sale.
    const bool dated = !l.date.empty();
    q.setParam("teljkelt", dated ? l.date : std::string("9999.99.99"));
    q.setParam("teljkelt2", l.date);
    q.setParam("bizkelt", l.entered);
    q.setParam("bizkelt2", l.entered);
    q.setParam("biztime", l.time);
    return firstCost(q, cost) && cost != 0;
}

// The unit cost at which goods go back to their supplier: the return's own price (what the
// supplier invoiced) plus the later cost (freight, customs) spread onto the receipt line it
// gives back, which is part of their cost in stock but none of the supplier's.
double supplierReturnCost(core::Td& d, const PostedLine& l) {
    if (l.pairedType.empty() || l.baseNumber.empty()) return l.P;
    db::Statement q(d.db1, kBaseReceiptSpreadCost);
    q.setParam("tipus", l.pairedType);
    q.setParam("bizonylat", l.baseNumber);
    q.setParam("arukod", l.article);
    q.setParam("raktar", l.warehouse);
    q.setParam("tetelsor", l.lineNo);
    double spread = 0;
    return firstCost(q, spread) ? l.P + spread : l.P;
}

// A stock brought back to nothing must hold nothing (10 - 2.5 - 2.321 - 2.25 - 3.5 + 0.571 is
// not 0 in binary): over a remainder of 1e-16 its value would make an average of any size, at
// which the next issue would leave.
double bookQuantity(double quantity) {
    return core::LineQuantity(quantity);
}

// The unit cost of goods coming into the warehouse (K × Q > 0).
double incomingCost(core::Td& d, const PostedLine& l, double A) {
    double cost = 0;
    if (isPairReceipt(l)) return sendingLineCost(d, l, cost) ? cost : (l.P != 0 ? l.P : A);
    if (l.customer) {
        // A return comes back at the cost its goods left at, else at today's average.
        if (baseSaleCost(d, l, cost)) return cost;
        return A != 0 ? A : l.P;
    }
    if (l.supplier) return l.P;
    return l.P != 0 ? l.P : A;
}

// A difference of value the book's rule leaves over: what binary arithmetic leaves of an issue
// at the average that empties the stock is none.
double priceDifference(double difference) {
    return std::abs(difference) < 1e-6 ? 0 : difference;
}

}  // namespace

// Notation: Z, V, A, T the closing quantity, value, average and oversold quantity before the
// line; m = K × Q the line's movement (positive into the warehouse).
//
// Out (m < 0), q = −m: a return to a supplier leaves at its own price plus the later cost
// spread onto the receipt line it returns (its purchase value falls by the same); a sale or another
// issue at the average A (an issue of other movements from an empty stock without an average
// at its own price, which becomes the average). A sale costs only the part in stock into the
// cost of goods sold; the rest waits in TULELAD for a receipt.
//
// In (m > 0) at unit cost u: a purchase at its price, the receiving side of a transfer at the
// sending line's cost, a customer return at its sale's cost (else the average), any other
// receipt at its price (the average when it has none). The quantity in TULELAD is covered
// first: a receipt costs it into the cost of goods sold at u, a customer return just cancels
// it (those goods were never costed), and the rest of a return comes off the cost of goods
// sold at u.
//
// An issue beyond the stock: a sale's rest waits uncosted in TULELAD (the value stays what it
// was, 0 once the stock is emptied); any other issue (a transfer, a shortage, a return to the
// supplier) moves all its quantity at its cost, so the receiving side and the warehouse's
// movements see the whole of it, and the warehouse carries the value it owes (negative) until
// the receipt that brings it back to zero or above: what is left is then worth its quantity at
// that receipt's cost, and what the owed value differs from what the receipts brought for it
// is a price difference in the cost of goods sold. An issue that just empties the stock leaves
// 0, and a stock on the shelf never holds a negative value (a return to the supplier above the
// average leaves 0, the difference again in the cost of goods sold). So going below zero makes
// or loses no value, whatever the order of the lines: opening + purchases + other movements −
// cost of goods sold stays the closing value, and no average goes below zero or beyond what
// the goods on the shelf cost. The average changes only through receipts, so an issue's
// recorded average is the cost it moved at.
LineCostPrice Td2::CostLineToCounters(const db::Dataset& Line, TStockCounters& Rec) {
    return CostLineToCounters(readLine(Line), Rec);
}

LineCostPrice Td2::CostLineToCounters(const PostedLine& l, TStockCounters& Rec) {
    const double Q = l.Q, P = l.P, K = l.K;
    const double Z = Rec[ZAROMENNY], V = Rec[ZAROERT], A = Rec[ATLAGAR], T = Rec[TULELAD];
    const double m = K * Q;
    const bool skipped = l.other && skippedConsignment(d, l);

    double average = A;  // after the line
    double cost = 0;     // the unit cost the line moved at
    double closing = Z, value = V, oversold = T, soldCost = 0;

    if (skipped || K == 0) {
        // Nothing moves in the book stock.
    } else if (!l.stockKept) {
        // Services and other articles without stock count in the movements only.
        cost = P;
        closing = value = oversold = 0;
    } else if (m < 0) {
        const double q = -m;
        if (l.supplier) {
            cost = supplierReturnCost(d, l);
        } else if (l.other && A == 0 && Z <= 0) {
            cost = average = P;
        } else {
            cost = A;
        }
        closing = bookQuantity(Z - q);
        const double covered = q < Z ? q : (Z > 0 ? Z : 0);
        if (l.customer) {
            soldCost = covered * cost;
            oversold = bookQuantity(T + q - covered);
        }
        if (closing > 0)
            // A stock left on the shelf never holds a negative value (a return to the supplier
            // at a price above the average would leave one).
            value = std::max(0.0, V - q * cost);
        else if (closing == 0)
            value = 0;
        else
            // Beyond the stock: what the stock held leaves with all its value; a sale's rest
            // waits uncosted in TULELAD, any other issue's rest leaves at the same cost and
            // the warehouse owes its value until a receipt fills it.
            value = (Z > 0 ? 0 : V) - (l.customer ? 0 : (q - covered) * cost);
        // What the line takes out of the value differs from what the rule leaves only by a
        // price difference (a return to the supplier at another price than the average), which
        // goes into the cost of goods sold, so the row's figures keep adding up.
        soldCost += priceDifference(V - (l.customer ? covered : q) * cost - value);
        if (l.supplier && closing > 0) average = value / closing;
        if (l.supplier && closing <= 0 && A == 0) average = cost;
    } else if (m > 0) {
        cost = incomingCost(d, l, A);
        const double covered = T > 0 ? (m < T ? m : T) : 0;
        oversold = bookQuantity(T - covered);
        soldCost = l.customer ? -(m - covered) * cost : covered * cost;
        closing = bookQuantity(Z + m);
        // What covers a sale's oversold quantity went into its cost (or, for a return, just
        // cancels it); the rest comes in at u onto what the row holds, a value other issues
        // left owed below zero included. The receipt that brings a stock below zero back to
        // zero or above settles what the warehouse owed: what is left on the shelf is worth
        // its quantity at u, and what the goods sent away cost less or more than the goods
        // that replaced them is a price difference in the cost of goods sold. (Worked into
        // the goods left, the difference of many pieces would fall on the few left: an
        // average of any size, below zero too, at which every later issue would move value.)
        const double owed = V + (m - covered) * cost;
        value = Z <= 0 && closing >= 0 ? closing * cost : owed;
        soldCost += priceDifference(owed - value);
        if (closing > 0)
            average = value / closing;
        else if (!l.customer || A == 0)
            average = cost;
    }

    if (l.supplier) {
        Rec[BESZMENNY] += m;
        Rec[BESZERT] += m * (m < 0 ? cost : P);
    }
    if (l.customer) {
        Rec[ELADMENNY] += -m;
        Rec[ELADERT] += -m * P;
    }
    if (l.other && !skipped) {
        Rec[EGYEBMENNY] += m;
        Rec[EGYEBERT] += m * cost;
    }
    Rec[ZAROMENNY] = closing;
    Rec[ZAROERT] = value;
    Rec[ATLAGAR] = average;
    Rec[ELABE] += soldCost;
    Rec[TULELAD] = oversold;
    return {average, cost};
}

void Td2::PostLineToCounters(const db::Dataset& Line, TStockCounters& Rec, bool WriteBack) {
    PostLineToCounters(readLine(Line), Rec, WriteBack);
}

void Td2::PostLineToCounters(const PostedLine& Line, TStockCounters& Rec, bool WriteBack) {
    const LineCostPrice moved = CostLineToCounters(Line, Rec);
    if (WriteBack) WriteLineCostPrice({Line.type, Line.number, Line.version}, Line.lineNo, moved);
}

void Td2::WriteLineCostPrice(const LineOwner& Doc, int LineNo, const LineCostPrice& Moved) {
    db::Statement update(d.db1, kWriteLineCostPrice);
    bindCostPrice(update, Doc, Moved);
    update.setParam("qptetelsor", LineNo);
    update.execute();
}

std::int64_t Td2::WriteArticleCostPrice(const LineOwner& Doc, const std::string& Article,
                                        const std::string& Warehouse, const LineCostPrice& Moved) {
    db::Statement update(d.db1, kWriteArticleCostPrice);
    bindCostPrice(update, Doc, Moved);
    update.setParam("arukod", Article);
    update.setParam("raktar", Warehouse);
    update.execute();
    return update.rowsAffected();
}

void Td2::PostLineToCountersV2(const db::Dataset& Line, TStockCounters& Rec) {
    PostLineToCounters(Line, Rec, true);
}

}  // namespace zerib::documents
