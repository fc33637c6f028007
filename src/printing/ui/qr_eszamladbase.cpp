/*
 * Builds the page header and title block shared by the advance layouts and sets them up for each
 * document. The constructor assigns the SQL and builds both bands from the variant, whose
 * captions, masks and flags carry the differences between layouts. A run goes through
 * openAndSetUpFrame: it opens the header row first, because the payment, company and bank account
 * queries are opened from it, and then setUpFrame sets the logo, marks and copy lines from the
 * opened rows.
 */
#include "printing/ui/qr_eszamladbase.h"

#include "core/dat.h"
#include "platform/text/utf8.h"
#include "printing/szamla.h"
#include "printing/ui/invoiceparts.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

AdvanceLayout::AdvanceLayout(core::Td& td_, std::string className, AdvanceVariant variant)
    : DocumentLayout(td_, std::move(className), {.selectsByVersion = false, .countsCopies = true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_fizmod(td.db1, "q_fizmod"),
      q_penzugy(td.db1, "q_penzugy"),
      q_ceg(td.db1, "q_ceg"),
      q_sz_banksz(td.db1, "q_sz_banksz"),
      variant_(variant) {
    // The key is empty here because no document is chosen yet; openByDocKey opens the query for
    // the current one.
    q_forgfej.SQL().Assign(HeaderRowSql(DocKey{}));
    AssignPaymentRowsSql(q_fizmod, q_penzugy, q_sz_banksz);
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
    number_ = AddAdvanceNumberColumn(h, headerRows_, variant_.numberCaption, {490, 2, 108, 16},
                                     variant_.numberField);
}

void AdvanceLayout::buildTitleBand() {
    // A nonempty exchange rate mask marks a currency layout, whose title band is 32 units higher,
    // 226 instead of 194. The mask is dereferenced, so a forint variant must pass an empty string
    // and not null.
    const bool currency = *variant_.exchangeRateMask != '\0';
    report::Band& t = addBand(report::BandType::Title, "QRBand1", currency ? 226 : 194);
    t.frame.top = t.frame.bottom = true;
    // Decided when the band prints, because the version and the fax number come from rows opened
    // for the run.
    t.beforePrint = [this](report::Band&, bool&) {
        ShowElements({seller_.qrl_fax, seller_.qrdb_fax},
                     ShowsFax(headerText("VERSION"), RowText(q_ceg, "FAX")));
    };
    seller_ = AddAdvanceSellerBlock(t, td, companyRows_, bankRows_, headerRows_,
                                    {.caption = variant_.supplierCaption, .captionWidth = 120});

    AddAdvanceBuyerBlock(t, headerRows_,
                         {.caption = variant_.buyerCaption,
                          .captionWidth = 120,
                          .secondName = variant_.buyerSecondName,
                          .taxAndCode = variant_.buyerDetails});
    voucher_ = AddAdvanceDatesBlock(
        t, headerRows_, payModeRows_, voucherRows_,
        {.voucherCaption = variant_.voucherCaption, .exchangeRateMask = variant_.exchangeRateMask});
    ChildBand1 = &AddCommentBand(t, headerRows_);
}

void AdvanceLayout::openAndSetUpFrame() {
    openByDocKey(q_forgfej);
    OpenPaymentRows(q_fizmod, q_penzugy, q_forgfej, DocTypeCode, DocNumber);
    // The company row is chosen by the document's BIZKELT and not by the day of printing.
    OpenCompanyAt(td, q_ceg, headerText("BIZKELT"));
    // Comes last because it needs both the header and the company query opened above.
    OpenInvoiceBankAccount(q_sz_banksz, q_forgfej, q_ceg, variant_.headerBankAccount);
    setUpFrame();
}

void AdvanceLayout::setUpFrame() {
    loadLogo(*i_logo,
             FixedHeightLogoSize(td.LogoAspectRatio, LogoRounding::HalfAway, td.LogoHeight));
    // An empty subtitle hides its label; like the mask, it must not be null.
    findElement("qrl_alcim")->visible = *variant_.subtitle != '\0';

    const bool storno = isStorno();
    // Set both ways on each run, so a storno printed earlier leaves no mark on the next document.
    ShowElements({qrl_storno, number_.qrl_eredetibiz, number_.qrdb_alapbizsz}, storno);

    // Combines the copies recorded in the header's NYOMTPELD with this run's counts, so
    // PreviousPrintCount and CopyCount must be settled before this point. The one result drives
    // the copy lines and the copy mark alike, which keeps them consistent.
    const CopyBlock copies = AdvanceCopyBlock(variant_.copyMarking, td.PrintCopies,
                                              static_cast<int>(headerNumber("NYOMTPELD")),
                                              PreviousPrintCount, CopyCount);
    SetUpCopyCount(copies, number_.copies, *number_.qrl_sumpld, *qrl_masolat);

    // Uses the payment method row, so it must follow OpenPaymentRows.
    SetUpAdvancePayment(seller_, voucher_, q_fizmod);

    // A comment made of blanks counts as empty and switches its band off.
    ChildBand1->enabled = !text::trim(headerText("KOMMENT")).empty();
    qrl_nemvegleges->visible = IsUnfinishedDocNumber(DocNumber);
}

void AdvanceLayout::closeQueries() {
    q_forgfej.Close();
    q_fizmod.Close();
    q_ceg.Close();
}

}  // namespace zerib::printing
