/*
 * Lays out the partner master list with a page header, column titles and a two-line detail band.
 * Detail fields read the partner query given to the constructor, while the company name in the
 * header reads the shared company query. The constructor sets up everything that stays the same,
 * and the hook before each print makes sure the company query is open and loads the logo afresh.
 */
#include "masterdata/ui/qr_ugyfellista.h"

#include "core/dat.h"
#include "core/logosize.h"
#include "platform/db/query.h"
#include "platform/report/datasource.h"

namespace zerib::masterdata {

namespace {

// The master list draws its logo 40 pixels high where the other lists draw it 50.
constexpr int kListLogoHeight = 40;

}  // namespace

// Works through the field's print hook, so it takes over any onPrint set on the field before. A
// town "Szeged" with the street "Tisza utca 1" prints as "Szeged, Tisza utca 1"; the comma is
// added even when the second value is empty or there are no rows.
void JoinWithField(report::DataField& field, std::string secondField) {
    field.onPrint = [second = std::move(secondField)](report::TextElement& element,
                                                      std::string& text) {
        const report::DataSource* rows = element.band().rows();
        text += ", " + (rows ? rows->displayText(second) : std::string());
    };
}

Tqrugyfellista::Tqrugyfellista(core::Td& td, db::Query& partners)
    : report::Report("Ügyfél törzslista"), td_(td), companyRows_(td.q_ceg) {
    page = report::PageSetup::a4();
    font.size = 8;
    setDataSource(partners);

    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 76);
    I_logo = &header.addImage("I_logo", {0, 0, kListLogoHeight, kListLogoHeight});
    report::Label& title = header.addLabel("qrl_cim", {220, 0, 280, 18}, "Ügyfél törzslista");
    title.font().size = 10;
    title.font().bold = true;
    header.addDataField("qrdb_cegnev", {0, 44, 300, 14}, "NEV").source = &companyRows_;
    header.addSystemData("qrs_datum", {540, 0, 178, 14}, report::SystemData::Kind::DateTime).align =
        report::Align::Right;
    report::SystemData& pageNumber =
        header.addSystemData("qrs_oldal", {540, 16, 178, 14}, report::SystemData::Kind::PageNumber);
    pageNumber.prefix = "Oldal: ";
    pageNumber.align = report::Align::Right;
    header.addLabel("qrl_keszitette", {540, 32, 70, 14}, "Készítette:");
    // This class leaves the caption empty; the pointer is public so that the code opening the list
    // can fill it.
    qrl_kivolt = &header.addLabel("qrl_kivolt", {612, 32, 106, 14}, "");

    // Titles and detail fields share their left edges and their two lines at 1 and 15, so a column
    // moved here must be moved in the detail band too. One address title spans two fields: 356 +
    // 242 = 598, which is also where the town field ends, 398 + 200.
    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 30);
    columns.frame.bottom = true;
    columns.addLabel("qrl_kod", {0, 1, 60, 13}, "Kód");
    columns.addLabel("qrl_nev", {62, 1, 200, 13}, "Ügyfél neve");
    columns.addLabel("qrl_telefon", {264, 1, 90, 13}, "Telefon");
    columns.addLabel("qrl_szamlacim", {356, 1, 242, 13}, "Számlázási cím");
    columns.addLabel("qrl_fizmod", {600, 1, 118, 13}, "Fiz.mód, hat.idő");
    columns.addLabel("qrl_szemely", {62, 15, 200, 13}, "Kapcsolat tartó személy");
    columns.addLabel("qrl_szallcim", {356, 15, 242, 13}, "Szállítási cím");
    columns.addLabel("qrl_engtip", {600, 15, 50, 13}, "Eng.típ");
    columns.addLabel("qrl_jeloles", {652, 15, 66, 13}, "Jelölés").align = report::Align::Right;

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 30);
    detail.addDataField("qrdb_kod", {0, 1, 60, 13}, "KOD");
    detail.addDataField("qrdb_nev", {62, 1, 200, 13}, "NEV");
    detail.addDataField("qrdb_telefon", {264, 1, 90, 13}, "TELEFON");
    detail.addDataField("qrdb_irszam", {356, 1, 40, 13}, "IRSZAM");
    JoinWithField(detail.addDataField("qrdb_varos", {398, 1, 200, 13}, "VAROS"), "UTCA");
    detail.addDataField("qrdb_fizmod", {600, 1, 50, 13}, "FIZMOD");
    detail.addDataField("qrdb_fizhatido", {652, 1, 66, 13}, "FIZHATIDO");
    detail.addDataField("qrdb_szemely", {62, 15, 200, 13}, "SZEMELY");
    detail.addDataField("qrdb_sztelefon", {264, 15, 90, 13}, "SZTELEFON");
    detail.addDataField("qrdb_szirszam", {356, 15, 40, 13}, "SZIRSZAM");
    JoinWithField(detail.addDataField("qrdb_szvaros", {398, 15, 200, 13}, "SZVAROS"), "SZUTCA");
    detail.addDataField("qrdb_engtipus", {600, 15, 50, 13}, "ENG_TIPUS");
    detail.addDataField("qrdb_jeloles", {652, 15, 66, 13}, "JELOLES").align = report::Align::Right;

    beforePrint = [this](report::Report&) { beforeReportPrint(); };
}

void Tqrugyfellista::beforeReportPrint() {
    // The company name in the header reads this query, so it must be open before the first page is
    // drawn.
    if (!td_.q_ceg.Active()) core::Td::ReopenQuery(td_.q_ceg);
    const core::LogoPlacement logo = core::ListLogo(td_, kListLogoHeight);
    // Cleared before the early return, so that a run with no logo file, or one that fails to load,
    // does not print the picture of the run before.
    I_logo->clear();
    if (logo.File.empty() || !I_logo->load(logo.File)) return;
    I_logo->box.width = logo.Width;
    I_logo->box.height = logo.Height;
}

}  // namespace zerib::masterdata
