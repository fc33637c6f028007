/*
 * Lays out a goods list in the document's currency and fills it while the report runs. The
 * constructor builds the bands with empty captions; QuickRepBeforePrint opens the rows, clears the
 * sums and settles the run's sign and masks. The detail band then prints a line at a time and adds
 * it to the sums, and the summary band turns those sums and the header's gross amount into
 * figures, words and the VAT text. Derived classes supply the rows, line values, mask and sign.
 * Labels are looked up by name at print time, so a name used in building must match the one used
 * in filling.
 */
#include "printing/ui/qr_eszamladlines.h"

#include <algorithm>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "platform/text/floatformat.h"
#include "printing/eszamla.h"
#include "printing/ui/layoutparts.h"
#include "printing/vszallev.h"

namespace zerib::printing {

namespace {

// Line columns: number, code, name, quantity, unit and warehouse, then five value columns.
constexpr double kCode = 22, kName = 92, kQty = 240, kUnit = 300, kStore = 330;
constexpr double kA = 362, kB = 434, kC = 506, kD = 578, kE = 650;
// The value columns start 72 apart, so this width leaves a gap of 2: the first ends at 362 + 70 =
// 432 and the next starts at 434.
constexpr double kW = 70;
// Serves the goods total and the gross amount whatever mask lineMask gives, so the same gross sum
// may show other decimals here than under its column.
constexpr const char* kTotalMask = "##,###,##0.###";
// The same gap as in the fixed layout, where the VAT line ends at 56 + 16 = 72 and the memo starts
// at 74.
constexpr double kTextGap = 2;


// An amount in words as it prints: its own decimals, the currency after them.
// The words say what the figure beside them says, the sign it prints with too.
std::string printedAmountWords(std::string_view sign, const std::string& printed,
                               std::string_view currency) {
    // Both the value and the number of decimals are read back from the printed text, so a figure
    // rounded by its mask cannot differ from its words.
    const std::string words =
        CurrencyWords(PrintedMagnitude(printed), PrintedDecimals(printed), currency);
    // An amount that prints as zero gets no "mínusz", even in a run whose sign is "-".
    return sign == "-" && PrintedMagnitude(printed) != 0 ? "mínusz " + words : words;
}

}  // namespace

// openLines, lineMask and the other pure virtuals must not be called from here, as the derived
// part does not exist yet. The constructor therefore only binds the query and builds the bands;
// whatever depends on the document waits for QuickRepBeforePrint.
CurrencyAdvanceLayout::CurrencyAdvanceLayout(core::Td& td_, std::string className,
                                             AdvanceVariant variant, CurrencyLinesVariant lines)
    : AdvanceLayout(td_, std::move(className), variant),
      q_forgsor(td.db1, "q_forgsor"),
      lines_(lines) {
    setDataSource(q_forgsor);
    buildLineBands();
    buildSummaryBands();
}

// Builds the column header and the detail band on the same two rows, at 2 and 18, and the same
// column positions. A column moved in one band must be moved in the other, or its caption no
// longer stands over its values.
void CurrencyAdvanceLayout::buildLineBands() {
    report::Band& c = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 34);
    c.frame.bottom = true;
    c.font().size = 8;
    auto head = [&c](const char* name, double x, double y, double w, const char* caption) {
        return &rightAligned(c.addLabel(name, {x, y, w, 14}, caption));
    };
    c.addLabel("qrl_no", {0, 2, 20, 14}, "No.");
    c.addLabel("qrl_arukod", {kCode, 2, 68, 14}, "Árukód");
    c.addLabel("qrl_ksh", {kCode, 18, 68, 14}, "KSH kód");
    c.addLabel("qrl_megnevezes", {kName, 2, 146, 14}, "Megnevezés");
    head("qrl_mennyiseg", kQty, 2, 54, "Mennyiség");
    c.addLabel("qrl_raktar", {kStore, 18, 30, 14}, "Raktár");
    head("qrl_inputar", kA, 2, kW, "Nettó egységár");
    head("qrl_eng", kA, 18, kW, "Eng.%");
    head("qrl_nettoar", kB, 2, kW, "Nettó ár");
    head("qrl_nettoertek", kB, 18, kW, "Nettó érték");
    head("qrl_afakulcs", kC, 2, kW, "ÁFA %");
    head("qrl_afaertek", kC, 18, kW, "ÁFA érték");
    head("qrl_bruttoar", kD, 2, kW, "ÁFÁS ár");
    head("qrl_bruttoertek", kE, 18, kW - 2, "ÁFÁs érték");

    report::Band& d = addBand(report::BandType::Detail, "DetailBand1", 34);
    d.font().size = 8;
    d.frame.bottom = true;
    // The cells made by the lambda below are plain labels without a data field. This handler
    // writes them before each line prints, while the data fields take their column from the row.
    d.beforePrint = [this](report::Band&, bool&) { DetailBand1BeforePrint(); };
    auto cell = [&d](const char* name, double x, double y, double w) {
        fitted(rightAligned(d.addLabel(name, {x, y, w, 14}, "")));
    };
    d.addSystemData("qrs_sorszam", {0, 2, 20, 14}, report::SystemData::Kind::DetailNumber);
    d.addDataField("qrdb_arukod", {kCode, 2, 68, 14}, "ARUKOD");
    // An 8-digit customs code and its name share the code column: a point smaller.
    sized(d.addDataField("qrdb_kshnev", {kCode, 18, 24, 14}, "KSHNEV"), 7);
    // Starts 26 into the code column, past the 24 wide name, and takes what is left before the
    // goods name: 92 - 22 - 26 = 44.
    sized(d.addDataField("qrdb_kshkod", {kCode + 26, 18, kName - kCode - 26, 14}, "KSHKOD"), 7);
    d.addDataField("qrdb_arunev", {kName, 2, 146, 14}, "ARUNEV");
    d.addDataField("qrdb_arunev2", {kName, 18, 146, 14}, "ARUNEV2");
    cell("qrl_qty", kQty, 2, 54);
    d.addDataField("qrdb_m_egyseg", {kUnit, 2, 28, 14}, "M_EGYSEG");
    d.addDataField("qrdb_raktar", {kStore, 18, 30, 14}, "RAKTAR");
    cell("qrl_inputarcell", kA, 2, kW);
    auto& discount = rightAligned(d.addDataField("qrdb_eng", {kA, 18, kW, 14}, "ENGEDMENY"));
    discount.mask = "#0.##%";
    cell("qrl_nettoarcell", kB, 2, kW);
    cell("qrl_nettoert", kB, 18, kW);
    rightAligned(d.addDataField("qrdb_afakulcs", {kC, 2, kW, 14}, "AFAKULCS")).onPrint =
        [](report::TextElement&, std::string& text) { text += "%"; };
    cell("qrl_afaert", kC, 18, kW);
    cell("qrl_bruttoarcell", kD, 2, kW);
    cell("qrl_bruttoert", kE, 18, kW - 2);
}

void CurrencyAdvanceLayout::buildSummaryBands() {
    report::Band& s = addBand(report::BandType::Summary, "SummaryBand1", 110);
    s.frame.top = true;
    s.beforePrint = [this](report::Band&, bool&) { SummaryBand1BeforePrint(); };
    s.addLabel("qrl_osszesen", {kName, 2, 100, 16}, "Összesen");
    fitted(rightAligned(s.addLabel("qrl_sumnetto", {kB, 2, kW, 16}, "")));
    fitted(rightAligned(s.addLabel("qrl_sumafa", {kC, 2, kW, 16}, "")));
    fitted(rightAligned(s.addLabel("qrl_sumbrutto", {kE, 2, kW - 2, 16}, "")));
    // Builds one amount row of five labels named from the prefix: "brutto" gives qrl_bruttocim,
    // qrl_brutto, qrl_bruttodeviza, qrl_bruttoazaz and qrl_bruttobetu. SummaryBand1BeforePrint
    // finds the figure, currency and words by these names, so prefixes and suffixes must change in
    // both places.
    auto amountRow = [&s](double y, const char* prefix, const char* caption) {
        const std::string p(prefix);
        sized(s.addLabel("qrl_" + p + "cim", {0, y, 160, 16}, caption), 10, true);
        fitted(rightAligned(sized(s.addLabel("qrl_" + p, {160, y, 110, 16}, ""), 10, true)));
        s.addLabel("qrl_" + p + "deviza", {274, y, 40, 16}, "");
        s.addLabel("qrl_" + p + "azaz", {314, y, 40, 16}, ", azaz");
        fitted(s.addLabel("qrl_" + p + "betu", {354, y, kPageWidth - 354, 16}, ""));
    };
    amountRow(20, "aruertek", "Áru érték összesen:");
    amountRow(38, "brutto", lines_.grossCaption);
    s.addLabel("qrl_afabontcim", {0, 56, 170, 16}, "ÁFA kulcsok szerinti bontás: ");
    auto& vat = s.addLabel("qrl_afaszoveg", {170, 56, kPageWidth - 170, 16}, "");
    vat.stretch = vat.wordWrap = true;
    // The handler leaves the text as it is and uses it only to measure the line. It reaches the
    // memo and the closing comment through this, so it can be set before either of them exists.
    vat.onPrint = [this](report::TextElement& line, std::string& text) {
        placeTextsBelow(line, text);
    };
    QRMemo1 = &s.addMemo("QRMemo1", {0, 74, kPageWidth, 16});
    QRMemo1->stretch = QRMemo1->wordWrap = true;
    // VEGKOMMENT belongs to the header, while the report itself runs over the goods lines, so the
    // field is given the header's rows explicitly.
    qrdb_vegkomment =
        &addFieldOf(s, "qrdb_vegkomment", {0, 92, kPageWidth, 16}, "VEGKOMMENT", headerRows_);
    qrdb_vegkomment->stretch = qrdb_vegkomment->wordWrap = true;

    report::Band& credit = s.addChild("ChildBand3", 18);
    credit.addLabel("qrl_program", {0, 2, 300, 14}, "").onPrint =
        [this](report::TextElement&, std::string& text) { text = CreditLine(td); };
}

// The order matters. The frame comes first because it opens the header row that the sign, the end
// texts and the lines rely on; a refund's openLines already needs the header's VERZIO. The sums
// start from zero, so a second run of the same object does not add to the first.
void CurrencyAdvanceLayout::QuickRepBeforePrint() {
    sumNet_ = sumVat_ = sumGross_ = 0;
    openAndSetUpFrame();
    openLines();
    Sign = signOf(headerText("STORNOJEL"));
    mask_ = lineMask();
    // The price before discount and the discount are hidden with their captions, so no heading is
    // left over an empty column.
    const bool discount = showsDiscountColumns();
    for (const char* name : {"qrl_inputar", "qrl_eng", "qrl_inputarcell", "qrdb_eng"})
        findElement(name)->visible = discount;
    QRMemo1->lines = AdvanceEndTexts(td, DocTypeCode, isStorno(), lines_.stornoNote, IsPreview);
    LabelOf(*this, "qrl_bruttocim").caption = lines_.grossCaption;
}

// Fills the computed cells of the current line and adds its values to the sums. It must run once
// per printed line, since a repeated call would count the line twice.
void CurrencyAdvanceLayout::DetailBand1BeforePrint() {
    const LineValues v = currentLine();
    auto money = [this](double x) { return text::formatFloat(mask_, x); };
    // Each sum adds the figures as they print.
    auto printed = [&money](double x) { return core::ParseNumberDef(money(x), 0); };
    // With three decimals, three lines of 0.3333 print as 0.333 and add up to 0.999, which matches
    // the column; adding the raw values would give 0.9999 and print 1.000. The sums are kept
    // without the run's sign, which is added when they print.
    sumNet_ += printed(v.net);
    sumVat_ += printed(v.vat);
    sumGross_ += printed(v.gross);
    auto value = [&](double x) { return SignedAmountText(Sign, money(x)); };
    LabelOf(*this, "qrl_qty").caption = SignedAmountText(
        Sign, text::formatFloat("#,###,###.##", RowNumber(q_forgsor, "MENNYISEG")));
    // Unit prices print without the run's sign. The quantity and the line values carry it, so a
    // line reads as a negative quantity at an ordinary price.
    LabelOf(*this, "qrl_inputarcell").caption = money(v.inputPrice);
    LabelOf(*this, "qrl_nettoarcell").caption = money(v.netPrice);
    LabelOf(*this, "qrl_bruttoarcell").caption = money(v.grossPrice);
    LabelOf(*this, "qrl_nettoert").caption = value(v.net);
    LabelOf(*this, "qrl_afaert").caption = value(v.vat);
    LabelOf(*this, "qrl_bruttoert").caption = value(v.gross);
}

void CurrencyAdvanceLayout::SummaryBand1BeforePrint() {
    auto sum = [this](double x) { return SignedAmountText(Sign, text::formatFloat(mask_, x)); };
    LabelOf(*this, "qrl_sumnetto").caption = sum(sumNet_);
    LabelOf(*this, "qrl_sumafa").caption = sum(sumVat_);
    LabelOf(*this, "qrl_sumbrutto").caption = sum(sumGross_);

    const std::string currency = headerText("DEVIZANEM");
    const std::string goods = text::formatFloat(kTotalMask, sumGross_);
    LabelOf(*this, "qrl_aruertek").caption = SignedAmountText(Sign, goods);
    LabelOf(*this, "qrl_aruertekdeviza").caption = currency;
    LabelOf(*this, "qrl_aruertekbetu").caption = printedAmountWords(Sign, goods, currency);

    // The header's amount is formatted, stripped of its own sign and formatted again, so the run's
    // sign is the only one: a stored -120.5 with the sign "-" prints one minus, not two. The words
    // below start from the same text.
    const std::string gross = text::formatFloat(kTotalMask, headerNumber("BRUTTO"));
    const std::string printed = text::formatFloat(kTotalMask, PrintedMagnitude(gross));
    LabelOf(*this, "qrl_brutto").caption = Sign + printed;
    LabelOf(*this, "qrl_bruttodeviza").caption = currency;
    LabelOf(*this, "qrl_bruttobetu").caption = printedAmountWords(Sign, printed, currency);

    // A variant that does not read the VAT mode is treated as "I" and so goes on to the split per
    // rate, whatever AFAS holds.
    const std::string afas = lines_.readsVatMode ? headerText("AFAS") : "I";
    if (afas != "I") {
        LabelOf(*this, "qrl_afaszoveg").caption =
            CurrencyAdvanceVatText(afas, Sign, printed, currency, {}, headerNumber("ARFOLYAM"));
        return;
    }
    // At the rates of its lines, as the amounts routine states them for the tax lists and its
    // online-invoice file: each rate's euros to the cent and its forints rounded on their own,
    // not the euros split again and multiplied by the rate. A refund states what it pays back
    // so split.
    std::string vatText;
    // The texts are joined with nothing between them, so any separator has to come from
    // CurrencyAdvanceRateText. Without rates the line stays empty.
    for (const core::RateAmounts& r : amountsPerRate())
        vatText += CurrencyAdvanceRateText(Sign, currency, r);
    LabelOf(*this, "qrl_afaszoveg").caption = vatText;
}

CurrencyAdvanceLayout::LineValues CurrencyAdvanceLayout::documentLine() const {
    // Asks lineMask() instead of using mask_, which QuickRepBeforePrint sets only after openLines;
    // this way the values can be worked out while the lines are being opened too.
    const AmountPrinting printing{
        .currency = IsDeliveryNoteCurrency(headerText("DEVIZANEM")),
        .rate = DeliveryNoteRate(headerNumber("ARFOLYAM")),
        .decimals = static_cast<int>(headerNumber("KEREKINPUT")),
        .mask = lineMask()};
    // The net price takes in the header's ENGEDSZAZ2, and the line amounts start from that price.
    // The gross price is derived from it as well: a net price of 100 with AFASZORZO 0.27 gives 100
    // * 1.27 = 127, rounded only when the mask formats it.
    const double price = PrintedNetPrice(q_forgsor, headerNumber("ENGEDSZAZ2"), printing);
    const double vatRate = RowNumber(q_forgsor, "AFASZORZO");
    const PrintedAmounts amounts =
        LineAmountsOf(RowNumber(q_forgsor, "MENNYISEG"), price, vatRate,
                      static_cast<int>(headerNumber("KEREKNETTO")), printing);
    return {RowNumber(q_forgsor, "INPUTAR"), price, price * (1 + vatRate),
            amounts.net, amounts.vat, amounts.gross};
}

// Needs the header row open, because VERZIO selects the version to read. The result is not kept
// here, so each call asks for the amounts again.
std::vector<core::RateAmounts> CurrencyAdvanceLayout::amountsPerRate() const {
    return core::ReadDocumentAmounts(td, DocTypeCode, DocNumber,
                                     static_cast<int>(headerNumber("VERZIO")))
        .rates;
}

// The VAT line's figures in the currency and in forints may take more than its one line: the
// memo and the closing comment follow where the line ends, each below what the one above it
// prints. It runs as the VAT line prints, with its final text; a layout that hides the line
// places its texts itself.
void CurrencyAdvanceLayout::placeTextsBelow(const report::TextElement& vatLine,
                                            std::string_view text) {
    // The memo has to move first, as the comment's place is measured from the memo's new one. If
    // the VAT text ends at 104, the memo starts at 106; a memo ending at 122 then puts the comment
    // at 124.
    QRMemo1->box.top = PrintedBottom(vatLine, text) + kTextGap;
    qrdb_vegkomment->box.top = PrintedBottom(*QRMemo1, QRMemo1->text()) + kTextGap;
}

void CurrencyAdvanceLayout::closeQueries() {
    AdvanceLayout::closeQueries();
    q_forgsor.Close();
}

}  // namespace zerib::printing
