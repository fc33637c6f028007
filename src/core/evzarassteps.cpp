#include "evzarassteps.h"

#include <utility>

#include "core/amounts.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/stornolinks.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace zerib::core::yearend {

namespace {

// A document still in entry at a desk (its temporary number) is no document of the year: the
// closing neither retires, sets aside nor carries it; its store gives it its year.
std::string storedOnly() {
    return " And " + StoredNumberCondition("BIZONYLAT");
}

// No later version of the document's number is stored: a version replaced by a later one is out
// of force whatever the closing did to its AKTIV, and is never brought back into force.
std::string versionInForce() {
    return "not exists (select 1 from FORGFEJ L where L.TIPUS = FORGFEJ.TIPUS and L.BIZONYLAT = "
           "FORGFEJ.BIZONYLAT and L.VERZIO > FORGFEJ.VERZIO)";
}

// A statement put together from texts and bound values.
class BoundSql {
  public:
    BoundSql& operator<<(std::string_view text) {
        sql_ += text;
        return *this;
    }
    // "column IN (:prefix0, :prefix1 ...)"; an empty list matches nothing.
    BoundSql& in(std::string_view column, const std::string& prefix,
                 const std::vector<std::string>& items) {
        if (items.empty()) return *this << "1=0";
        sql_ += column;
        sql_ += " IN (";
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string name = prefix + std::to_string(i);
            sql_ += (i ? ", :" : ":") + name;
            bind(name, items[i]);
        }
        sql_ += ")";
        return *this;
    }
    BoundSql& bind(const std::string& name, std::string_view value) {
        values_.emplace_back(name, std::string(value));
        return *this;
    }
    std::int64_t execute(db::Connection& c) const {
        db::Statement s(c, sql_);
        for (const auto& [name, value] : values_)
            if (s.hasParam(name)) s.setParam(name, value);
        s.execute();
        return s.rowsAffected();
    }
    double count(db::Connection& c) const {
        db::Statement s(c, sql_);
        for (const auto& [name, value] : values_) s.setParam(name, value);
        s.open();
        const double result = s.fetch() ? s.value(0).asDouble() : 0;
        s.close();
        return result;
    }

  private:
    std::string sql_;
    std::vector<std::pair<std::string, std::string>> values_;
};

bool hasColumn(Td& td, std::string_view table, std::string_view column) {
    int length = 0;
    bool notNull = false;
    std::string type;
    return td.ColumnInfo(table, column, length, notNull, type);
}

// Documents (or cash items) of the year already sent to the other sites.
bool sentInYear(db::Connection& c, std::string_view table, std::string_view year) {
    return (BoundSql() << "SELECT count(*) ELKULDOTT FROM " << table
                       << " where EV = :ev and ATAD >0")
               .bind("ev", year)
               .count(c) > 0;
}

}  // namespace

void SetStockTriggers(db::Connection& c, bool active) {
    for (const char* trigger : kStockTriggers)
        c.executeImmediate(std::string("ALTER TRIGGER ") + trigger +
                           (active ? " ACTIVE" : " INACTIVE"));
}

void LockCounters(db::Connection& c, std::string_view year) {
    (BoundSql() << "UPDATE SORSZAM SET FOGLALT='ÉV LEZÁRVA' WHERE EV = :ev")
        .bind("ev", year)
        .execute(c);
}

StockColumns ReadStockColumns(Td& td) {
    StockColumns columns;
    columns.consumption = td.HasConsumption;
    columns.consumptionLastYear = td.HasConsumption && hasColumn(td, "KESZLET", "FOGYASEEV");
    columns.openingAvgPrice = td.HasOpeningAvgPrice;
    return columns;
}

std::int64_t MakeOpeningStock(db::Connection& c, const StockColumns& columns, bool deleteZero) {
    BoundSql update;
    update << "Update KESZLET Set NYITOMENNY = ZAROMENNY ,NYITOERT = ZAROERT ,BESZMENNY=0 "
              ",BESZERT=0 ,ELADMENNY=0 ,ELADERT=0 ,ELABE=0 ,EGYEBMENNY=0 ,EGYEBERT=0 "
              ",TULELAD=0 ,BIZONYITO=0";
    if (columns.consumptionLastYear) update << " ,FOGYASEEV=FOGYAS";
    if (columns.consumption) update << " ,FOGYAS=0";
    if (columns.openingAvgPrice) update << " ,NYATLAGAR=ATLAGAR";
    update.execute(c);
    if (!deleteZero) return 0;

    BoundSql remove;
    remove << "Delete From KESZLET Where NYITOMENNY=0 and NYITOERT=0 and TULELAD=0 and "
              "RAKTARON=0 and FOGLALVA=0 and SZ_RENDELT=0 and V_RENDELT=0 and BIZONYITO=0 and "
              "IDEGEN=0 and UTONLEVO=0";
    if (columns.consumptionLastYear) remove << " AND FOGYASEEV=0";
    return remove.execute(c);
}

void RetireDocuments(db::Connection& c, const YearEndTypeLists& types, std::string_view nextYear) {
    BoundSql retire;
    // A cancelled document on which money moved owes back what was paid until it is paid
    // back: every finance reader lists it till then (CancelledWithPaymentsCondition), so it is
    // carried like an open one; retired, the customer's money would vanish from his account.
    retire << "UPDATE FORGFEJ SET AKTIV='N' WHERE AKTIV<>'N' and EV IS DISTINCT FROM :kovev and ((";
    retire.in("TIPUS", "p", types.PayableTypes)
        << " And (SZAMLAJEL='T' or (STORNOJEL<>'N' and not "
        << CancelledWithPaymentsCondition("FORGFEJ") << "))) or (not (";
    retire.in("TIPUS", "p", types.PayableTypes) << ") and ";
    retire.in("TIPUS", "k", types.BookedTypes) << ") or (";
    retire.in("TIPUS", "z", ClosedPurchaseTypes) << "))" << storedOnly();
    retire.bind("kovev", nextYear).execute(c);

    BoundSql setAside;
    setAside << "UPDATE FORGFEJ SET AKTIV='X' WHERE ";
    setAside.in("TIPUS", "p", types.PayableTypes) << " And AKTIV='I'" << storedOnly();
    setAside.execute(c);
}

void CarryDocuments(db::Connection& c, const YearEndTypeLists& types, std::string_view year,
                    std::string_view nextYear, bool withQueue,
                    const std::function<void(const std::string&)>& subStep) {
    subStep("1/6 FORGFEJ.EV");
    (BoundSql() << "UPDATE FORGFEJ SET EV = :kovev WHERE AKTIV='I'" << storedOnly())
        .bind("kovev", nextYear)
        .execute(c);

    if (withQueue) {
        subStep("2/6 (FORG*.ATAD)");
        if (sentInYear(c, "FORGFEJ", year)) {
            (BoundSql() << "UPDATE FORGFEJ SET ATAD = -1 WHERE EV = :kovev AND ATAD <> 0 AND "
                           "NOT ATAD IS NULL")
                .bind("kovev", nextYear)
                .execute(c);
            (BoundSql() << "update FORGSOR S set S.atad = (SELECT ATAD FROM FORGFEJ F Where "
                           "F.TIPUS=S.TIPUS AND F.BIZONYLAT=S.BIZONYLAT AND "
                           "F.VERZIO=S.VERZIO AND F.EV=:kovev)")
                .bind("kovev", nextYear)
                .execute(c);
        }
        subStep("3/6 (PENZUGY.ATAD)");
        if (sentInYear(c, "PENZUGY", year))
            (BoundSql() << "UPDATE PENZUGY SET ATAD = -1 WHERE EV = :kovev AND ATAD <> 0 AND "
                           "NOT ATAD IS NULL")
                .bind("kovev", nextYear)
                .execute(c);
    }

    subStep("4/6 (FORGFEJ.AKTIV)");
    BoundSql back;
    back << "UPDATE FORGFEJ SET AKTIV='I' WHERE ";
    back.in("TIPUS", "p", types.PayableTypes) << " And AKTIV='X'";
    back.execute(c);

    subStep("5/6 (FORGFEJ.AKTIV, előleg)");
    BoundSql advances;
    advances << "UPDATE FORGFEJ SET AKTIV='I', EV=:kovev WHERE EV=:ev And STORNOJEL='N' And ((";
    // An advance still to be deducted beyond the tolerance of its currency, forints by the one
    // rule (IsForintCurrency): no currency, or HUF in any letter case.
    const std::string forint = ForintCurrencySql("DEVIZANEM");
    advances.in("TIPUS", "e", AdvanceInvoiceTypes)
        << " And ELOLEGBESZ+2<BRUTTO and " << forint << ") or (";
    advances.in("TIPUS", "e", AdvanceInvoiceTypes)
        << " And ELOLEGBESZ+0.02<BRUTTO and not (" << forint << ")) or (";
    advances.in("TIPUS", "d", PaymentRequestTypes)
        << " And (ELOLEGSZLA IS NULL OR ELOLEGSZLA=''))) And " << versionInForce() << storedOnly();
    advances.bind("ev", year).bind("kovev", nextYear).execute(c);

    subStep("6/6 (FORGSOR.AKTIV)");
    (BoundSql() << "UPDATE FORGSOR S Set S.AKTIV=(SELECT AKTIV FROM FORGFEJ F WHERE "
                   "F.TIPUS = S.TIPUS AND F.BIZONYLAT = S.BIZONYLAT AND F.VERZIO = S.VERZIO) "
                   "WHERE S.AKTIV<>'N'")
        .execute(c);
}

void EmptyExchangeQueue(db::Connection& c) {
    (BoundSql() << "DELETE from texport").execute(c);
}

void EmptyStocktaking(db::Connection& c) {
    (BoundSql() << "DELETE from LELTAR").execute(c);
    (BoundSql() << "DELETE from LELVEZ").execute(c);
}

void MoveCompanyToYear(db::Connection& c, std::string_view nextYear) {
    (BoundSql() << "Update ceg set aktualisev = :aktualisev")
        .bind("aktualisev", nextYear)
        .execute(c);
}

}  // namespace zerib::core::yearend
