#include "printing/ui/qr_eszamladbase.h"

#include "core/dat.h"
#include "platform/text/utf8.h"
#include "printing/szamla.h"
#include "printing/ui/invoiceparts.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

namespace {

constexpr double kBuyer = 372;

}  // namespace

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

    t.addLabel("qrl_vevo", {kBuyer, 2, 120, 16}, variant_.buyerCaption).font().underline = true;
    sized(addFieldOf(t, "qrdb_ugyfelnev", {kBuyer, 18, 346, 16}, "UGYFELNEV", headerRows_), 10,
          true);
    addFieldOf(t, "qrdb_ugyfelirsz", {kBuyer, 50, 40, 16}, "UGYFELIRSZ", headerRows_).onPrint =
        [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    addFieldOf(t, "qrdb_ugyfelvaro", {kBuyer + 42, 50, 304, 16}, "UGYFELVARO", headerRows_);
    addFieldOf(t, "qrdb_ugyfelutca", {kBuyer, 66, 346, 16}, "UGYFELUTCA", headerRows_);
    if (variant_.buyerSecondName)
        sized(addFieldOf(t, "qrdb_ugyfelnev2", {kBuyer, 34, 346, 16}, "UGYFELNEV2", headerRows_),
              10, true);
    if (variant_.buyerDetails) AddBuyerTaxAndCode(t, headerRows_);
    t.addShape("qrs_vizszintes", {kBuyer, 116, kPageWidth - kBuyer, 6},
               report::Shape::Kind::HorizontalLine);
    double y = 124;
    auto row = [&](const char* name, const char* caption, const char* field) {
        t.addLabel(std::string("qrl_") + name, {kBuyer, y, 150, 16}, caption);
        addFieldOf(t, std::string("qrdb_") + name, {kBuyer + 150, y, 196, 16}, field, headerRows_);
        y += 16;
    };
    row("teljkelt", "Teljesítés kelte:", "TELJKELT");
    row("szamlakelt", "Számla kelte:", "SZAMLAKELT");
    t.addLabel("qrl_fizhatido", {kBuyer, y, 150, 16}, "Fizetési határidő, mód:");
    addFieldOf(t, "qrdb_fizhatido", {kBuyer + 150, y, 70, 16}, "FIZHATIDO", headerRows_);
    addFieldOf(t, "qrdb_fizmodnev", {kBuyer + 222, y, 124, 16}, "NEV", payModeRows_);
    y += 16;
    if (currency) {
        row("devizanem", "Devizanem:", "DEVIZANEM");
        row("arfolyam", "Árfolyam:", "ARFOLYAM");
        static_cast<report::DataField*>(findElement("qrdb_arfolyam"))->mask =
            variant_.exchangeRateMask;
    }
    qrl_pbiz = &t.addLabel("qrl_pbiz", {kBuyer, y, 150, 16}, variant_.voucherCaption);
    qrdb_pbiz = &addFieldOf(t, "qrdb_pbiz", {kBuyer + 150, y, 196, 16}, "PBIZONYLAT", voucherRows_);

    ChildBand1 = &t.addChild("ChildBand1", 20);
    ChildBand1->frame.bottom = true;
    auto& comment =
        addFieldOf(*ChildBand1, "qrdb_komment", {0, 2, kPageWidth, 16}, "KOMMENT", headerRows_);
    comment.stretch = comment.wordWrap = true;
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
