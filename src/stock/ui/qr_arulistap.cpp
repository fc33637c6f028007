/*
 * Builds the printed price list once and refits it to the form's options at the start of each run.
 * The constructor adds the bands and gives both lookup queries their SQL; the base class later
 * calls beforeRun through its beforePrint hook, where captions, visibility and grouping follow
 * Options. While rows print, the group heading looks up its name and the detail band picks the
 * price mask for the row. Options and rows must therefore be in place before Preview or Print, and
 * a list without rows starts no run.
 */
#include "stock/ui/qr_arulistap.h"

#include "core/dat.h"
#include "platform/report/band.h"
#include "platform/report/datasource.h"
#include "platform/report/element.h"
#include "platform/text/utf8.h"
#include "stock/arulistalayout.h"

namespace zerib::stock {

namespace {

// The two orders that list the articles group by group.
constexpr int FirstGroupOrder = 2;
// Both ends are inclusive: orders 2 and 3 turn the group heading on, 1 or 4 leave it off.
constexpr int LastGroupOrder = 3;

std::string fieldText(db::Query& rows, const char* field) {
    return text::trim(rows.FieldByName(field).AsString());
}

// The caption stays empty here because its text is known only at the run or when the band prints.
report::Label& label(report::Band& band, const char* name, report::Box box) {
    return band.addLabel(name, box, "");
}

// The name must belong to a label added by the constructor: the cast result is used directly, so
// renaming an element means renaming it in beforeRun too.
void setCaption(report::Report& report, const char* name, const std::string& text) {
    dynamic_cast<report::Label*>(report.findElement(name))->caption = text;
}

}  // namespace

std::string PriceKindText(int priceKind) {
    return priceKind == 0 ? "(nagyker.)" : "(kisker.)";
}

Tqrarulistap::Tqrarulistap(core::Td& td)
    : ArticleListLayout(td, "Árjegyzék lista"),
      q_ugyfel(td.db1, "q_ugyfel"),
      q_csop(td.db1, "q_csop") {
    // Only the SQL is set here; the key is bound and the query opened at each lookup.
    q_ugyfel.SQL().SetText(CustomerAddressSql);
    q_csop.SQL().SetText(GroupNameSql);
    buildHeader();
    buildDetail();
    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 24);
    summary.addLabel("qrl_vege", {0, 6, 718, 14}, "*** Lista vége ***").align =
        report::Align::Center;
}

void Tqrarulistap::buildHeader() {
    report::Band& page = addBand(report::BandType::PageHeader, "PageHeaderBand1", 120);
    report::Label& title = page.addLabel("qrl_cim", {0, 0, 150, 20}, "Árjegyzék lista");
    title.font().bold = true;
    title.font().size = 12;
    label(page, "qrl_arfajta", {152, 2, 100, 16});
    // loadLogo works on the image created by this call, so it has to come before the first run.
    addLogo(page, 260);
    auto& made =
        page.addSystemData("qrsd_keszult", {518, 0, 200, 14}, report::SystemData::Kind::DateTime);
    made.prefix = "Készült: ";
    made.align = report::Align::Right;
    auto& pageNo = page.addSystemData("qrsd_lapszam", {518, 16, 200, 14},
                                      report::SystemData::Kind::PageNumber);
    pageNo.prefix = "Lapszám: ";
    pageNo.align = report::Align::Right;
    label(page, "qrl_ceg", {0, 24, 250, 14}).font().bold = true;
    label(page, "qrl_ugyfel", {0, 54, 718, 14});
    label(page, "qrl_arerv", {0, 70, 300, 14});
    report::Memo& heading = page.addMemo("qrm_fej", {0, 86, 718, 30});
    heading.wordWrap = true;
    heading.font().size = 8;

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 18);
    columns.font().bold = true;
    columns.frame.bottom = true;
    columns.addLabel("qrl_kod", {0, 1, 90, 14}, "Kód");
    columns.addLabel("qrl_nev", {92, 1, 300, 14}, "Termék megnevezése");
    columns.addLabel("qrl_keszletfej", {394, 1, 60, 14}, "Készlet").align = report::Align::Right;
    columns.addLabel("qrl_megys", {460, 1, 50, 14}, "M.egys");
    columns.addLabel("qrl_nettoar", {512, 1, 80, 14}, "Nettó ár").align = report::Align::Right;
    columns.addLabel("qrl_afasar", {594, 1, 80, 14}, "ÁFÁs ár").align = report::Align::Right;
}

void Tqrarulistap::buildDetail() {
    report::GroupBand& group = addGroup("GroupHeaderBand1", "CSOPORT1", 20);
    group.font().bold = true;
    // The lookup happens as the heading prints, so it uses the group code of the row that is
    // current then.
    label(group, "qrl_csoport", {0, 3, 400, 14}).onPrint =
        [this](report::TextElement&, std::string& text) { text = groupName(); };

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 30);
    detail.addDataField("qrdb_kod", {0, 1, 90, 14}, "KOD");
    detail.addDataField("qrdb_nev", {92, 1, 300, 14}, "NEV");
    // The second name line sits below the first and ends at 15 + 14 = 29, just inside the band's
    // height of 30.
    detail.addDataField("qrdb_nev2", {92, 15, 300, 14}, "NEV2").font().size = 8;
    report::DataField& stock = detail.addDataField("qrdb_keszlet", {394, 1, 60, 14}, "KESZLET");
    stock.align = report::Align::Right;
    detail.addDataField("qrdb_megys", {460, 1, 50, 14}, "M_EGYSEG");
    detail.addDataField("qrdb_partnerar", {512, 1, 80, 14}, "PARTNERAR").align =
        report::Align::Right;
    report::DataField& gross = detail.addDataField("qrdb_afasar", {594, 1, 80, 14}, "AFASAR");
    gross.mask = "###,###";
    gross.align = report::Align::Right;
    detail.addDataField("qrdb_devizanem", {678, 1, 40, 14}, "EDEVIZANEM");
    // The currency can change from row to row, so the net price's mask is chosen again before each
    // band; the gross price keeps its fixed mask without decimals.
    detail.beforePrint = [this](report::Band& band, bool&) {
        dynamic_cast<report::DataField*>(band.findElement("qrdb_partnerar"))->mask =
            SalePriceMask(column("EDEVIZANEM"));
    };
}

// Exactly one matching row gives the group's name. With no match or several, the code itself is
// printed, so the heading still identifies the group. The query is closed again before the next
// heading opens it with another code.
std::string Tqrarulistap::groupName() {
    const std::string code = column("CSOPORT1");
    core::Td::OpenQueryParams(q_csop, {"kod"}, false, {db::Value(code)});
    const std::string name = q_csop.RecordCount() == 1 ? fieldText(q_csop, "NEV") : code;
    q_csop.Close();
    return name;
}

// A blank customer code returns an empty line without touching the database. Otherwise the name
// comes from Options and only the address is read from the query.
std::string Tqrarulistap::customerLine() {
    const std::string code = text::trim(Options.customer);
    if (code.empty()) return {};
    core::Td::OpenQueryParams(q_ugyfel, {"KOD"}, false, {db::Value(code)});
    const bool found = !q_ugyfel.IsEmpty();
    // Fields are read only when the customer was found; otherwise each address part is empty.
    const auto part = [&](const char* field) { return found ? fieldText(q_ugyfel, field) : ""; };
    std::string line = "Kapja: " + Options.customerName + "      " + part("IRSZAM") + ", " +
                       part("VAROS") + " " + part("UTCA");
    // The line has to be complete before this, as the address parts are read from the open query.
    q_ugyfel.Close();
    return line;
}

// The layout object is reused between runs, so whatever depends on Options is assigned both ways
// here, including the empty captions; otherwise the previous run's text would remain.
void Tqrarulistap::beforeRun() {
    loadLogo(true);
    // The SUMPIK edition prints no price kind beside the title.
    setCaption(*this, "qrl_arfajta", edition() == "SUMPIK" ? "" : PriceKindText(Options.priceKind));
    setCaption(*this, "qrl_ceg", companyName());
    setCaption(*this, "qrl_ugyfel", Options.customerLine ? customerLine() : "");
    setCaption(*this, "qrl_arerv", "Ár érvényes: " + Options.priceDate + " -tól");
    findElement("qrl_arerv")->visible = Options.prices;
    findElement("qrl_nettoar")->visible = Options.prices;
    // The stock heading and its field are switched together, so neither prints without the other.
    for (const char* name : {"qrl_keszletfej", "qrdb_keszlet"})
        findElement(name)->visible = Options.stock;
    dynamic_cast<report::Memo*>(findElement("qrm_fej"))->setText(Options.heading);
    auto* group = dynamic_cast<report::GroupBand*>(findBand("GroupHeaderBand1"));
    group->enabled = Options.order >= FirstGroupOrder && Options.order <= LastGroupOrder;
    // Groups break whether they print or not; rows without the column make one group.
    const bool grouped = dataSource() && dataSource()->hasField("CSOPORT1");
    group->expression = grouped ? "CSOPORT1" : "''";
}

}  // namespace zerib::stock
