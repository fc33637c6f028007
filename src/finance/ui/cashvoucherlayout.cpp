/*
 * Lays out printed cash vouchers and fills in their texts. The constructors place named labels,
 * many of them empty; OpenVoucher then reads the total, opens the line query for one voucher and
 * calls fill, which writes the captions by name. CashVoucherFormLayout prints a fixed form in
 * several copies with a limited number of lines, while CashVoucherListLayout fills its detail band
 * from the query's current line during printing. The names used in the constructors and in fill
 * must agree, because setCaption passes over a name it does not find.
 */
#include "finance/ui/cashvoucherlayout.h"

#include "core/dat.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"

namespace zerib::finance {

namespace {

constexpr double kWidth = 718;

// A missing element, or one that is not a label, is skipped without an error. This lets one fill
// serve both the receipt and the payment variant, but a mistyped name shows up only as a caption
// that stays unchanged.
void setCaption(report::Report& layout, const std::string& name, const std::string& text) {
    if (auto* label = dynamic_cast<report::Label*>(layout.findElement(name))) label->caption = text;
}

// Returns the label it was given, so alignment or frame can be set in the same expression.
report::Label& bold(report::Label& label, double size = 10) {
    label.font().bold = true;
    label.font().size = size;
    return label;
}

// The signature captions under a voucher.
void addSignatures(report::Band& band, const std::string& prefix, double top, bool receipt,
                   bool list) {
    const char* captions[] = {"Kiállító", "Ellenőr", "Utalványozó", "Melléklet", "Könyvelő"};
    // Five captions 100 apart take the positions 0 to 400, which leaves x at 500 for the count
    // label that follows.
    double x = 0;
    for (const char* caption : captions) {
        band.addLabel(prefix + "_" + caption, {x, top, 90, 16}, caption);
        x += 100;
    }
    band.addLabel(prefix + "_db", {x, top, 120, 16}, list ? "_______________ db" : "db");
    band.addLabel(prefix + "_penztaros", {560, top, 158, 16}, "Pénztáros:");
    if (list)
        band.addLabel(prefix + "_adoazon", {0, top + 22, 300, 16}, "Adóazonosító jele, száma:");
    // Receipts are signed by the payer, payments by the recipient. The form asks for the identity
    // card number within this caption; the list has a separate tax number label instead.
    const std::string signature =
        receipt ? (list ? "Az összeg befizetőjének aláírása:"
                        : "Az összeg befizetőjének aláírása, személyi igazolvány száma:")
                : (list ? "Az összeg átvevőjének aláírása:"
                        : "Az összeg átvevőjének aláírása, személyi igazolvány száma:");
    // In the list the signature shares the row of the tax number label, which ends at 300, so it
    // starts at 320. The form has no such label and starts at the left edge.
    band.addLabel(prefix + "_alairas", {list ? 320.0 : 0.0, top + (list ? 22 : 24), 400, 16},
                  signature);
}

}  // namespace

// The kind fixes the query text once, here; from one voucher to the next only the three parameters
// set in OpenVoucher change.
CashVoucherLayoutBase::CashVoucherLayoutBase(core::Td& td, CashVoucherLayout kind,
                                             std::string title)
    : report::Report(std::move(title)), Kind(kind), q_penzugy(td.db1, "q_penzugy"), td_(td) {
    page = report::PageSetup::a4();
    q_penzugy.SQL().SetText(CashVoucherLinesSql(kind));
}

// Defined here because deleting the printer and the preview needs their complete types, which the
// includes above provide.
CashVoucherLayoutBase::~CashVoucherLayoutBase() = default;

// Returns an empty string on success, otherwise the refusal to show. After a refusal the query is
// closed and the labels still hold their earlier texts, so the caller must check the result before
// printing.
std::string CashVoucherLayoutBase::OpenVoucher(const std::string& PTipus,
                                               const std::string& PBizonylat,
                                               const std::string& PenztarKod) {
    const CashVoucherTotal total = ReadCashVoucherTotal(td_, PTipus, PBizonylat, PenztarKod);
    // Closed before the parameters change, so that Open below runs the query with the new values.
    q_penzugy.Close();
    if (!total.Refusal.empty()) return total.Refusal;
    q_penzugy.ParamByName("qp_ptipus").SetAsString(PTipus);
    q_penzugy.ParamByName("qp_pbizonylat").SetAsString(PBizonylat);
    q_penzugy.ParamByName("qp_penztarkod").SetAsString(PenztarKod);
    q_penzugy.Open();
    // A voucher without lines gets a default line here, so the heading texts can still be
    // composed.
    const CashVoucherLine first =
        q_penzugy.Eof() ? CashVoucherLine{} : ReadCashVoucherLine(q_penzugy);
    // Must come after Open, because the form's fill reads the lines from q_penzugy.
    fill(MakeCashVoucherTexts(VoucherCompanyLine(td_), first, total.Total, Kind));
    return {};
}

// The base ignores the title; CashVoucherListLayout puts it into its heading.
void CashVoucherLayoutBase::SetRunTitle(const std::string&) {}

report::ReportPrinter& CashVoucherLayoutBase::printer() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    return *printer_;
}

// The preview is built on the same printer object that printer() returns, creating it if need be.
// Both are made on first use and kept for later calls.
report::ReportPreview& CashVoucherLayoutBase::preview() {
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, printer());
    return *preview_;
}

CashVoucherFormLayout::CashVoucherFormLayout(core::Td& td, CashVoucherLayout kind,
                                             std::string title,
                                             const std::vector<std::string>& copyTitles)
    : CashVoucherLayoutBase(td, kind, std::move(title)),
      copies_(static_cast<int>(copyTitles.size())) {
    // The copies stand one below the other in a single band. Three copies of 345 take 1035 and
    // start at 0, 345 and 690; two of 520 take 1040 and start at 0 and 520.
    const double copyHeight = copies_ == 3 ? 345 : 520;
    report::Band& band = addBand(report::BandType::Detail, "DetailBand1", copyHeight * copies_);
    for (int copy = 1; copy <= copies_; ++copy)
        addCopy(band, copy, (copy - 1) * copyHeight, copyTitles[copy - 1]);
}

// Places one copy, with all heights counted from top. Most names carry the copy number in front,
// as in L2_cim, but the company and storno labels carry it at the end, as in L_ceg2; fill builds
// both patterns the same way.
void CashVoucherFormLayout::addCopy(report::Band& band, int copy, double top,
                                    const std::string& copyTitle) {
    const bool receipt = IsReceiptLayout(Kind);
    const std::string n = std::to_string(copy);
    const std::string p = "L" + n + "_";
    bold(band.addLabel(p + "cim", {0, top, 300, 20}, copyTitle), 12);
    bold(band.addLabel("L_storno" + n, {310, top, 120, 20}, ""), 12);
    band.addLabel(p + "sorszam", {440, top, 278, 18}, "").align = report::Align::Right;
    band.addLabel("L_ceg" + n, {0, top + 22, 500, 16}, "");
    band.addLabel(p + "kelt", {540, top + 22, 178, 16}, "").align = report::Align::Right;
    // A receipt names the customer as payer, a payment puts the name into an order to pay. Both
    // variants call the label ugyfel, so fill needs no distinction.
    if (receipt) {
        band.addLabel(p + "ugyfel", {0, top + 42, 400, 16}, "");
        band.addLabel(p + "altal", {410, top + 42, 300, 16}, "által (megbízásából) fizetett");
    } else {
        band.addLabel(p + "fizessen", {0, top + 42, 240, 16},
                      "Pénztár fizessen az alábbiak szerint ");
        band.addLabel(p + "ugyfel", {240, top + 42, 400, 16}, "");
        band.addLabel(p + "nak", {650, top + 42, 60, 16}, "-nak");
    }
    bold(band.addLabel(p + "ftsum", {0, top + 62, 160, 16}, "")).align = report::Align::Right;
    band.addLabel(p + "BEKI", {170, top + 62, 548, 16}, "");
    band.addLabel(p + "azaz", {0, top + 82, 40, 16}, "azaz");
    band.addLabel(p + "szamtoszoveg", {44, top + 82, 674, 16}, "").shrinkToFit = true;

    report::Label& h1 = band.addLabel(p + "h_jogcim", {0, top + 106, 90, 16}, "Kp. jogcím");
    h1.frame.bottom = true;
    band.addLabel(p + "h_szla", {96, top + 106, 120, 16}, "Könyv. szla").frame.bottom = true;
    band.addLabel(p + "h_szoveg", {222, top + 106, 330, 16}, "Szöveg").frame.bottom = true;
    report::Label& h4 = band.addLabel(p + "h_osszeg", {558, top + 106, 160, 16}, "Összeg");
    h4.frame.bottom = true;
    h4.align = report::Align::Right;
    // Row n starts at top + 106 + 16n, so the fifth ends at top + 202, just above the total at top
    // + 206. A sixth would run into it, so a kVoucherFormLines above five means moving the total
    // and the signatures as well.
    for (int row = 1; row <= kVoucherFormLines; ++row) {
        const double y = top + 106 + 16 * row;
        const std::string r = std::to_string(row);
        band.addLabel(p + "szla" + r, {96, y, 120, 16}, "");
        band.addLabel(p + "szoveg" + r, {222, y, 330, 16}, "").shrinkToFit = true;
        band.addLabel(p + "ft" + r, {558, y, 160, 16}, "").align = report::Align::Right;
    }
    report::Label& total = bold(band.addLabel(p + "ft0", {558, top + 206, 160, 16}, ""));
    total.align = report::Align::Right;
    total.frame.top = true;
    addSignatures(band, p + "alair", top + 236, receipt, false);
}

void CashVoucherFormLayout::fill(const CashVoucherTexts& texts) {
    // The account column is filled for payments only, and then only if ShowsAccountColumn allows
    // it; its heading is printed in either case.
    const bool accounts = !IsReceiptLayout(Kind) && ShowsAccountColumn(td_);
    std::vector<CashVoucherLine> lines;
    // The lines are read once and reused for every copy. Reading stops at kVoucherFormLines, so
    // later lines do not appear on the form, while the total comes from OpenVoucher and not from
    // these rows.
    for (q_penzugy.First(); !q_penzugy.Eof() && lines.size() < kVoucherFormLines; q_penzugy.Next())
        lines.push_back(ReadCashVoucherLine(q_penzugy));
    // The loop has moved the query on, so it is put back on its first row.
    q_penzugy.First();
    for (int copy = 1; copy <= copies_; ++copy) {
        const std::string n = std::to_string(copy);
        const std::string p = "L" + n + "_";
        setCaption(*this, "L_ceg" + n, texts.Company);
        setCaption(*this, "L_storno" + n, texts.Storno);
        setCaption(*this, p + "sorszam", texts.NumberLine);
        setCaption(*this, p + "kelt", texts.Date);
        setCaption(*this, p + "ugyfel", texts.Payee);
        setCaption(*this, p + "ftsum", texts.Total);
        setCaption(*this, p + "szamtoszoveg", texts.Words);
        setCaption(*this, p + "BEKI", texts.CurrencyPhrase);
        setCaption(*this, p + "ft0", texts.TotalWithCurrency);
        // Rows without a line are written too, as empty text. Otherwise a one-line voucher would
        // still show the second line of the voucher filled in before it.
        for (int row = 1; row <= kVoucherFormLines; ++row) {
            const std::string r = std::to_string(row);
            const CashVoucherLine* line =
                row <= static_cast<int>(lines.size()) ? &lines[row - 1] : nullptr;
            setCaption(*this, p + "szoveg" + r, line ? line->Szoveg : "");
            setCaption(*this, p + "ft" + r,
                       line ? VoucherAmount(line->Ertek) + " " + line->Devizanem : "");
            setCaption(*this, p + "szla" + r, line && accounts ? line->Fbizonylat : "");
        }
    }
}

// The title is copied to the base and not moved, because the heading label below still needs it.
CashVoucherListLayout::CashVoucherListLayout(core::Td& td, CashVoucherLayout kind,
                                             std::string title)
    : CashVoucherLayoutBase(td, kind, title) {
    const bool receipt = IsReceiptLayout(Kind);
    setDataSource(q_penzugy);
    report::Band& head = addBand(report::BandType::Title, "TitleBand1", 170);
    // Kept as a pointer, so SetRunTitle can change the heading without a search by name.
    L_cim = &bold(head.addLabel("L_cim", {0, 0, 300, 22}, title), 14);
    bold(head.addLabel("L_storno1", {310, 0, 120, 22}, ""), 14);
    head.addLabel("L_sorszam", {440, 0, 278, 18}, "").align = report::Align::Right;
    head.addLabel("L_ceg1", {0, 26, 500, 16}, "");
    head.addLabel("L_kelt", {540, 26, 178, 16}, "").align = report::Align::Right;
    // The customer label is L_ugyfel on a receipt and L_ugyfel1 on a payment, so a given layout
    // has just one of the two.
    if (receipt) {
        head.addLabel("L_ugyfel", {0, 46, 400, 16}, "");
        head.addLabel("L_altal", {410, 46, 300, 16}, "által (megbízásából) fizetett");
    } else {
        head.addLabel("L_fizessen", {0, 46, 240, 16}, "Pénztár fizessen az alábbiak szerint ");
        head.addLabel("L_ugyfel1", {240, 46, 400, 16}, "");
        head.addLabel("L_nak", {650, 46, 60, 16}, "-nak");
    }
    bold(head.addLabel("L_ft", {0, 66, 160, 16}, "")).align = report::Align::Right;
    head.addLabel("L_BEKI1", {170, 66, 548, 16}, "");
    head.addLabel("L_azaz", {0, 86, 40, 16}, "azaz");
    head.addLabel("L_szamtoszoveg", {44, 86, 674, 16}, "").shrinkToFit = true;
    head.addLabel("L_h_jogcim", {0, 150, 90, 16}, "Kp. jogcím").frame.bottom = true;
    head.addLabel("L_h_szla", {96, 150, 150, 16}, "Fökönyvi számlaszám").frame.bottom = true;
    head.addLabel("L_h_szoveg", {252, 150, 300, 16}, "Szöveg").frame.bottom = true;
    report::Label& amount = head.addLabel("L_h_osszeg", {558, 150, 160, 16}, "Összeg");
    amount.frame.bottom = true;
    amount.align = report::Align::Right;

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 18);
    report::Label& text = detail.addLabel("L_szoveg", {252, 1, 300, 16}, "");
    text.shrinkToFit = true;
    report::Label& value = detail.addLabel("L_ertek", {558, 1, 160, 16}, "");
    value.align = report::Align::Right;
    // Takes the texts from the query's current row at the moment the band is printed. The captured
    // references lead to the band's own labels and not to locals, so they outlast the constructor
    // for as long as those labels exist.
    detail.beforePrint = [this, &text, &value](report::Band&, bool&) {
        const CashVoucherLine line = ReadCashVoucherLine(q_penzugy);
        text.caption = line.Szoveg;
        value.caption = VoucherAmount(line.Ertek) + " " + line.Devizanem;
    };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 90);
    summary.frame.top = true;
    bold(summary.addLabel("L_osszesen", {400, 4, 150, 16}, "Összesen:"));
    bold(summary.addLabel("L_ft2", {558, 4, 160, 16}, "")).align = report::Align::Right;
    // Starting at 34, the second signature row lies at 56 and ends at 72, within the band's height
    // of 90.
    addSignatures(summary, "L_alair", 34, receipt, true);
}

// The heading is not among the captions fill writes, so a run title stays in place while further
// vouchers are opened.
void CashVoucherListLayout::SetRunTitle(const std::string& runTitle) {
    L_cim->caption = runTitle;
}

// Writes the heading and the totals; the lines are left to the detail band. The customer goes to
// both label names, and setCaption skips the one this variant does not have.
void CashVoucherListLayout::fill(const CashVoucherTexts& texts) {
    setCaption(*this, "L_ceg1", texts.Company);
    setCaption(*this, "L_storno1", texts.Storno);
    setCaption(*this, "L_sorszam", texts.NumberLine);
    setCaption(*this, "L_kelt", texts.Date);
    setCaption(*this, "L_ugyfel", texts.Payee);
    setCaption(*this, "L_ugyfel1", texts.Payee);
    setCaption(*this, "L_ft", texts.Total);
    setCaption(*this, "L_szamtoszoveg", texts.Words);
    setCaption(*this, "L_BEKI1", texts.CurrencyPhrase);
    setCaption(*this, "L_ft2", texts.TotalWithCurrency);
}

}  // namespace zerib::finance
