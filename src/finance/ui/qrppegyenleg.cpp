/*
 * Prints cash items grouped by desk and keeps one such layout alive for the session. A run starts
 * by clearing two sets of sums; each desk header then opens the group's sums, each row adds to
 * both sets, the desk footer prints the group's and the summary the total's. PrepareCashPeriodList
 * opens the rows and sets the title, parameter line, start date and desk, which must all be in
 * place before printing, because the balances are looked up while the bands print. The layout is
 * made again when the data or finance module changes and is released when the application quits.
 */
#include "finance/ui/qrppegyenleg.h"

#include <QCoreApplication>

#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "finance/pdat.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

constexpr const char* kAmountMask = "###,###,###,###,##0.###";

// Columns: date, voucher, remark, receipts, payments, payee.
constexpr double kDateX = 0, kDateW = 62;
constexpr double kVoucherX = 66, kVoucherW = 90;
constexpr double kTextX = 160, kTextW = 170;
constexpr double kReceiptX = 334, kPaymentX = 428, kAmountW = 90;
// Columns stand 4 units apart: receipts end at 334 + 90 = 424, payments run from 428 to 518, and
// the payee from 522 to 712, the width of the parameter line.
constexpr double kPayeeX = 522, kPayeeW = 190;
// The captions of the sum lines stand left of the amounts.
constexpr double kCaptionX = 250, kCaptionW = 80;

std::string amountText(double value) {
    return text::formatFloat(kAmountMask, value);
}

// The label starts empty; a band's beforePrint handler writes the amount, so the constructor keeps
// the address of each label made here.
report::Label& amountLabel(report::Band& band, const char* name, double x, double y) {
    report::Label& label = band.addLabel(name, {x, y, kAmountW, 14}, "");
    label.align = report::Align::Right;
    return label;
}

}  // namespace

// Members are initialised in the order the class declares them, so the query and the header take
// the td parameter: td_ is not yet bound at that point. The handlers capture this, so the layout
// must stay at one address while it lives.
TQR_PPegyenleg::TQR_PPegyenleg(core::Td& td, TP& P)
    : report::Report(kPPegyenlegCaption),
      q_penzugy(td.db1, "q_penzugy"),
      header(*this, td),
      td_(td),
      P_(P) {
    page = report::PageSetup::a4();
    // A period without items is still a valid list: the summary takes its opening from Desk and
    // StartDate and needs no row for it.
    options.printIfEmpty = true;
    font.size = 8;
    setDataSource(q_penzugy);

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 36);
    columns.frame.bottom = true;
    L_hivparam = &columns.addLabel("L_hivparam", {0, 2, 712, 14}, "");
    columns.addLabel("qrl_datum", {kDateX, 20, kDateW, 14}, "Dátum");
    columns.addLabel("qrl_pbizonylat", {kVoucherX, 20, kVoucherW, 14}, "Pénztárbizonylat");
    columns.addLabel("qrl_szoveg", {kTextX, 20, kTextW, 14}, "Megjegyzés");
    columns.addLabel("qrl_bevetel", {kReceiptX, 20, kAmountW, 14}, "Bevétel").align =
        report::Align::Right;
    columns.addLabel("qrl_kiadas", {kPaymentX, 20, kAmountW, 14}, "Kiadás").align =
        report::Align::Right;
    columns.addLabel("qrl_cimzett", {kPayeeX, 20, kPayeeW, 14}, "Címzett");

    // The rows of one desk must lie together. Each group header clears the group's sums and starts
    // from the balance before StartDate, so a desk split in two would print two closings, each
    // over part of its items.
    report::GroupBand& group = addGroup("QRGroup_penztar", "PENZTARKOD", 22);
    group.font().bold = true;
    L_penztar = &group.addLabel("L_penztar", {0, 5, 240, 14}, "");
    L_deviza = &group.addLabel("L_deviza", {kCaptionX - 50, 5, 40, 14}, "");
    group.addLabel("qrl_nyito", {kCaptionX, 5, kCaptionW, 14}, "Nyitó :");
    L_nyito = &amountLabel(group, "L_nyito", kReceiptX, 5);
    group.beforePrint = [this](report::Band&, bool&) { groupHeaderBeforePrint(); };

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 16);
    detail.addDataField("qrdb_teljkelt", {kDateX, 1, kDateW, 14}, "TELJKELT");
    report::DataField& voucher =
        detail.addDataField("qrdb_pbizonylat", {kVoucherX, 1, kVoucherW, 14}, "PBIZONYLAT");
    // A cancellation mark is added after the number: voucher 12 with mark S prints as "12 /S". An
    // empty mark or N leaves the number alone.
    voucher.onPrint = [this](report::TextElement&, std::string& text) {
        const std::string mark = text::trim(q_penzugy.FieldByName("STORNOJEL").AsString());
        if (!mark.empty() && mark != "N") text += " /" + mark;
    };
    detail.addDataField("qrdb_szoveg", {kTextX, 1, kTextW, 14}, "SZOVEG");
    L_bevetel = &amountLabel(detail, "L_bevetel", kReceiptX, 1);
    L_kiadas = &amountLabel(detail, "L_kiadas", kPaymentX, 1);
    detail.addDataField("qrdb_cimzett", {kPayeeX, 1, kPayeeW, 14}, "CIMZETT");
    detail.beforePrint = [this](report::Band&, bool&) { detailBeforePrint(); };

    report::Band& footer = group.addFooter("QRGroupFooter_penztar", 52);
    footer.frame.top = true;
    footer.font().bold = true;
    footer.addLabel("qrl_gosszesen", {kCaptionX, 3, kCaptionW, 14}, "Összesen:");
    L_gbevetel = &amountLabel(footer, "L_gbevetel", kReceiptX, 3);
    L_gkiadas = &amountLabel(footer, "L_gkiadas", kPaymentX, 3);
    footer.addLabel("qrl_gforgalom", {kCaptionX, 19, kCaptionW, 14}, "Forgalom:");
    L_gforgalom = &amountLabel(footer, "L_gforgalom", kReceiptX, 19);
    footer.addLabel("qrl_gzaro", {kCaptionX, 35, kCaptionW, 14}, "Záró:");
    L_gzaro = &amountLabel(footer, "L_gzaro", kReceiptX, 35);
    footer.beforePrint = [this](report::Band&, bool&) { groupFooterBeforePrint(); };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 70);
    summary.frame.top = true;
    summary.font().bold = true;
    summary.addLabel("qrl_sosszesen", {kCaptionX, 4, kCaptionW, 14}, "Összesen:");
    L_sbevetel = &amountLabel(summary, "L_sbevetel", kReceiptX, 4);
    L_skiadas = &amountLabel(summary, "L_skiadas", kPaymentX, 4);
    summary.addLabel("qrl_snyito", {kCaptionX, 20, kCaptionW, 14}, "Nyitó :");
    L_snyito = &amountLabel(summary, "L_snyito", kReceiptX, 20);
    summary.addLabel("qrl_sforgalom", {kCaptionX, 36, kCaptionW, 14}, "Forgalom:");
    L_sforgalom = &amountLabel(summary, "L_sforgalom", kReceiptX, 36);
    summary.addLabel("qrl_szaro", {kCaptionX, 52, kCaptionW, 14}, "Záró:");
    L_szaro = &amountLabel(summary, "L_szaro", kReceiptX, 52);
    summary.beforePrint = [this](report::Band&, bool&) { summaryBeforePrint(); };

    // A child of the summary; QuickRepBeforePrint turns it on or off for each run from
    // ShowVatBand.
    QRBand_afa = &summary.addChild("QRBand_afa", 20);
    QRBand_afa->addLabel("qrl_afa", {kCaptionX, 3, 160, 14}, "ÁFA összesítő");

    report::Band& pageFooter = addBand(report::BandType::PageFooter, "PageFooterBand1", 16);
    pageFooter.addLabel("qrl_nev", {0, 2, 120, 12}, "QRPPegyenleg").font().size = 6;

    beforePrint = [this](report::Report&) { QuickRepBeforePrint(); };
}

// Defined here because the header only forward-declares the printer and preview, and unique_ptr
// needs their complete types to destroy them.
TQR_PPegyenleg::~TQR_PPegyenleg() = default;

void TQR_PPegyenleg::SetTitle(const std::string& text) {
    title = text;
}

void TQR_PPegyenleg::SetParamLine(const std::string& text) {
    L_hivparam->caption = text;
}

report::ReportPrinter& TQR_PPegyenleg::printer() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    return *printer_;
}

// The preview works on the layout's own printer, so that is made first if need be. As preview_ is
// declared after printer_, it is also destroyed before it.
report::ReportPreview& TQR_PPegyenleg::preview() {
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, printer());
    return *preview_;
}

void TQR_PPegyenleg::QuickRepBeforePrint() {
    // The layout is used again for later lists, so sums left from the last run would be added to
    // this one.
    group_ = {};
    total_ = {};
    QRBand_afa->enabled = ShowVatBand;
    std::string user;
    core::UserDisplayName(td_, td_.LoginUserCode, false, user);
    header.BeforePrint(user);
}

// Reads the desk from the current row of q_penzugy, then looks up its name, currency and balance
// before StartDate.
void TQR_PPegyenleg::groupHeaderBeforePrint() {
    const std::string desk = text::trim(q_penzugy.FieldByName("PENZTARKOD").AsString());
    const CashDesk found = CashDeskOf(td_, desk);
    L_penztar->caption = desk + " " + found.Nev;
    L_deviza->caption = found.Devizanem;
    // Cleared before the opening is set; the other way round the opening would be wiped.
    group_ = {};
    group_.Opening = P_.CashDeskBalanceBefore(desk, StartDate);
    L_nyito->caption = amountText(group_.Opening);
}

// Splits the row's PERTEK into receipt and payment by its PTIPUS and adds the same split to both
// sums, so the totals equal the desks' sums added together.
void TQR_PPegyenleg::detailBeforePrint() {
    const CashBookAmounts amounts = CashBookItemAmounts(q_penzugy.FieldByName("PTIPUS").AsString(),
                                                        q_penzugy.FieldByName("PERTEK").AsFloat());
    L_bevetel->caption = amountText(amounts.Receipt);
    L_kiadas->caption = amountText(amounts.Payment);
    group_.add(amounts);
    total_.add(amounts);
}

void TQR_PPegyenleg::groupFooterBeforePrint() {
    L_gbevetel->caption = amountText(group_.Receipts);
    L_gkiadas->caption = amountText(group_.Payments);
    L_gforgalom->caption = amountText(group_.Turnover());
    L_gzaro->caption = amountText(group_.Closing());
}

void TQR_PPegyenleg::summaryBeforePrint() {
    // The opening comes from the desk list or the one chosen desk, not from the group headers, so
    // it does not depend on which desks have items. It must be set before Closing() is read below.
    total_.Opening = CashBookOpening(
        P_, Desk.empty() ? OfferedCashDesks(td_) : std::vector<CashDesk>{}, Desk, StartDate);
    L_sbevetel->caption = amountText(total_.Receipts);
    L_skiadas->caption = amountText(total_.Payments);
    L_snyito->caption = amountText(total_.Opening);
    L_sforgalom->caption = amountText(total_.Turnover());
    L_szaro->caption = amountText(total_.Closing());
}

namespace {

// One holder shared by CashBookLayout and ReleaseCashBookLayout; it stays empty until a layout is
// first asked for.
std::unique_ptr<TQR_PPegyenleg>& sessionLayout() {
    static std::unique_ptr<TQR_PPegyenleg> layout;
    return layout;
}

}  // namespace

TQR_PPegyenleg& CashBookLayout(core::Td& td) {
    std::unique_ptr<TQR_PPegyenleg>& layout = sessionLayout();
    TP& P = FinanceModuleOf(td);
    // The layout keeps references to both modules and a query on td's database, so one made for
    // other modules is dropped. References handed out earlier end with it.
    if (layout && (&layout->td() != &td || &layout->P() != &P)) layout.reset();
    if (!layout) {
        layout = std::make_unique<TQR_PPegyenleg>(td, P);
        // The layout's query goes before the data module does, which outlives the event loop.
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { ReleaseCashBookLayout(); });
    }
    return *layout;
}

// Resetting an empty holder does nothing, so calling this again does no harm, as when several
// layouts were made and each connected to aboutToQuit.
void ReleaseCashBookLayout() {
    sessionLayout().reset();
}

TQR_PPegyenleg* PrepareCashPeriodList(core::Td& td, const std::string& from, const std::string& to,
                                      const std::string& desk, const std::string& deskComboText) {
    TQR_PPegyenleg& layout = CashBookLayout(td);
    // A text that is not empty is the reason for refusal. It is shown here and the title, start
    // date and desk stay as the last run left them.
    if (const std::string why = OpenCashPeriodList(layout.q_penzugy, td, from, to, desk);
        !why.empty()) {
        core::showUserMessage(why);
        return nullptr;
    }
    // Set for every run, as the shared layout keeps the values of the run before.
    layout.ShowVatBand = false;
    layout.SetTitle(kCashPeriodListTitle);
    layout.SetParamLine(CashPeriodListParamLine(from, to, deskComboText));
    layout.StartDate = from;
    layout.Desk = desk;
    return &layout;
}

// On refusal PrepareCashPeriodList has already told the user, so nothing more is shown.
void ShowCashPeriodList(core::Td& td, const std::string& from, const std::string& to,
                        const std::string& desk, const std::string& deskComboText) {
    if (TQR_PPegyenleg* layout = PrepareCashPeriodList(td, from, to, desk, deskComboText))
        layout->preview().show(true);
}

}  // namespace zerib::finance
