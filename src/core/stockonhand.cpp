/*
 * Books a quantity on the KESZLET row of one article and warehouse, steered by the signs and the
 * counter name of a document type. readDocTypeStockEffect loads these from SZ_BIZTIP, and
 * UpdateStockOnHand turns them into one UPDATE, inserting the row beforehand if it is absent. Both
 * take hasConsumption, which decides whether FOGYAS appears in their statements, so a caller
 * should pass the same value to both.
 */
#include "stockonhand.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/linequantity.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"

namespace zerib::core {

namespace {

// The counters a document type may feed; the column name goes into the statement text.
constexpr std::array<std::string_view, 6> kCounters = {"FOGLALVA", "SZ_RENDELT", "V_RENDELT",
                                                       "IDEGEN",   "UTONLEVO",   "BIZONYITO"};

// Strips spaces only, not tabs. The unsigned char keeps toupper defined for bytes above 127.
std::string trimmedUpper(std::string_view s) {
    auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(' ');
    std::string out(s.substr(b, e - b + 1));
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return out;
}

}  // namespace

DocTypeStockEffect readDocTypeStockEffect(db::Connection& c, std::string_view docType,
                                          bool hasConsumption) {
    DocTypeStockEffect t;
    t.code = std::string(docType);
    db::Statement q(c, hasConsumption
                           ? "SELECT RKESZLET, RKESZMEZO, MKESZLET, VEVOI, FOGYAS FROM SZ_BIZTIP "
                             "WHERE KOD = :kod"
                           : "SELECT RKESZLET, RKESZMEZO, MKESZLET, VEVOI FROM SZ_BIZTIP "
                             "WHERE KOD = :kod");
    q.setParam("kod", docType);
    q.open();
    // Without a row the defaults stay, and UpdateStockOnHand then returns -1 for the type.
    if (q.fetch()) {
        t.rkeszlet = static_cast<int>(q.value(0).asInteger());
        t.rkeszmezo = trimmedUpper(q.value(1).asString());
        t.mkeszlet = static_cast<int>(q.value(2).asInteger());
        t.vevoi = q.value(3).asString() == "I";
        t.fogyas = hasConsumption && q.value(4).asString() == "I";
        q.close();
    }
    return t;
}

int UpdateStockOnHand(db::Connection& c, std::string_view warehouse, std::string_view articleCode,
                      const DocTypeStockEffect& docType, double quantity, bool hasConsumption) {
    // Normalised again because a caller may fill the struct without readDocTypeStockEffect.
    std::string counter = trimmedUpper(docType.rkeszmezo);
    if ((docType.rkeszlet == 0 && counter.empty()) || quantity == 0) return -1;
    // The name becomes part of the SQL text, where no parameter can stand, so a name outside the
    // list stops here before anything is written. RAKTARON is not in the list, so the UPDATE
    // cannot set it twice.
    if (!counter.empty() &&
        std::find(kCounters.begin(), kCounters.end(), counter) == kCounters.end())
        throw db::DatabaseError("Ismeretlen készletmező a(z) " + docType.code +
                                " bizonylatfajtánál: " + counter);

    int consumption = 0;
    // Consumption runs against the stock: an issue of 3 with rkeszlet -1 gives RAKTARON -3 and
    // FOGYAS +3, a return with +1 the reverse. With rkeszlet 0 it stays 0.
    if (docType.vevoi || (hasConsumption && docType.fogyas)) consumption = -docType.rkeszlet;

    db::Statement find(c,
                       "SELECT COUNT(*) FROM KESZLET WHERE RAKTAR = :raktar AND ARUKOD = :arukod");
    find.setParam("raktar", warehouse);
    find.setParam("arukod", articleCode);
    find.open();
    // COUNT(*) yields one row even when nothing matches, so the fetch is not tested.
    find.fetch();
    bool exists = find.value(0).asInteger() > 0;
    find.close();
    // Without the row the UPDATE below would match nothing and the quantity would be lost.
    if (!exists) {
        db::Statement ins(
            c, std::string("INSERT INTO KESZLET (ARUKOD, RAKTAR, NYITOMENNY, NYITOERT, RAKTARON, "
                           "FOGLALVA, SZ_RENDELT, V_RENDELT, IDEGEN, ZAROMENNY, ZAROERT, ELABE, "
                           "TULELAD, BESZMENNY, BESZERT, ELADMENNY, ELADERT, EGYEBMENNY, EGYEBERT, "
                           "UTONLEVO") +
                   (hasConsumption ? ", FOGYAS" : "") +
                   ") VALUES (:arukod, :raktar, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                   "0, 0" +
                   (hasConsumption ? ", 0" : "") + ")");
        ins.setParam("arukod", articleCode);
        ins.setParam("raktar", warehouse);
        ins.execute();
    }

    // Each counter holds a sum of line quantities, kept as line quantities are (LineQuantity):
    // the binary sum of 4.5 in and 2.917 out is 1.5830000000000002, and the 2.2e-16 over the
    // 1.583 a reservation takes would stand as free stock.
    const std::string decimals = std::to_string(kLineQuantityDecimals);
    const auto add = [&decimals](const std::string& column, const char* param) {
        return column + " = ROUND(" + column + " + :" + param + ", " + decimals + ")";
    };
    std::string sql = "UPDATE KESZLET SET " + add("RAKTARON", "pdb");
    if (hasConsumption) sql += ", " + add("FOGYAS", "pdbf");
    if (!counter.empty()) sql += ", " + add(counter, "pdb2");
    sql += " WHERE ARUKOD = :arukod AND RAKTAR = :raktar";
    db::Statement upd(c, sql);
    // Each parameter is set under the same condition that put it into the text. For quantity 5,
    // rkeszlet 0, mkeszlet 1 and counter FOGLALVA, RAKTARON gets 0 and FOGLALVA 5.
    upd.setParam("pdb", quantity * docType.rkeszlet);
    if (hasConsumption) upd.setParam("pdbf", quantity * consumption);
    if (!counter.empty()) upd.setParam("pdb2", quantity * docType.mkeszlet);
    upd.setParam("arukod", articleCode);
    upd.setParam("raktar", warehouse);
    return static_cast<int>(upd.execute());
}

}  // namespace zerib::core
