/*
 * Builds two linked tables with a few rows whose keys, letter case and empty values make dataset
 * behaviour visible, and offers readers over them. SetUp() opens conn, which column() and count()
 * use to ask the database itself; keys() looks only at the rows a dataset holds, so a test can
 * compare the two.
 */
#include "datasetfixture.h"

namespace zerib::test {

void DocumentsFixture::SetUp() {
    conn = database.connect();
    conn->executeImmediate(
        "CREATE TABLE DS_FEJ (TIPUS VARCHAR(3) NOT NULL, BIZONYLAT VARCHAR(7) NOT NULL, "
        "NEV VARCHAR(30), OSSZEG DOUBLE PRECISION, DB INTEGER NOT NULL, "
        "CONSTRAINT PK_DS_FEJ PRIMARY KEY (TIPUS, BIZONYLAT))");
    // Made after DS_FEJ because its foreign key refers to it. Only updates cascade, so deleting a
    // header that still has lines is refused.
    conn->executeImmediate(
        "CREATE TABLE DS_SOR (TIPUS VARCHAR(3) NOT NULL, BIZONYLAT VARCHAR(7) NOT NULL, "
        "TETELSOR INTEGER NOT NULL, ARUKOD VARCHAR(10), MENNY DOUBLE PRECISION, "
        "CONSTRAINT PK_DS_SOR PRIMARY KEY (TIPUS, BIZONYLAT, TETELSOR), "
        "CONSTRAINT FK_DS_SOR FOREIGN KEY (TIPUS, BIZONYLAT) REFERENCES DS_FEJ (TIPUS, BIZONYLAT) "
        "ON UPDATE CASCADE)");
    db::Statement fej(*conn,
                      "INSERT INTO DS_FEJ (TIPUS, BIZONYLAT, NEV, OSSZEG, DB) "
                      "VALUES (:t, :b, :n, :o, :db)");
    struct Header {
        const char* tipus;
        const char* bizonylat;
        const char* nev;
        db::Value osszeg;
    };
    // Number 0000001 occurs under both EBN and EBS, so the type is needed to find a header. Two
    // names differ only in case, and one amount is null.
    const std::vector<Header> headers = {{"EBN", "0000001", "Árvíztűrő Kft", 100.5},
                                         {"EBN", "0000002", "Bodri Bt", 200.0},
                                         {"EBS", "0000001", "árvíz Zrt", 300.0},
                                         {"EBS", "0000003", "Cékla", db::Value()},
                                         {"BBK", "0000002", "bodri bt", 50.0}};
    int n = 0;
    for (const auto& h : headers) {
        fej.setParam("t", h.tipus);
        fej.setParam("b", h.bizonylat);
        fej.setParam("n", h.nev);
        fej.setParam("o", h.osszeg);
        // DB counts the rows in order of insertion: BBK comes last and gets 5, so reading by
        // primary key gives 5, 1, 2, 3, 4.
        fej.setParam("db", ++n);
        fej.execute();
    }
    db::Statement sor(*conn,
                      "INSERT INTO DS_SOR (TIPUS, BIZONYLAT, TETELSOR, ARUKOD, MENNY) "
                      "VALUES (:t, :b, :s, :a, 1)");
    // EBS 0000003 and BBK 0000002 get no lines, which leaves headers with an empty detail.
    const std::vector<std::vector<std::string>> lines = {{"EBN", "0000001", "10", "AB100"},
                                                         {"EBN", "0000001", "20", "AB200"},
                                                         {"EBN", "0000002", "10", "C1"},
                                                         {"EBS", "0000001", "10", "AB300"}};
    for (const auto& l : lines) {
        sor.setParam("t", l[0]);
        sor.setParam("b", l[1]);
        sor.setParam("s", std::stoi(l[2]));
        sor.setParam("a", l[3]);
        sor.execute();
    }
}

std::vector<std::string> DocumentsFixture::column(const std::string& sql) {
    db::Statement q(*conn, sql);
    q.open();
    std::vector<std::string> out;
    while (q.fetch()) out.push_back(q.value(0).asString());
    return out;
}

// The statement must give a row, as a COUNT(*) does; only its first column is read.
std::int64_t DocumentsFixture::count(const std::string& sql) {
    db::Statement q(*conn, sql);
    q.open();
    q.fetch();
    return q.value(0).asInteger();
}

std::vector<int> DocumentsFixture::keys(db::Dataset& ds, const std::string& field) {
    std::vector<int> out;
    // The column is looked up once, then the rows are addressed by number.
    int f = ds.FieldIndexByName(field);
    for (int r = 0; r < ds.rowCount(); ++r)
        out.push_back(static_cast<int>(ds.valueAt(r, f).asInteger()));
    return out;
}

}  // namespace zerib::test
