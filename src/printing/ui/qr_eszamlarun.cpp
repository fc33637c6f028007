/*
 * Prepares and totals the forint advance invoice while it prints. QuickRepBeforePrint opens the
 * rows and settles the mask, sign, texts and visible parts; LineAmountPrint then signs each line
 * figure and adds it to the totals as the lines print. SummaryBand1BeforePrint works out the
 * payable amount from those totals, while ChildBand2BeforePrint takes the advance from the
 * header's gross amount, not from the lines.
 */
#include <string>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/yearfiles.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/eszamla.h"
#include "printing/szamla.h"
#include "printing/ui/invoiceparts.h"
#include "printing/ui/layoutparts.h"
#include "printing/ui/qr_eszamla.h"

// A run of the forint advance invoice: the set-up before the first band, the line amounts as
// they print, and the totals and the advance worked out from them.
namespace zerib::printing {

std::string Tqreszamla::headerText(std::string_view field) const {
    return RowText(q_forgfej, field);
}

// Gives 0 for a closed or empty query and for a column the row does not have, so callers cannot
// tell these from a stored zero.
double Tqreszamla::headerNumber(std::string_view field) const {
    if (!q_forgfej.Active() || q_forgfej.IsEmpty()) return 0;
    const db::Field* f = q_forgfej.FindField(field);
    return f ? f->AsFloat() : 0;
}

double Tqreszamla::advanceAmount() const {
    return AdvanceAmount(td, headerNumber("BRUTTO"), headerText("SZAMLAKELT"), headerText("FIZMOD"),
                         headerText("DEVIZANEM"));
}

// openDocument has to come before the rest, since nearly every later step reads the header or
// company row. The totals are cleared here because LineAmountPrint only adds to them.
void Tqreszamla::QuickRepBeforePrint() {
    NetTotal = VatTotal = GrossTotal = PrintedNet = PrintedVat = 0;
    openDocument();

    // The line fields and the totals share this mask, with KEREKNETTO as its decimals, so a total
    // shows as many decimals as the figures above it.
    AmountMask =
        core::NumberFormatMask(15, static_cast<int>(headerNumber("KEREKNETTO")), true, true);
    // The cast is unchecked: each of these names must belong to an expression field.
    for (const char* name : {"qre_nettoar", "qre_bruttoar", "qre_netto", "qre_afa", "qre_brutto"})
        static_cast<report::ExpressionField*>(findElement(name))->mask = AmountMask;
    loadLogo(*i_logo,
             FixedHeightLogoSize(td.LogoAspectRatio, LogoRounding::HalfAway, td.LogoHeight));

    const bool storno = headerText("STORNOJEL") == "S";
    ShowElements({qrl_storno, number_.qrl_eredetibiz, number_.qrdb_alapbizsz}, storno);

    const int stored = static_cast<int>(headerNumber("NYOMTPELD"));
    const CopyBlock copies =
        AdvanceCopyBlockOf(stored, PreviousPrintCount, CopyCount, td.PrintCopies);
    SetUpCopyCount(copies, number_.copies, *number_.qrl_sumpld, *qrl_masolat);

    SetUpAdvancePayment(seller_, voucher_, q_fizmod);

    ChildBand1->enabled = !text::trim(headerText("KOMMENT")).empty();
    // Must be set before setUpTexts, which adds the refund text when the sign is "-", and before
    // the first line amount prints.
    Sign = storno ? "-" : "";
    setUpTexts();
    qrl_nemvegleges->visible = IsUnfinishedDocNumber(DocNumber);

    const bool discount =
        ShowDiscount && (headerNumber("ENGEDMENY") > 0 || headerNumber("ENGEDSZAZ2") > 0);
    ShowElements({qrl_inputar, qrl_eng, qrdb_inputar, qrdb_eng}, discount);
    ShowElements({qrl_raktar, qrdb_raktar},
                 RowText(q_ceg, "VANRAKTAR") == "I" || DocTypeCode == "EBT");

    // The pointer is null when there is no company row or the row lacks this column.
    // ShowsAdvanceTotals is told so separately, because the empty text passed then could also be a
    // stored value.
    const db::Field* totals =
        q_ceg.Active() && !q_ceg.IsEmpty() ? q_ceg.FindField("VANESZLAASUM") : nullptr;
    SummaryBand1->enabled = ShowsAdvanceTotals(totals != nullptr, totals ? totals->AsString() : "",
                                               text::trim(RowText(q_ceg, "KOD")));
}

void Tqreszamla::SummaryBand1BeforePrint(bool&) {
    const std::string net = text::formatFloat(AmountMask, NetTotal);
    const std::string vat = text::formatFloat(AmountMask, VatTotal);
    // The payable amount starts from the net and VAT totals as printed, read back from their text,
    // and not from the gross total. The sign is not added here, because the totals already carry
    // it from the lines.
    PrintedNet = core::ParseNumber(net);
    PrintedVat = core::ParseNumber(vat);
    LabelOf(*this, "qrl_sumnetto").caption = net;
    LabelOf(*this, "qrl_sumafa").caption = vat;
    LabelOf(*this, "qrl_sumbrutto").caption = text::formatFloat(AmountMask, GrossTotal);
    const double payable = AdvancePayable(td, PrintedNet, PrintedVat, headerText("SZAMLAKELT"),
                                          headerText("FIZMOD"), headerText("DEVIZANEM"));
    const std::string printed = text::formatFloat("##,###,##0", payable);
    LabelOf(*this, "qrl_fizetendo").caption = printed;
    // The words say the figure beside them, a storno's minus too.
    LabelOf(*this, "qrl_szambetu").caption = ForintWords(payable);
}

void Tqreszamla::ChildBand2BeforePrint(bool&) {
    // The sign is applied once to each form of the amount: in a storno, 5000 gets a minus before
    // the figure, and its words are made from -5000.
    const double b = advanceAmount();
    LabelOf(*this, "qrl_eloleg").caption = Sign + text::formatFloat("##,###,##0", b);
    LabelOf(*this, "qrl_elolegbetu").caption = ForintWords(Sign == "-" ? -b : b);
    const std::string afas = headerText("AFAS");
    if (afas != "I") {
        LabelOf(*this, "qrl_afaszoveg").caption = AdvanceVatText(afas, Sign, b, {}, 0);
        return;
    }
    // At the rates of its lines, as the tax lists and its online-invoice file state it.
    std::string vatText;
    // Each rate takes a line of its own; the break goes before every text but the first, so none
    // is left at either end.
    for (const core::RateAmounts& r :
         PrintedAdvanceRates(td, DocTypeCode, DocNumber, static_cast<int>(headerNumber("VERZIO")),
                             b, 0, afas, headerText("TELJKELT")))
        vatText +=
            (vatText.empty() ? "" : "\n") + AdvanceVatText(afas, Sign, r.gross(), r.code, r.rate);
    LabelOf(*this, "qrl_afaszoveg").caption = vatText;
}

void Tqreszamla::closeQueries() {
    q_ceg.Close();
    q_forgfej.Close();
    q_forgsor.Close();
    q_fizmod.Close();
}

// The header opens first, because the payment rows, the company row and the bank account are all
// looked up with it. The bank account comes last as it needs the company row too.
void Tqreszamla::openDocument() {
    openByDocKey(q_forgfej);
    openByDocKey(q_forgsor);
    OpenPaymentRows(q_fizmod, q_penzugy, q_forgfej, DocTypeCode, DocNumber);
    q_ceg.Close();
    q_ceg.SQL().Assign(EszamlaCompanySql(td.CegHasMikortol));
    // The same switch chooses the SQL and whether a date is bound, so the two must stay in step.
    if (td.CegHasMikortol)
        core::Td::OpenQueryParams(q_ceg, {"bizkelt"}, false, {headerText("BIZKELT")});
    else
        q_ceg.Open();
    OpenInvoiceBankAccount(q_sz_banksz, q_forgfej, q_ceg);
}

// Clears the memo first, so a repeated run does not print its texts twice.
void Tqreszamla::setUpTexts() {
    QRMemo1->clear();
    core::LoadDocTypeEndText(td, DocTypeCode, QRMemo1->lines, true);
    if (Sign == "-") QRMemo1->add(kAdvanceRefundText);
    if (headerText("AFAS") == "F")
        for (std::string& line : ReverseChargeLines()) QRMemo1->add(std::move(line));
    if (IsPreview)
        for (const std::string& line : PreviewLines()) QRMemo1->add(line);
    const std::string contract = text::trim(headerText("SZERZODES"));
    if (!contract.empty()) QRMemo1->add(contract);
}

void Tqreszamla::QRBand1BeforePrint(bool&) {
    ShowElements({seller_.qrl_fax, seller_.qrdb_fax},
                 ShowsFax(headerText("VERSION"), RowText(q_ceg, "FAX")));
}

// Puts the sign into the text first and then reads the number back from it, so the totals hold
// signed figures as printed: in a storno, a net value of 100 becomes "-100" and lowers NetTotal by
// 100. A quantity is signed too but goes into no total.
void Tqreszamla::LineAmountPrint(std::string& text, Value value) {
    text = WithoutDoubleMinus(Sign + text);
    const double number = core::ParseNumber(text);
    switch (value) {
        case Value::Quantity:
            return;
        case Value::Net:
            NetTotal += number;
            return;
        case Value::Vat:
            VatTotal += number;
            return;
        case Value::Gross:
            GrossTotal += number;
            return;
    }
}

}  // namespace zerib::printing
