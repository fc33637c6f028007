/*
 * Lays out the agent turnover list from one column table, which yields a heading and a detail
 * field per entry, and reads its rows from q_lista. There is no group or summary band, so no
 * amount is totalled. The printer is created on the first request and then belongs to the layout.
 */
#include "reports/ui/qrugynokforg.h"

#include "core/dat.h"
#include "platform/report/pagesetup.h"
#include "platform/report/reportprinter.h"
#include "reports/ugynokforg.h"

namespace zerib::reports {

namespace {

constexpr const char* kMask = "###,###,###,##0";
constexpr double kRowQrugynokforg = 14;

// field serves both as the dataset column and as the end of the element names: "KP" becomes
// "qrl_KP" and "qrdb_KP". amount chooses between a masked, right-aligned number and shrinkable
// text.
struct ColumnQrugynokforg {
    const char* field;
    const char* heading;
    double left, width;
    bool amount;
};
// The grid's columns, in its order.
constexpr ColumnQrugynokforg kColumnsQrugynokforg[] = {
    {"UGYNOK", "Ügyn.", 0, 30, false},          {"UGYFELNEV", "Ügyfélnév", 32, 170, false},
    {"SZAMLASZAM", "Számla", 204, 80, false},   {"KP", "KP", 286, 20, false},
    {"SZAMLAKELT", "Sz.kelte", 308, 58, false}, {"NETTOERT", "Nettó forg", 368, 68, true},
    {"BRUTTO", "ÁFÁs forg.", 438, 68, true},    {"FIZETVE", "Fizetve", 508, 68, true}};

}  // namespace

Tqrugynokforg::Tqrugynokforg(core::Td& td)
    : report::Report(kUgynokforgCaption), q_lista(td.db1, "q_lista"), header(*this, td), td_(td) {
    page = report::PageSetup::a4();
    font.family = "Arial";
    font.size = 8;
    setDataSource(q_lista);

    report::Band& headings = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 18);
    headings.frame.bottom = true;
    headings.font().bold = true;
    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", kRowQrugynokforg + 2);
    for (const ColumnQrugynokforg& c : kColumnsQrugynokforg) {
        const std::string name = c.field;
        report::Label& heading =
            headings.addLabel("qrl_" + name, {c.left, 2, c.width, kRowQrugynokforg}, c.heading);
        report::DataField& f =
            detail.addDataField("qrdb_" + name, {c.left, 1, c.width, kRowQrugynokforg}, c.field);
        // Long texts such as a customer name shrink to their column, while amounts keep the full
        // font size so that their digits line up.
        f.shrinkToFit = !c.amount;
        if (!c.amount) continue;
        heading.align = report::Align::Right;
        f.align = report::Align::Right;
        f.mask = kMask;
    }
    beforePrint = [this](report::Report&) { header.BeforePrint(td_.LoginUserName); };
}

// Defined here because the header only forward-declares ReportPrinter, and unique_ptr needs the
// complete type to delete it.
Tqrugynokforg::~Tqrugynokforg() = default;

// Later calls return the same object, so settings made on it last as long as the layout. The
// reference must not be used after the layout is gone.
report::ReportPrinter& Tqrugynokforg::printer() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    return *printer_;
}

}  // namespace zerib::reports
