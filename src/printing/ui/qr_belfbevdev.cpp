/*
 * Lays out a receipt that prints a currency and a forint figure side by side, on top of what
 * CurrencyReceiptLayout provides. The constructor builds the bands once and collects in lists the
 * elements that may be hidden. Before a run, arrange() clears the two running sums and sets what
 * shows. While the lines print, handlers on the net and gross cells add the printed forint amounts
 * to those sums, and the summary band at the end reads them. The lines therefore have to print
 * after arrange() and before the summary.
 */
#include "printing/ui/qr_belfbevdev.h"

#include "core/altproc.h"
#include "platform/text/floatformat.h"
#include "printing/bevet.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

namespace {

// Columns: number, code, name, quantity; then three value columns, each with a unit.
constexpr double kCode = 26, kName = 108, kQty = 280, kA = 352, kB = 442, kC = 560, kUnit = 684;
// The widths leave a gap before the next column: the first value column ends at 352 + 88 = 440 and
// the second starts at 442. The unit column ends at 684 + 34 = 718.
constexpr double kCodeW = 80, kNameW = 170, kQtyW = 70, kAW = 88, kBW = 100, kCW = 122, kUnitW = 34;

// The sums: caption, currency sum, forint sum.
struct SumRow {
    // Completes the element names of the row ("qrl_" + name and so on) and also decides in
    // buildSummary which printed sum the row shows.
    const char* name;
    const char* caption;
    // Pasted behind the net value inside Sum( ), so it is applied line by line and lines with
    // different VAT rates add up correctly.
    const char* factor;  // on the net value
};
constexpr SumRow kSums[] = {
    {"netto", "nettó érték", ""},
    {"afa", "ÁFA", " * AFASZORZO"},
    {"brutto", "Bruttó érték", " * (1 + AFASZORZO)"},
};

}  // namespace

Tqrbelfbevdev::Tqrbelfbevdev(core::Td& td_) : CurrencyReceiptLayout(td_, ClassName, 122) {
    // Runs after the base constructor, so this text replaces whatever line query was set there.
    q_forgsor.SQL().Assign(ReceiptLinesSql(docKey(), false));
    qrl_nemvegleges =
        &sized(findBand("PageHeaderBand1")
                   ->addLabel("qrl_nemvegleges", {260, 100, 458, 20}, kUnfinishedDocText),
               14, true);
    // The build calls fill priced_ and advance_, which arrange() walks through later. An element
    // left out of these lists keeps its visibility whatever the document holds.
    buildTitle(true);
    buildLines();
    buildSummary();
}

void Tqrbelfbevdev::buildLines() {
    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 52);
    columns.frame.top = columns.frame.bottom = true;
    columns.font().size = 8;
    // Captions are right-aligned unless told otherwise, to stand over the figures; the text
    // columns pass false.
    const auto caption = [&columns](const char* name, double left, double top, double width,
                                    const char* text, bool right = true) {
        auto& label = columns.addLabel(name, {left, top, width, 14}, text);
        if (right) rightAligned(label);
    };
    caption("qrl_no", 0, 2, 24, "No.", false);
    caption("qrl_arukod", kCode, 2, kCodeW, "Árukód", false);
    caption("qrl_megnevezes", kName, 2, kNameW, "Megnevezés", false);
    caption("qrl_mennyiseg", kQty, 2, kQtyW, "Mennyiség");
    caption("qrl_devizaar", kA, 2, kAW, "Deviza lista ár");
    caption("qrl_nettoar", kB, 2, kBW, "Ft. nettó ár");
    caption("qrl_devizaertek", kC, 2, kCW, "Deviza érték");
    caption("qrl_gyarikod", kCode, 18, kCodeW, "Gyártói kód", false);
    caption("qrl_raktar", kQty, 18, kQtyW, "Raktár, rakhely");
    caption("qrl_eng", kA, 18, kAW, "Eng.%");
    caption("qrl_afakulcs", kB, 18, kBW, "ÁFA %");
    caption("qrl_nettoertek", kC, 18, kCW, "Nettó érték");
    caption("qrl_engdevizaertek", kA, 34, kAW, "Eng.cs.dev.érték");
    caption("qrl_bruttoar", kB, 34, kBW, "Ft. bruttó ár");
    caption("qrl_bruttoertek", kC, 34, kCW, "Bruttó érték");

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 48);
    detail.font().size = 8;
    detail.frame.bottom = true;
    // Returns the element so that the caller can attach a print handler or put it into priced_.
    const auto value = [&detail](const char* name, double left, double top, double width,
                                 const char* expression, const char* mask) -> report::TextElement& {
        auto& e = rightAligned(detail.addExpression(name, {left, top, width, 14}, expression));
        e.mask = mask;
        return e;
    };
    detail.addSystemData("qrs_sorszam", {0, 2, 24, 14}, report::SystemData::Kind::DetailNumber);
    detail.addDataField("qrdb_arukod", {kCode, 2, kCodeW, 14}, "ARUKOD");
    detail.addDataField("qrdb_nev", {kName, 2, kNameW, 14}, "NEV");
    // The quantity gives up 30 of its column to the unit of measure: it ends at 280 + 40 = 320 and
    // the unit runs from 322 to 350.
    rightAligned(detail.addDataField("qrdb_mennyiseg", {kQty, 2, kQtyW - 30, 14}, "MENNYISEG"));
    detail.addDataField("qrdb_m_egyseg", {kQty + kQtyW - 28, 2, 28, 14}, "M_EGYSEG");
    auto& price = value("qre_inputar", kA, 2, kAW, "INPUTAR", "#,###,##0.000");
    auto& net = value("qre_nettoar", kB, 2, kBW, "NETTOAR", "##,###,###.##");
    // Before the discount: 4 pieces at 25 give 100 here, and with a discount of 10 the third row
    // shows 90.
    auto& currencyValue =
        value("qre_devizaertek", kC, 2, kCW, "INPUTAR * MENNYISEG", kCurrencyValueMask);
    // The currency belongs to the document, not to the line, so it is read from the header rows
    // and repeats on the lines.
    auto& currency =
        addFieldOf(detail, "qrdb_sordevizanem", {kUnit, 2, kUnitW, 14}, "DEVIZANEM", headerRows_);

    detail.addDataField("qrdb_gyarikod", {kCode, 16, kCodeW, 14}, "GYARIKOD");
    detail.addDataField("qrdb_nev2", {kName, 16, kNameW, 14}, "NEV2");
    // The handler gets the store as text and appends the two place fields of the current line,
    // each after a space.
    rightAligned(detail.addDataField("qrdb_raktar", {kQty, 16, kQtyW, 14}, "RAKTAR")).onPrint =
        [this](report::TextElement&, std::string& text) {
            text += " " + field(q_forgsor, "RAKFOHELY") + " " + field(q_forgsor, "RAKHELY");
        };
    auto& discount =
        rightAligned(detail.addDataField("qrdb_engedmeny", {kA, 16, kAW, 14}, "ENGEDMENY"));
    discount.mask = kLineDiscountMask;
    secondDiscountCell(discount, true);
    rightAligned(detail.addDataField("qrdb_afakulcs", {kB, 16, kBW, 14}, "AFAKULCS"));
    auto& netValue = value("qre_nettoertek", kC, 16, kCW, "NETTOAR * MENNYISEG", "#,###,###");
    // The forint net and gross sums add the values as they print; a hidden value prints nothing
    // and adds nothing.
    netValue.onPrint = [this](report::TextElement&, std::string& text) {
        PrintedNet_ += core::ParseNumber(text);
    };
    auto& netUnit = detail.addLabel("qrl_ft1", {kUnit, 16, kUnitW, 14}, "Ft");

    auto& discounted = secondDiscountValue(
        value("qre_engdevizaertek", kA, 30, kAW, "INPUTAR * MENNYISEG * (1 - ENGEDMENY / 100)", ""),
        kCurrencyValueMask);
    // AFASZORZO is the VAT rate as a fraction: with 0.27 a net price of 1000 becomes 1270.
    auto& grossPrice = value("qre_bruttoar", kB, 30, kBW, "NETTOAR * (1 + AFASZORZO)", "#,###,###");
    // Worked out from the unrounded net price, not from the gross price printed beside it. Three
    // pieces at 33.4 net with a factor of 0.27 give 127.254, printed as 127, though the unit price
    // above prints as 42.
    auto& grossValue =
        value("qre_bruttoertek", kC, 30, kCW, "NETTOAR * (1 + AFASZORZO) * MENNYISEG", "#,###,###");
    grossValue.onPrint = [this](report::TextElement&, std::string& text) {
        PrintedGross_ += core::ParseNumber(text);
    };
    auto& grossUnit = detail.addLabel("qrl_ft2", {kUnit, 30, kUnitW, 14}, "Ft");
    // What disappears when prices are not wanted. The quantity, the store and the VAT rate are not
    // in the list and stay.
    priced_ = {&price,    &discount,   &discounted, &net,     &grossPrice, &currencyValue,
               &netValue, &grossValue, &currency,   &netUnit, &grossUnit};
}

// The rows are 18 apart: the three sums stand at 22, 40 and 58 and the advance at 76, ending at 92
// in a band of 94. Another row in kSums pushes the advance down, so the band height has to grow
// with it.
void Tqrbelfbevdev::buildSummary() {
    SummaryBand1 = &addBand(report::BandType::Summary, "SummaryBand1", 94);
    report::Band& summary = *SummaryBand1;
    summary.frame.top = true;
    sized(summary.addLabel("qrl_osszesen", {0, 4, 200, 16}, "Összesen"), 10, true);
    double top = 22;
    for (const SumRow& row : kSums) {
        const std::string name = row.name;
        summary.addLabel("qrl_" + name, {120, top, 120, 16}, row.caption);
        secondDiscountValue(
            rightAligned(summary.addExpression(
                "qre_dev" + name, {kA - 100, top, kAW + 100, 16},
                std::string("Sum(MENNYISEG * INPUTAR * (1 - ENGEDMENY / 100)") + row.factor + ")")),
            kCurrencyValueMask);
        addFieldOf(summary, "qrdb_dev" + name, {kA + kAW + 4, top, 40, 16}, "DEVIZANEM",
                   headerRows_);
        // The net and the gross have a running sum of printed values. The VAT has none, because no
        // line prints a VAT amount, so its pointer stays null and the row sums an expression
        // instead.
        const double* printed = name == "netto"    ? &PrintedNet_
                                : name == "brutto" ? &PrintedGross_
                                                   : nullptr;
        // The handler keeps a pointer to the member, not its value: when the band is built the sum
        // is still zero, and it is complete only after the last line.
        if (printed)
            rightAligned(summary.addLabel("qre_ft" + name, {kC, top, kCW, 16}, "")).onPrint =
                [printed](report::TextElement&, std::string& text) {
                    text = text::formatFloat("##,###,###", *printed);
                };
        else
            rightAligned(
                summary.addExpression("qre_ft" + name, {kC, top, kCW, 16},
                                      std::string("Sum(MENNYISEG * NETTOAR") + row.factor + ")"))
                .mask = "##,###,###";
        summary.addLabel("qrl_ft" + name, {kUnit, top, kUnitW, 16}, "Ft");
        top += 18;
    }
    auto& advance = rightAligned(
        addFieldOf(summary, "qrdb_eloleg", {kA - 100, top, kAW + 100, 16}, "ELOLEG", headerRows_));
    advance.mask = kCurrencyValueMask;
    // The advance is stored in the document's currency; its forint amount is worked out at
    // printing with the document's rate, so 100 at 390.5 gives 39,050.
    auto& advanceForint = rightAligned(summary.addLabel("qrl_elolegft", {kC, top, kCW, 16}, ""));
    advanceForint.onPrint = [this](report::TextElement&, std::string& text) {
        text = text::formatFloat("##,###,###",
                                 number(q_forgfej, "ELOLEG") * number(q_forgfej, "ARFOLYAM"));
    };
    advance_ = {
        &summary.addLabel("qrl_eloleg", {0, top, 200, 16}, "Előlegként kifizetve"),
        &advance,
        &addFieldOf(summary, "qrdb_elolegdev", {kA + kAW + 4, top, 40, 16}, "DEVIZANEM",
                    headerRows_),
        &advanceForint,
        &summary.addLabel("qrl_elolegftjel", {kUnit, top, kUnitW, 16}, "Ft"),
    };
    buildEndValues(summary);
}

// Sets the state for one run from the header row, so q_forgfej must be open by then. Without the
// reset of the sums, a second print from the same object would add its lines to those of the
// first.
void Tqrbelfbevdev::arrange() {
    PrintedNet_ = PrintedGross_ = 0;
    qrl_nemvegleges->visible = IsUnfinishedDocNumber(DocNumber);
    for (report::Element* element : priced_) element->visible = ShowPrices;
    // The whole band goes with the prices, the advance included, whatever is set for the advance
    // below.
    SummaryBand1->enabled = ShowPrices;
    const bool advance = number(q_forgfej, "ELOLEG") > 0;
    for (report::Element* element : advance_) element->visible = advance;
}

}  // namespace zerib::printing
