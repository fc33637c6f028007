/*
 * Prints the refund of a forint advance as a statement in one summary band instead of a list of
 * goods. QuickRepBeforePrint opens the refund, finds the advance it repays and opens that
 * document's row in q_forgfeje; the summary band then states both amounts, the repaid one in words
 * as well, and its VAT. The VAT comes from the stored refund where it gives a text, and otherwise
 * from a single code applied to the whole amount.
 */
#include "printing/ui/qr_eszamlav.h"

#include "core/dat.h"
#include "core/docamounts.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/eszamla.h"
#include "printing/eszamlav.h"
#include "printing/szamla.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

Tqreszamlav::Tqreszamlav(core::Td& td_)
    : AdvanceLayout(td_, ClassName,
                    {.title = "Előleg visszafizetése",
                     .subtitle = "Számlával egy tekintet alá eső okirat",
                     .numberCaption = "Bizonylat száma:",
                     .numberField = "BIZONYLAT",
                     .supplierCaption = "Szállító adatai:",
                     .buyerCaption = "Vevő adatai:",
                     .buyerSecondName = false,
                     .voucherCaption = "Pénztárbizonylat:",
                     .headerBankAccount = false}),
      q_forgfeje(td.db1, "q_forgfeje") {
    q_forgfeje.SQL().Assign(RefundedAdvanceSql());
    // The report runs over the header itself, as no goods lines are printed.
    setDataSource(q_forgfej);

    report::Band& s = addBand(report::BandType::Summary, "SummaryBand1", 96);
    s.beforePrint = [this](report::Band&, bool&) { SummaryBand1BeforePrint(); };
    s.addLabel("qrl_eloleg", {0, 4, kPageWidth, 16}, "");
    sized(s.addLabel("qrl_bruttocim", {0, 22, 160, 16}, "Visszafizetendő előleg:"), 10, true);
    fitted(rightAligned(sized(s.addLabel("qrl_brutto", {160, 22, 90, 16}, ""), 10, true)));
    s.addLabel("qrl_ftazaz", {254, 22, 60, 16}, "Ft, azaz");
    fitted(s.addLabel("qrl_bruttobetu", {314, 22, kPageWidth - 314, 16}, ""));
    s.addLabel("qrl_afabontcim", {0, 40, 170, 16}, "ÁFA kulcsok szerinti bontás: ");
    auto& vat = s.addLabel("qrl_afaszoveg", {170, 40, kPageWidth - 170, 16}, "");
    QRMemo1 = &s.addMemo("QRMemo1", {0, 60, kPageWidth, 16});
    QRMemo1->stretch = QRMemo1->wordWrap = true;
    // Called last because it ties the VAT label to the memo, so both must exist.
    WrapAbove(vat, *QRMemo1);

    report::Band& credit = s.addChild("ChildBand2", 18);
    credit.addLabel("qrl_program", {0, 2, 300, 14}, "").onPrint =
        [this](report::TextElement&, std::string& text) { text = CreditLine(td); };
}

void Tqreszamlav::QuickRepBeforePrint() {
    openAndSetUpFrame();
    // The header must be open by now: ALAPBIZSZ leads to the advance's number and MOZGASKOD to its
    // type, and together they select the row in q_forgfeje. The number is kept because the summary
    // band prints it.
    AdvanceNumber =
        RefundedAdvanceNumber(td, DocTypeCode, text::trim(headerText("ALAPBIZSZ")), isStorno());
    core::Td::OpenQueryParams(q_forgfeje, {"tipus", "bizonylat"}, false,
                              {RefundedAdvanceType(td, DocTypeCode, headerText("MOZGASKOD")),
                               AdvanceNumber});
    Sign = RefundSignOf(headerText("STORNOJEL"));
    QRMemo1->lines = AdvanceEndTexts(td, DocTypeCode, isStorno(), StornoNote::EmptyLine, IsPreview);
}

void Tqreszamlav::SummaryBand1BeforePrint() {
    LabelOf(*this, "qrl_eloleg").caption =
        RefundedAdvanceText(AdvanceNumber, RowNumber(q_forgfeje, "BRUTTO"));
    // Formatting the amount and reading it back rounds it to whole forints once, without its sign:
    // 1234.6 becomes 1235. The figure, the words and the single-code VAT text below all use this
    // value.
    const double amount = PrintedMagnitude(text::formatFloat("##,###,##0", headerNumber("BRUTTO")));
    LabelOf(*this, "qrl_brutto").caption = Sign + text::formatFloat("##,###,##0", amount);
    // The words say what the figure beside them says: a refund pays back, "mínusz" as its "-".
    LabelOf(*this, "qrl_bruttobetu").caption =
        PayableInWords(0, Sign == "-" ? -amount : amount) + " forint";
    // The VAT the stored refund states, at the rates of the advance's lines it carries.
    const std::string stored =
        RefundVatText(Sign, core::ReadDocumentAmounts(td, DocTypeCode, DocNumber,
                                                      static_cast<int>(headerNumber("VERZIO")))
                                .rates);
    if (!stored.empty()) {
        LabelOf(*this, "qrl_afaszoveg").caption = stored;
        return;
    }
    // Reached only when the stored amounts give no text. RefundVatStart picks the starting code
    // from AFAS and the default code and rate, and VatCodeInForce settles it for the date in
    // AFAKELT.
    const VatCode vat =
        VatCodeInForce(td, headerText("AFAKELT"),
                       RefundVatStart(headerText("AFAS"), {td.DefaultVatCode, td.DefaultVatRate}));
    LabelOf(*this, "qrl_afaszoveg").caption = RefundVatText(Sign, amount, vat);
}

}  // namespace zerib::printing
