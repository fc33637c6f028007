/*
 * Lays out a list's page header in three columns: logo and company name on the left, title and
 * period in the middle, date, page number and maker on the right. The constructor fixes the places
 * once. BeforePrint has to run before each list, as it renews the company row, the maker's name
 * and the logo.
 */
#include "core/ui/listpageheader.h"

#include "core/dat.h"

namespace zerib::core {

namespace {
// The widest logo ListLogo gives; the title starts right of it.
constexpr double kLogoRoom = 200;
constexpr double kRightBlock = 200;
constexpr double kLabelWidth = 70;
}  // namespace

ListPageHeader::ListPageHeader(report::Report& layout, Td& td, Options options)
    : td_(td), options_(options), companyRows_(td.q_ceg) {
    // With a usable width of 700 the right block starts at 500, the middle one at 210, and the
    // middle is 280 wide. A page needs more than 420 to leave the title any room.
    const double width = layout.page.usableWidth();
    const double right = width - kRightBlock;
    const double middle = kLogoRoom + 10;
    const double middleWidth = right - middle - 10;

    band = &layout.addBand(report::BandType::PageHeader, "PageHeaderBand1", options.height);
    i_logo = &band->addImage("i_logo", {0, 0, 50, static_cast<double>(options.logoHeight)});
    i_logo->stretch = true;
    report::DataField& company = band->addDataField("qrdb_cegnev", {0, 54, kLogoRoom, 14}, "NEV");
    // The band keeps a pointer to this object's member, so the header must stay alive and in place
    // while the layout is printed.
    company.source = &companyRows_;
    company.font().bold = true;

    qrs_cim = &band->addSystemData("qrs_cim", {middle, 0, middleWidth, 20},
                                   report::SystemData::Kind::ReportTitle);
    qrs_cim->font().size = 12;
    qrs_cim->font().bold = true;
    qrs_cim->align = report::Align::Center;
    qrl_idoszak = &band->addLabel("qrl_idoszak", {middle, 24, middleWidth, 14}, "");
    qrl_idoszak->align = report::Align::Center;

    const bool listDate = options.labels == Labels::ListDate;
    report::SystemData& madeAt = band->addSystemData("qrs_datum", {right, 0, kRightBlock, 14},
                                                     report::SystemData::Kind::DateTime);
    madeAt.prefix = listDate ? "Lista kelte: " : "Készült: ";
    report::SystemData& page = band->addSystemData("qrs_oldal", {right, 16, kRightBlock, 14},
                                                   report::SystemData::Kind::PageNumber);
    page.prefix = listDate ? "Oldal: " : "Lapszám: ";
    band->addLabel("qrl_keszitette", {right, 32, kLabelWidth, 14}, "Készítette:");
    qrl_vkivolt = &band->addLabel("qrl_vkivolt",
                                  {right + kLabelWidth, 32, kRightBlock - kLabelWidth, 14}, "");
}

void ListPageHeader::BeforePrint(const std::string& madeBy) {
    // The company row may have been edited since the last list.
    Td::ReopenQuery(td_.q_ceg);
    qrl_vkivolt->caption = madeBy;
    // Cleared and hidden first, so that a list whose logo is missing or can't be loaded doesn't
    // print the previous one.
    i_logo->clear();
    i_logo->visible = false;
    const LogoPlacement logo =
        ListLogo(td_, options_.logoHeight, options_.rounding, options_.logoOnMatrix);
    if (logo.File.empty() || !i_logo->load(logo.File)) return;
    i_logo->box.width = logo.Width;
    i_logo->box.height = logo.Height;
    i_logo->visible = true;
}

void ListPageHeader::SetPeriod(const std::string& from, const std::string& to) {
    // One end is enough to print the line: from "2024.01.01" without an end gives "2024.01.01 ->
    // ".
    qrl_idoszak->caption = from.empty() && to.empty() ? std::string() : from + " -> " + to;
}

}  // namespace zerib::core
