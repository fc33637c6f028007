/*
 * Lists the bank items of one account and closes with receipts, expenses, turnover and, if wanted,
 * the opening and closing balance. SetRun has to be called before printing, because the amount
 * mask, the currency and the opening balance all come from the account and run it stores. The
 * start of the run resets the sums and picks the mask, the detail rows add up, and the summary
 * prints the result. q_penzugy has to hold the items of that same account from the same starting
 * date, or the closing balance will not follow from the opening one.
 */
#include "finance/ui/qrpbegyenleg.h"

#include "core/dat.h"
#include "finance/financeitems.h"
#include "finance/pdat.h"
#include "platform/report/pagesetup.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

report::Label& amountLabelQrpbegyenleg(report::Band& band, const char* name, report::Box box) {
    report::Label& label = band.addLabel(name, box, "");
    label.align = report::Align::Right;
    return label;
}

}  // namespace

TQR_PBegyenleg::TQR_PBegyenleg(TP& P)
    : report::Report(kBankListTitle),
      q_penzugy(P.td().db1, "q_penzugy"),
      header(*this, P.td()),
      P_(P) {
    page = report::PageSetup::a4(report::Orientation::Landscape);
    options.firstPageHeader = true;
    options.lastPageFooter = true;
    font.size = 8;
    setDataSource(q_penzugy);

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 36);
    columns.frame.bottom = true;
    L_heading = &columns.addLabel("L_heading", {0, 2, 1000, 14}, "");
    columns.addLabel("qrl_teljkelt", {0, 20, 60, 14}, "Telj.kelte");
    columns.addLabel("qrl_pbizonylat", {64, 20, 70, 14}, "Banki sorszám");
    columns.addLabel("qrl_ertek", {138, 20, 100, 14}, " Érték").align = report::Align::Right;
    columns.addLabel("qrl_fbizonylat", {246, 20, 80, 14}, "F.biz.szám");
    columns.addLabel("qrl_szamlakelt", {330, 20, 60, 14}, "Számla kelt");
    columns.addLabel("qrl_fizhatido", {394, 20, 60, 14}, "Fiz.hat.idő");
    columns.addLabel("qrl_megjegyzes", {458, 20, 200, 14}, "Megjegyzés");
    columns.addLabel("qrl_ugyfel", {662, 20, 200, 14}, "Ügyfél");

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 16);
    detail.addDataField("qrdb_teljkelt", {0, 1, 60, 14}, "TELJKELT");
    detail.addDataField("qrdb_pbizonylat", {64, 1, 70, 14}, "PBIZONYLAT");
    report::DataField& amount = detail.addDataField("qrdb_pertek", {138, 1, 100, 14}, "PERTEK");
    amount.align = report::Align::Right;
    detail.addDataField("qrdb_fbizonylat", {246, 1, 80, 14}, "FBIZONYLAT");
    detail.addDataField("qrdb_szamlakelt", {330, 1, 60, 14}, "SZAMLAKELT");
    detail.addDataField("qrdb_fizhatido", {394, 1, 60, 14}, "FIZHATIDO");
    detail.addDataField("qrdb_szoveg", {458, 1, 200, 14}, "SZOVEG");
    report::DataField& customer =
        detail.addDataField("qrdb_ugyfel", {662, 1, 200, 14}, "UGYFELKOD");
    // Code and name share one column. The code is trimmed first, so a padded "K01  " with the name
    // Alfa prints as "K01 Alfa".
    customer.onPrint = [this](report::TextElement&, std::string& text) {
        text = text::trim(text) + " " + q_penzugy.FieldByName("UGYFELNEV").AsString();
    };
    detail.beforePrint = [this, &amount](report::Band&, bool&) {
        // The mask depends on the account's currency, which is not known in the constructor, so it
        // is handed to the field while printing.
        amount.mask = mask_;
        const double value = q_penzugy.FieldByName("PERTEK").AsFloat();
        // Splits the items by type, not by sign: kBankReceipt goes to the receipts and every other
        // type to the expenses. PERTEK is added with the sign it has.
        if (text::trim(q_penzugy.FieldByName("PTIPUS").AsString()) == kBankReceipt)
            SumBevetel += value;
        else
            SumKiadas += value;
    };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 86);
    summary.frame.top = true;
    // This caption and the closing one are kept as members because they are hidden when no balance
    // is wanted. The amounts of the summary use the same left edge and width as the PERTEK column,
    // 138 and 100, and so line up beneath it.
    qrl_nyito = &summary.addLabel("qrl_nyito", {0, 3, 130, 14}, "Nyitó :");
    L_nyito = &amountLabelQrpbegyenleg(summary, "L_nyito", {138, 3, 100, 14});
    summary.addLabel("qrl_bevetel", {0, 19, 130, 14}, " Bevétel:");
    L_bevetel = &amountLabelQrpbegyenleg(summary, "L_bevetel", {138, 19, 100, 14});
    summary.addLabel("qrl_kiadas", {0, 35, 130, 14}, " Kiadás:");
    L_kiadas = &amountLabelQrpbegyenleg(summary, "L_kiadas", {138, 35, 100, 14});
    summary.addLabel("qrl_forgalom", {0, 51, 80, 14}, "Forgalom:");
    L_deviza = &summary.addLabel("L_deviza", {84, 51, 40, 14}, "");
    L_forgalom = &amountLabelQrpbegyenleg(summary, "L_forgalom", {138, 51, 100, 14});
    qrl_zaro = &summary.addLabel("qrl_zaro", {0, 67, 130, 14}, "Záró:");
    L_zaro = &amountLabelQrpbegyenleg(summary, "L_zaro", {138, 67, 100, 14});
    summary.beforePrint = [this](report::Band&, bool&) {
        L_bevetel->caption = text::formatFloat(mask_, SumBevetel);
        L_kiadas->caption = text::formatFloat(mask_, SumKiadas);
        // The expenses are added, not subtracted, so they have to carry a minus sign in the data.
        // Receipts of 1000 and expenses of -300 give a turnover of 700, and an opening balance of
        // 500 then leads to a closing balance of 1200.
        L_forgalom->caption = text::formatFloat(mask_, SumBevetel + SumKiadas);
        L_deviza->caption = account_.Devizanem;
        qrl_nyito->visible = run_.ShowBalance;
        qrl_zaro->visible = run_.ShowBalance;
        if (run_.ShowBalance) {
            // The opening balance is asked for only when it is shown, and once for both lines, so
            // opening and closing rest on the same figure.
            const double opening = P_.BankBalance(account_.Kod, run_.From);
            L_nyito->caption = text::formatFloat(mask_, opening);
            L_zaro->caption = text::formatFloat(mask_, opening + SumBevetel + SumKiadas);
        } else {
            // The layout can be run again with other settings, so the amounts of an earlier run
            // with balances are wiped.
            L_nyito->caption.clear();
            L_zaro->caption.clear();
        }
    };

    // Has to run before the first detail row, which already uses mask_ and adds to the sums.
    // Without the reset a second run would count every item twice.
    beforePrint = [this](report::Report&) {
        SumBevetel = 0;
        SumKiadas = 0;
        mask_ = BankAmountMask(account_.Devizanem);
        header.BeforePrint(P_.td().LoginUserName);
    };
}

// Keeps copies, so the caller's objects need not outlive the call. The heading changes at once,
// while the account and the other settings take effect at the next print.
void TQR_PBegyenleg::SetRun(const BankAccount& account, const BankListRun& run) {
    account_ = account;
    run_ = run;
    L_heading->caption = run.Heading;
}

}  // namespace zerib::finance
