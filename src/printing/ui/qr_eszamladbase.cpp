#include "printing/ui/qr_eszamladbase.h"

#include "core/dat.h"
#include "platform/text/utf8.h"
#include "printing/szamla.h"
#include "printing/ui/invoiceparts.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

report::Label& LabelOf(report::Report& layout, const char* name) {
    return *static_cast<report::Label*>(layout.findElement(name));
}

AdvanceLayout::AdvanceLayout(core::Td& td_, std::string className, AdvanceVariant variant)
    : DocumentLayout(td_, std::move(className), {.selectsByVersion = false, .countsCopies = true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_fizmod(td.db1, "q_fizmod"),
      q_penzugy(td.db1, "q_penzugy"),
      q_ceg(td.db1, "q_ceg"),
      q_sz_banksz(td.db1, "q_sz_banksz"),
      variant_(variant) {
    q_forgfej.SQL().Assign(HeaderRowSql(DocKey{}));
    q_fizmod.SQL().Assign(PaymentMethodSql());
    q_penzugy.SQL().Assign(CashVoucherSql());
    q_sz_banksz.SQL().Assign(BankAccountSql());
    title = variant_.title;
    buildPageHeader();
    buildTitleBand();
}

std::string AdvanceLayout::headerText(std::string_view field) const {
    return RowText(q_forgfej, field);
}

double AdvanceLayout::headerNumber(std::string_view field) const {
    return RowNumber(q_forgfej, field);
}

void AdvanceLayout::buildPageHeader() {
    report::Band& h = addBand(report::BandType::PageHeader, "PageHeaderBand1", 110);
    i_logo = &h.addImage("i_logo", {0, 0, 50, 50});
    auto centred = [&h](const char* name, double y, const char* caption) -> report::Label& {
        report::Label& l = sized(h.addLabel(name, {170, y, 340, 18}, caption), 12, true);
        l.align = report::Align::Center;
        return l;
    };
    centred("qrl_cim", 0, variant_.title);
    centred("qrl_alcim", 18, variant_.subtitle);
    qrl_storno = &centred("qrl_storno", 36, "STORNÓ");
    qrl_masolat = &centred("qrl_masolat", 54, "MÁSOLAT");
    qrl_nemvegleges =
        &sized(h.addLabel("qrl_nemvegleges", {150, 74, 300, 20}, kUnfinishedDocText), 16);
    h.addLabel("qrl_szamlaszam", {490, 2, 108, 16}, variant_.numberCaption);
    sized(addFieldOf(h, "qrdb_szamlaszam", {600, 0, 118, 18}, variant_.numberField, headerRows_),
          12, true);
    qrl_eredetibiz = &h.addLabel("qrl_eredetibiz", {516, 20, 120, 16}, "Eredeti számlaszám:");
    qrdb_alapbizsz = &addFieldOf(h, "qrdb_alapbizsz", {636, 20, 82, 16}, "ALAPBIZSZ", headerRows_);
    const CopyCountRow copies = AddCopyCountRow(h, headerRows_, 516, 36, 100, 616);
    qrl_peldany = copies.qrl_peldany;
    qrdb_nyomtpeld = copies.qrdb_nyomtpeld;
    qrl_per = copies.qrl_per;
    qrl_printpld = copies.qrl_printpld;
    qrl_sumpld = &h.addLabel("qrl_sumpld", {516, 52, 202, 16}, "");
    AddPageNumber(h, {516, 70, 202, 16});
}

void AdvanceLayout::buildTitleBand() {
    const bool currency = *variant_.exchangeRateMask != '\0';
    report::Band& t = addBand(report::BandType::Title, "QRBand1", currency ? 226 : 194);
    t.frame.top = t.frame.bottom = true;
    t.beforePrint = [this](report::Band&, bool&) {
        ShowElements({qrl_fax, qrdb_fax}, ShowsFax(headerText("VERSION"), RowText(q_ceg, "FAX")));
    };
    const AdvanceSellerBlock seller =
        AddAdvanceSellerBlock(t, td, companyRows_, bankRows_, headerRows_,
                              {.caption = variant_.supplierCaption, .captionWidth = 120});
    qrl_fax = seller.qrl_fax;
    qrdb_fax = seller.qrdb_fax;
    qrl_bank = seller.qrl_bank;
    qrdb_bank = seller.qrdb_bank;

    AddAdvanceBuyerBlock(t, headerRows_,
                         {.caption = variant_.buyerCaption,
                          .captionWidth = 120,
                          .secondName = variant_.buyerSecondName,
                          .taxAndCode = variant_.buyerDetails});
    const AdvanceVoucherLine voucher = AddAdvanceDatesBlock(
        t, headerRows_, payModeRows_, voucherRows_,
        {.voucherCaption = variant_.voucherCaption, .exchangeRateMask = variant_.exchangeRateMask});
    qrl_pbiz = voucher.qrl_pbiz;
    qrdb_pbiz = voucher.qrdb_pbiz;
    ChildBand1 = &AddCommentBand(t, headerRows_);
}

void AdvanceLayout::openAndSetUpFrame() {
    openByDocKey(q_forgfej);
    core::Td::OpenQueryParams(q_fizmod, {"fizmod"}, false, {headerText("FIZMOD")});
    core::Td::OpenQueryParams(q_penzugy, {"ftipus", "fbizonylat"}, false, {DocTypeCode, DocNumber});
    OpenCompanyAt(td, q_ceg, headerText("BIZKELT"));
    OpenInvoiceBankAccount(q_sz_banksz, q_forgfej, q_ceg, variant_.headerBankAccount);
    setUpFrame();
}

void AdvanceLayout::setUpFrame() {
    loadLogo(*i_logo,
             FixedHeightLogoSize(td.LogoAspectRatio, LogoRounding::HalfAway, td.LogoHeight));
    findElement("qrl_alcim")->visible = *variant_.subtitle != '\0';

    const bool storno = isStorno();
    ShowElements({qrl_storno, qrl_eredetibiz, qrdb_alapbizsz}, storno);

    const CopyBlock copies = AdvanceCopyBlock(variant_.copyMarking, td.PrintCopies,
                                              static_cast<int>(headerNumber("NYOMTPELD")),
                                              PreviousPrintCount, CopyCount);
    ShowElements({qrl_peldany, qrdb_nyomtpeld, qrl_per, qrl_printpld, qrl_sumpld}, copies.shown);
    qrl_masolat->visible = copies.copyMark;
    qrl_peldany->caption = copies.countCaption;
    qrl_printpld->caption = copies.copyCountCaption;
    qrl_sumpld->caption = copies.copiesLine;

    const bool cashDesk = RowText(q_fizmod, "PENZTAR") == "I";
    ShowElements({qrl_pbiz, qrdb_pbiz}, cashDesk);
    ShowElements({qrl_bank, qrdb_bank}, !cashDesk);

    ChildBand1->enabled = !text::trim(headerText("KOMMENT")).empty();
    qrl_nemvegleges->visible = IsUnfinishedDocNumber(DocNumber);
}

void AdvanceLayout::closeQueries() {
    q_forgfej.Close();
    q_fizmod.Close();
    q_ceg.Close();
}

}  // namespace zerib::printing
