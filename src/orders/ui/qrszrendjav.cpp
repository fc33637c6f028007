/*
 * Prints the caller's worksheet rows as a supplier order proposal, one detail band per article,
 * under a page header with the company name and logo. Two datasets feed it: the worksheet drives
 * the rows, and the shared company query behind companyRows_ supplies the name. The supplier texts
 * arrive through SetSupplier, which has to be called before printing, while the user and the logo
 * are refreshed at the start of each run.
 */
#include "orders/ui/qrszrendjav.h"

#include "core/dat.h"
#include "core/logosize.h"
#include "platform/db/query.h"

namespace zerib::orders {

namespace {
constexpr const char* kQuantityMaskQrszrendjav = "### ##0";
}  // namespace

// Holds the worksheet by reference only, so the caller's query must outlive the report.
Tqrszrendjav::Tqrszrendjav(core::Td& td, db::Query& worksheet)
    : report::Report("Szállítói rendelés javaslat"), td_(td), companyRows_(td.q_ceg) {
    page = report::PageSetup::a4();
    font.size = 8;
    setDataSource(worksheet);

    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 70);
    I_logo = &header.addImage("I_logo", {0, 0, 50, 50});
    // The source is set explicitly because both datasets have a NEV column: without it, the field
    // would follow the report's own source and show an article name instead of the company's.
    header.addDataField("qrdb_cegnev", {0, 52, 300, 14}, "NEV").source = &companyRows_;
    report::Label& title =
        header.addLabel("qrl_cim_jav", {220, 0, 300, 18}, "Szállítói rendelés javaslat");
    title.font().size = 11;
    title.font().bold = true;
    header.addSystemData("qrs_datum", {540, 0, 178, 14}, report::SystemData::Kind::DateTime).align =
        report::Align::Right;
    report::SystemData& pageNumber =
        header.addSystemData("qrs_oldal", {540, 16, 178, 14}, report::SystemData::Kind::PageNumber);
    // Runs on the finished number, so page 3 reads "3. oldal".
    pageNumber.onPrint = [](report::TextElement&, std::string& text) { text += ". oldal"; };
    pageNumber.align = report::Align::Right;
    header.addLabel("qrl_keszitettecim", {540, 32, 70, 14}, "Készítette:");
    qrl_keszitette = &header.addLabel("qrl_keszitette", {612, 32, 106, 14}, "");

    report::Band& titleBand = addBand(report::BandType::Title, "TitleBand1", 48);
    titleBand.addLabel("qrl_szallitocim", {0, 2, 70, 14}, "Szállító:");
    qrl_szallito = &titleBand.addLabel("qrl_szallito", {72, 2, 440, 14}, "");
    qrl_cim = &titleBand.addLabel("qrl_cim", {72, 16, 440, 14}, "");
    titleBand.addLabel("qrl_csoportokcim", {0, 30, 70, 14}, "Csoportok:");
    qrl_csoportok = &titleBand.addLabel("qrl_csoportok", {72, 30, 640, 14}, "");

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 44);
    columns.frame.bottom = true;
    columns.addLabel("qrl_rendeles", {330, 0, 110, 13}, "r e n d e l  é s");
    columns.addLabel("qrl_mennyiseg", {330, 13, 110, 13}, "m e n n y  i s  é g");
    columns.addLabel("qrl_no", {0, 28, 24, 13}, "No.");
    columns.addLabel("qrl_arukod", {26, 28, 70, 13}, "Árukód");
    columns.addLabel("qrl_megnevezes", {98, 28, 180, 13}, "Megnevezés");
    columns.addLabel("qrl_keszlet", {280, 28, 48, 13}, "Készlet").align = report::Align::Right;
    columns.addLabel("qrl_javasolt", {330, 28, 110, 13}, "javasolt / megrendelt");
    columns.addLabel("qrl_vevoszallito", {442, 28, 100, 13}, "Vevő    /     Szállító");
    columns.addLabel("qrl_fogyas", {544, 28, 40, 13}, "Fogyás");
    columns.addLabel("qrl_egyseg", {586, 28, 80, 13}, "egység/csomag");
    columns.addLabel("qrl_minkeszlet", {668, 28, 50, 13}, "Min.készlet").align =
        report::Align::Right;

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 28);
    detail.addSystemData("qrs_sorszam", {0, 1, 24, 13}, report::SystemData::Kind::DetailNumber);
    detail.addDataField("qrdb_arukod", {26, 1, 70, 13}, "ARUKOD");
    detail.addDataField("qrdb_nev", {98, 1, 180, 13}, "NEV");
    detail.addDataField("qrdb_nev2", {98, 14, 180, 13}, "NEV2");
    // The "Fogyás" column stays empty: the worksheet keeps no consumption.
    const struct {
        const char* name;
        const char* field;
        double left;
    } amounts[] = {{"qrdb_keszlet", "KESZLET", 278},       {"qrdb_rendelt", "RENDELT", 330},
                   {"qrdb_rendelni", "RENDELNI", 388},     {"qrdb_v_rendelt", "V_RENDELT", 440},
                   {"qrdb_sz_rendelt", "SZ_RENDELT", 492}, {"qrdb_minkeszlet", "MINKESZLET", 668}};
    // All boxes are 50 wide and right-aligned, so the left edges are chosen for where the figures
    // should end: KESZLET at 278 + 50 = 328, the same right edge as its heading at 280 + 48.
    for (const auto& a : amounts) {
        report::DataField& f = detail.addDataField(a.name, {a.left, 1, 50, 13}, a.field);
        f.mask = kQuantityMaskQrszrendjav;
        f.align = report::Align::Right;
    }
    detail.addDataField("qrdb_cs_egyseg", {586, 1, 36, 13}, "CS_EGYSEG").align =
        report::Align::Right;
    report::DataField& pack2 =
        detail.addDataField("qrdb_cs_egyseg2", {624, 1, 40, 13}, "CS_EGYSEG2");
    // Puts the second pack unit in brackets beside the first, so 12 prints as (12). The brackets
    // are added whatever the text is, even when it is empty.
    pack2.onPrint = [](report::TextElement&, std::string& text) { text = "(" + text + ")"; };

    beforePrint = [this](report::Report&) { beforeReportPrint(); };
}

// Writes straight into the captions, which keep their text until the next call; a report reused
// for another supplier needs a new call first.
void Tqrszrendjav::SetSupplier(const std::string& supplier, const std::string& address,
                               const std::string& groups) {
    qrl_szallito->caption = supplier;
    qrl_cim->caption = address;
    qrl_csoportok->caption = groups;
}

void Tqrszrendjav::beforeReportPrint() {
    // The company query belongs to td_ and is shared, so it is opened only when closed; reopening
    // an active one would move it for its other users.
    if (!td_.q_ceg.Active()) core::Td::ReopenQuery(td_.q_ceg);
    qrl_keszitette->caption = td_.LoginUserCode;
    const core::LogoPlacement logo = core::ListLogo(td_);
    // Cleared first, because the next line may return early and the logo of an earlier run would
    // otherwise still be printed.
    I_logo->clear();
    // No file name and a failed load end the same way: the report prints without a logo. The box
    // takes the logo's size only once the picture has loaded.
    if (logo.File.empty() || !I_logo->load(logo.File)) return;
    I_logo->box.width = logo.Width;
    I_logo->box.height = logo.Height;
}

}  // namespace zerib::orders
