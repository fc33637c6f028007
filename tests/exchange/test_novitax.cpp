// The invoices handed over to NOVITAX on the demo database: PARTNER.TXT and SZAMLA.TXT line by
// line against lines laid out here from the files' position tables, every line at its byte
// width; the stop for partners without their number, and the marks, the counter and a failed
// run read back from Firebird.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/dat.h"
#include "datfixture.h"
#include "exchange/novitax.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
#include "platform/text/utf8.h"
#include "storedinvoice.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Outcome = exchange::NovitaxResult::Outcome;

// A field as the files lay it out: the text followed by blanks to its width (UTF-8 here; the
// lines are compared after the file is decoded).
std::string f(const std::string& text, std::size_t width) {
    std::u32string chars = text::decodeUtf8(text);
    chars.resize(width, U' ');
    return text::encodeUtf8(chars);
}
std::string sp(std::size_t width) {
    return std::string(width, ' ');
}

// The file's lines, decoded from Windows-1250; each line's byte width checked on the way.
Lines linesOf(const fs::path& path, std::vector<std::size_t>* widths = nullptr) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    Lines out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CR LF in " << path;
            break;
        }
        if (widths) widths->push_back(end - at);
        out.push_back(text::toUtf8(bytes.substr(at, end - at), text::CodePage::Windows1250));
        at = end + 2;
    }
    return out;
}

const std::string kComment = "Belföldi értékesítés";

// The posting line of journal code V1 (accounts 311 / 911, line "02", cost centre "K1").
std::string posting(char sign, const std::string& vat, const std::string& percent,
                    const std::string& net, const std::string& credit = "911",
                    const std::string& comment = kComment) {
    return std::string(1, sign) + f("311", 7) + f(credit, 7) + f(vat, 2) + f(percent, 2) +
           f("02", 2) + f(net, 10) + sp(8) + f(comment, 40) + sp(28) + f("K1", 10);
}

// The header line of a document of 2026.03.05, due 2026.03.20 (or as given), partner number 123.
std::string header(const std::string& code, const std::string& number, const std::string& net,
                   const std::string& vat, const std::string& type = "VE",
                   const std::string& comment = kComment, const std::string& issued = "2026.03.05",
                   const std::string& due = "2026.03.20") {
    const std::string mark = code.substr(0, 2) + "@";
    const std::string month = issued.substr(5, 2);
    return "@" + f(mark, 2) + f(type, 2) + f(mark + number, 10) + issued + due + issued + month +
           month + f("123", 8) + f(comment, 40) + f(net, 10) + f(vat, 10) + f(number, 10) + sp(14);
}

class NovitaxTest : public TdFixture {
  protected:
    NovitaxTest() {
        exec(
            "UPDATE UGYFEL SET KONYVKOD = 123, NEV = 'Alfa Építő Kft.', ADOSZAM = "
            "'12345678-2-41', PFJSZ = '11700000-12345678', IRSZAM = '9021', VAROS = 'Győr', "
            "UTCA = 'Baross út 5.', TELEFON = '+36 96 123 456', BANKNEV = 'OTP Bank' "
            "WHERE KOD = 'V000001'");
        exec("UPDATE SZ_NTAXKOD SET KTSGH = 'K1' WHERE KOD = 'V1'");
        exec("UPDATE SZ_ADO SET NTAXKOD = 'A7', NTAXSZAZ = '27' WHERE KOD = '27'");
        exec("UPDATE SZ_ADO SET NTAXKOD = 'A5', NTAXSZAZ = '05' WHERE KOD = '5'");
        filters.issuedFrom = "2026.03.01";
        filters.issuedTo = "2026.03.31";
    }

    // An invoice of 1 000 + 270 VAT stored through the entry store; its number.
    std::string sale() { return StoreInvoice(td, {.price = 1000, .quantity = 1}); }

    StoredDocuments docs{td};

    exchange::NovitaxResult run() { return novitax.Run(folder.path().string(), filters); }
    Lines invoices(std::vector<std::size_t>* widths = nullptr) {
        return linesOf(folder.path() / "SZAMLA.TXT", widths);
    }
    int markOf(const std::string& number) {
        const auto values =
            column("SELECT COALESCE(ATAD, 0) FROM FORGFEJ WHERE BIZONYLAT = '" + number + "'");
        return values.empty() ? -1 : std::stoi(values.front());
    }
    Lines counter() { return column("SELECT UTOLSO FROM SORSZAM WHERE TRIM(FAJTA) = 'NTAXATAD'"); }

    exchange::NtaxFilters filters;
    TempDir folder;
    exchange::NovitaxExport novitax{td};
};

TEST_F(NovitaxTest, PartnerAndInvoiceLinesByTheirPositions) {
    // 2 x 5 000 at 27 % and 1 000 at 5 %: net 11 000, VAT 2 700 + 50.
    const std::string number = StoreInvoice(td, {.moreLines = {{"B001", 1, 1000, "1", 5}}});
    const exchange::NovitaxResult r = run();
    ASSERT_EQ(r.outcome, Outcome::Written);
    EXPECT_EQ(r.documents, 1);
    EXPECT_EQ(r.partners, 1);
    EXPECT_EQ(exchange::NovitaxDoneText(r.documents, r.partners),
              "Az adatexport befelyeződött.\nÁtadott bizonylatok: 1\nÁtadott ügyfelek: 1");

    std::vector<std::size_t> widths;
    const Lines partners = linesOf(folder.path() / "PARTNER.TXT", &widths);
    EXPECT_EQ(partners,
              Lines{f("123", 8) + f("Alfa Építő Kft.", 40) + f("9021", 5) + f("Győr", 30) +
                    f("Baross út 5.", 35) + f("+36 96 123 456", 20) + sp(20) + "12345678241" +
                    f("OTP Bank", 25) + f("11700000-12345678", 26) + sp(10)});
    EXPECT_EQ(widths, std::vector<std::size_t>{230});

    widths.clear();
    // The rates come in VAT-code order: "27" before "5".
    EXPECT_EQ(invoices(&widths),
              (Lines{header("V1", number, "11000", "2750"), posting('+', "A7", "27", "10000"),
                     posting('+', "A5", "05", "1000")}));
    EXPECT_EQ(widths, (std::vector<std::size_t>{141, 117, 117}));
    EXPECT_GT(markOf(number), 0);
    EXPECT_EQ(counter(), Lines{"1"});
}

// A customer return takes the sale back whatever its journal code's sign: under the demo's code
// (no sign, the invoices and their returns together) the return of an invoice of 10 000 + 2 700
// goes out with -10 000 / -2 700 and its posting with "-", and the return's storno gives it back
// with +10 000 / +2 700 and "+".
TEST_F(NovitaxTest, AReturnAndItsStornoAreSignedByWhatTheyDo) {
    exec(
        "UPDATE SZ_NTAXKOD SET ELOJEL = NULL, FELTETEL = 'FORGFEJ.TIPUS IN (''EBN'', ''VBN'')' "
        "WHERE KOD = 'V1'");
    const std::string today = core::TodayText();
    filters.issuedFrom = filters.issuedTo = today;
    const std::string number = StoreInvoice(td, {.issued = today, .due = today});
    const std::string back = docs.returnAll("EBN", number);
    const std::string storno = docs.storno("VBN", back);
    ASSERT_EQ(run().outcome, Outcome::Written);
    // The lines in bytes, as the file holds them.
    std::ifstream file(folder.path() / "SZAMLA.TXT", std::ios::binary);
    std::map<std::string, std::string> figures;  // number: header net, VAT, postings' signs
    std::string document;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() == 141) {
            document = text::trim(line.substr(8, 7));
            figures[document] =
                text::trim(line.substr(97, 10)) + " " + text::trim(line.substr(107, 10));
        } else if (line.size() == 117) {
            figures[document] += " " + line.substr(0, 1) + text::trim(line.substr(21, 10));
        }
    }
    EXPECT_EQ(figures[number], "10000 2700 +10000");
    EXPECT_EQ(figures[back], "-10000 -2700 -10000");
    EXPECT_EQ(figures[storno], "10000 2700 +10000");
}

TEST_F(NovitaxTest, TheEdgesOfTheLayout) {
    struct Case {
        const char* name;
        // Stores the case's documents; the lines of SZAMLA.TXT.
        std::function<Lines()> setUp;
    };
    // The storno routine dates its storno today: a cancelled invoice is issued today too.
    const std::string today = core::TodayText();
    const auto onToday = [&](const std::string& code, const std::string& number,
                             const std::string& net, const std::string& vat) {
        return header(code, number, net, vat, "VE", kComment, today, today);
    };
    const StoredInvoice issuedToday{.issued = today, .due = today};
    std::string temporary;
    const Case cases[] = {
        {"a storno of a positive net under a '+' code goes with -1",
         [&] {
             exec("UPDATE SZ_NTAXKOD SET ELOJEL = '+' WHERE KOD = 'V1'");
             filters.issuedFrom = filters.issuedTo = today;
             const std::string number = StoreInvoice(td, issuedToday);
             const std::string storno = docs.storno("EBN", number);
             return Lines{onToday("V1", number, "10000", "2700"), posting('+', "A7", "27", "10000"),
                          onToday("V1", storno, "-10000", "-2700"),
                          posting('-', "A7", "27", "10000")};
         }},
        {"a storno of a negative net goes with +1 whatever the code's sign",
         [&] {
             exec("UPDATE SZ_NTAXKOD SET ELOJEL = '-' WHERE KOD = 'V1'");
             filters.issuedFrom = filters.issuedTo = today;
             StoredInvoice negative = issuedToday;
             negative.quantity = -2;
             const std::string number = StoreInvoice(td, negative);
             const std::string storno = docs.storno("EBN", number);
             return Lines{onToday("V1", number, "-10000", "-2700"),
                          posting('-', "A7", "27", "10000"), onToday("V1", storno, "10000", "2700"),
                          posting('+', "A7", "27", "10000")};
         }},
        {"a handling cost of 500 Ft at 27 % is posted on 9151",
         [&] {
             // The entry's end-value grid writes its rows at once under the temporary key and
             // no routine of the logic does.
             const std::string number =
                 StoreInvoice(td, {.beforeStore = [this](EntryStore& e) {
                                  exec(
                                      "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, "
                                      "FTERTEK, FAKTOR, "
                                      "AFAKULCS, AFASZORZO) VALUES ('EBN', '" +
                                      e.doc.tempNumber + "', 1, 'KK', 500, 500, 1, '27', 0.27)");
                              }});
             return Lines{header("V1", number, "10500", "2835"), posting('+', "A7", "27", "10000"),
                          posting('+', "A7", "27", "500", "9151", "Kezelési költség")};
         }},
        {"a storno's handling cost is posted the storno's way",
         [&] {
             filters.issuedFrom = filters.issuedTo = today;
             StoredInvoice withHandling = issuedToday;
             // The entry's end-value grid writes its rows at once under the temporary key and
             // no routine of the logic does.
             withHandling.beforeStore = [this](EntryStore& e) {
                 exec(
                     "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK, FAKTOR, "
                     "AFAKULCS, AFASZORZO) VALUES ('EBN', '" +
                     e.doc.tempNumber + "', 1, 'KK', 500, 500, 1, '27', 0.27)");
             };
             const std::string number = StoreInvoice(td, withHandling);
             const std::string storno = docs.storno("EBN", number);
             return Lines{onToday("V1", number, "10500", "2835"),
                          posting('+', "A7", "27", "10000"),
                          posting('+', "A7", "27", "500", "9151", "Kezelési költség"),
                          onToday("V1", storno, "-10500", "-2835"),
                          posting('-', "A7", "27", "10000"),
                          posting('-', "A7", "27", "500", "9151", "Kezelési költség")};
         }},
        {"a credit note's handling cost is posted the credit note's way",
         [&] {
             StoredInvoice credit;
             credit.quantity = -2;
             // As above: the end-value grid's row under the temporary key.
             credit.beforeStore = [this](EntryStore& e) {
                 exec(
                     "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK, FAKTOR, "
                     "AFAKULCS, AFASZORZO) VALUES ('EBN', '" +
                     e.doc.tempNumber + "', 1, 'KK', -500, -500, 1, '27', 0.27)");
             };
             const std::string number = StoreInvoice(td, credit);
             return Lines{header("V1", number, "-10500", "-2835"),
                          posting('-', "A7", "27", "10000"),
                          posting('-', "A7", "27", "500", "9151", "Kezelési költség")};
         }},
        {"a document without lines has one posting of VAT code 0 and net 0",
         [&] {
             const std::string number = StoreInvoice(td, {.quantity = 0});
             return Lines{header("V1", number, "0", "0"), posting('+', "0", "", "0")};
         }},
        {"a one-character code marks with @",
         [&] {
             exec("UPDATE SZ_NTAXKOD SET KOD = 'A' WHERE KOD = 'V1'");
             const std::string number = sale();
             return Lines{header("A", number, "1000", "270"), posting('+', "A7", "27", "1000")};
         }},
        {"a document under two codes gives two header groups in code order",
         [&] {
             exec(
                 "INSERT INTO SZ_NTAXKOD (KOD, NEV, FELTETEL, NTAXATAD, NAPLOJEL, TSZLA, KSZLA, "
                 "KOMMENT, BEVSOR, KTSGH) VALUES ('V2', 'Második', 'FORGFEJ.TIPUS = ''EBN''', "
                 "'I', 'VE', '311', '911', 'Belföldi értékesítés', '02', 'K1')");
             const std::string number = sale();
             return Lines{header("V1", number, "1000", "270"), posting('+', "A7", "27", "1000"),
                          header("V2", number, "1000", "270"), posting('+', "A7", "27", "1000")};
         }},
        {"a document in entry under its temporary number is not handed over",
         [&] {
             const std::string number = sale();
             temporary = LeftInEntry(td, "2026.03.05", 500);
             EXPECT_EQ(column("SELECT COUNT(*) FROM FORGFEJ WHERE BIZONYLAT = '" + temporary +
                              "' AND TELJKELT = '2026.03.05'"),
                       Lines{"1"});
             return Lines{header("V1", number, "1000", "270"), posting('+', "A7", "27", "1000")};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case hands over only its own documents: the earlier ones count as handed over.
        exec("UPDATE FORGFEJ SET ATAD = 1");
        exec("DELETE FROM SZ_NTAXKOD WHERE KOD IN ('V2', 'A')");
        exec(
            "UPDATE OR INSERT INTO SZ_NTAXKOD (KOD, NEV, FELTETEL, NTAXATAD, NAPLOJEL, TSZLA, "
            "KSZLA, ELOJEL, KOMMENT, BEVSOR, KTSGH) VALUES ('V1', 'Vevő számlák', "
            "'FORGFEJ.TIPUS IN (''EBN'', ''VBN'')', 'I', 'VE', '311', '911', NULL, "
            "'Belföldi értékesítés', '02', 'K1') MATCHING (KOD)");
        filters.issuedFrom = "2026.03.01";
        filters.issuedTo = "2026.03.31";
        const Lines expected = c.setUp();
        ASSERT_EQ(run().outcome, Outcome::Written);
        std::vector<std::size_t> widths;
        EXPECT_EQ(invoices(&widths), expected);
        for (std::size_t i = 0; i < widths.size(); ++i)
            EXPECT_EQ(widths[i], expected[i].starts_with('@') ? 141u : 117u) << i;
        if (!temporary.empty()) EXPECT_LE(markOf(temporary), 0);
        novitax.Finish();
    }
}

TEST_F(NovitaxTest, CollectiveCodesHandOverUnderTheCollectivePartner) {
    // The demo's collective cash customer, given its bookkeeping number.
    exec("UPDATE UGYFEL SET NEV = 'Pénztári vevők', KONYVKOD = 900 WHERE KOD = '9999999'");
    exec("UPDATE SZ_NTAXKOD SET KOD = 'PK' WHERE KOD = 'V1'");
    // The document's own partner has no number: under "PK" it is not asked for.
    exec("UPDATE UGYFEL SET KONYVKOD = NULL WHERE KOD = 'V000001'");
    const std::string number = sale();
    const exchange::NovitaxResult r = run();
    ASSERT_EQ(r.outcome, Outcome::Written);
    EXPECT_EQ(r.partners, 1);
    const Lines partners = linesOf(folder.path() / "PARTNER.TXT");
    ASSERT_EQ(partners.size(), 1u);
    const std::string start = f("900", 8) + "Pénztári vevők";
    EXPECT_EQ(partners[0].substr(0, start.size()), start);
    const Lines lines = invoices();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(49, 8), f("900", 8));
    EXPECT_EQ(lines[0].substr(5, 10), f("PK@" + number, 10));
}

TEST_F(NovitaxTest, ANameCutAtAHungarianLetterStaysTwoHundredThirtyBytes) {
    exec("UPDATE UGYFEL SET NEV = '" + std::string(39, 'x') + "őrség' WHERE KOD = 'V000001'");
    const std::string number = sale();
    ASSERT_EQ(run().outcome, Outcome::Written);
    std::vector<std::size_t> widths;
    const Lines partners = linesOf(folder.path() / "PARTNER.TXT", &widths);
    ASSERT_EQ(partners.size(), 1u);
    EXPECT_EQ(widths, std::vector<std::size_t>{230});
    EXPECT_EQ(partners[0].substr(8, 41), std::string(39, 'x') + "ő");
}

TEST_F(NovitaxTest, APartnerWithoutItsNumberStopsTheRunBeforeAnythingIsWritten) {
    exec("UPDATE UGYFEL SET KONYVKOD = NULL WHERE KOD = 'V000001'");
    const std::string number = sale();
    EXPECT_EQ(run().outcome, Outcome::MissingNumbers);
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_EQ(markOf(number), 0);
    EXPECT_TRUE(counter().empty());
    // The list of the stopped run: the partners without number.
    EXPECT_EQ(column(novitax.MissingPartnerLines().front()), Lines{"V000001"});
    const std::string table = novitax.WorkTable();
    novitax.Finish();
    EXPECT_TRUE(novitax.WorkTable().empty());
    EXPECT_TRUE(
        column("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '" + table + "'").empty());
}

TEST_F(NovitaxTest, HandedOverOnceAndTheListShowsTheHeadersGross) {
    const std::string number = sale();
    ASSERT_EQ(run().outcome, Outcome::Written);
    EXPECT_EQ(column("SELECT NAPLOKOD || ' ' || TIPUS || ' ' || BIZONYLAT || ' ' || "
                     "CAST(BRUTTOFT AS INTEGER) || ' ' || NEV FROM (" +
                     [&] {
                         std::string sql;
                         for (const std::string& l : novitax.HandedOverLines()) sql += l + " ";
                         return sql;
                     }() +
                     ")"),
              Lines{"V1 EBN " + number + " 1270 Alfa Építő Kft."});
    novitax.Finish();
    // With the skip tick a second run finds nothing.
    EXPECT_EQ(run().outcome, Outcome::Nothing);
    EXPECT_EQ(counter(), Lines{"1"});
}

// Another workstation hands the invoice over while this run builds its files: with the skip
// tick the run stops, nothing is written and the other mark stays.
TEST_F(NovitaxTest, AnInvoiceHandedOverElsewhereMeanwhileStopsTheRun) {
    const std::string number = sale();
    bool handedOver = false;
    exchange::ExportProgress progress;
    progress.step = [&] {
        if (handedOver) return;
        handedOver = true;
        execElsewhere({"UPDATE FORGFEJ SET ATAD = 77 WHERE BIZONYLAT = '" + number + "'"});
    };
    try {
        novitax.Run(folder.path().string(), filters, progress);
        ADD_FAILURE() << "the run went on";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "A bizonylatot időközben átadták: EBN " + number);
    }
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(markOf(number), 77);
    EXPECT_TRUE(counter().empty());
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

// A number is never cut to its field (a cut amount is another amount): one that does not fit
// stops the run before any file is written or any document marked, naming document and field.
TEST_F(NovitaxTest, ANumberWiderThanItsFieldStopsTheRunNamingDocumentAndField) {
    // The storno routine dates its storno today: the cases run on today's documents.
    const std::string today = core::TodayText();
    const StoredInvoice issuedToday{.issued = today, .due = today, .quantity = 0};
    const auto storedToday = [&](const std::vector<EntryLine>& lines) {
        StoredInvoice i = issuedToday;
        i.moreLines = lines;
        return StoreInvoice(td, i);
    };
    const struct {
        const char* what;
        long long partnerNumber;
        // Stores the case's documents; the document the message names ("" the partner).
        std::function<std::string()> setUp;
        const char* field;
    } cases[] = {
        {"a storno of 1 234 567 890 Ft", 123,
         [&] {
             return docs.storno("EBN", storedToday({{"A001", 1, 1234567890}}));
         },
         "nettó"},
        // 50 000 000 000 at 27 % and -50 000 000 000 at 5 %: a net of 1 000 with the first
        // line, a VAT of 11 000 000 270.
        {"a VAT of eleven digits", 123,
         [&] {
             return storedToday({{"A001", 1, 50000000000}, {"K001", -1, 50000000000, "1", 5}});
         },
         "áfa"},
        // 12 345 678 901 at 27 % and -12 345 677 901 at 5 %: a net of 1 000, a VAT of
        // 2 716 049 408.22, both fit; the 27 % rate's net does not.
        {"a rate's net of eleven digits", 123,
         [&] {
             return storedToday({{"A001", 1, 12345678901}, {"K001", -1, 12345677901, "1", 5}});
         },
         "tétel nettó"},
        {"a partner number of nine digits", 123456789,
         [&] {
             storedToday({{"A001", 1, 1000}});
             return std::string();
         },
         "NTAX ügyfélkód"},
    };
    filters.issuedFrom = filters.issuedTo = today;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case hands over only its own documents: the earlier ones count as handed over.
        exec("UPDATE FORGFEJ SET ATAD = 1");
        exec("UPDATE UGYFEL SET KONYVKOD = " + std::to_string(c.partnerNumber) +
             " WHERE KOD = 'V000001'");
        const std::string number = c.setUp();
        try {
            run();
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), number.empty()
                                                 ? std::string("A V000001 ügyfél ") + c.field +
                                                       " mezője nem fér el a NOVITAX rekordban."
                                                 : "A EBN " + number + " bizonylat " + c.field +
                                                       " mezője nem fér el a NOVITAX rekordban.");
        }
        EXPECT_TRUE(fs::is_empty(folder.path()));
        if (!number.empty()) EXPECT_EQ(markOf(number), 0);
        EXPECT_TRUE(counter().empty());
    }
    // Ten digits with the sign still fit: a storno of 1 234 567 890 at 27 % and -1 111 111 101
    // at 5 %, net 123 456 789, VAT 333 333 330.30 - 55 555 555.05 = 277 777 775.25.
    exec("UPDATE FORGFEJ SET ATAD = 1");
    exec("UPDATE UGYFEL SET KONYVKOD = 12345678 WHERE KOD = 'V000001'");
    const std::string cancelled =
        storedToday({{"A001", 1, 1234567890}, {"K001", -1, 1111111101, "1", 5}});
    const std::string storno = docs.storno("EBN", cancelled);
    // The invoice counts as handed over: the storno goes alone.
    exec("UPDATE FORGFEJ SET ATAD = 1 WHERE BIZONYLAT = '" + cancelled + "'");
    ASSERT_EQ(run().outcome, Outcome::Written);
    const Lines lines = invoices();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(49, 8), "12345678");
    EXPECT_EQ(lines[0].substr(5, 10), f("V1@" + storno, 10));
    // Net and VAT from position 98, 44 characters before the end (the comment before them is
    // longer in UTF-8 than in the file).
    EXPECT_EQ(lines[0].substr(lines[0].size() - 44, 20), "-123456789-277777775");
    EXPECT_EQ(lines[1].substr(21, 10), "1234567890");
}

TEST_F(NovitaxTest, AFailedRunKeepsThePreviousFilesAndMarksNothing) {
    for (const char* name : {"PARTNER.TXT", "SZAMLA.TXT"})
        std::ofstream(folder.path() / name) << "előző\r\n";
    const std::string number = sale();
    ddl("CREATE EXCEPTION E_NOVITAX_TEST 'A jelölés nem sikerült'");
    ddl("CREATE TRIGGER T_NOVITAX_TEST FOR FORGFEJ BEFORE UPDATE AS BEGIN "
        "IF (NEW.ATAD IS DISTINCT FROM OLD.ATAD) THEN EXCEPTION E_NOVITAX_TEST; END");
    EXPECT_ANY_THROW(run());
    EXPECT_EQ(markOf(number), 0);
    EXPECT_TRUE(counter().empty());
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(folder.path()))
        files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (Lines{"PARTNER.TXT", "SZAMLA.TXT"}));
    std::ifstream in(folder.path() / "SZAMLA.TXT");
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "előző\r");
}

}  // namespace
}  // namespace zerib::test
