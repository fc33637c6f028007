/*
 * Builds the statement of an article's stock card, narrows it by the chosen switches and opens it,
 * and looks up details for its rows. CardStatement gives the text, FindCardMarkers notes where the
 * marker lines stand, BuildCardFilter turns the choices into conditions with named values, and
 * OpenCard writes the conditions at those indexes, binds the values and opens the query. The
 * indexes have to be taken while the markers are still in the text, because OpenCard overwrites
 * them; the same indexes then serve later refreshes.
 */
#include "stock/karton.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::stock {

namespace {

// The opening and closing rows differ only in their texts and figures; both read the stock
// rows of the article in the warehouses SZ_RAKTAR knows.
std::vector<std::string> stockRowPart(const char* type, const char* name, const char* price,
                                      const char* quantity, const char* date, const char* marker) {
    const std::string priceColumn = std::string("Cast(") + price + " As Double Precision)";
    // Union All matches columns by position, so these 21 columns must keep the order and kind of
    // those in the document part of CardStatement; CardOrder counts on the same positions. Blanks
    // and zeros fill the columns for which a stock row has no value.
    return {
        std::string("Select Cast(\"") + type + "\" As VarChar(3)) As TIPUS,",
        "  Cast(\"            \" As VarChar(12)) As BIZONYLAT, Cast(\"N\" As VarChar(1)) As "
        "STORNOJEL,",
        "  Cast(\"            \" As VarChar(12)) As ALAPBIZSZ,",
        std::string("  Cast(\"") + name + "\" As VarChar(60)) As UGYFELNEV,",
        "  KESZLET.RAKTAR As RAKTAR, KESZLET.ARUKOD As ARUKOD,",
        "  " + priceColumn + " As INPUTAR, Cast(0 As Double Precision) As ENG,",
        "  " + priceColumn + " As AR, " + priceColumn + " As NETTOAR,",
        std::string("  Cast(") + quantity + " As Double Precision) As MENNYISEG,",
        // The dates sort the opening row before and the closing row after every document.
        std::string("  Cast(\"") + date + "\" As VarChar(10) Character Set UTF8) As TELJKELT,",
        std::string("  Cast(\"") + date + "\" As VarChar(10) Character Set UTF8) As BIZKELT,",
        std::string("  Cast(\"") + date + "\" As VarChar(10) Character Set UTF8) As BIZTIME,",
        "  Cast(1 As SmallInt) As KESZLIRANY, Cast(1 As SmallInt) As RKESZLET,",
        "  Cast(\"0000\" As VarChar(4)) As EV, Cast(10 As Integer) As TETELSOR,",
        "  Cast(\"       \" As VarChar(7)) As UGYFELKOD, Cast(\"   \" As VarChar(3)) As DEVIZANEM",
        "From KESZLET, SZ_RAKTAR",
        "Where SZ_RAKTAR.KOD=KESZLET.RAKTAR And KESZLET.ARUKOD = :qparukod",
        marker,
    };
}

// Warehouse, fulfilment date, document date, document time, document number.
constexpr std::string_view CardOrder = "Order By 6,13,14,15,2";

constexpr const char* OpeningPriceSql =
    "Select NYITOERT, NYITOMENNY From KESZLET Where ARUKOD = :arukod And RAKTAR = :raktar";
constexpr const char* WarehouseNameSql = "Select NEV From SZ_RAKTAR Where KOD = :kod";
// A line of a document's version in force, as the card lists the lines: a retired version of
// the document holds a line of the same number with the figures it had then.
const std::string InForceLineSource =
    "From FORGSOR Join FORGFEJ On FORGFEJ.TIPUS = FORGSOR.TIPUS And FORGFEJ.BIZONYLAT = "
    "FORGSOR.BIZONYLAT And FORGFEJ.VERZIO = FORGSOR.VERZIO And " +
    core::StoredVersionCondition("FORGFEJ");
// These strings are built at program start in the order of their definitions, so InForceLineSource
// has to stay above this one and the next. The Left Join keeps the sending line even when
// SZ_RAKTAR has no row for its code.
const std::string SendingWarehouseSql =
    "Select SZ_RAKTAR.NEV, FORGSOR.RAKTAR " + InForceLineSource +
    " Left Join SZ_RAKTAR On SZ_RAKTAR.KOD = FORGSOR.RAKTAR Where FORGSOR.TIPUS = 'MR-' And "
    "FORGSOR.BIZONYLAT = :bizonylat And FORGSOR.TETELSOR = :tetelsor";
const std::string LineAverageCostSql =
    "Select FORGSOR.ATLAGAR " + InForceLineSource +
    " Where FORGSOR.TIPUS = :tipus And FORGSOR.BIZONYLAT = :bizonylat And FORGSOR.TETELSOR = "
    ":tetelsor";
constexpr const char* DocumentTimeSql =
    "Select BIZKELT, BIZTIME From FORGFEJ Where TIPUS = :tipus And BIZONYLAT = :bizonylat And "
    "AKTIV='I'";

std::string trimmed(const db::Value& value) {
    return text::trim(value.asString());
}

void append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

}  // namespace

const char* const ArticleNamesSql = "Select NEV,NEV2 From ARU Where KOD= :kod";

// The document part takes the line's discount first and the header's ENGEDSZAZ2 off what remains.
// With ENGEDMENY 10 and ENGEDSZAZ2 5 the joint discount is 10 + 90/100*5 = 14.5, so an INPUTAR of
// 200 gives the price 200*(100-14.5)/100 = 171.
std::vector<std::string> CardStatement() {
    std::vector<std::string> lines =
        stockRowPart(OpeningRowType, "Nyitó készlet",
                     "IIF(KESZLET.NYITOMENNY = 0, 0, KESZLET.NYITOERT / KESZLET.NYITOMENNY)",
                     "KESZLET.NYITOMENNY+KESZLET.BIZONYITO", "          ", Where1Marker);
    // The movements: the lines of the stored documents' versions in force; a document still in
    // entry (at this desk or another) has moved nothing yet.
    append(lines,
           {
               "Union all",
               "Select FORGSOR.TIPUS, FORGSOR.BIZONYLAT, FORGFEJ.STORNOJEL, FORGFEJ.ALAPBIZSZ,",
               "  FORGFEJ.UGYFELNEV, FORGSOR.RAKTAR, FORGSOR.ARUKOD, FORGSOR.INPUTAR,",
               "  FORGSOR.ENGEDMENY+((100-FORGSOR.ENGEDMENY)/100*FORGFEJ.ENGEDSZAZ2),",
               "  FORGSOR.INPUTAR*(100-(FORGSOR.ENGEDMENY+((100-FORGSOR.ENGEDMENY)/100*"
               "FORGFEJ.ENGEDSZAZ2)))/100,",
               "  FORGSOR.NETTOAR, FORGSOR.MENNYISEG, FORGFEJ.TELJKELT, FORGFEJ.BIZKELT, "
               "FORGFEJ.BIZTIME,",
               "  FORGFEJ.KESZLIRANY, FORGFEJ.RKESZLET, FORGFEJ.EV, FORGSOR.TETELSOR, "
               "FORGFEJ.UGYFELKOD,",
               "  FORGFEJ.DEVIZANEM",
               "From FORGFEJ, FORGSOR, SZ_BIZTIP, SZ_RAKTAR",
               "Where FORGFEJ.TIPUS=FORGSOR.TIPUS And FORGFEJ.BIZONYLAT=FORGSOR.BIZONYLAT And "
               "FORGFEJ.VERZIO=FORGSOR.VERZIO",
               "  And " + core::StoredVersionCondition("FORGFEJ") +
                   " And FORGSOR.ARUKOD = :qparukod And FORGFEJ.EV >= :ev",
               "  And SZ_BIZTIP.KOD=FORGFEJ.TIPUS And SZ_RAKTAR.KOD=FORGSOR.RAKTAR",
               Where2Marker,
               "Union all",
           });
    // The date is one » and nine spaces, ten characters that fill the VarChar(10) column; » sorts
    // after the digits that real dates begin with.
    append(lines, stockRowPart(ClosingRowType, "Záró készlet", "KESZLET.ATLAGAR",
                               "KESZLET.RAKTARON", "»         ", Where3Marker));
    // The sort applies to the whole union, so it has to stay the last line, below the third
    // marker.
    append(lines, {std::string(CardOrder)});
    return lines;
}

CardMarkers FindCardMarkers(const std::vector<std::string>& lines) {
    return {core::FindInStrings(Where1Marker, lines, false, 1, true),
            core::FindInStrings(Where2Marker, lines, false, 1, true),
            core::FindInStrings(Where3Marker, lines, false, 1, true)};
}

// Every condition that is not empty starts with "and", because it continues a Where clause already
// in the statement. The default choices give an empty opening condition, no values, and a line
// condition that leaves out the types EBA and BBA and keeps to STORNOJEL N.
CardFilter BuildCardFilter(const CardChoices& choices) {
    CardFilter filter;
    std::string& where = filter.lineCondition;
    // The accounting card goes by the KONYVELNI mark of the document type and passes over three
    // switches: orders and quotes add no condition, and STORNOJEL N is required whatever the
    // stornos switch says.
    const bool accounting = choices.kind == AccountingCard;
    if (accounting) where += " and SZ_BIZTIP.KONYVELNI='I'";
    if (!choices.orders && !accounting) where += "and (SZ_BIZTIP.RKESZLET <> 0)";
    if (choices.allWarehouses) {
        filter.openingCondition = choices.warehouseCondition;
    } else {
        // Typed codes are bound, so an apostrophe in them is matched as itself.
        where += " and (FORGSOR.raktar=:kraktar)";
        filter.openingCondition = "and (raktar=:kraktar)";
        filter.values.emplace_back("kraktar", choices.warehouse);
    }
    // The customer choice narrows the document lines alone. The opening and closing rows keep the
    // figures of the whole stock row, so the lines between them need not add up to the difference.
    if (!choices.allCustomers) {
        if (!choices.byGroup) {
            where += " and (FORGFEJ.ugyfelkod=:kugyfel)";
            filter.values.emplace_back("kugyfel", choices.customer);
        } else {
            // Each code gets its own parameter, numbered by the count of values so far, so names
            // do not repeat. With the warehouse already in values, "A1,B2," gives kcsop1 = A1,
            // kcsop2 = B2 and the list ":kcsop1,:kcsop2"; after the trailing comma from equals the
            // length and the loop ends.
            std::string list;
            const std::string codes = text::trim(choices.groupCustomers);
            std::size_t from = 0;
            while (from < codes.size()) {
                std::size_t comma = codes.find(',', from);
                if (comma == std::string::npos) comma = codes.size();
                const std::string name = "kcsop" + std::to_string(filter.values.size());
                list += (list.empty() ? ":" : ",:") + name;
                filter.values.emplace_back(name, codes.substr(from, comma - from));
                from = comma + 1;
            }
            if (!list.empty()) where += " and (FORGFEJ.ugyfelkod in (" + list + "))";
        }
    }
    if (!choices.quotes && !accounting) where += " and (FORGFEJ.tipus not in (\"EBA\",\"BBA\"))";
    if (!choices.stornos || accounting) where += " and (FORGFEJ.stornojel = \"N\")";
    where += choices.warehouseCondition;
    return filter;
}

// All three markers must have been found: an index of -1 would become the largest std::size_t in
// the casts below. Values are bound after the text is written, because names such as kraktar exist
// only in the conditions just put there.
void OpenCard(db::Query& card, const CardMarkers& markers, const CardFilter& filter,
              const std::string& article, const std::string& year) {
    card.Close();
    db::SqlLines& sql = card.SQL();
    sql.BeginUpdate();
    sql.SetStrings(static_cast<std::size_t>(markers.where1), filter.openingCondition);
    sql.SetStrings(static_cast<std::size_t>(markers.where2), filter.lineCondition);
    sql.SetStrings(static_cast<std::size_t>(markers.where3), filter.openingCondition);
    sql.EndUpdate();
    for (const auto& [name, value] : filter.values) card.ParamByName(name).SetAsString(value);
    card.ParamByName("qparukod").SetAsString(article);
    card.ParamByName("ev").SetAsString(year);
    card.Open();
}

// The text goes over first, because the loop fills the parameters that the new text names. The
// marker lines arrive with the conditions OpenCard last wrote into them, and to is left for the
// caller to open.
void CopyCardStatement(db::Query& from, db::Query& to) {
    to.Close();
    to.SQL().Assign(from.SQL().lines());
    for (std::size_t i = 0; i < to.Params().Count(); ++i) {
        db::Param& param = to.Params()[i];
        for (std::size_t j = 0; j < from.Params().Count(); ++j)
            if (from.Params()[j].Name() == param.Name()) param.SetValue(from.Params()[j].value());
    }
}

double OpeningPrice(core::Td& td, const std::string& article, const std::string& warehouse) {
    db::Statement rows(td.db1, OpeningPriceSql);
    rows.setParam("arukod", article);
    rows.setParam("raktar", warehouse);
    rows.open();
    int count = 0;
    double value = 0, quantity = 0;
    // All rows are read, not just the first, since the count tells a single stock row from
    // several. One row with NYITOERT 500 and NYITOMENNY 20 gives 25; two rows give 0.
    while (rows.fetch()) {
        ++count;
        value = rows.value(0).asDouble();
        quantity = rows.value(1).asDouble();
    }
    rows.close();
    return count == 1 && quantity != 0 ? value / quantity : 0;
}

std::string WarehouseNameOf(core::Td& td, const std::string& code) {
    db::Statement row(td.db1, WarehouseNameSql);
    row.setParam("kod", code);
    row.open();
    const std::string name = row.fetch() ? trimmed(row.value(0)) : std::string();
    row.close();
    return name;
}

std::string SendingWarehouse(core::Td& td, const std::string& number, int lineNo) {
    db::Statement row(td.db1, SendingWarehouseSql);
    row.setParam("bizonylat", number);
    row.setParam("tetelsor", lineNo);
    row.open();
    std::string shown;
    if (row.fetch()) {
        shown = trimmed(row.value(0));
        if (shown.empty()) shown = trimmed(row.value(1));
    }
    row.close();
    return shown;
}

std::string DocumentMadeAt(core::Td& td, const std::string& type, const std::string& number) {
    db::Statement row(td.db1, DocumentTimeSql);
    row.setParam("tipus", type);
    row.setParam("bizonylat", number);
    row.open();
    const std::string made =
        row.fetch() ? row.value(0).asString() + ", " + row.value(1).asString() : std::string();
    row.close();
    return made;
}

std::optional<double> LineAverageCost(core::Td& td, const std::string& type,
                                      const std::string& number, int lineNo) {
    db::Statement line(td.db1, LineAverageCostSql);
    line.setParam("tipus", type);
    line.setParam("bizonylat", number);
    line.setParam("tetelsor", lineNo);
    line.open();
    std::optional<double> cost;
    // A line without a stored cost gives 0, while a missing line gives no value, so the caller can
    // tell the two apart.
    if (line.fetch()) cost = line.value(0).isNull() ? 0.0 : line.value(0).asDouble();
    line.close();
    return cost;
}

// The type is compared letter for letter, so it must come without padding: "ZK " would count as a
// movement. After an opening row of 20, a row of 5 with direction -1 gives 15 and one of 8 with
// direction 1 gives 23. The card is sorted by warehouse first, so the next opening row starts
// afresh.
double NextRunningQuantity(double running, const std::string& type, double quantity,
                           int direction) {
    if (type == OpeningRowType || type == ClosingRowType) return quantity;
    return running + quantity * direction;
}

}  // namespace zerib::stock
