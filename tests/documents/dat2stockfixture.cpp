/*
 * Fills the demo database with document types, documents and stock rows by plain SQL, and reads
 * back what a posting left there. The book values travel as a list of pointers into a Counters
 * value, in one fixed order shared by the SQL column list and the slots of the counter record, so
 * writing, reading and comparing go by position and not by name. The constructor adds the document
 * types, so they exist before a test stores its first document. Storing a document posts nothing
 * by itself; a test does that through the fixture's data module between setting up a row and
 * reading it again.
 */
#include "dat2stockfixture.h"

#include "platform/db/statement.h"

namespace zerib::test {

namespace {

using enum documents::TStockCounters::Index;

// The order must stay that of fields(), since setRow() and row() pair column and value by index.
// Two names swapped here would still survive a round trip through these two methods, but would
// show up as wrong values as soon as a posting writes the real columns.
constexpr const char* kBookColumns =
    "ZAROMENNY, ZAROERT, ATLAGAR, ELABE, TULELAD, BESZMENNY, BESZERT, ELADMENNY, ELADERT, "
    "EGYEBMENNY, EGYEBERT";

// The pointers lead into the caller's object and hold only while it lives. They are writable
// because row() fills a Counters through them, which is why callers holding a const value make a
// copy first.
std::vector<double*> fields(Counters& c) {
    return {&c.zaromenny, &c.zaroert,   &c.atlagar, &c.elabe,      &c.tulelad, &c.beszmenny,
            &c.beszert,   &c.eladmenny, &c.eladert, &c.egyebmenny, &c.egyebert};
}

// One row of flags for SZ_BIZTIP. The last two pointers may be null, meaning the type has no
// paired type.
struct TypeFlags {
    const char* code;
    const char *vevoi, *szallitoi, *egyeb, *konyvelni, *tartozik;
    int kkeszlet;
    const char *kodparja, *parcsinal;
};

// KKESZLET carries the direction: -1 for the issuing types, 1 for the receiving ones, and TARTOZIK
// is "I" exactly where it is -1. TP- and TP+ name each other as partners. TN- differs from TS-
// only in KONYVELNI, so a different result between the two comes from that flag.
const TypeFlags kTypes[] = {
    {"TS-", "I", "N", "N", "I", "I", -1, nullptr, nullptr},
    {"TV+", "I", "N", "N", "I", "N", 1, nullptr, nullptr},
    {"TB+", "N", "I", "N", "I", "N", 1, nullptr, nullptr},
    {"TM-", "N", "N", "I", "I", "I", -1, nullptr, nullptr},
    {"TM+", "N", "N", "I", "I", "N", 1, nullptr, nullptr},
    {"TP-", "N", "N", "I", "I", "I", -1, "TP+", "S"},
    {"TP+", "N", "N", "I", "I", "N", 1, "TP-", "S"},
    {"TN-", "I", "N", "N", "N", "I", -1, nullptr, nullptr},
};

// The null test comes first because building a std::string from a null pointer is undefined.
db::Value orNull(const char* text) {
    return text ? db::Value(std::string(text)) : db::Value();
}

}  // namespace

// Relies on the record's indexes running on from ZAROMENNY in the order of fields(): atlagar, at
// position 2, lands in slot ZAROMENNY + 2. Slots outside this run keep their initial content.
documents::TStockCounters toRecord(const Counters& c) {
    documents::TStockCounters r;
    Counters copy = c;
    const auto f = fields(copy);
    for (std::size_t i = 0; i < f.size(); ++i) r[ZAROMENNY + i] = *f[i];
    return r;
}

// Compares with a tolerance of 1e-6, as the values are computed doubles. A mismatch does not end
// the loop, so one call reports each differing column by its name.
void expectCounters(const documents::TStockCounters& got, const Counters& want,
                    const std::string& where) {
    Counters copy = want;
    const auto f = fields(copy);
    for (std::size_t i = 0; i < f.size(); ++i)
        EXPECT_NEAR(got[ZAROMENNY + i], *f[i], 1e-6)
            << where << ": " << documents::kStockCounterColumns[ZAROMENNY + i];
}

// The statement is prepared once and run again for each type with new values. KOD also serves as
// the name, through the same parameter.
Dat2StockTest::Dat2StockTest() {
    db::Statement type(td.db1,
                       "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, EGYEB, KONYVELNI, "
                       "TARTOZIK, KKESZLET, RKESZLET, MKESZLET, KODPARJA, PARCSINAL) VALUES (:kod, "
                       ":kod, :vevoi, :szallitoi, :egyeb, :konyvelni, :tartozik, :kkeszlet, 0, 0, "
                       ":kodparja, :parcsinal)");
    for (const TypeFlags& t : kTypes) {
        type.setParam("kod", std::string(t.code));
        type.setParam("vevoi", std::string(t.vevoi));
        type.setParam("szallitoi", std::string(t.szallitoi));
        type.setParam("egyeb", std::string(t.egyeb));
        type.setParam("konyvelni", std::string(t.konyvelni));
        type.setParam("tartozik", std::string(t.tartozik));
        type.setParam("kkeszlet", t.kkeszlet);
        type.setParam("kodparja", orNull(t.kodparja));
        type.setParam("parcsinal", orNull(t.parcsinal));
        type.execute();
    }
    exec("UPDATE SZ_RAKTAR SET BIZOMANYOSI = 'I' WHERE KOD = '3'");
}

// Writes the header and then its lines, with fixed dates in 2026. NETTOAR2 is not among the
// inserted columns, while lineRecord() reads it back.
void Dat2StockTest::storeDocument(const std::string& type, const std::string& number,
                                  const std::vector<DocLine>& lines, const std::string& stornojel,
                                  const std::string& baseNumber) {
    db::Statement header(td.db1,
                         "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                         "ALAPBIZSZ, BIZKELT, TELJKELT) VALUES (:tipus, :bizonylat, 1, 'I', "
                         ":stornojel, '2026', :alapbizsz, '2026.03.01', '2026.03.01')");
    header.setParam("tipus", type);
    header.setParam("bizonylat", number);
    header.setParam("stornojel", stornojel);
    header.setParam("alapbizsz", baseNumber);
    header.execute();
    db::Statement line(td.db1,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, NETTOAR, ATLAGAR, HELYESBITO, AKTIV) VALUES (:tipus, "
                       ":bizonylat, 1, :tetelsor, :raktar, :arukod, :mennyiseg, :nettoar, "
                       ":atlagar, :helyesbito, 'I')");
    int lineNo = 0;
    for (const DocLine& l : lines) {
        line.setParam("tipus", type);
        line.setParam("bizonylat", number);
        // Raised before it is bound, so the first line gets 10 and the second 20; lineRecord()
        // expects these numbers, not positions in the vector.
        line.setParam("tetelsor", lineNo += 10);
        line.setParam("raktar", l.warehouse);
        line.setParam("arukod", l.article);
        line.setParam("mennyiseg", l.quantity);
        line.setParam("nettoar", l.netPrice);
        line.setParam("atlagar", l.cost);
        line.setParam("helyesbito", l.correction);
        line.execute();
    }
}

void Dat2StockTest::setRow(const std::string& article, const std::string& warehouse,
                           const std::optional<Counters>& c) {
    // Deleting first makes the call work whether or not the row exists, and leaves no old values
    // behind in columns the insert does not name.
    db::Statement remove(td.db1, "DELETE FROM KESZLET WHERE ARUKOD = :a AND RAKTAR = :r");
    remove.setParam("a", article);
    remove.setParam("r", warehouse);
    remove.execute();
    if (!c) return;
    // The opening quantity is always 7. It is not part of Counters, so row() returns it separately
    // and a test can check it apart from the book values.
    db::Statement insert(td.db1, std::string("INSERT INTO KESZLET (ARUKOD, RAKTAR, NYITOMENNY, ") +
                                     kBookColumns +
                                     ") VALUES (:a, :r, 7, :v0, :v1, :v2, :v3, :v4, :v5, :v6, "
                                     ":v7, :v8, :v9, :v10)");
    insert.setParam("a", article);
    insert.setParam("r", warehouse);
    Counters copy = *c;
    const auto f = fields(copy);
    // The names built here must match the placeholders above: v0 is ZAROMENNY and v10 is EGYEBERT.
    // A new entry in fields() needs a column and a placeholder too.
    for (std::size_t i = 0; i < f.size(); ++i) insert.setParam("v" + std::to_string(i), *f[i]);
    insert.execute();
}

std::optional<std::pair<Counters, double>> Dat2StockTest::row(const std::string& article,
                                                              const std::string& warehouse) {
    db::Statement s(td.db1, std::string("SELECT ") + kBookColumns +
                                ", NYITOMENNY FROM KESZLET WHERE ARUKOD = :a AND RAKTAR = :r");
    s.setParam("a", article);
    s.setParam("r", warehouse);
    s.open();
    if (!s.fetch()) return std::nullopt;
    Counters c;
    const auto f = fields(c);
    for (std::size_t i = 0; i < f.size(); ++i) *f[i] = s.value(i).asDouble();
    // NYITOMENNY is selected after the book columns, so its index equals their number, 11.
    const double opening = s.value(static_cast<int>(f.size())).asDouble();
    s.close();
    return std::pair{c, opening};
}

LineRecord Dat2StockTest::lineRecord(const std::string& type, const std::string& number,
                                     int lineNo) {
    db::Statement s(td.db1,
                    "SELECT ATLAGAR, NETTOAR, NETTOAR2 FROM FORGSOR WHERE TIPUS = :t AND "
                    "BIZONYLAT = :b AND VERZIO = 1 AND TETELSOR = :n");
    s.setParam("t", type);
    s.setParam("b", number);
    s.setParam("n", lineNo);
    s.open();
    LineRecord r;
    // A missing line is recorded as a failure without ending the test. The values are read only
    // while the statement is open; otherwise the record returns with zeros.
    EXPECT_TRUE(s.fetch()) << type << " " << number << " " << lineNo;
    if (s.isOpen()) {
        r = {s.value(0).asDouble(), s.value(1).asDouble(), s.value(2).asDouble()};
        s.close();
    }
    return r;
}

}  // namespace zerib::test
