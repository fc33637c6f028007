/*
 * Prints the items of one cash desk closing with their sums, the balances before and after, and
 * optional VAT totals. SetClosing stores the desk and closing number and opens the rows; the run
 * then clears the sums, adds up each row as it prints, and works out the balances in the summary.
 * SetClosing, VatBand and Vat therefore have to be settled before the report is run.
 */
#include "finance/ui/qrppegyenleg2.h"

#include "core/customerlookups.h"
#include "core/dat.h"
#include "finance/financeitems.h"
#include "finance/pdat.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

constexpr const char* kAmountMaskQrppegyenleg2 = "###,###,###,###,##0.###";
// VAT totals print without a decimal part, unlike the cash amounts.
constexpr const char* kVatMask = "###,###,###,##0";

report::Label& amountLabelQrppegyenleg2(report::Band& band, const char* name, report::Box box) {
    report::Label& label = band.addLabel(name, box, "");
    label.align = report::Align::Right;
    return label;
}

}  // namespace

// The query and header reach the data module through the parameter P, because P_ is declared after
// them and is not yet bound when they are built.
TQR_PPegyenleg2::TQR_PPegyenleg2(TP& P)
    : report::Report(kClosingListTitle),
      q_penzugy(P.td().db1, "q_penzugy"),
      header(*this, P.td()),
      P_(P) {
    page = report::PageSetup::a4();
    options.firstPageHeader = true;
    options.lastPageFooter = true;
    font.size = 8;
    // The statement stays the same for the life of the report; SetClosing only opens it for
    // another closing.
    q_penzugy.SQL().Assign({kq_zarlista});
    setDataSource(q_penzugy);

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 36);
    columns.frame.bottom = true;
    L_hivparam = &columns.addLabel("L_hivparam", {0, 2, 700, 14}, "");
    columns.addLabel("qrl_datum", {0, 20, 60, 14}, "Dátum");
    columns.addLabel("qrl_bizonylat", {64, 20, 90, 14}, "Pénztárbizonylat");
    columns.addLabel("qrl_megjegyzes", {158, 20, 200, 14}, "Megjegyzés");
    columns.addLabel("qrl_tartozik", {364, 20, 100, 14}, "Tartozik").align = report::Align::Right;
    columns.addLabel("qrl_kovetel", {508, 20, 100, 14}, "Követel").align = report::Align::Right;

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 16);
    detail.addDataField("qrdb_teljkelt", {0, 1, 60, 14}, "TELJKELT");
    report::DataField& number =
        detail.addDataField("qrdb_pbizonylat", {64, 1, 90, 14}, "PBIZONYLAT");
    // The printed number is replaced by what ClosingListNumber makes of it and the row's
    // cancellation mark.
    number.onPrint = [this](report::TextElement&, std::string& text) {
        text = ClosingListNumber(text, q_penzugy.FieldByName("STORNOJEL").AsString());
    };
    detail.addDataField("qrdb_szoveg", {158, 1, 200, 14}, "SZOVEG");
    L_bevetel = &amountLabelQrppegyenleg2(detail, "L_bevetel", {364, 1, 100, 14});
    report::Label& receiptCurrency = detail.addLabel("L_bevdeviza", {468, 1, 30, 14}, "");
    L_kiadas = &amountLabelQrppegyenleg2(detail, "L_kiadas", {508, 1, 100, 14});
    report::Label& paymentCurrency = detail.addLabel("L_kideviza", {612, 1, 30, 14}, "");
    detail.addDataField("qrdb_ptipus", {650, 1, 40, 14}, "PTIPUS");
    // The two currency labels are captured by reference to the labels themselves, not to locals,
    // so the handler can use them after the constructor has returned.
    detail.beforePrint = [this, &receiptCurrency, &paymentCurrency](report::Band&, bool&) {
        // What entered or left the desk, in the desk's own currency.
        const double amount = q_penzugy.FieldByName("PERTEK").AsFloat();
        // Whatever is not a cash receipt counts as a payment, an empty PTIPUS included, so each
        // row fills one column and puts 0 in the other.
        const bool receipt = text::trim(q_penzugy.FieldByName("PTIPUS").AsString()) == kCashReceipt;
        const double bevetel = receipt ? amount : 0;
        const double kiadas = receipt ? 0 : amount;
        // Receipts and payments are summed apart; the summary subtracts them only at the end.
        SumBevetel += bevetel;
        SumKiadas += kiadas;
        L_bevetel->caption = text::formatFloat(kAmountMaskQrppegyenleg2, bevetel);
        L_kiadas->caption = text::formatFloat(kAmountMaskQrppegyenleg2, kiadas);
        receiptCurrency.caption = desk_.Devizanem;
        paymentCurrency.caption = desk_.Devizanem;
    };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 70);
    summary.frame.top = true;
    summary.addLabel("qrl_osszesen", {158, 3, 200, 14}, "Összesen:");
    L_sumbevetel = &amountLabelQrppegyenleg2(summary, "L_sumbevetel", {364, 3, 100, 14});
    L_sumkiadas = &amountLabelQrppegyenleg2(summary, "L_sumkiadas", {508, 3, 100, 14});
    summary.addLabel("qrl_nyito", {158, 20, 200, 14}, "Nyitó :");
    L_nyito = &amountLabelQrppegyenleg2(summary, "L_nyito", {364, 20, 100, 14});
    summary.addLabel("qrl_forgalom", {158, 36, 200, 14}, "Forgalom:");
    L_forgalom = &amountLabelQrppegyenleg2(summary, "L_forgalom", {364, 36, 100, 14});
    summary.addLabel("qrl_zaro", {158, 52, 200, 14}, "Záró:");
    L_zaro = &amountLabelQrppegyenleg2(summary, "L_zaro", {364, 52, 100, 14});
    summary.beforePrint = [this](report::Band&, bool&) {
        // The opening is looked up when the summary prints, with the desk and number from
        // SetClosing. Opening at 1000 with receipts of 500 and payments of 200, the turnover is
        // 300 and the closing balance 1300.
        const double opening = P_.CashDeskBalanceBeforeClosing(desk_.Kod, number_);
        const double turnover = SumBevetel - SumKiadas;
        L_sumbevetel->caption = text::formatFloat(kAmountMaskQrppegyenleg2, SumBevetel);
        L_sumkiadas->caption = text::formatFloat(kAmountMaskQrppegyenleg2, SumKiadas);
        L_nyito->caption = text::formatFloat(kAmountMaskQrppegyenleg2, opening);
        L_forgalom->caption = text::formatFloat(kAmountMaskQrppegyenleg2, turnover);
        L_zaro->caption = text::formatFloat(kAmountMaskQrppegyenleg2, opening + turnover);
    };

    vatBand_ = &summary.addChild("ChildBand1", 20);
    vatBand_->addLabel("qrl_afabontas", {0, 3, 350, 14},
                       "Áfa bontás  :           alap                     érték                    "
                       "bruttó");
    L_afaalap = &amountLabelQrppegyenleg2(*vatBand_, "L_afaalap", {364, 3, 100, 14});
    L_afaertek = &amountLabelQrppegyenleg2(*vatBand_, "L_afaertek", {468, 3, 100, 14});
    L_afabrutto = &amountLabelQrppegyenleg2(*vatBand_, "L_afabrutto", {572, 3, 100, 14});
    vatBand_->beforePrint = [this](report::Band&, bool& print) {
        // The band decides at print time, so VatBand can change between runs without building the
        // report again.
        print = VatBand;
        L_afaalap->caption = text::formatFloat(kVatMask, Vat.Net);
        L_afaertek->caption = text::formatFloat(kVatMask, Vat.Vat);
        L_afabrutto->caption = text::formatFloat(kVatMask, Vat.Gross);
    };

    // Clears the sums before the first row, or a second run would print both runs added together,
    // then fills in the page header with the user's display name.
    beforePrint = [this](report::Report&) {
        SumBevetel = 0;
        SumKiadas = 0;
        std::string madeBy;
        core::UserDisplayName(P_.td(), P_.td().LoginUserCode, false, madeBy);
        header.BeforePrint(madeBy);
    };
}

// The desk, number and parameter line change even if the opening is refused, so the caller must
// look at the returned text before running the report; an empty one means the rows are open.
std::string TQR_PPegyenleg2::SetClosing(const CashDesk& desk, int Number,
                                        const std::string& ClosingDate) {
    desk_ = desk;
    number_ = Number;
    L_hivparam->caption = ClosingListParams(ClosingDate, Number, desk.Nev);
    return OpenClosingList(q_penzugy, P_.td(), desk.Kod, Number, ClosingDate);
}

}  // namespace zerib::finance
