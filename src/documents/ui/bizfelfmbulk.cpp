/*
 * Runs the commands that add many lines in one go. Each gathers its answers and its list of rows
 * first and only then enters appendLines, where it appends, fills and posts one line per row.
 * Picked articles and stock rows are priced by fillBulkLine, which reads the article's row that
 * CodeExists has just left in td_.q_szotvan, so no other lookup may come between the two.
 * Components are filled by FillLineFromArticle instead. The serial number command adds nothing; it
 * hands the line being edited to another form.
 */
#include <QLineEdit>
#include <QPushButton>

#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/modefields.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "documents/bizfelarticle.h"
#include "documents/ui/bizfelfmfields.h"
#include "masterdata/ui/cikktorzsfm.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/qtext.h"

// The commands that append many lines at once: the articles picked together, the whole stock
// of a warehouse, the components of a product; and the serial numbers of the current line.
// Rows whose article is missing or inactive are skipped, never stopping the command; a
// question refused stops it before any line is appended.
namespace zerib::documents {

namespace {

// A column the dataset does not have is passed over silently, so the fill code below needs no
// checks of its own.
void setNumber(db::Dataset& rows, const char* name, double value) {
    if (db::Field* f = rows.FindField(name)) f->SetAsFloat(value);
}

// AskChoice gives the index of the chosen answer, so 0 is "Igen" and any other result counts as a
// refusal.
bool yes(const std::string& question) {
    return core::AskChoice(question, 0, {"Igen", "Nem"}) == 0;
}

// The article's columns a bulk line takes; none for a missing or inactive article.
struct ArticleRow {
    std::string vat, name, name2, makerCode, kind, unit, unit2, unit3;
};
// Only an AKTIV of N shuts an article out; other values count as active. The statement is closed
// before returning in both cases, and an empty optional tells the caller to skip the row.
std::optional<ArticleRow> activeArticle(core::Td& td, const std::string& code) {
    db::Statement s(td.db1, kSelectBulkArticle);
    s.setParam("kod", code);
    s.open();
    std::optional<ArticleRow> row;
    if (s.fetch() && text::trim(s.value("AKTIV").asString()) != "N") {
        // NULL columns become empty strings, so the line's text columns can be set from the row
        // without further tests.
        const auto col = [&](const char* name) {
            return s.value(name).isNull() ? std::string() : text::trim(s.value(name).asString());
        };
        // The values are matched by position, so their order has to follow the member order of
        // ArticleRow.
        row = ArticleRow{col("AFAKULCS"), col("NEV"),       col("NEV2"),       col("GYARIKOD"),
                         col("JELLEG"),   col("CS_EGYSEG"), col("CS_EGYSEG2"), col("CS_EGYSEG3")};
    }
    s.close();
    return row;
}

// The first row of the query decides; an article without a barcode gives an empty string, which
// clears EAN on the line.
std::string firstBarcode(core::Td& td, const std::string& article) {
    db::Statement s(td.db1, kSelectFirstBarcode);
    s.setParam("arukod", article);
    s.open();
    std::string code = s.fetch() ? text::trim(s.value(0).asString()) : std::string();
    s.close();
    return code;
}

}  // namespace

// Runs a batch of appends with the bound controls switched off and without moving the focus to
// each new line. If the batch throws, both settings are restored and the exception goes on, so the
// totals are not recalculated and lines already posted stay in the dataset. The copying from base
// documents uses it too.
void Tbizfelfm::appendLines(const std::function<void()>& append) {
    q_forgsor.DisableControls();
    AutoFocusNewLine = false;
    try {
        append();
    } catch (...) {
        q_forgsor.EnableControls();
        AutoFocusNewLine = true;
        throw;
    }
    q_forgsor.EnableControls();
    AutoFocusNewLine = true;
    RecalcTotals();
}

// The price, discount and VAT of a bulk line whose article and quantity are set.
void Tbizfelfm::fillBulkLine(const std::string& article, const std::string& priceColumn) {
    // List price and VAT code are both looked up for the fulfilment date, so they belong to the
    // same day.
    const std::string date = bizfelfields::field(q_forgfej, "TELJKELT");
    // The list price in the document's currency at its rate, the customer's discount of a sale
    // column, and the unit's discount and net price as the line's own post gives them.
    const double price = priceColumn.empty()
                             ? 0.0
                             : DocumentListPrice(priceColumn, article,
                                                 bizfelfields::field(q_forgsor, "RAKTAR"), date);
    // List price and discount have to be on the line before ReadLinePrices reads it back, and the
    // warehouse before the price is looked up. Callers therefore set RAKTAR, ARUKOD and MENNYISEG
    // first.
    setNumber(q_forgsor, "INPUTAR", price);
    double discount = 0;
    // Only the two sale columns get a customer discount. One found for this article wins, and the
    // customer's general percent is used only when it is 0: with a general 5, an article discount
    // of 3 gives 3, not 8, and one of 0 gives 5.
    if (priceColumn == "ELADAR" || priceColumn == "ELADARK") {
        double bonus1 = 0, bonus2 = 0, bonus3 = 0;
        discount = core::CustomerDiscount(td_, bizfelfields::field(q_forgfej, "UGYFELKOD"), article,
                                          bonus1, bonus2, bonus3);
        if (discount == 0) discount = CustomerDiscountPct;
    }
    setNumber(q_forgsor, "ENGEDMENY", discount);
    LinePrices prices = ReadLinePrices(q_forgsor);
    // PriceLine works on the structure in place, so the list price and percent are written back
    // along with the computed amount and net price.
    PriceLine(prices, headerPricing(), false);
    setNumber(q_forgsor, "INPUTAR", prices.INPUTAR);
    setNumber(q_forgsor, "ENGEDMENY", prices.ENGEDMENY);
    setNumber(q_forgsor, "ENGERT", prices.ENGERT);
    setNumber(q_forgsor, "NETTOAR", prices.NETTOAR);
    const std::string vatMode = bizfelfields::field(q_forgfej, "AFAS");
    std::string code = vatMode == "F" ? "FA" : "NA";
    double rate = 0;
    if (vatMode == "I") {
        // Reads the article row left by the caller's CodeExists; a lookup in between would give
        // another row's VAT code.
        code = bizfelfields::field(td_.q_szotvan, "AFAKULCS");
        core::VatCodeAtDate(td_, date, code, rate, bizfelfields::field(q_forgfej, "ELSZTOL"),
                            bizfelfields::field(q_forgfej, "ELSZIG"));
    }
    bizfelfields::set(q_forgsor, "AFAKULCS", code);
    setNumber(q_forgsor, "AFASZORZO", rate);
}

// Appends one line for each article chosen in the picker. A line still being edited stops the
// command first, because appending would disturb it. Leaving the picker without a choice ends
// quietly.
void Tbizfelfm::tobbtetelClick() {
    if (lineEditing()) {
        core::AskChoice("Előbb fejezze be az aktuális sort!", 1, {"OK"});
        throw SilentAbort();
    }
    if (!showArticlePicker(true)) return;
    // The codes are copied out of the picker form, so the walk does not depend on that form's
    // later state. The cast to a reference throws if the catalog returns a form of another class.
    const std::vector<std::string> codes =
        dynamic_cast<masterdata::Tcikktorzsfm&>(core::FormOfClass(td_, "Tcikktorzsfm"))
            .SelectedCodes;
    // An empty price column is accepted here: fillBulkLine then gives the lines a list price of 0.
    const std::string column = bizfelfields::field(q_forgfej, "DEFAULT_AR");
    appendLines([&] {
        for (const std::string& picked : codes) {
            const std::string code = text::trim(picked);
            const std::optional<ArticleRow> article = activeArticle(td_, code);
            if (!article) continue;
            // The VAT code and the listing below read the article's row.
            core::CodeExists(td_, code, "ARU", "KOD", false);
            InsertLineNo = 0;
            q_forgsor.Append();
            // The company's warehouse; without one the line keeps the entry's own.
            if (!td_.CegValue("RAKTAR").empty())
                bizfelfields::set(q_forgsor, "RAKTAR", td_.CegValue("RAKTAR"));
            bizfelfields::set(q_forgsor, "ARUKOD", code);
            bizfelfields::set(q_forgsor, "NEV", article->name);
            bizfelfields::set(q_forgsor, "NEV2", article->name2);
            bizfelfields::set(q_forgsor, "ARUNEV", article->name);
            bizfelfields::set(q_forgsor, "ARUNEV2", article->name2);
            bizfelfields::set(q_forgsor, "GYARIKOD", article->makerCode);
            bizfelfields::set(q_forgsor, "JELLEG", article->kind);
            bizfelfields::set(q_forgsor, "CS_EGYSEG", article->unit);
            bizfelfields::set(q_forgsor, "CS_EGYSEG2", article->unit2);
            bizfelfields::set(q_forgsor, "CS_EGYSEG3", article->unit3);
            // The new line's AKTIV takes the value of NonIncomingType; the article's own flag was
            // only used to decide whether to skip it.
            bizfelfields::set(q_forgsor, "AKTIV", NonIncomingType);
            setNumber(q_forgsor, "MENNYISEG", 1);
            bizfelfields::set(q_forgsor, "EAN", firstBarcode(td_, code));
            setNumber(q_forgsor, "ATLAGAR", 0);
            // Cleared first, so that PARUKOD stays empty when the query below is closed or has no
            // row for the article.
            if (db::Field* partner = q_forgsor.FindField("PARUKOD")) partner->Clear();
            fillBulkLine(code, column);
            if (priceQueries.q_aruikod.Active() && !priceQueries.q_aruikod.IsEmpty())
                bizfelfields::set(q_forgsor, "PARUKOD",
                                  bizfelfields::field(priceQueries.q_aruikod, "PARUKOD"));
            q_forgsor.Post();
        }
    });
}

// Puts the stock of one warehouse on the document. The date is demanded before anything else
// because each line is priced and taxed by it. Refusing a question throws SilentAbort, while
// leaving the warehouse picker simply returns; in both cases no line has been added yet.
void Tbizfelfm::teljesraktarkeszletClick() {
    if (bizfelfields::field(q_forgfej, "TELJKELT").empty()) {
        core::showUserMessage("Adja meg a teljesítés keltét!");
        throw SilentAbort();
    }
    std::string column = bizfelfields::field(q_forgfej, "DEFAULT_AR");
    // Agreeing uses average cost for this run only; the header's DEFAULT_AR is not changed.
    if (column.empty()) {
        if (!yes("Nincs megadva az árforma. Átlagárat fogunk használni. Folytatjuk?"))
            throw SilentAbort();
        column = "ATLAGAR";
    }
    if (!core::PickFromTable(td_, "SZ_RAKTAR", {}, "", false, "", "")) return;
    // The picked value and row are read right after the picker returns. The warehouse name stays
    // empty if no row is available.
    const std::string warehouse = text::trim(core::PickedValue(td_));
    const db::Dataset* picked = core::PickedRow(td_);
    const std::string warehouseName = picked ? bizfelfields::field(*picked, "NEV") : std::string();
    if (!yes("Biztos, hogy a " + warehouse + " raktár teljes készletét rátesszük a bizonylatra?"))
        throw SilentAbort();
    StockChoice choice = StockChoice::Positive;
    // The index of the answer is cast straight to StockChoice, so the order of the answers has to
    // match the order of the enumerators. Types with RKESZLET not above 0 are not asked and take
    // positive stock.
    if (type_.RKESZLET > 0)
        choice = static_cast<StockChoice>(core::AskChoice(
            "Csak a negatív készletűeket?", 0,
            {"Csak a negatív készlet", "Csak a pozitív készlet", "Minden készlet, a nullás is"}));
    const std::vector<StockRow> rows = WarehouseStock(td_, warehouse, choice);
    appendLines([&] {
        for (const StockRow& row : rows) {
            // Besides skipping unknown articles, this loads the row from which the names, the kind
            // and the VAT code of the line are read.
            if (!core::CodeExists(td_, row.article, "ARU", "KOD", false)) continue;
            InsertLineNo = 0;
            q_forgsor.Append();
            bizfelfields::set(q_forgsor, "RAKTAR", warehouse);
            bizfelfields::set(q_forgsor, "RAKTARNEV", warehouseName);
            bizfelfields::set(q_forgsor, "ARUKOD", row.article);
            // The article has one pair of names and the line two, so NEV and NEV2 each fill two
            // columns.
            for (const auto& [target, source] : {std::pair{"NEV", "NEV"},
                                                 {"NEV2", "NEV2"},
                                                 {"ARUNEV", "NEV"},
                                                 {"ARUNEV2", "NEV2"},
                                                 {"GYARIKOD", "GYARIKOD"},
                                                 {"JELLEG", "JELLEG"}})
                bizfelfields::set(q_forgsor, target, bizfelfields::field(td_.q_szotvan, source));
            // When only negative stock is taken the sign is turned: a free stock of -5 gives a
            // line of 5. With the other choices the figure goes over as it is, so under "every
            // stock" -5 stays -5 and 0 gives a line of 0.
            setNumber(q_forgsor, "MENNYISEG",
                      choice == StockChoice::Negative ? -row.free : row.free);
            setNumber(q_forgsor, "ATLAGAR", row.averageCost);
            fillBulkLine(row.article, column);
            q_forgsor.Post();
        }
    });
}

// Breaks the finished product named in the header into component lines. Product, quantity and line
// warehouse are read from SZALLEVSZ, SCONTO and SORRAKTAR, and only the first one missing is
// reported.
void Tbizfelfm::ComponentsButtonClick() {
    const std::string product = bizfelfields::field(q_forgfej, "SZALLEVSZ");
    const double quantity = q_forgfej.FieldByName("SCONTO").AsFloat();
    const std::string warehouse = bizfelfields::field(q_forgfej, "SORRAKTAR");
    const char* missing = product.empty()     ? "Nem adta meg a végtermék kódot."
                          : quantity == 0     ? "Nem adta meg a mennyiséget."
                          : warehouse.empty() ? "Nem adta meg a tételsorok raktárát."
                                              : nullptr;
    if (missing) {
        core::showUserMessage(missing);
        return;
    }
    // Pressing the button again for the same product adds nothing while lines exist, so the
    // components are not doubled. Once the lines are all deleted, the same product can be loaded
    // again.
    if (product != ComponentsProduct || q_forgsor.IsEmpty()) {
        const std::vector<Component> components = ProductComponents(td_, product);
        // COLLI gets the number of different components, not of pieces: components needed 2, 1 and
        // 4 times give 3.
        if (db::Field* count = q_forgfej.FindField("COLLI"))
            count->SetAsInteger(static_cast<int>(components.size()));
        appendLines([&] {
            for (const Component& component : components) {
                InsertLineNo = 0;
                q_forgsor.Append();
                bizfelfields::set(q_forgsor, "ARUKOD", component.article);
                // For 5 products with 2 pieces of a component each, the line gets 10.
                setNumber(q_forgsor, "MENNYISEG", quantity * component.quantity);
                if (ArticleCodeValid(component.article, false)) FillLineFromArticle(dbe_arukod);
                q_forgsor.Post();
            }
        });
    }
    // Set only after the lines are in. If the batch throws, the former value remains and the next
    // press tries again.
    ComponentsProduct = product;
}

// Opens the serial number form only for a line under edit with a quantity above 0. The quantity
// tested is the text in the edit, and text that is not a number counts as 0.
void Tbizfelfm::b_gyszClick() {
    if (!lineEditing() || core::ParseNumberDef(ui::utf8(dbe_mennyiseg->text()), 0) <= 0) return;
    ui::Form& serials = core::FormOfClass(td_, "TGySzfm");
    // The form takes its input through these mode fields, so all of them have to be set before
    // showModal. Type and article come from the line, number and date from the header.
    core::ModeFields& mode = core::ModeFieldsOf(serials);
    mode.SetModeField("DocTypeCode", bizfelfields::field(q_forgsor, "TIPUS"));
    mode.SetModeField("DocNumber", bizfelfields::field(q_forgfej, "BIZONYLAT"));
    mode.SetModeField("ArticleCode", bizfelfields::field(q_forgsor, "ARUKOD"));
    mode.SetModeField("ArticleName", bizfelfields::field(q_forgsor, "ARUNEV"));
    mode.SetModeField("DateText", bizfelfields::field(q_forgfej, "TELJKELT"));
    // Passed as text with at most four decimals, and taken from the dataset's field, not from the
    // edit tested above.
    mode.SetModeField("LineQuantity",
                      text::formatFloat("0.####", q_forgsor.FieldByName("MENNYISEG").AsFloat()));
    serials.showModal();
}

}  // namespace zerib::documents
