/*
 * Builds one envelope page per partner row, taking the sender from the company query and the
 * addressee from the partner query. The constructor fixes bands, boxes and fonts once. Before a
 * print the company query is opened if it is closed, and before each detail band the name box is
 * refitted to that partner's name.
 */
#include "masterdata/ui/qr_ugyfelboritek.h"

#include <algorithm>

#include "core/dat.h"
#include "platform/db/query.h"
#include "platform/report/datasource.h"
#include "platform/report/textlayout.h"

namespace zerib::masterdata {

namespace {
constexpr double kAddressLeft = 264;
constexpr double kAddressTop = 170;
constexpr double kAddressLine = 22;
constexpr double kSenderLine = 18;
}  // namespace

// In a band 600 wide, a name of 300 would end at 564 and stays at 264; one of 400 would end at
// 664, so it starts at 600 - 400 - 10 = 190.
double EnvelopeNameLeft(double bandWidth, double nameWidth) {
    if (kAddressLeft + nameWidth > bandWidth) return bandWidth - nameWidth - 10;
    return kAddressLeft;
}

Tqrugyfelboritek::Tqrugyfelboritek(core::Td& td, db::Query& partners)
    : report::Report("Borítékok"), td_(td), companyRows_(td.q_ceg) {
    page = report::PageSetup::custom(162, 115);
    setDataSource(partners);

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", page.usableHeight());
    detail.forceNewPage = true;
    const double width = page.usableWidth();
    const auto sender = [&](const char* name, report::Box box, const char* field) {
        // The field's own source takes the place of the report's partner rows, so NEV here is the
        // company's name.
        detail.addDataField(name, box, field).source = &companyRows_;
    };
    sender("qrdb_cegnev", {0, 0, 300, kSenderLine}, "NEV");
    sender("qrdb_cegirszam", {0, kSenderLine, 50, kSenderLine}, "IRSZAM");
    sender("qrdb_cegvaros", {52, kSenderLine, 250, kSenderLine}, "VAROS");
    sender("qrdb_cegutca", {0, 2 * kSenderLine, 300, kSenderLine}, "UTCA");

    const char* const fields[] = {"NEV", "SZEMELY", "VAROS", "UTCA", "IRSZAM"};
    const char* const names[] = {"qrdb_nev", "qrdb_szemely", "qrdb_varos", "qrdb_utca",
                                 "qrdb_irszam"};
    for (int line = 0; line < 5; ++line) {
        report::DataField& field = detail.addDataField(
            names[line],
            {kAddressLeft, kAddressTop + line * kAddressLine, width - kAddressLeft, kAddressLine},
            fields[line]);
        field.font().size = 12;
        field.font().bold = line == 0;
        field.font().underline = line == 2;
        if (line == 0) qrdb_nev = &field;
    }
    beforePrint = [this](report::Report&) {
        if (!td_.q_ceg.Active()) core::Td::ReopenQuery(td_.q_ceg);
    };
    detail.beforePrint = [this](report::Band& band, bool&) { beforeDetailPrint(band); };
}

void Tqrugyfelboritek::beforeDetailPrint(report::Band& band) {
    const report::DataSource* rows = band.rows();
    const std::string name = rows ? rows->displayText("NEV") : std::string();
    const double nameWidth = report::textWidth(name, qrdb_nev->effectiveFont());
    const double bandWidth = page.usableWidth();
    // The same box serves each page, so left and width are both set for each row; otherwise the
    // shift made for a long name would carry over to the next envelope.
    qrdb_nev->box.left = EnvelopeNameLeft(bandWidth, nameWidth);
    // A name of 336 in a band of 600 keeps left 264 with 336 free, so the width becomes 337.
    qrdb_nev->box.width = std::max(nameWidth + 1, bandWidth - qrdb_nev->box.left);
}

}  // namespace zerib::masterdata
