/*
 * Writes and reads stock rows by direct SQL on the fixture's connection, td.db1, so a test can set
 * a starting position and later compare what the program's routines left in KESZLET and FORGSOR.
 * The working year is settled on construction, before a test body can build dates from it.
 */
#include "stockfixture.h"

#include "platform/db/statement.h"

namespace zerib::test {

StockTest::StockTest() {
    td.SettleWorkingYear();
}

void StockTest::setOpening(const std::string& article, const std::string& warehouse, double qty,
                           double value, double average) {
    // Deleting first lets a test set the same article and warehouse again, or one that already has
    // a row, without leaving two.
    db::Statement remove(td.db1, "DELETE FROM KESZLET WHERE ARUKOD = :a AND RAKTAR = :r");
    remove.setParam("a", article);
    remove.setParam("r", warehouse);
    remove.execute();
    db::Statement insert(
        td.db1,
        "INSERT INTO KESZLET (ARUKOD, RAKTAR, NYITOMENNY, NYITOERT, NYATLAGAR, RAKTARON, "
        "BIZONYITO, FOGLALVA, SZ_RENDELT, V_RENDELT, IDEGEN, UTONLEVO, FOGYAS, ZAROMENNY, "
        "ZAROERT, ATLAGAR, ELABE, TULELAD, BESZMENNY, BESZERT, ELADMENNY, ELADERT, EGYEBMENNY, "
        "EGYEBERT) VALUES (:a, :r, :q, :v, :avg, :q, 0, 0, 0, 0, 0, 0, 0, :q, :v, :avg, 0, 0, 0, "
        "0, 0, 0, 0, 0)");
    insert.setParam("a", article);
    insert.setParam("r", warehouse);
    insert.setParam("q", qty);
    insert.setParam("v", value);
    insert.setParam("avg", average);
    insert.execute();
}

std::optional<StockRow> StockTest::row(const std::string& article, const std::string& warehouse) {
    db::Statement s(td.db1, "SELECT * FROM KESZLET WHERE ARUKOD = :a AND RAKTAR = :r");
    s.setParam("a", article);
    s.setParam("r", warehouse);
    s.open();
    if (!s.fetch()) return std::nullopt;
    StockRow r;
    const auto& fields = s.fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].type == db::FieldInfo::Type::Float) r[fields[i].name] = s.value(i).asDouble();
    s.close();
    return r;
}

double StockTest::lineAverage(const std::string& type, const std::string& number, int lineNo) {
    db::Statement s(td.db1,
                    "SELECT ATLAGAR FROM FORGSOR WHERE TIPUS = :t AND BIZONYLAT = :b AND "
                    "VERZIO = 1 AND TETELSOR = :n");
    s.setParam("t", type);
    s.setParam("b", number);
    s.setParam("n", lineNo);
    s.open();
    // A missing line fails the test without stopping it, hence the isOpen() check before the value
    // is read.
    EXPECT_TRUE(s.fetch()) << type << " " << number << " " << lineNo;
    const double average = s.isOpen() ? s.value(0).asDouble() : 0;
    s.close();
    return average;
}

}  // namespace zerib::test
