#include <string>

#include "dat2.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

using enum TStockCounters::Index;

// The first rule's record of a line: its average and the cost price applied to it.
constexpr const char* kWriteLineCostPrice =
    "Update FORGSOR Set ATLAGAR = :qpatlagar, NETTOAR2 = :szamar Where TIPUS = :qptipus and "
    "BIZONYLAT = :qpbizonylat and VERZIO = :qpverzio and TETELSOR = :qptetelsor";
constexpr const char* kConsignmentWarehouse = "Select BIZOMANYOSI From SZ_RAKTAR Where KOD = :kod";

// What the rules read of the line, its header, its type and its article's kind. Texts are
// trimmed; the flags are true for "I" unless named otherwise.
struct PostedLine {
    std::string type, number, baseNumber, stockDate, article, warehouse, pairedType;
    int version = 0;
    int lineNo = 0;
    double Q = 0;  // MENNYISEG
    double P = 0;  // NETTOAR
    double L = 0;  // the line's ATLAGAR as stored
    double K = 0;  // the type's KKESZLET: +1 into the book stock, -1 out of it, 0 none
    bool customer = false, supplier = false, other = false, stockKept = false;
    bool tartozik = false;    // TARTOZIK "I"
    bool tartozikNo = false;  // TARTOZIK "N"
    bool oneForOne = false;   // PARCSINAL "S": the paired document repeats the lines
    bool reversed = false;    // HELYESBITO "M": replaced by a correction
};

std::string textOf(const db::Dataset& line, const char* column) {
    return text::trim(line.FieldByName(column).AsString());
}

// A column only the first rule's callers carry.
std::string optionalTextOf(const db::Dataset& line, const char* column) {
    const db::Field* f = line.FindField(column);
    return f ? text::trim(f->AsString()) : std::string();
}

PostedLine readLine(const db::Dataset& line) {
    PostedLine l;
    l.type = textOf(line, "TIPUS");
    l.number = textOf(line, "BIZONYLAT");
    l.baseNumber = textOf(line, "ALAPBIZSZ");
    l.stockDate = textOf(line, "TELJKELT");
    l.article = textOf(line, "ARUKOD");
    l.warehouse = textOf(line, "RAKTAR");
    l.pairedType = textOf(line, "KODPARJA");
    l.version = static_cast<int>(line.FieldByName("VERZIO").AsInteger());
    l.lineNo = static_cast<int>(line.FieldByName("TETELSOR").AsInteger());
    l.Q = line.FieldByName("MENNYISEG").AsFloat();
    l.P = line.FieldByName("NETTOAR").AsFloat();
    l.L = line.FieldByName("ATLAGAR").AsFloat();
    l.K = line.FieldByName("KKESZLET").AsFloat();
    l.customer = textOf(line, "VEVOI") == "I";
    l.supplier = textOf(line, "SZALLITOI") == "I";
    l.other = textOf(line, "EGYEB") == "I";
    l.stockKept = textOf(line, "KESZLETES") == "I";
    const std::string tartozik = textOf(line, "TARTOZIK");
    l.tartozik = tartozik == "I";
    l.tartozikNo = tartozik == "N";
    l.oneForOne = optionalTextOf(line, "PARCSINAL") == "S";
    l.reversed = optionalTextOf(line, "HELYESBITO") == "M";
    return l;
}

void writeCostPrice(core::Td& d, std::string_view type, const PostedLine& l, double average,
                    double costPrice) {
    db::Statement update(d.db1, kWriteLineCostPrice);
    update.setParam("qpatlagar", average);
    update.setParam("szamar", costPrice);
    update.setParam("qptipus", type);
    update.setParam("qpbizonylat", l.number);
    update.setParam("qpverzio", l.version);
    update.setParam("qptetelsor", l.lineNo);
    update.execute();
}

void writeAverage(core::Td& d, std::string_view type, const PostedLine& l, double average) {
    core::Td::OpenQueryParams(
        d.qu_forgsor1,
        {"qpatlagar", "qpnettoar", "qptipus", "qpbizonylat", "qpverzio", "qptetelsor"}, true,
        {db::Value(average), db::Value(l.P), db::Value(type), db::Value(l.number),
         db::Value(l.version), db::Value(l.lineNo)});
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

// The purchase price in force at the date (of any customer): the newest price row not after
// it, when its BESZAR is positive.
bool purchasePriceAt(core::Td& d, const PostedLine& l, double& price) {
    core::Td::OpenQueryParams(d.q_ar, {"qparukod", "qpmikortol"}, false,
                              {db::Value(l.article), db::Value(l.stockDate)});
    const bool found = !d.q_ar.IsEmpty() && d.q_ar.FieldByName("BESZAR").AsFloat() > 0;
    if (found) price = d.q_ar.FieldByName("BESZAR").AsFloat();
    d.q_ar.Close();
    return found;
}

// The non-zero average of the article's line in the warehouse on the base document of the
// paired type (any version; the first line returned decides).
bool baseLineCost(core::Td& d, const PostedLine& l, double& cost) {
    core::Td::OpenQueryParams(d.q_forgsorpar, {"tipus", "bizonylat", "arukod", "raktar"}, false,
                              {db::Value(l.pairedType), db::Value(l.baseNumber),
                               db::Value(l.article), db::Value(l.warehouse)});
    const bool found =
        !d.q_forgsorpar.IsEmpty() && d.q_forgsorpar.FieldByName("ATLAGAR").AsFloat() != 0;
    if (found) cost = d.q_forgsorpar.FieldByName("ATLAGAR").AsFloat();
    d.q_forgsorpar.Close();
    return found;
}

}  // namespace

void Td2::PostLineToCounters(const db::Dataset& Line, TStockCounters& Rec, bool WriteBack) {
    const PostedLine l = readLine(Line);
    const double Q = l.Q, P = l.P, L = l.L, K = l.K;
    const double Z = Rec[ZAROMENNY], V = Rec[ZAROERT], A = Rec[ATLAGAR], T = Rec[TULELAD];
    double soldQ = 0, soldV = 0, boughtQ = 0, boughtV = 0, otherQ = 0, otherV = 0;
    double dE = 0;  // cost of goods sold
    double dT = 0;  // quantity sold beyond the stock
    double C = 0;   // the cost price applied to the line
    double N = A;   // the average after the line

    if (l.customer && K != 0) {
        soldQ = -K * Q;
        soldV = P * soldQ;
        if (l.stockKept) {
            if (l.tartozik && Q > 0) {
                // Only the part in stock is costed; the rest waits for a receipt.
                const double covered = Q < Z ? Q : (Z > 0 ? Z : 0);
                dE = covered * A;
                if (Q > Z) dT = Z < 0 ? Q : Q - Z;
                C = A;
            } else if (l.tartozik) {
                if (T > 0) dT = -Q >= T ? -T : Q;
                dE = Q * N;
                C = N;
            } else {
                if (T > 0) dT = Q >= T ? -T : -Q;
                if (A == 0) N = P;
                if (Z < 0 && Q + Z > 0) dE = (Q + Z) * N;
                C = N;
            }
        }
    }

    if (l.supplier) {
        C = P;
        boughtQ = K * Q;
        boughtV = P * boughtQ;
        // A receipt into negative stock starts the average afresh at its own price.
        N = boughtQ + Z > 0 && Z >= 0 ? (V + boughtV) / (boughtQ + Z) : P;
        if (l.stockKept && l.tartozikNo && Q > 0 && T > 0) {
            const double covered = Q >= T ? T : Q;
            dT = -covered;
            dE = covered * N;
        }
    }

    if (l.other && !skippedConsignment(d, l)) {
        otherQ = K * Q;
        if (K < 0) {
            if (A != 0 || Z > 0) {
                otherV = otherQ * A;
                C = A;
            } else {
                otherV = P * otherQ;
                N = P;
                C = P;
            }
        } else {
            // The receiving side of a one-for-one pair arrives at the cost the issuing side
            // wrote onto its line.
            const double U = l.tartozikNo && !l.pairedType.empty() && l.oneForOne ? L : P;
            otherV = otherQ * U;
            C = U;
            N = otherQ + Z > 0 && Z >= 0 ? (V + otherV) / (otherQ + Z) : U;
            if (T > 0) {
                const double covered = Q >= T ? T : Q;
                dT = -covered;
                dE = covered * U;
            }
        }
    }

    Rec[BESZMENNY] += boughtQ;
    Rec[BESZERT] += boughtV;
    Rec[EGYEBMENNY] += otherQ;
    Rec[EGYEBERT] += otherV;
    Rec[ELADMENNY] += soldQ;
    Rec[ELADERT] += soldV;
    const double closing = Z + boughtQ + otherQ - soldQ;
    Rec[ZAROMENNY] = closing;
    Rec[ZAROERT] = closing > 0 ? closing * N : 0;
    Rec[ATLAGAR] = N;
    Rec[ELABE] += dE;
    Rec[TULELAD] += dT;

    if (!WriteBack || (l.reversed && Q < 0)) return;
    writeCostPrice(d, l.type, l, N, C);
    // The paired document is posted after this one, so its receiving line must find this
    // line's cost on itself by then.
    if (l.other && l.tartozik && !l.pairedType.empty() && l.oneForOne)
        writeCostPrice(d, l.pairedType, l, N, C);
}

void Td2::PostLineToCountersV2(const db::Dataset& Line, TStockCounters& Rec) {
    const PostedLine l = readLine(Line);
    const double Q = l.Q, P = l.P, L = l.L, K = l.K;
    const double Z = Rec[ZAROMENNY], V = Rec[ZAROERT], A = Rec[ATLAGAR], T = Rec[TULELAD];
    const bool transferIn = l.type == "MR+" || l.type == "MB+";

    // The base cost U.
    double U = A > 0 ? A : (l.supplier || (l.other && K > 0 && !transferIn) ? P : L);
    if (l.type == "MS+") U = P;
    if (l.other && l.tartozik && l.type != "MG+" && l.type != "MG-" && l.type != "MS+") {
        double price = 0;
        U = A > 0 ? A : (purchasePriceAt(d, l, price) ? price : P);
    }
    if (l.customer && l.tartozikNo && !l.pairedType.empty()) {
        double cost = 0;
        if (baseLineCost(d, l, cost)) U = cost;
    }

    double t = T, v = V, dE = 0;
    const double z = l.stockKept ? K * Q + Z : 0;
    if (!l.stockKept) t = 0;

    // A sale beyond the stock.
    if (l.customer && K < 0 && Q > Z && l.stockKept) t = Z < 0 ? T + Q : T + Q - Z;

    // A receipt at its unit price R; into negative stock the negative value is dropped.
    double R = 0;
    if (K > 0 && (l.supplier || l.other)) {
        if (!l.other)
            R = P;
        else if (transferIn)
            R = L != 0 ? L : U;
        else if (l.type == "ME+")
            R = P != 0 ? P : U;
        else
            R = U;
        if (Z >= 0)
            v += Q * R * K;
        else if (z > 0)
            v = z * R * K;
    }

    // A movement in covers the quantity sold beyond the stock first.
    if (T > 0 && K * Q > 0) {
        if (K * Q <= T) {
            if (K > 0) dE = K * Q * R;
            t = T - K * Q;
        } else {
            dE = K > 0 ? T * P : (T - K * Q) * U;
            t = 0;
        }
    }

    // A customer return takes its cost of sales back.
    if (l.customer && K > 0 && l.stockKept) {
        if (Z >= 0)
            v += Q * U * K;
        else if (z > 0)
            v = z * U * K;
        if (T <= 0) {
            dE = -Q * U;
        } else if (T >= Q) {
            dE = 0;
            t = T - Q;
        } else {
            dE = (T - Q) * U;
            t = 0;
        }
    }

    // An issue from stock.
    const double X = A != 0 ? A : U;
    if ((l.customer || l.other) && K < 0 && l.stockKept) {
        if (Z < 0 && z > 0)
            v -= (Q - Z) * X;
        else
            v -= Q * X;
        if ((Z > 0 && l.customer) || (Q < 0 && T <= 0)) dE = Z > Q ? Q * X : Z * X;
    }

    // A return to the supplier.
    if (l.supplier && K < 0) v -= Q * P;

    double N;
    if (z > 0) {
        N = v / z;
    } else {
        v = 0;
        N = A != 0 ? A : U;
    }

    if (l.supplier) {
        Rec[BESZMENNY] += K * Q;
        Rec[BESZERT] += Q * P * K;
    }
    if (l.other) {
        Rec[EGYEBMENNY] += K * Q;
        Rec[EGYEBERT] += K < 0 ? Q * X * K : Q * R * K;
    }
    if (l.customer) {
        Rec[ELADMENNY] += -K * Q;
        Rec[ELADERT] += Q * P * -K;
    }
    Rec[ZAROMENNY] = z;
    Rec[ZAROERT] = v;
    Rec[ATLAGAR] = N;
    Rec[ELABE] += dE;
    Rec[TULELAD] = t;

    if (!l.customer && !l.supplier && !l.other) return;
    writeAverage(d, l.type, l, N);
    // Production and disassembly price their other side themselves.
    if (l.other && l.tartozik && !l.pairedType.empty() && !l.type.starts_with("MG") &&
        !l.type.starts_with("MS"))
        writeAverage(d, l.pairedType, l, N);
}

}  // namespace zerib::documents
