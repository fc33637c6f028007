/*
 * Looks up list prices and carries them, with discount, VAT and warehouse, into the document's
 * lines. A validated article code leads to FillLineFromArticle for one line, while the header
 * exits lead to repriceLines, which walks all lines and runs the given step on each. Look-ups
 * leave their findings in the shared priceQueries, so listing, promotional price and average cost
 * are read from there after a look-up. CurrentCurrency is the currency the lines' prices are in
 * and DefaultCurrency the one the header asks for; they differ between a currency change and the
 * repricing that follows it.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/amounts.h"
#include "core/codetables.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/qtext.h"

// The prices of the lines: a line filled from its article, its discount, and every line
// priced again when the header's price column, warehouse, currency or rate changes.
namespace zerib::documents {

namespace {

double number(const db::Dataset& rows, const char* name) {
    return rows.FieldByName(name).AsFloat();
}

std::string textOf(const db::Dataset& rows, const char* name) {
    return rows.FieldByName(name).AsString();
}

}  // namespace

// The handlers get the form as an argument and capture nothing. The price column and warehouse
// exits receive the text as typed in the edit, not the value of the header field.
void Tbizfelfm::connectPriceEvents() {
    HeaderExitChecks[8] = [](Tbizfelfm& form, QLineEdit&) { form.ExchangeRateExit(); };
    HeaderExitChecks[12] = [](Tbizfelfm& form, QLineEdit& edit) {
        form.PriceColumnExit(ui::utf8(edit.text()));
    };
    HeaderExitChecks[14] = [](Tbizfelfm& form, QLineEdit& edit) {
        form.HeaderWarehouseExit(ui::utf8(edit.text()));
    };
}

double Tbizfelfm::LookupPrice(const std::string& DocType, const std::string& PriceColumn,
                              const std::string& ArticleCode, const std::string& LineWarehouse,
                              const std::string& Date, const std::string& SalesFlag,
                              const std::string& HeaderWarehouse, const std::string& Currency,
                              double Rate) {
    // The values are matched to PriceRequest by position, so their order here must follow the
    // order of its members.
    PriceRequest request{
        DocType,   PriceColumn,     ArticleCode, LineWarehouse, Date,
        SalesFlag, HeaderWarehouse, Currency,    Rate,          type_.SZALLITOI == "I"};
    return documents::LookupPrice(td_, priceQueries, priceCustomer(), request);
}

double Tbizfelfm::DocumentListPrice(const std::string& PriceColumn, const std::string& ArticleCode,
                                    const std::string& LineWarehouse, const std::string& Date) {
    // Takes sales flag, warehouse, currency and rate from the document, so callers name only what
    // varies by line. The result is in the document's currency.
    return LookupPrice(DocTypeCode, PriceColumn, ArticleCode, LineWarehouse, Date, type_.VEVOI,
                       textOf(q_forgfej, "RAKTAR"), textOf(q_forgfej, "DEVIZANEM"),
                       number(q_forgfej, "ARFOLYAM"));
}

PriceCustomer Tbizfelfm::priceCustomer() const {
    return {CustomerGroup, CustomerGroup2, CustomerPriceFactor};
}

// "EBF" and "EBR" documents are priced as of today, the others as of the header's TELJKELT.
std::string Tbizfelfm::priceDate() const {
    const bool orderOrQuote = DocTypeCode == "EBF" || DocTypeCode == "EBR";
    return orderOrQuote ? core::TodayText() : textOf(q_forgfej, "TELJKELT");
}

// Typing a known article code fills the line from it; an unknown code is left to the code
// edit's exit, which opens the picker, and to the post, which refuses it.
void Tbizfelfm::q_forgsorARUKODValidate() {
    // Three cases leave the line alone: FillLineFromArticle is itself writing the code,
    // repriceLines is at work with the controls disabled, or the line is not being edited.
    if (fillingLine_ || q_forgsor.ControlsDisabled() || !lineEditing()) return;
    // The picker follows the "?" button and fills the line itself.
    if (QApplication::focusWidget() == b_aruval) return;
    const std::string code = text::trim(textOf(q_forgsor, "ARUKOD"));
    if (code.empty() || !core::CodeExists(td_, code, "ARU", "KOD", false)) return;
    FillLineFromArticle(dbe_arukod);
    ShowFreeStockPanel();
}

void Tbizfelfm::FillLineFromArticle(QObject* sender) {
    fillingLine_ = true;
    // The destructor clears the flag on every way out, exceptions included. If it stayed set,
    // typed article codes would no longer fill the line.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{fillingLine_};
    db::Dataset& line = q_forgsor;
    // Compared before LineStartArticle is updated below; applyWarehouseRule needs the answer at
    // the end to decide about the barcode.
    const bool articleChanged = LineStartArticle != textOf(line, "ARUKOD");
    if (dynamic_cast<QLineEdit*>(sender) || dynamic_cast<QPushButton*>(sender)) {
        // The article's row: the existence check's row (the article picker's row comes with
        // the look-up of articles).
        const db::Dataset& article = td_.q_szotvan;
        if (!q_arupvezerlo.Active()) q_arupvezerlo.Open();
        // Each row of q_arupvezerlo names a line field in QMEZO and the article field it is filled
        // from in SZOTMEZO. Pairs with a field missing on either side are skipped.
        for (q_arupvezerlo.First(); !q_arupvezerlo.Eof(); q_arupvezerlo.Next()) {
            db::Field* target = line.FindField(textOf(q_arupvezerlo, "QMEZO"));
            const db::Field* source = article.FindField(textOf(q_arupvezerlo, "SZOTMEZO"));
            if (target && source) target->SetValue(source->value());
        }
        LineStartArticle = textOf(line, "ARUKOD");
    }
    // A new line is priced by priceDate(), but an existing one keeps to the document's TELJKELT,
    // even on "EBF" and "EBR" documents.
    const std::string date =
        line.State() == db::DatasetState::Insert ? priceDate() : textOf(q_forgfej, "TELJKELT");
    const double price =
        DocumentListPrice(PriceColumn, textOf(line, "ARUKOD"), textOf(line, "RAKTAR"), date);
    // The listing and the promotional price are read before ApplyLineDiscount, which may run a
    // look-up of its own through the same priceQueries.
    if (PriceColumn != "ATLAGAR") {
        const bool listed = CustomerGroup != "AKÁRKI" && ListingFound(priceQueries);
        if (listed)
            line.FieldByName("PARUKOD").SetAsString(ListingPartnerCode(priceQueries));
        else
            line.FieldByName("PARUKOD").Clear();
    }
    line.FieldByName("ENGERT").SetAsFloat(0);
    line.FieldByName("INPUTAR").SetAsFloat(price);
    // TORZSAR keeps the price as looked up, while INPUTAR may still be lowered to the ceiling by
    // ApplyLineDiscount.
    line.FieldByName("TORZSAR").SetAsFloat(price);
    double promotional = 0;
    if (ListingSearched(priceQueries) && !ListingFound(priceQueries))
        promotional = PromotionalCurrencyPrice(priceQueries);
    line.FieldByName("NETTOAR2").SetAsFloat(promotional);
    ApplyLineDiscount(date);
    // The amount follows from the percent just set: a price of 1000 with 10 percent gives 100,
    // rounded to the header's KEREKNETTO decimals. Where the ceiling applied, the percent is 0 and
    // so is the amount.
    line.FieldByName("ENGERT").SetAsFloat(
        core::RoundDecimals(static_cast<int>(q_forgfej.FieldByName("KEREKNETTO").AsInteger()),
                            number(line, "ENGEDMENY") / 100 * price));
    line.FieldByName("ATLAGAR").SetAsFloat(LookedUpAverageCost(priceQueries));

    const std::string vatMode = textOf(q_forgfej, "AFAS");
    // Without "I" the line bears no VAT: "F" gets the code "FA", any other mode "NA", both at rate
    // 0. With "I" the article's own code and rate go through VatCodeAtDate for the document's
    // dates and are then written back.
    if (vatMode != "I") {
        line.FieldByName("AFAKULCS").SetAsString(vatMode == "F" ? "FA" : "NA");
        line.FieldByName("AFASZORZO").SetAsFloat(0);
    } else {
        LineVatCode = textOf(line, "AFAKULCS");
        LineVatRate = number(line, "AFASZORZO");
        core::VatCodeAtDate(td_, textOf(q_forgfej, "TELJKELT"), LineVatCode, LineVatRate,
                            textOf(q_forgfej, "ELSZTOL"), textOf(q_forgfej, "ELSZIG"));
        line.FieldByName("AFAKULCS").SetAsString(LineVatCode);
        line.FieldByName("AFASZORZO").SetAsFloat(LineVatRate);
    }
    applyWarehouseRule(articleChanged);
}

// Settles the line's warehouse and barcode once the article is known. Where no warehouse applies,
// the controls are hidden and the user's own warehouse is stored, so RAKTAR does not keep an
// earlier choice.
void Tbizfelfm::applyWarehouseRule(bool articleChanged) {
    db::Dataset& line = q_forgsor;
    const bool stocked = articleStocked(textOf(line, "ARUKOD"));
    QWidget* controls[] = {l_raktar, b_raktar, dbe_raktarsor, dbe_raktarnev};
    if (!stocked && td_.CegValue("KOD") != "VINTOK") {
        for (QWidget* control : controls) control->hide();
        line.FieldByName("RAKTAR").SetAsString(td_.UserWarehouse);
    } else {
        const db::Field* row = q_sorvezerlo.Active() && !q_sorvezerlo.IsEmpty()
                                   ? q_sorvezerlo.FindField("RAKTAR")
                                   : nullptr;
        // With no control row the warehouse counts as editable, "E". "N" hides the controls, and
        // any other value shows the code read-only.
        const std::string rule = row ? row->AsString() : "E";
        for (QWidget* control : controls) control->setVisible(rule != "N");
        dbe_raktarsor->setReadOnly(rule != "E");
        dbe_raktarnev->setReadOnly(true);
        if (td_.HasGroupDefaultWarehouse) {
            // The price look-up may not have opened q_ar, and GroupDefaultWarehouse reads from
            // these queries, so it is opened here for the article when needed.
            if (!priceQueries.q_ar.Active()) {
                priceQueries.Prepare(td_);
                core::Td::OpenQueryParams(priceQueries.q_ar, {"qparukod", "qpmikortol"}, false,
                                          {textOf(line, "ARUKOD"), priceDate()});
            }
            const std::string warehouse = GroupDefaultWarehouse(priceQueries);
            if (!warehouse.empty()) line.FieldByName("RAKTAR").SetAsString(warehouse);
        }
    }
    // A barcode already on the line is kept as long as the article is the same. Otherwise the
    // first ARUEAN row replaces it, or an empty text if there is none.
    if (!textOf(line, "EAN").empty() && !articleChanged) return;
    std::string barcode;
    if (td_.TableExists("ARUEAN")) {
        core::Td::OpenQueryParams(q_aruean, {"arukod"}, false, {textOf(line, "ARUKOD")});
        if (!q_aruean.IsEmpty()) barcode = textOf(q_aruean, "VONALKOD");
    }
    line.FieldByName("EAN").SetAsString(barcode);
}

// Expects INPUTAR to be set already, because the ceiling is tested against it. Lines of other than
// customer-side documents, or not in edit, are left as they are.
void Tbizfelfm::ApplyLineDiscount(const std::string& Date) {
    if (!type_.customerSide() || !lineEditing()) return;
    db::Dataset& line = q_forgsor;
    double bonus1 = 0, bonus2 = 0, bonus3 = 0;
    double discount = core::CustomerDiscount(td_, textOf(q_forgfej, "UGYFELKOD"),
                                             textOf(line, "ARUKOD"), bonus1, bonus2, bonus3);
    // The header's general discount steps in only when the customer has none for this article; the
    // two are not added together.
    if (discount == 0) discount = number(q_forgfej, "ENGEDSZAZ");
    line.FieldByName("ENGEDMENY")
        .SetAsFloat(LineDiscountFor(PriceColumn, discount, CustomerDiscountPct));
    if (SaleColumn(PriceColumn)) {
        // The ceiling in the currency of the list price it bounds.
        const double ceiling = LookupPrice(DocTypeCode, "ELADAR3", textOf(line, "ARUKOD"),
                                           textOf(line, "RAKTAR"), Date, type_.VEVOI, "",
                                           textOf(q_forgfej, "DEVIZANEM"),
                                           number(q_forgfej, "ARFOLYAM"));
        // A ceiling of 0 means there is none. With a list price of 1000, 10 percent off and a
        // ceiling of 800, the net 900 is too high, so the line gets 800 without discount; at 25
        // percent the net 750 stays.
        if (ceiling != 0 &&
            number(line, "INPUTAR") * (1 - number(line, "ENGEDMENY") / 100) > ceiling) {
            line.FieldByName("INPUTAR").SetAsFloat(ceiling);
            line.FieldByName("ENGEDMENY").SetAsFloat(0);
            line.FieldByName("ENGERT").SetAsFloat(0);
        }
    } else if (PriceColumn != "ATLAGAR") {
        line.FieldByName("ENGERT").SetAsFloat(0);
    }
    line.FieldByName("TORZSENG").SetAsFloat(number(line, "ENGEDMENY"));
}

// Every line edited and posted with the controls asleep (only the amounts are computed at
// the post), then the totals and the line the user stood on.
void Tbizfelfm::repriceLines(const std::function<void()>& reprice) {
    if (q_forgsor.IsEmpty()) return;
    // The line number is remembered, as the walk below moves the dataset's cursor.
    const auto current = q_forgsor.FieldByName("TETELSOR").AsInteger();
    q_forgsor.DisableControls();
    try {
        for (q_forgsor.First(); !q_forgsor.Eof(); q_forgsor.Next()) {
            q_forgsor.Edit();
            reprice();
            q_forgsor.Post();
        }
    } catch (...) {
        // A line still in edit is dropped by closing the dataset before the controls wake up. The
        // cursor and the totals are then restored and the error goes on to the caller.
        if (lineEditing()) q_forgsor.Close();
        q_forgsor.EnableControls();
        relocateLine(static_cast<int>(current));
        RecalcTotals();
        throw;
    }
    q_forgsor.EnableControls();
    RecalcTotals();
    q_forgsor.Locate("TETELSOR", current);
}

void Tbizfelfm::RepriceAllLines() {
    const std::string date = priceDate();
    const std::string currency = textOf(q_forgfej, "DEVIZANEM");
    // Each line's list price in the document's currency at its rate, as a line filled from its
    // article gets it, and priced as its own post prices it.
    repriceLines([&] {
        db::Dataset& line = q_forgsor;
        // INPUTAR has to be written before ApplyLineDiscount tests it, and the discount before
        // ReadLinePrices picks up the fields for PriceLine.
        double price = DocumentListPrice(PriceColumn, textOf(line, "ARUKOD"),
                                         textOf(line, "RAKTAR"), textOf(q_forgfej, "TELJKELT"));
        price = core::RoundForDocType(td_, currency, DocTypeCode, price);
        line.FieldByName("INPUTAR").SetAsFloat(price);
        ApplyLineDiscount(date);
        LinePrices prices = ReadLinePrices(line);
        PriceLine(prices, headerPricing(), false);
        WriteLinePrices(line, prices);
    });
    // The lines are in the document's currency now: the rate exit has nothing to convert.
    CurrentCurrency = DefaultCurrency;
}

void Tbizfelfm::ExchangeRateExit() {
    // A line under edit is stored first, since repriceLines moves through the dataset and edits
    // each line itself.
    if (lineEditing()) q_forgsor.Post();
    const double rate = number(q_forgfej, "ARFOLYAM");
    const std::string from = CurrentCurrency;
    repriceLines([&] {
        db::Dataset& line = q_forgsor;
        // After a change from HUF to EUR, from is HUF and each list price is converted at the
        // header's rate. If only the rate changed, the list price stays and the line is just
        // priced again.
        if (from != DefaultCurrency)
            line.FieldByName("INPUTAR").SetAsFloat(
                ConvertListPrice(number(line, "INPUTAR"), from, DefaultCurrency, rate));
        // Priced as the line's own post prices it, by its percent (a converted list price keeps
        // its discount's share, not its amount in the former currency).
        LinePrices prices = ReadLinePrices(line);
        PriceLine(prices, headerPricing(), false);
        WriteLinePrices(line, prices);
    });
    CurrentCurrency = DefaultCurrency;
}

void Tbizfelfm::PriceColumnExit(const std::string& text) {
    if (text.empty() || text == PriceColumn) return;
    // Set before the repricing, which reads the column from this member.
    PriceColumn = text;
    RepriceAllLines();
}

void Tbizfelfm::HeaderWarehouseExit(const std::string& text) {
    // The warehouse matters here only for the "ATLAGAR" column on customer-side documents.
    if (PriceColumn != "ATLAGAR" || text == HeaderWarehouse || !type_.customerSide()) return;
    RepriceAllLines();
    // Remembered only after the repricing has succeeded, so after a failure the next exit tries
    // again.
    HeaderWarehouse = text;
}

void Tbizfelfm::q_forgfejDEVIZANEMChange() {
    const std::string currency = textOf(q_forgfej, "DEVIZANEM");
    CurrencyDecimals = core::RoundingDecimals(td_, currency, DocTypeCode);
    if (db::Field* decimals = q_forgfej.FindField("KEREKINPUT"))
        decimals->SetAsInteger(CurrencyDecimals);
    // The order matters: the former currency moves to CurrentCurrency before DefaultCurrency takes
    // the new one. The lines are not converted here; ExchangeRateExit does that from this pair.
    CurrentCurrency = DefaultCurrency;
    DefaultCurrency = currency;
    SetAmountFormats();
}

void Tbizfelfm::q_forgfejDEFAULT_ARChange() {
    const std::string column = textOf(q_forgfej, "DEFAULT_AR");
    // An empty field keeps the column in use. The lines are not repriced here; later look-ups use
    // the new column.
    if (!column.empty()) PriceColumn = column;
}

}  // namespace zerib::documents
