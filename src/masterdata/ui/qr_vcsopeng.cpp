/*
 * Lists one partner's discounts by article group and shows them in a preview. The constructor lays
 * out the bands and gives the query its SQL; SetPartner then fills the header labels and opens the
 * rows, and Preview shows them, so SetPartner has to come first. The hook before each print opens
 * the company query if needed and reloads the logo. One object can serve several partners in turn.
 */
#include "masterdata/ui/qr_vcsopeng.h"

#include "core/dat.h"
#include "core/logosize.h"
#include "masterdata/vcsopeng.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"

namespace zerib::masterdata {

Tqrvcsopeng::Tqrvcsopeng(core::Td& td)
    : report::Report("Engedményrendszer"),
      q_vcsopeng(td.db1, "q_vcsopeng"),
      td_(td),
      companyRows_(td.q_ceg) {
    page = report::PageSetup::a4();
    // The text is set once here, and the constructor opens nothing; the rows arrive when
    // SetPartner supplies the partner code and discount type.
    q_vcsopeng.SQL().Assign(CustomerGroupDiscountStatement());
    setDataSource(q_vcsopeng);

    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 110);
    I_logo = &header.addImage("I_logo", {0, 0, 50, 50});
    // Inside the constructor this local name hides the report's own title, which SetPartner sets
    // and this element prints.
    report::SystemData& title =
        header.addSystemData("qrs_title", {200, 0, 300, 24}, report::SystemData::Kind::ReportTitle);
    title.font().size = 14;
    title.font().bold = true;
    qrl_ugyfel = &header.addLabel("qrl_ugyfel", {200, 28, 300, 18}, "");
    qrl_ugyfel->font().bold = true;
    header.addDataField("qrdb_cegnev", {0, 56, 300, 16}, "NEV").source = &companyRows_;
    header.addLabel("qrl_engtipcim", {0, 80, 110, 16}, "Engedmény típus:");
    qrl_engtip = &header.addLabel("qrl_engtip", {112, 80, 100, 16}, "");
    header.addSystemData("qrs_datum", {540, 0, 178, 16}, report::SystemData::Kind::DateTime).align =
        report::Align::Right;
    report::SystemData& pageNumber =
        header.addSystemData("qrs_oldal", {540, 18, 178, 16}, report::SystemData::Kind::PageNumber);
    pageNumber.prefix = "Oldal: ";
    pageNumber.align = report::Align::Right;
    header.addLabel("qrl_keszitette", {540, 36, 90, 16}, "Készítette:");
    qrl_user = &header.addLabel("qrl_user", {632, 36, 86, 16}, "");

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 20);
    columns.frame.bottom = true;
    columns.addLabel("qrl_arucsoport", {0, 2, 120, 16}, "Áru csoport");
    columns.addLabel("qrl_engedmeny", {440, 2, 100, 16}, "Engedmény").align = report::Align::Right;

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 18);
    detail.addDataField("qrdb_arucsoport", {0, 1, 100, 16}, "ARUCSOPORT");
    detail.addDataField("qrdb_nev", {110, 1, 320, 16}, "NEV");
    report::DataField& percent = detail.addDataField("qrdb_engszaz", {440, 1, 100, 16}, "ENGSZAZ");
    percent.align = report::Align::Right;
    // The sign is added to the printed text alone, so "15" prints as "15 %" and the value in the
    // row stays a plain number.
    percent.onPrint = [](report::TextElement&, std::string& text) { text += " %"; };
    detail.addDataField("qrdb_jel", {550, 1, 20, 16}, "JEL");

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 40);
    summary.frame.top = true;
    summary.addLabel("qrl_tetelszam", {0, 4, 170, 16}, "Listázott tételek száma:");
    summary.addSystemData("qrs_tetelszam", {172, 4, 60, 16},
                          report::SystemData::Kind::DetailNumber);
    summary
        .addLabel("qrl_megjegyzes", {0, 22, 300, 14}, "A * -al jelölt sorok speciális engedmények")
        .font()
        .size = 7;

    beforePrint = [this](report::Report&) { beforeReportPrint(); };
}

// Defined here because the header merely declares the printer and preview classes, and unique_ptr
// needs the full types to delete them. Members go in reverse order, so the preview is destroyed
// before the printer it was built on.
Tqrvcsopeng::~Tqrvcsopeng() = default;

void Tqrvcsopeng::SetPartner(const std::string& partnerCode, const std::string& partnerName,
                             const std::string& discountType) {
    title = "Engedményrendszer";
    // Read on each call, so the list names the user logged in at that moment, not the one at
    // construction.
    qrl_user->caption = td_.LoginUserCode;
    qrl_ugyfel->caption = partnerName;
    qrl_engtip->caption = discountType;
    OpenCustomerGroupDiscounts(q_vcsopeng, partnerCode, discountType);
}

void Tqrvcsopeng::Preview() {
    // The printer must exist before the preview, which is constructed from it. Both are made on
    // the first call and used again later, so a new partner needs no new window object.
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, *printer_);
    preview_->show(true);
}

void Tqrvcsopeng::beforeReportPrint() {
    if (!td_.q_ceg.Active()) core::Td::ReopenQuery(td_.q_ceg);
    const core::LogoPlacement logo = core::ListLogo(td_);
    // Without this, a missing or unreadable logo file would leave the picture of an earlier run in
    // the header.
    I_logo->clear();
    if (!logo.File.empty() && I_logo->load(logo.File)) {
        I_logo->box.width = logo.Width;
        I_logo->box.height = logo.Height;
    }
}

}  // namespace zerib::masterdata
