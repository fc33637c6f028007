/*
 * Supplies the query texts of the internal stock documents and turns the values read from them
 * into printed titles, kit texts and discount cells. For a kit document the type row has to be
 * read first, since its KODPARJA is the type under which the paired lines are looked up; each
 * paired line then becomes an article text and a warehouse text. Nothing is kept between calls.
 */
#include "printing/stockmovements.h"

#include "core/altproc.h"
#include "platform/text/floatformat.h"

namespace zerib::printing {

namespace {

// What comes after a kit's warehouse: quantity, average price and value.
std::string valueTail(const PairedLine& line) {
    return text::formatFloat("####", line.quantity) + " db, " +
           text::formatFloat("#,###,##0.##", line.averagePrice) + " Ft átlagáron, " +
           text::formatFloat("#,###,##0.##", line.value) + " Ft értékben";
}

}  // namespace

std::vector<std::string> EgyebHeaderSql() {
    return {"SELECT BIZONYLAT, ALAPBIZSZ, STORNOJEL, TELJKELT, BIZKELT, BIZTIME, JUZER, KOMMENT,",
            "  SZALLEVSZ, SCONTO", "FROM FORGFEJ", "WHERE " + DocKeyCondition(DocKey{})};
}

// The line order of the entry form: the line numbers.
std::vector<std::string> EgyebLinesSql() {
    // The left join keeps a line whose article has no ARU row, with null names and unit. The
    // prefix ties the key columns to FORGSOR, as two tables are read here.
    return {"SELECT FORGSOR.*, ARU.NEV, ARU.NEV2, ARU.M_EGYSEG, ARU.RAKFOHELY, ARU.RAKHELY",
            "FROM FORGSOR LEFT JOIN ARU ON ARU.KOD = FORGSOR.ARUKOD",
            "WHERE " + DocKeyCondition(DocKey{}, "FORGSOR."), "ORDER BY FORGSOR.TETELSOR"};
}

std::vector<std::string> RbizoHeaderSql() {
    return {"SELECT BIZONYLAT, ALAPBIZSZ, STORNOJEL, RAKTAR, TELJKELT, BIZKELT, BIZTIME, JUZER,",
            "  KOMMENT, ENGEDSZAZ2, EREDET, KEREKNETTO", "FROM FORGFEJ", "WHERE " + DocKeyCondition(DocKey{})};
}

// The customs name and code come from the article, as on the receipt layouts: the line
// carries none.
std::vector<std::string> RbizoLinesSql() {
    return {"SELECT FORGSOR.*, ARU.M_EGYSEG, ARU.RAKFOHELY, ARU.RAKHELY, ARU.KSHNEV, ARU.KSHKOD",
            "FROM FORGSOR LEFT JOIN ARU ON ARU.KOD = FORGSOR.ARUKOD",
            "WHERE " + DocKeyCondition(DocKey{}, "FORGSOR."), "ORDER BY FORGSOR.TETELSOR"};
}

std::vector<std::string> DocTypeRowSql() {
    return {"SELECT NEV, VEGSZOVEG, KODPARJA FROM SZ_BIZTIP WHERE KOD = :tipus"};
}

std::vector<std::string> PairedLinesSql() {
    return {"SELECT * FROM FORGSOR", "WHERE " + DocKeyCondition(DocKey{}), "ORDER BY TETELSOR"};
}

std::vector<std::string> WarehouseNameSql() {
    return {"SELECT NEV FROM SZ_RAKTAR WHERE KOD = :kod"};
}

bool ShowsStorno(std::string_view stornoMark) {
    return stornoMark == "S";
}

std::string ConsignmentTitle(std::string_view docType, std::string_view baseNumber,
                             bool& isReturn) {
    // Written on every call, so the caller's earlier value does not matter. A base number decides
    // before the type is looked at: an MB- document that names one is titled as a return, not as
    // goods placed out.
    isReturn = !baseNumber.empty();
    if (isReturn) return "Bizományosi visszáru";
    return docType == "MB-" ? "Bizományosi áru kihelyezése" : "Bizományosi áru átvétele";
}

bool ConsignmentShowsBaseNumber(std::string_view stornoMark, std::string_view docType) {
    return stornoMark == "S" || docType == "MB-";
}

std::string PairedArticleText(const PairedLine& line) {
    return line.articleCode + " " + line.name + " " + line.name2;
}

std::string DisassembledText(const PairedLine& line) {
    // The kit texts differ only in how they introduce the warehouse; the shared tail keeps
    // quantity, average price and value in the same form for both.
    return line.warehouse + " kódú raktárból " + valueTail(line);
}

std::string AssembledText(const PairedLine& line) {
    return "Betárolva a " + line.warehouse + " kódú raktárba " + valueTail(line);
}

std::string ConsignmentDiscountText(const std::string& printedDiscount, double secondDiscount) {
    // An empty cell (a line without a stored discount) has no discount either.
    const bool noLineDiscount = printedDiscount.empty() || printedDiscount.starts_with("0");
    // Without a second discount the printed text passes through unchanged, with its own decimals
    // and percent sign.
    if (secondDiscount == 0) return noLineDiscount ? std::string() : printedDiscount;
    const std::string second = text::formatFloat("##.###", secondDiscount) + "%";
    if (noLineDiscount) return second;
    // The line discount is read back from its printed text and rounded to a whole number, so in
    // the joined form only the second discount can show decimals. The one percent sign at the end
    // serves both.
    const long double lineDiscount = core::ParseNumber(printedDiscount);
    return std::to_string(core::RoundHalfAway(lineDiscount)) + "+" + second;
}

}  // namespace zerib::printing
