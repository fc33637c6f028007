/*
 * Stores delivery notes, reservations and a warehouse transfer, and builds their dot-matrix texts
 * for comparison with golden files. note() adds customer and delivery columns and hands the rest
 * to the base fixture's document(), so header values come in layers: the caller's first, then the
 * note's, then the document's defaults. deliveryNote() prints one document, while pickingList()
 * can join several into one text. The storage places and article data set by the constructor shape
 * these texts, so changing them can alter the golden results.
 */
#include "matrixnotefixture.h"

#include <filesystem>
#include <fstream>

#include "core/dat.h"
#include "printing/matrixdelivery.h"

namespace zerib::test {

namespace {

// Twelve lines over all storage places, each named by its article, document and line, so
// that the order by place and name is the same on every run.
std::vector<DocLine> reservationLines(int document) {
    // The document number shifts the starting article: document 1 begins with B001, named "Tétel
    // B001 1.1", and document 2 with B002. Twelve lines go round the five articles twice and take
    // two of them a third time.
    const char* articles[] = {"A001", "B001", "B002", "K001", "A002"};
    std::vector<DocLine> lines;
    for (int i = 0; i < 12; ++i) {
        const std::string article = articles[(document + i) % 5];
        lines.push_back({.article = article,
                         .quantity = static_cast<double>(i + 1),
                         .netPrice = 1000,
                         .inputPrice = 1000,
                         .name = "Tétel " + article + " " + std::to_string(document) + "." +
                                 std::to_string(i + 1)});
    }
    return lines;
}

}  // namespace

MatrixNoteFixture::MatrixNoteFixture() {
    // A001 and B001 share place A1, A002 and B002 share B2, and K001 stands alone in C3. The line
    // orders in goldenNotes() are chosen against this layout.
    exec("UPDATE ARU SET RAKFOHELY = 'A1' WHERE KOD IN ('A001', 'B001')");
    exec("UPDATE ARU SET RAKFOHELY = 'B2' WHERE KOD IN ('A002', 'B002')");
    exec("UPDATE ARU SET RAKFOHELY = 'C3' WHERE KOD = 'K001'");
    exec("UPDATE ARU SET CS_EGYSEG = 6, CS_EGYSEG2 = 0, CS_EGYSEG3 = 24 WHERE KOD = 'A001'");
    exec("UPDATE ARU SET CS_EGYSEG = 12 WHERE KOD = 'B001'");
    std::ofstream(dir.path() / "szallito.txt") << "Átvette: ....................\n\n"
                                                  "Kiadta: .....................\n";
    // These types are other than the ones the base constructor gave szamla.txt, so both closing
    // texts stay in force.
    exec(
        "UPDATE SZ_BIZTIP SET VEGSZOVEG = 'szallito.txt' WHERE KOD IN ('EBS', 'VBS', 'EBF', "
        "'MR-')");
    // Unlike szallito.txt, this file is not assigned to any document type here.
    std::ofstream(dir.path() / "MINTAARU.TXT") << "A mintaáru nem eladásra szolgál.\n";
}

void MatrixNoteFixture::note(const DocHeader& header, const std::vector<DocLine>& lines,
                             const std::string& customer, const Columns& columns) {
    Columns all = columns;
    // Without a customer nothing is looked up, and document() fills in V000001 with its address.
    if (!customer.empty()) {
        // The code is pasted into the SQL, so it must not contain a quote. An unknown customer
        // yields no row, and at(0) then throws instead of storing an empty name.
        const auto value = [&](const char* name) {
            return column(std::string("SELECT ") + name + " FROM UGYFEL WHERE KOD = '" + customer +
                          "'")
                .at(0);
        };
        // try_emplace leaves a key that is already there untouched, so a column passed by the
        // caller wins over the customer's stored data, even when it is an empty string.
        all.try_emplace("UGYFELKOD", customer);
        all.try_emplace("UGYFELNEV", value("NEV"));
        all.try_emplace("UGYFELIRSZ", value("IRSZAM"));
        all.try_emplace("UGYFELVARO", value("VAROS"));
        all.try_emplace("UGYFELUTCA", value("UTCA"));
    }
    all.try_emplace("SZALL_MOD", "2");
    all.try_emplace("SZALLITANI", "2026.03.04");
    document(header, lines, all);
}

void MatrixNoteFixture::goldenNotes() {
    exec("UPDATE UGYFEL SET CSOPORT = 'METRO' WHERE KOD = 'V000002'");
    exec("UPDATE UGYFEL SET CSOPORT = 'AUCHAN' WHERE KOD = 'V000003'");
    exec("UPDATE ARU SET EAN = NULL WHERE KOD = 'B002'");
    exec("UPDATE ARUEAN SET MIKOR = '2024.05.01 08:00:00' WHERE VONALKOD = '5991234000063'");
    // The delivery date 2026.03.04 set by note() lies after the start of M-300 and before that of
    // M-FUT, so the A001 rows for METRO cover a past, a later and a future start. B001 and A002
    // share the code M-100, so that code alone does not identify an article. The VISZONT row
    // belongs to neither group assigned above.
    for (const char* row :
         {"'A001', 'METRO', '2020.01.01', 'M-OLD'", "'A001', 'METRO', '2026.01.01', 'M-300'",
          "'A001', 'METRO', '2026.12.01', 'M-FUT'", "'B001', 'METRO', '2020.01.01', 'M-100'",
          "'A002', 'METRO', '2020.01.01', 'M-100'", "'B002', 'METRO', '2020.01.01', 'M-200'",
          "'A001', 'VISZONT', '2020.01.01', 'V-A001'"})
        exec(std::string("INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD) VALUES (") + row +
             ")");

    // Net prices carry both discounts: A001 is 3000 * 0.9 * 0.95 = 2565, and K001, with no line
    // discount, is 3000 * 0.95 = 2850. A change to the header discount means recalculating every
    // net price here.
    note({.type = "EBS", .number = "S000101", .secondDiscount = 5},
         {{.article = "A001",
           .quantity = 3,
           .netPrice = 2565,
           .inputPrice = 3000,
           .discount = 10,
           .name = "Csavarhúzó készlet"},
          {.article = "K001",
           .quantity = 1,
           .netPrice = 2850,
           .inputPrice = 3000,
           .name = "Barkácsolók kézikönyve"},
          {.article = "B001",
           .quantity = 10,
           .netPrice = 712.5,
           .inputPrice = 750,
           .name = "Ragasztó"},
          {.article = "B002",
           .quantity = 2.5,
           .netPrice = 4750,
           .inputPrice = 5000,
           .name = "Falfesték fehér"},
          {.article = "A002",
           .quantity = 1,
           .netPrice = 23465,
           .inputPrice = 24700,
           .name = "Fúrógép 750 W"}},
         "V000002", {{"SZERZODES", "R-2026/14"}, {"KOMMENT", "Hétfőn szállítva"}});
    // This updates a stored line, so it has to follow note(). Only the line's own EAN changes, not
    // the article's.
    setLine("EBS", "S000101", 50, {{"EAN", "5990000000017"}});

    // The lines are stored with their places running C3, B2, A1, A1, so a text sorted by place
    // differs visibly from one in stored order.
    note({.type = "EBS", .number = "S000102"},
         {{.article = "K001",
           .quantity = 2,
           .netPrice = 3000,
           .inputPrice = 3000,
           .name = "Barkácsolók kézikönyve"},
          {.article = "B002",
           .quantity = 1,
           .netPrice = 5000,
           .inputPrice = 5000,
           .name = "Falfesték fehér"},
          {.article = "A001",
           .quantity = 4,
           .netPrice = 3000,
           .inputPrice = 3000,
           .name = "Csavarhúzó készlet"},
          {.article = "B001",
           .quantity = 6,
           .netPrice = 750,
           .inputPrice = 750,
           .name = "Ragasztó"}},
         {}, {{"KOMMENT", "Minta áru, visszahozandó"}});

    // The prices have up to three decimals, which tests rounding in a foreign currency: the lines
    // come to 123.4 and 22.5, or 145.9 net. DEVIZANEM replaces the HUF default of document().
    note({.type = "EBS", .number = "S000103"},
         {{.article = "A002",
           .quantity = 2,
           .netPrice = 61.7,
           .inputPrice = 61.735,
           .name = "Fúrógép 750 W"},
          {.article = "B001",
           .quantity = 12,
           .netPrice = 1.875,
           .inputPrice = 1.875,
           .name = "Ragasztó"}},
         "V000003", {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", 395.5}});

    // The stored order is B2, A1, A1, so sorting by place moves the first line to the end. The
    // second names differ in length, one of them long, and 4500 is 5000 less the 10 percent line
    // discount.
    note({.type = "EBF", .number = "F000201"},
         {{.article = "B002",
           .quantity = 3,
           .netPrice = 4500,
           .inputPrice = 5000,
           .discount = 10,
           .name = "Falfesték fehér",
           .name2 = "2,5 l"},
          {.article = "A001",
           .quantity = 5,
           .netPrice = 3000,
           .inputPrice = 3000,
           .name = "Csavarhúzó készlet",
           .name2 = "6 részes, krómvanádium acél betétekkel"},
          {.article = "B001",
           .quantity = 8,
           .netPrice = 750,
           .inputPrice = 750,
           .name = "Ragasztó",
           .name2 = "250 ml"}},
         {}, {{"UGYNOK", "TK"}, {"SZERZODES", "R-2026/20"}});

    // Creates F000301 to F000303 with print counts 1, 2 and 3. Each starts its articles one
    // further on, so a joint picking list has to merge 36 lines from mixed places.
    for (int i = 1; i <= 3; ++i)
        note({.type = "EBF", .number = "F00030" + std::to_string(i), .printCount = i},
             reservationLines(i));

    // An empty customer argument is not enough for a document without a customer, because
    // document() would still fill in V000001. The empty columns prevent that.
    note({.type = "MR-", .number = "M000401"},
         {{.article = "A002",
           .quantity = 1,
           .netPrice = 19000,
           .inputPrice = 19000,
           .name = "Fúrógép 750 W"},
          {.article = "B001",
           .quantity = 20,
           .netPrice = 600,
           .inputPrice = 600,
           .name = "Ragasztó"}},
         {},
         {{"UGYFELKOD", ""},
          {"UGYFELNEV", ""},
          {"UGYFELIRSZ", ""},
          {"UGYFELVARO", ""},
          {"UGYFELUTCA", ""},
          {"UGYFELADO", ""}});
}

printing::MatrixText MatrixNoteFixture::deliveryNote(const std::string& type,
                                                     const std::string& number, bool preview,
                                                     printing::MatrixPrintChoices choices) {
    printing::MatrixText text;
    text.DocTypeCode = type;
    text.DocNumber = number;
    text.DocVersion = 1;
    text.IsPreview = preview;
    std::vector<std::string> memo;
    // The builder reads the document from the database by the type, number and version in the text
    // model, so these are set first and the markup is translated afterwards.
    printing::BuildDeliveryNote(td, text, choices, memo);
    text.TranslateMarkup();
    return text;
}

printing::MatrixText MatrixNoteFixture::pickingList(
    const std::vector<printing::PickingDocKey>& keys, bool preview,
    printing::MatrixPrintChoices choices) {
    printing::MatrixText text;
    // At least one key is required, as front() on an empty vector is undefined. The type and
    // DocNumber come from the first key alone.
    text.DocTypeCode = keys.front().type;
    text.DocNumber = keys.front().number;
    // Joins the numbers with commas and no spaces, as in "F000301,F000302,F000303". A single
    // document gives just its number.
    for (const printing::PickingDocKey& key : keys)
        text.DocNumberList += (text.DocNumberList.empty() ? "" : ",") + key.number;
    // Several documents have no common version, so -1 stands in for it. A single one keeps its
    // own.
    text.DocVersion = keys.size() > 1 ? -1 : keys.front().version;
    text.IsPreview = preview;
    std::vector<std::string> memo;
    printing::BuildPickingList(td, text, printing::PickingListCondition(keys), choices, memo);
    text.TranslateMarkup();
    return text;
}

std::string MatrixNoteFixture::noteGolden(const std::string& name) {
    // The note files have a folder of their own, separate from the one golden() reads.
    return bytesOf(std::filesystem::path(ZERIB_MATRIX_NOTE_FIXTURES) / name);
}

}  // namespace zerib::test
