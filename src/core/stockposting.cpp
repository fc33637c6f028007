#include "stockposting.h"

#include <chrono>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "dat.h"
#include "lockwait.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "stockservices.h"

namespace zerib::core {

namespace {

constexpr const char* kStockTable = "KESZLET";
constexpr const char* kPostingType =
    "Select VEVOI, SZALLITOI, EGYEB, TARTOZIK, KODPARJA, KKESZLET, KONYVELNI From SZ_BIZTIP "
    "Where KOD = :kod";
constexpr const char* kArticleRows =
    "Select RAKTAR From KESZLET Where ARUKOD = :arukod Order By RAKTAR For Update With Lock";
constexpr const char* kVersionLines =
    "Select ARUKOD, RAKTAR From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat and "
    "VERZIO = :verzio Order By TETELSOR";

bool isYes(std::string_view flag) {
    return flag == "I";
}

// The statements on the stock table name it on a line of their own, which others may point
// at another table with the same columns.
db::Query& onStockTable(db::Query& query) {
    if (query.SQL()[1] != kStockTable) query.SQL().SetStrings(1, kStockTable);
    return query;
}

double fieldValue(const db::Query& query, const char* name) {
    return query.FieldByName(name).AsFloat();
}

// The purchase price in force at date (of any customer): the first price row not after it,
// when its BESZAR is positive.
bool purchasePriceAt(Td& td, const std::string& article, std::string_view date, double& price) {
    Td::OpenQueryParams(td.q_ar, {"qparukod", "qpmikortol"}, false,
                        {db::Value(article), db::Value(date)});
    const bool found = !td.q_ar.IsEmpty() && fieldValue(td.q_ar, "BESZAR") > 0;
    if (found) price = fieldValue(td.q_ar, "BESZAR");
    td.q_ar.Close();
    return found;
}

// The non-zero average cost of the article's line in the warehouse on document (type, number),
// any version: the first line returned decides.
bool pairedLineCost(Td& td, std::string_view type, std::string_view number,
                    const std::string& article, const std::string& warehouse, double& cost) {
    Td::OpenQueryParams(
        td.q_forgsorpar, {"tipus", "bizonylat", "arukod", "raktar"}, false,
        {db::Value(type), db::Value(number), db::Value(article), db::Value(warehouse)});
    const bool found = !td.q_forgsorpar.IsEmpty() && fieldValue(td.q_forgsorpar, "ATLAGAR") != 0;
    if (found) cost = fieldValue(td.q_forgsorpar, "ATLAGAR");
    td.q_forgsorpar.Close();
    return found;
}

bool isStockKept(Td& td, const std::string& article) {
    Td::OpenQueryParams(td.q_sz_jelleg, {"arukod"}, false, {db::Value(article)});
    const bool kept = !td.q_sz_jelleg.IsEmpty() &&
                      text::trim(td.q_sz_jelleg.FieldByName("KESZLETES").AsString()) == "I";
    td.q_sz_jelleg.Close();
    return kept;
}

void writeLineCost(Td& td, std::string_view type, std::string_view number, int version, int lineNo,
                   double cost, double netPrice) {
    Td::OpenQueryParams(
        td.qu_forgsor1,
        {"qpatlagar", "qpnettoar", "qptipus", "qpbizonylat", "qpverzio", "qptetelsor"}, true,
        {db::Value(cost), db::Value(netPrice), db::Value(type), db::Value(number),
         db::Value(version), db::Value(lineNo)});
}

}  // namespace

// The first movement of an article in a warehouse inserts the row with zeros; when another
// workstation inserts it at the same time, its row is the one read.
void LockStockRow(Td& td, const std::string& article, const std::string& warehouse) {
    const std::vector<db::Value> key{db::Value(article), db::Value(warehouse)};
    for (;;) {
        const bool found = RepeatAfterLockConflicts(td.db1, [&] {
            Td::OpenQueryParams(onStockTable(td.q_keszlet1), {"arukod", "raktar"}, false, key);
            return !td.q_keszlet1.IsEmpty();
        });
        if (found) return;
        try {
            RepeatAfterLockConflicts(td.db1, [&] {
                Td::OpenQueryParams(onStockTable(td.qi_keszlet), {"arukod", "raktar"}, true, key);
            });
        } catch (const db::EngineError& e) {
            if (e.category() != db::ErrorCategory::UniqueViolation) throw;
        }
    }
}

void LockArticleStockRows(Td& td, const std::string& article) {
    RepeatAfterLockConflicts(td.db1, [&] {
        db::Statement rows(td.db1, kArticleRows);
        rows.setParam("arukod", article);
        rows.open();
        while (rows.fetch()) {
        }
        return true;
    });
}

StockPostingType ReadStockPostingType(Td& td, std::string_view DocType) {
    StockPostingType t;
    db::Statement q(td.db1, kPostingType);
    q.setParam("kod", DocType);
    q.open();
    if (q.fetch()) {
        t.Customer = text::trim(q.value(0).asString());
        t.Supplier = text::trim(q.value(1).asString());
        t.Other = text::trim(q.value(2).asString());
        t.Tartozik = text::trim(q.value(3).asString());
        t.PairedType = text::trim(q.value(4).asString());
        t.BookSign = static_cast<int>(q.value(5).asInteger());
        t.Booked = text::trim(q.value(6).asString()) == "I";
        q.close();
    }
    return t;
}

double PostLineToStock(Td& td, std::string_view DocType, std::string_view DocNumber,
                       std::string_view BaseDocNumber, std::string_view StockDate, int Version,
                       int LineNo, int Sign, const StockPostingType& Type) {
    const std::string type = text::trim(DocType);
    const bool customer = isYes(Type.Customer);
    const bool supplier = isYes(Type.Supplier);
    const bool other = isYes(Type.Other);
    const bool tartozik = isYes(Type.Tartozik);
    const bool tartozikNo = Type.Tartozik == "N";
    const bool paired = !Type.PairedType.empty();
    const bool transferIn = type == "MR+" || type == "MB+";

    // The caller's transaction when one is open: then a savepoint, and the row stays locked
    // until the caller commits.
    db::Transaction tx(td.db1);

    // 1. The line.
    Td::OpenQueryParams(
        td.q_forgsor1, {"tipus", "bizonylat", "verzio", "tetelsor"}, false,
        {db::Value(DocType), db::Value(DocNumber), db::Value(Version), db::Value(LineNo)});
    if (td.q_forgsor1.IsEmpty()) {
        td.q_forgsor1.Close();
        return 0;
    }
    const std::string article = td.q_forgsor1.FieldByName("ARUKOD").AsString();
    const std::string warehouse = td.q_forgsor1.FieldByName("RAKTAR").AsString();
    const double Q = fieldValue(td.q_forgsor1, "MENNYISEG");
    const double N = fieldValue(td.q_forgsor1, "NETTOAR");
    const double L = fieldValue(td.q_forgsor1, "ATLAGAR");
    td.q_forgsor1.Close();
    const double K = Sign;

    // 2. The stock row, locked, and the article's kind.
    LockStockRow(td, article, warehouse);
    const db::Query& row = td.q_keszlet1;
    const double A = fieldValue(row, "ATLAGAR");
    const double Z = fieldValue(row, "ZAROMENNY");
    const double O = fieldValue(row, "TULELAD");
    double elabe = fieldValue(row, "ELABE");
    double beszmenny = fieldValue(row, "BESZMENNY");
    double beszert = fieldValue(row, "BESZERT");
    double eladmenny = fieldValue(row, "ELADMENNY");
    double eladert = fieldValue(row, "ELADERT");
    double egyebmenny = fieldValue(row, "EGYEBMENNY");
    double egyebert = fieldValue(row, "EGYEBERT");
    double V = fieldValue(row, "ZAROERT");
    td.q_keszlet1.Close();
    const bool stockKept = isStockKept(td, article);

    double R = 0;
    double E = 0;
    double T = O;

    // 3. Unit cost.
    double U;
    if (A > 0)
        U = A;
    else if (other && K > 0 && !transferIn)
        U = N;
    else if (supplier)
        U = N;
    else
        U = L;

    // 4. Other-movement cost.
    if (other && tartozik && type != "MG+" && type != "MG-") {
        double price = 0;
        if (A > 0)
            U = A;
        else if (purchasePriceAt(td, article, StockDate, price))
            U = price;
        else
            U = N;
    }

    // 5. Paired-document cost.
    if (customer && tartozikNo && paired) {
        double cost = 0;
        if (pairedLineCost(td, Type.PairedType, BaseDocNumber, article, warehouse, cost)) U = cost;
    }

    // 6. New closing quantity.
    double NZ;
    if (!stockKept) {
        NZ = 0;
        T = 0;
    } else {
        NZ = Z + Q * K;
    }

    // 7. Oversell on an issue to a customer.
    if (customer && K < 0 && Z < Q && stockKept) T = Z >= 0 ? O + Q - Z : O + Q;

    // 8. Receipt value.
    if (K > 0 && (supplier || other)) {
        if (!other)
            R = N;
        else if (transferIn)
            R = L;
        else
            R = U;
        if (Z >= 0)
            V = V + Q * R * K;
        else if (NZ > 0)
            V = NZ * R * K;
    }

    // 9. Receipt against oversold quantity.
    if (Q * K > 0 && O > 0) {
        if (Q * K >= O) {
            if (K > 0) E = O * N;
            T = 0;
        } else {
            if (K > 0) E = Q * K * R;
            T = O - Q * K;
        }
    }

    // 10. Customer return into stock.
    if (customer && K > 0 && stockKept) {
        if (Z >= 0)
            V = V + Q * U * K;
        else if (NZ > 0)
            V = NZ * U * K;
        if (O > 0) {
            if (Q > O) {
                E = -(Q - O) * U;
                T = 0;
            } else {
                E = 0;
                T = O - Q;
            }
        } else {
            E = -Q * U;
        }
    }

    // 11. Issue.
    if ((customer || other) && K < 0 && stockKept) {
        V = A != 0 ? V - A * Q : V - Q * U;
        if ((Z > 0 && customer) || (Q < 0 && O <= 0)) E = Q >= Z ? A * Z : A * Q;
    }

    // 12. Return to a supplier.
    if (supplier && K < 0) V = V - N * Q;

    // 13. New average.
    double S;
    if (NZ > 0) {
        S = V / NZ;
    } else {
        V = 0;
        S = A != 0 ? A : U;
    }

    // 14. Year movements.
    if (supplier) {
        beszmenny += Q * K;
        beszert += N * Q * K;
    }
    if (other) {
        egyebmenny += Q * K;
        if (K >= 0)
            egyebert += Q * R * K;
        else if (A != 0)
            egyebert += A * Q * K;
        else
            egyebert += Q * U * K;
    }
    if (customer) {
        eladmenny += Q * -K;
        eladert += N * Q * -K;
    }

    // 15. The row.
    Td::OpenQueryParams(
        onStockTable(td.qu_keszlet1),
        {"zaromenny", "zaroert", "atlagar", "elabe", "tulelad", "beszmenny", "beszert", "eladmenny",
         "eladert", "egyebmenny", "egyebert", "raktar", "arukod"},
        true,
        {db::Value(NZ), db::Value(V), db::Value(S), db::Value(elabe + E), db::Value(T),
         db::Value(beszmenny), db::Value(beszert), db::Value(eladmenny), db::Value(eladert),
         db::Value(egyebmenny), db::Value(egyebert), db::Value(warehouse), db::Value(article)});

    // 16. The line.
    const double lineCost = other && tartozikNo && paired ? L : S;
    const double lineNetPrice = type == "MR-" && S != 0 ? S : N;
    writeLineCost(td, DocType, DocNumber, Version, LineNo, lineCost, lineNetPrice);

    // 17. The paired line.
    if (other && tartozik && paired && !type.starts_with("MG") && !type.starts_with("MS"))
        writeLineCost(td, Type.PairedType, DocNumber, Version, LineNo, lineCost, lineNetPrice);

    tx.commit();
    // 18.
    return S;
}

void RebuildArticlesOfDocument(Td& td, std::string_view DocType, std::string_view DocNumber,
                               int Version) {
    if (!stockServices().RebuildBookStock) return;
    // Each article once, in the order of its first line, in all its warehouses: a rebuild
    // replays the article's whole year, and a transfer carries a changed cost on into the
    // receiving warehouse. A line without an article holds no stock.
    std::vector<std::string> articles;
    std::set<std::string> seen;  // in the order of the codes, the same on every workstation
    {
        db::Statement lines(td.db1, kVersionLines);
        lines.setParam("tipus", DocType);
        lines.setParam("bizonylat", DocNumber);
        lines.setParam("verzio", Version);
        lines.open();
        while (lines.fetch()) {
            std::string article = text::trim(lines.value(0).asString());
            if (!article.empty() && seen.insert(article).second)
                articles.push_back(std::move(article));
        }
    }
    db::Transaction tx(td.db1);
    for (const auto& article : seen) LockArticleStockRows(td, article);
    for (const auto& article : articles)
        RebuildBookStock(td, article, article, "", "", kStockTable, "", "");
    tx.commit();
}

void PostDocumentToStock(Td& td, std::string_view DocType, std::string_view DocNumber,
                         int Version) {
    if (!ReadStockPostingType(td, DocType).Booked) return;
    RebuildArticlesOfDocument(td, DocType, DocNumber, Version);
}

}  // namespace zerib::core
