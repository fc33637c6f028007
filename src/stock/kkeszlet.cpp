/*
 * Builds the per-warehouse book-stock query of one article, describes its grid columns and opens
 * it near the user's own warehouse. The statement is a list of lines, two of which
 * SetBookStockWarehouses overwrites by index, so the layout here and the indexes in the header
 * must change together. OpenBookStock binds the article, and ShowsBookStockOf reads the same
 * parameter back to tell whose rows are open.
 */
#include "stock/kkeszlet.h"

#include "platform/db/query.h"

namespace zerib::stock {

namespace {

constexpr const char* AllFrom = "From Keszlet";
constexpr const char* MarkedFrom = "From KESZLET, SZ_RAKTAR";
constexpr const char* MarkedCondition =
    "And SZ_RAKTAR.KOD=KESZLET.RAKTAR AND SZ_RAKTAR.KESZLETKELL = 'I'";

}  // namespace

// Entry 5 is the FROM line and entry 7 the empty condition slot; the literals without a comma
// between them count as one entry. The tiny addend in ARRESSZAZ prevents a division by zero when
// ELABE is 0; with ELADERT 150 and ELABE 100 the result is practically 50.
std::vector<std::string> BookStockStatement() {
    // The columns are qualified: the marked-warehouse choice joins SZ_RAKTAR in.
    return {
        "Select KESZLET.RAKTAR, KESZLET.ATLAGAR, KESZLET.NYITOMENNY, KESZLET.NYITOERT,",
        "KESZLET.BESZMENNY, KESZLET.BESZERT, KESZLET.ELADMENNY, KESZLET.ELADERT, KESZLET.ELABE,",
        "KESZLET.ELADERT - KESZLET.ELABE ARRESTOMEG,",
        "(KESZLET.ELADERT - KESZLET.ELABE)/(KESZLET.ELABE+0.0000000001)*100 ARRESSZAZ,",
        "KESZLET.EGYEBMENNY, KESZLET.EGYEBERT, KESZLET.ZAROMENNY, KESZLET.ZAROERT, "
        "KESZLET.NYITOERT + KESZLET.BESZERT + KESZLET.EGYEBERT - KESZLET.ELABE-KESZLET.ZAROERT "
        "KEK, KESZLET.TULELAD, KESZLET.UTONLEVO, KESZLET.IDEGEN, KESZLET.BIZONYITO",
        AllFrom,
        "Where KESZLET.ARUKOD = :arukod",
        "",
        "Order by KESZLET.RAKTAR",
    };
}

void SetBookStockWarehouses(std::vector<std::string>& lines, BookStockWarehouses choice) {
    const bool marked = choice == BookStockWarehouses::Marked;
    // Both lines must change together: the two tables without the condition would pair each stock
    // row with every warehouse, and the condition without SZ_RAKTAR would name a table that is not
    // selected.
    lines.at(BookStockFromLine) = marked ? MarkedFrom : AllFrom;
    lines.at(BookStockConditionLine) = marked ? MarkedCondition : "";
}

const std::vector<BookStockColumn>& BookStockColumns() {
    using enum BookStockColour;
    // The field names must match the columns of BookStockStatement, including its aliases
    // ARRESTOMEG, ARRESSZAZ and KEK.
    static const std::vector<BookStockColumn> columns = {
        {"RAKTAR", "Rak.", "", Black},
        {"ATLAGAR", "Átlagár", "##,###,##0.#", Black},
        {"NYITOMENNY", "Nyitó", "", Red},
        {"NYITOERT", "Nyitó Ft.", "##,###,##0", Black},
        {"BESZMENNY", "Besz.", "", Red},
        {"BESZERT", "Besz. Ft.", "##,###,##0", Black},
        {"ELADMENNY", "Ért.", "", Blue},
        {"ELADERT", "Ért. Ft.", "##,###,##0", Black},
        {"ELABE", "El.á.b.é", "##,###,##0", Black},
        {"ARRESTOMEG", "Árrés Ft", "##,###,##0", Black},
        {"ARRESSZAZ", "Árrés%", "##0.##", Black},
        {"EGYEBMENNY", "Egyéb", "", Blue},
        {"EGYEBERT", "Egyéb Ft", "##,###,##0", Black},
        {"ZAROMENNY", "Záró", "", Blue},
        {"ZAROERT", "Záró Ft.", "##,###,##0", Black},
        {"KEK", "K.é.k.", "##,###,##0", Black},
        {"TULELAD", "+Ért", "", Black},
        {"UTONLEVO", "Úton", "", Black},
        {"IDEGEN", "Ideg.", "", Black},
        {"BIZONYITO", "Biz.nyit.", "", Black},
    };
    return columns;
}

void OpenBookStock(db::Query& rows, const std::string& article, const std::string& userWarehouse) {
    rows.Close();
    rows.ParamByName("arukod").SetValue(article);
    rows.Open();
    // The result of Locate is not needed, as a miss is no error. Because the rows are ordered by
    // RAKTAR, a user's "1" finds warehouse "1" ahead of "10", though the partial key matches both.
    if (!rows.IsEmpty())
        rows.Locate("RAKTAR", {db::Value(userWarehouse)},
                    {.caseInsensitive = true, .partialKey = true});
}

bool ShowsBookStockOf(db::Query& rows, const std::string& article) {
    // Active is asked first, since the parameter alone does not prove that rows are open. The
    // codes are compared exactly, without trimming.
    return rows.Active() && rows.ParamByName("arukod").AsString() == article;
}

}  // namespace zerib::stock
