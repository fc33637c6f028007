#include "stockfixture.h"

#include "platform/db/statement.h"

namespace zerib::test {

namespace {

struct TypeFlags {
    const char *code, *vevoi, *szallitoi, *egyeb, *konyvelni, *tartozik;
    int kkeszlet, rkeszlet;
    const char *rkeszmezo, *kodparja, *parcsinal;
};

const TypeFlags kTypes[] = {
    {"XS-", "I", "N", "N", "I", "I", -1, -1, nullptr, nullptr, nullptr},
    {"XB+", "N", "I", "N", "I", "N", 1, 1, nullptr, nullptr, nullptr},
    {"XR-", "N", "N", "I", "I", "I", -1, -1, nullptr, "XR+", "S"},
    {"XR+", "N", "N", "I", "I", "N", 1, 1, nullptr, "XR-", "S"},
    {"XV", "N", "N", "N", "N", "N", 0, 0, "V_RENDELT", nullptr, nullptr},
    {"XF", "N", "N", "N", "N", "N", 0, 0, "FOGLALVA", nullptr, nullptr},
};

db::Value orNull(const char* text) {
    return text ? db::Value(std::string(text)) : db::Value();
}

}  // namespace

StockTest::StockTest() {
    td.SettleWorkingYear();
    db::Statement type(td.db1,
                       "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, EGYEB, KONYVELNI, "
                       "TARTOZIK, KKESZLET, RKESZLET, RKESZMEZO, MKESZLET, KODPARJA, PARCSINAL) "
                       "VALUES (:kod, :kod, :vevoi, :szallitoi, :egyeb, :konyvelni, :tartozik, "
                       ":kkeszlet, :rkeszlet, :rkeszmezo, 1, :kodparja, :parcsinal)");
    for (const TypeFlags& t : kTypes) {
        type.setParam("kod", std::string(t.code));
        type.setParam("vevoi", std::string(t.vevoi));
        type.setParam("szallitoi", std::string(t.szallitoi));
        type.setParam("egyeb", std::string(t.egyeb));
        type.setParam("konyvelni", std::string(t.konyvelni));
        type.setParam("tartozik", std::string(t.tartozik));
        type.setParam("kkeszlet", t.kkeszlet);
        type.setParam("rkeszlet", t.rkeszlet);
        type.setParam("rkeszmezo", orNull(t.rkeszmezo));
        type.setParam("kodparja", orNull(t.kodparja));
        type.setParam("parcsinal", orNull(t.parcsinal));
        type.execute();
    }
}

void StockTest::store(const StockDoc& doc) {
    const std::string date = doc.date.size() == 5 ? day(doc.date) : doc.date;
    db::Statement header(td.db1,
                         "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                         "BIZKELT, TELJKELT, BIZTIME, ALAPBIZSZ, RAKTAR) VALUES (:tipus, "
                         ":bizonylat, :verzio, 'I', :stornojel, :ev, :datum, :datum, :ido, :alap, "
                         ":raktar)");
    header.setParam("tipus", doc.type);
    header.setParam("bizonylat", doc.number);
    header.setParam("stornojel", doc.stornojel);
    header.setParam("ev", doc.year.empty() ? td.WorkingYear : doc.year);
    header.setParam("datum", date);
    header.setParam("ido", doc.time);
    header.setParam("verzio", doc.version);
    const auto orNullText = [](const std::string& t) { return t.empty() ? db::Value() : db::Value(t); };
    header.setParam("alap", orNullText(doc.base));
    header.setParam("raktar", orNullText(doc.warehouse));
    header.execute();
    db::Statement line(td.db1,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, NETTOAR, ATLAGAR, AKTIV) VALUES (:tipus, :bizonylat, :verzio, "
                       ":tetelsor, :raktar, :arukod, :mennyiseg, :nettoar, :atlagar, 'I')");
    int lineNo = 0;
    for (const StockLine& l : doc.lines) {
        line.setParam("tipus", doc.type);
        line.setParam("bizonylat", doc.number);
        line.setParam("verzio", doc.version);
        line.setParam("tetelsor", lineNo += 10);
        line.setParam("raktar", l.warehouse);
        line.setParam("arukod", l.article);
        line.setParam("mennyiseg", l.quantity);
        line.setParam("nettoar", l.netPrice);
        line.setParam("atlagar", l.cost);
        line.execute();
    }
}

void StockTest::setOpening(const std::string& article, const std::string& warehouse, double qty,
                           double value, double average) {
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
    EXPECT_TRUE(s.fetch()) << type << " " << number << " " << lineNo;
    const double average = s.isOpen() ? s.value(0).asDouble() : 0;
    s.close();
    return average;
}

}  // namespace zerib::test
