/*
 * Prints each count ticket as one landscape band with three parts side by side, all showing the
 * same ticket row. The constructor calls addPart three times, giving the elements of each part a
 * number at the end of their names. Before a run beforeReportPrint sets the dates and forgets the
 * remembered names; before each band beforeDetail looks up the warehouse and group names and
 * writes them to all three parts. Both find their labels by those numbered names, so the names in
 * addPart and in the two handlers have to change together.
 */
#include "stock/ui/qr_lelures.h"

#include "core/dat.h"
#include "platform/db/query.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"
#include "stock/lelures.h"

namespace zerib::stock {

namespace {

// Three parts and two gaps take 3 * 330 + 2 * 21 = 1032 units of width, after a left margin of 4.
constexpr double PartWidth = 330;
constexpr double PartGap = 21;
constexpr double BandHeight = 330;
constexpr double Line = 17;

// Gives an empty string for null rows or a missing field. Trimming makes codes that differ only in
// padding equal when beforeDetail compares them.
std::string fieldText(report::DataSource* rows, const char* field) {
    return rows && rows->hasField(field) ? text::trim(rows->displayText(field)) : std::string();
}

}  // namespace

Tqrlelures::Tqrlelures(core::Td& td, db::Query& tickets)
    : report::Report("Leltárjegy"), td_(td), companyRows_(td.q_ceg) {
    page = report::PageSetup::a4(report::Orientation::Landscape);
    setDataSource(tickets);

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", BandHeight);
    detail.frame = {true, true, true, true};
    // The parts start at 4, 355 and 706.
    for (int part = 0; part < 3; ++part) addPart(detail, part, part * (PartWidth + PartGap) + 4);
    // The cut lines between the parts.
    for (int cut = 1; cut < 3; ++cut)
        detail.addShape("qrs_vagas" + std::to_string(cut),
                        {cut * (PartWidth + PartGap) - PartGap / 2, 0, 2, BandHeight},
                        report::Shape::Kind::VerticalLine);

    beforePrint = [this](report::Report&) { beforeReportPrint(); };
    detail.beforePrint = [this](report::Band&, bool&) { beforeDetail(); };
}

// Defined here, where the printer and preview types are complete, because the header only declares
// them and unique_ptr must be able to delete them.
Tqrlelures::~Tqrlelures() = default;

// One part of a ticket; the stub (part 0) has no quantity, date or signature boxes.
void Tqrlelures::addPart(report::Band& band, int part, double left) {
    // part counts from 0 but the names count from 1, so the stub's elements end in 1.
    const std::string n = std::to_string(part + 1);
    // Turns positions within a part into positions within the band, so the layout below is written
    // once for all three parts.
    const auto at = [left](double x, double y, double width, double height = Line) {
        return report::Box{left + x, y, width, height};
    };
    static const char* const titles[] = {"Leltárjegy tőpéldány", "Leltárfelvételi ellenőrző jegy ",
                                         "Leltárfelvételi jegy "};
    report::Label& title = band.addLabel("qrl_cim" + n, at(0, 4, PartWidth, 20), titles[part]);
    title.font().bold = true;
    title.font().size = 12;
    band.addLabel("qrl_no" + n, at(0, 28, 30), "No.");
    report::DataField& number =
        band.addDataField("qrdb_bizonylat" + n, at(32, 26, 200, 20), "BIZONYLAT");
    number.font().bold = true;
    number.font().size = 12;
    band.addDataField("qrdb_cegnev" + n, at(0, 50, PartWidth), "NEV").source = &companyRows_;
    band.addLabel("qrl_fordulonapcim" + n, at(0, 50 + Line, 80), "Fordulónap:");
    // Left blank here; beforeReportPrint fills it once per run, as the date is the same on all
    // tickets.
    band.addLabel("qrl_fordulonap" + n, at(82, 50 + Line, 120), "");
    band.addLabel("qrl_raktarcim" + n, at(0, 50 + 2 * Line, 80), "Raktár:");
    band.addDataField("qrdb_raktar" + n, at(82, 50 + 2 * Line, 30), "RAKTAR");
    // Filled by beforeDetail for each ticket, as the ticket row supplies only the code.
    band.addLabel("qrl_raktarnev" + n, at(114, 50 + 2 * Line, PartWidth - 114), "");
    band.addLabel("qrl_csoportcim" + n, at(0, 50 + 3 * Line, 80),
                  part == 0 ? "Cikkcsop.:" : "Cikkcsoport:");
    band.addDataField("qrdb_csoport" + n, at(82, 50 + 3 * Line, 30), "CSOPORT1");
    band.addLabel("qrl_csoportnev" + n, at(114, 50 + 3 * Line, PartWidth - 114), "");
    band.addLabel("qrl_gyarikodcim" + n, at(0, 50 + 4 * Line, 80), "Gyártói kód");
    band.addDataField("qrdb_gyarikod" + n, at(82, 50 + 4 * Line, PartWidth - 82), "GYARIKOD");
    band.addLabel("qrl_cikkcim" + n, at(0, 50 + 5 * Line, 80), "Cikk:");
    band.addDataField("qrdb_kod" + n, at(82, 50 + 5 * Line, PartWidth - 82), "KOD").font().bold =
        true;
    band.addDataField("qrdb_nev" + n, at(0, 50 + 6 * Line, PartWidth), "NEV");
    band.addDataField("qrdb_nev2" + n, at(0, 50 + 7 * Line, PartWidth), "NEV2");
    band.addLabel("qrl_megyscim" + n, at(0, 50 + 8 * Line, 80), "M. egys.");
    band.addDataField("qrdb_megyseg" + n, at(82, 50 + 8 * Line, 60), "M_EGYSEG");
    // The stub ends here, so there is no qrl_keltdatum1, which is why beforeReportPrint tests that
    // label for null.
    if (part == 0) return;

    // This gives 50 + 153 + 8 = 211. The signature boxes then run from 283 to 319 and still fit in
    // the band height of 330.
    const double y = 50 + 9 * Line + 8;
    band.addLabel("qrl_mennyiseg" + n, at(0, y + 6, 80), "Mennyiség");
    band.addShape("qrs_mennyiseg" + n, at(82, y, 150, 28), report::Shape::Kind::Rectangle);
    band.addLabel("qrl_kelt" + n, at(0, y + 36, 40), "Kelt: ");
    band.addLabel("qrl_keltdatum" + n, at(42, y + 36, 120), "");
    static const char* const signers[] = {"Számláló", "Adatrögzítő", "Ellenőr"};
    for (int i = 0; i < 3; ++i) {
        const double x = i * (PartWidth / 3);
        // Part number and signer number together keep the names unique: the second signer of the
        // control ticket gets "qrl_alairo22".
        const std::string s = n + std::to_string(i + 1);
        band.addLabel("qrl_alairo" + s, at(x, y + 58, PartWidth / 3 - 4), signers[i]).font().size =
            8;
        band.addShape("qrs_alairo" + s, at(x, y + 72, PartWidth / 3 - 4, 36),
                      report::Shape::Kind::Rectangle);
    }
}

void Tqrlelures::beforeReportPrint() {
    if (!td_.q_ceg.Active()) core::Td::ReopenQuery(td_.q_ceg);
    // Cleared so that each run looks the names up afresh, even when its first ticket has the same
    // codes as the last one printed before.
    warehouse_.clear();
    warehouseName_.clear();
    group_.clear();
    groupName_.clear();
    for (int part = 1; part <= 3; ++part) {
        const std::string n = std::to_string(part);
        // Cast without a test because addPart makes this label in all three parts.
        static_cast<report::Label*>(findElement("qrl_fordulonap" + n))->caption = CutoffDate;
        if (auto* date = static_cast<report::Label*>(findElement("qrl_keltdatum" + n)))
            date->caption = TicketDate;
    }
}

// The names are read again only when the code differs from the previous ticket's.
void Tqrlelures::beforeDetail() {
    // On the first ticket an empty code equals the cleared warehouse_, so no lookup is made and
    // the name stays empty.
    const std::string warehouse = fieldText(dataSource(), "RAKTAR");
    if (warehouse != warehouse_) {
        warehouse_ = warehouse;
        warehouseName_ = WarehouseName(td_, warehouse);
    }
    const std::string group = fieldText(dataSource(), "CSOPORT1");
    // Groups 10, 10, 20 in a row cost two lookups, but 10, 20, 10 cost three, since just the last
    // code is remembered. A change to an empty group clears the name without a lookup.
    if (group != group_) {
        group_ = group;
        groupName_ = group.empty() ? std::string() : ArticleGroupName(td_, group);
    }
    for (int part = 1; part <= 3; ++part) {
        const std::string n = std::to_string(part);
        static_cast<report::Label*>(findElement("qrl_raktarnev" + n))->caption = warehouseName_;
        static_cast<report::Label*>(findElement("qrl_csoportnev" + n))->caption = groupName_;
    }
}

void Tqrlelures::Preview() {
    // Printer and preview are made at the first call and kept for later ones. The preview takes
    // the printer by reference, so the order matters.
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, *printer_);
    preview_->show(true);
}

}  // namespace zerib::stock
