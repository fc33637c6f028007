/*
 * Prints the movement card of one article, warehouse by warehouse, with a running quantity, a sign
 * and an average cost beside each row. The constructor builds the bands from one column table; the
 * rows are fetched only when a run starts, from a copy of the card form's statement. The group
 * event then seeds running_ for a warehouse and the detail event advances it row by row. CardKind
 * and ArticleCode must be set before Preview, which closes both queries once its window is gone.
 */
#include "stock/ui/qr_karton3.h"

#include "core/customerlookups.h"
#include "core/dat.h"
#include "platform/report/datasource.h"
#include "platform/report/format.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"
#include "stock/karton.h"

namespace zerib::stock {

namespace {

constexpr double RowHeight = 14;
constexpr const char* PriceMask = "###,###,##0.00";
constexpr const char* CostMask = "###,###,##0";

// The columns of the card from left to right: element, heading, left edge, width, right-aligned.
struct Column {
    const char* element;
    const char* field;  // nullptr: a label the detail's event fills
    const char* heading;
    double left;
    double width;
    // Used for the heading and the cell alike, so a figure and its title end at the same edge.
    bool right = false;
    const char* mask = "";
};

// Each entry makes both a cell and its heading; an empty heading text makes no heading label. The
// last column ends at 970 + 76 = 1046, which is also the right edge of the page header's texts
// (832 + 214).
const Column Columns[] = {
    {"qrdbt_tipus", "TIPUS", "Típus", 0, 28},
    {"qrdbt_stornojel", "STORNOJEL", "", 29, 10},
    {"qrdbt_bizonylat", "BIZONYLAT", "Bizonylat", 40, 56},
    {"qrdbt_alapbizsz", "ALAPBIZSZ", "Alapbiz.", 98, 56},
    {"qrdbt_teljkelt", "TELJKELT", "Telj.kelte", 156, 60},
    {"qrl_keszult", nullptr, "Készült", 218, 108},
    {"qrdbt_ugyfelkod", "UGYFELKOD", "Ügyfél", 328, 50},
    {"qrdbt_ugyfelnev", "UGYFELNEV", "", 380, 170},
    {"qrdbt_inputar", "INPUTAR", "Lista ár", 552, 66, true, PriceMask},
    {"qrdbt_devizanem", "DEVIZANEM", "Dev.", 622, 28},
    {"qrdbt_eng", "ENG", "Eng. %", 650, 36, true, "##0.##"},
    {"qrdbt_ar", "AR", "Nettó ár", 688, 66, true, PriceMask},
    {"qrdbt_nettoar", "NETTOAR", "Nettó Ft", 756, 66, true, PriceMask},
    {"qrl_atlag", nullptr, "átlagár", 824, 60, true},
    {"qrl_elojel", nullptr, "", 888, 10},
    {"qrdbt_mennyiseg", "MENNYISEG", "Mennyiség", 898, 70, true, "######0.##"},
    {"qrl_halmozva", nullptr, "Halmozva", 970, 76, true},
};

// The cast is unchecked, so the name must be that of an existing label; data fields and shapes
// must not be fetched through it.
report::Label& label(report::Report& layout, const char* name) {
    return *static_cast<report::Label*>(layout.findElement(name));
}

}  // namespace

Tqrkarton3::Tqrkarton3(core::Td& td, db::Query& card)
    : report::Report("Egy cikk átlagáras forgalma"),
      q_karton(td.db1, "q_karton"),
      q_aru(td.db1, "q_aru"),
      td_(td),
      card_(card) {
    page = report::PageSetup::a4(report::Orientation::Landscape);
    // With printIfEmpty an article without movements still gives a page with its header, so
    // beforeReportPrint has to cope with an empty q_karton.
    options = {.printIfEmpty = true, .firstPageHeader = true, .lastPageFooter = true};
    font.size = 8;
    // The name query keeps this statement for good, while q_karton receives its own at the start
    // of each run.
    q_aru.SQL().SetText(ArticleNamesSql);
    setDataSource(q_karton);
    buildHeader();
    buildGroup();
    buildDetail();
    report::Band& footer = addBand(report::BandType::PageFooter, "PageFooterBand1", 18);
    footer.addLabel("qrl_lablec", {0, 2, 300, 14}, "karton; qr_karton").font().size = 7;
    beforePrint = [this](report::Report&) { beforeReportPrint(); };
}

Tqrkarton3::~Tqrkarton3() = default;

void Tqrkarton3::buildHeader() {
    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 62);
    header.font().size = 10;
    report::Label& title = header.addLabel("qrl_cim", {0, 0, 200, 20}, "Cikk forgalma");
    title.font().size = 12;
    title.font().bold = true;
    header.addLabel("qrl_arukod", {210, 2, 130, 18}, "").font().bold = true;
    header.addLabel("qrl_nev", {342, 2, 400, 18}, "").font().bold = true;
    header.addLabel("qrl_nev2", {342, 20, 400, 16}, "");
    header.addLabel("qrl_keszultcim", {760, 2, 70, 16}, "Készült:");
    header.addSystemData("qrs_datum", {832, 2, 214, 16}, report::SystemData::Kind::DateTime);
    header.addLabel("qrl_keszitettecim", {760, 20, 70, 16}, "Készítette:");
    header.addLabel("qrl_keszitette", {832, 20, 214, 16}, "");
    header.addSystemData("qrs_lap", {760, 38, 120, 16}, report::SystemData::Kind::PageNumber)
        .prefix = "Lap: ";

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 20);
    columns.frame = {.top = true, .bottom = true};
    columns.font().bold = true;
    // The average-cost heading gets the name under which beforeReportPrint finds it again to show
    // or hide it; the others are named after their element, such as qrh_qrdbt_tipus.
    for (const Column& c : Columns) {
        if (!*c.heading) continue;
        // Only the average-price card names its average-cost column.
        const std::string name = std::string_view(c.element) == "qrl_atlag"
                                     ? std::string("QRL_atlagar")
                                     : "qrh_" + std::string(c.element);
        report::Label& heading = columns.addLabel(name, {c.left, 2, c.width, 16}, c.heading);
        if (c.right) heading.align = report::Align::Right;
    }
}

void Tqrkarton3::buildGroup() {
    // A new group starts when RAKTAR changes, so the rows have to come sorted by warehouse for
    // each to appear as one group.
    report::GroupBand& group = addGroup("QRGroup1", "RAKTAR", 22);
    group.font().bold = true;
    group.font().size = 9;
    group.addLabel("qrl_raktarcim", {0, 4, 60, 16}, "Raktár:");
    group.addDataField("qrdbt_raktar", {62, 4, 40, 16}, "RAKTAR");
    group.addLabel("qrl_raktarnev", {104, 4, 400, 16}, "");
    group.beforePrint = [this](report::Band&, bool&) { beforeGroup(); };
}

void Tqrkarton3::buildDetail() {
    // The two extra units hold the separator line at the top; the cells start below it at 2.
    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", RowHeight + 2);
    detail.addShape("qrs_vonal", {0, 0, page.usableWidth(), 2},
                    report::Shape::Kind::HorizontalLine);
    for (const Column& c : Columns) {
        report::TextElement* cell;
        // A column with a field prints straight from the row; one without becomes an empty label
        // that beforeDetail must fill. Both are text elements, so the alignment is set once for
        // either kind.
        if (c.field) {
            report::DataField& data =
                detail.addDataField(c.element, {c.left, 2, c.width, RowHeight}, c.field);
            data.mask = c.mask;
            cell = &data;
        } else {
            cell = &detail.addLabel(c.element, {c.left, 2, c.width, RowHeight}, "");
        }
        if (c.right) cell->align = report::Align::Right;
    }
    // The sending warehouse of a receiving transfer prints where the customer's name would.
    detail.addLabel("qrl_ellenraktar", {380, 2, 170, RowHeight}, "");
    // The opening row's price is its stock row's opening value per unit.
    static_cast<report::DataField*>(detail.findElement("qrdbt_nettoar"))->onPrint =
        [this](report::TextElement&, std::string& text) {
            // Replaces the text already formatted from NETTOAR. The cost mask has no decimals,
            // whereas the other rows of this column keep two.
            if (rowText("TIPUS") == OpeningRowType)
                text = report::formatNumber(OpeningPrice(td_, ArticleCode, rowText("RAKTAR")),
                                            CostMask);
        };
    static_cast<report::DataField*>(detail.findElement("qrdbt_devizanem"))->onPrint =
        [this](report::TextElement&, std::string& text) {
            // The price printed on the opening row is worked out from the stock row, so the
            // currency code of the card row is left out there.
            if (rowText("TIPUS") == OpeningRowType) text.clear();
        };
    detail.beforePrint = [this](report::Band& band, bool&) { beforeDetail(band); };
}

// Gives an empty text when there is no source, no current row or no such column, so callers can
// compare the result without checking first.
std::string Tqrkarton3::rowText(const char* field) const {
    report::DataSource* rows = dataSource();
    return rows && !rows->eof() && rows->hasField(field) ? text::trim(rows->value(field).asString())
                                                         : std::string();
}

void Tqrkarton3::beforeReportPrint() {
    std::string user;
    core::UserDisplayName(td_, td_.LoginUserCode, false, user);
    label(*this, "qrl_keszitette").caption = user;
    running_ = 0;
    // The order matters: the copy brings in the statement with the card form's values, then the
    // article and the year are overwritten, and only then is the query opened. Setting the two
    // parameters earlier would leave the form's values in force.
    CopyCardStatement(card_, q_karton);
    q_karton.ParamByName("qparukod").SetAsString(ArticleCode);
    q_karton.ParamByName("ev").SetAsString(td_.WorkingYear);
    q_karton.Open();
    // An article code that is not found still prints in the header, with both name lines empty.
    core::Td::OpenQueryParams(q_aru, {"kod"}, false, {db::Value(ArticleCode)});
    const bool article = !q_aru.IsEmpty();
    label(*this, "qrl_arukod").caption = ArticleCode;
    label(*this, "qrl_nev").caption =
        article ? text::trim(q_aru.FieldByName("NEV").AsString()) : "";
    label(*this, "qrl_nev2").caption =
        article ? text::trim(q_aru.FieldByName("NEV2").AsString()) : "";
    // Starting from the first row's own prefix keeps a separator line from being drawn above the
    // first row.
    prefix_ = q_karton.IsEmpty() ? std::string()
                                 : q_karton.FieldByName("BIZONYLAT").AsString().substr(0, 2);
    // Hides the heading only. Whether costs are printed below it is decided in beforeDetail, which
    // leaves them out for the movement card.
    findElement("QRL_atlagar")->visible = CardKind == AveragePriceCard;
}

void Tqrkarton3::beforeGroup() {
    const std::string warehouse = rowText("RAKTAR");
    label(*this, "qrl_raktarnev").caption = WarehouseNameOf(td_, warehouse);
    // Starts again from the quantity of the row current when the warehouse heading prints, so the
    // sum of the previous warehouse is not carried over.
    running_ = dataSource()->value("MENNYISEG").asDouble();
}

void Tqrkarton3::beforeDetail(report::Band& band) {
    report::DataSource& row = *dataSource();
    const std::string type = rowText("TIPUS");
    const std::string number = row.value("BIZONYLAT").asString();
    const double quantity = row.value("MENNYISEG").asDouble();
    const int direction = static_cast<int>(row.value("KESZLIRANY").asInteger());
    // Opening and closing rows stand for a stock level and not for a document, so no time of
    // making is looked up for them.
    const bool stockRow = type == OpeningRowType || type == ClosingRowType;

    // running_ accumulates, so this must happen exactly once for each detail row and in row order;
    // that is why it stands here and not in an element's print event.
    running_ = NextRunningQuantity(running_, type, quantity, direction);
    label(*this, "qrl_halmozva").caption = report::formatNumber(running_, "######0");
    label(*this, "qrl_keszult").caption = stockRow ? "" : DocumentMadeAt(td_, type, number);

    // The sign comes from the product, not from the direction alone: a quantity of -5 with
    // direction -1 gives +5 and prints "+" in red. A product of 0 prints a blank sign in black.
    const double movement = quantity * direction;
    report::Label& sign = label(*this, "qrl_elojel");
    sign.caption = movement < 0 ? "-" : movement > 0 ? "+" : " ";
    band.font().colour = movement < 0   ? QColor(Qt::blue)
                         : movement > 0 ? QColor(Qt::red)
                                        : QColor(Qt::black);

    const std::string prefix = number.substr(0, 2);
    // The line is drawn where the first two characters of the document number change, so "AB001"
    // followed by "AC001" gets one and "AB002" does not. The prefix is kept across warehouses, so
    // a new group alone draws no line.
    findElement("qrs_vonal")->visible = prefix != prefix_;
    prefix_ = prefix;

    report::Label& counter = label(*this, "qrl_ellenraktar");
    // This label lies on the same spot as the customer's name, so it may show only while that name
    // is empty, or the two would overprint. The sending warehouse is looked up just for the rows
    // that show it.
    counter.visible = type == "MR+" && rowText("UGYFELNEV").empty();
    counter.caption =
        counter.visible
            ? SendingWarehouse(td_, number, static_cast<int>(row.value("TETELSOR").asInteger()))
            : std::string();

    // Stays empty for the movement card, for the opening row and for lines without a stored
    // average. It is assigned in every case, so the cost of the row before cannot remain in the
    // label.
    std::string cost;
    if (CardKind != MovementCard && type != OpeningRowType)
        if (const auto average = LineAverageCost(
                td_, type, number, static_cast<int>(row.value("TETELSOR").asInteger())))
            cost = report::formatNumber(*average, CostMask);
    label(*this, "qrl_atlag").caption = cost;
}

void Tqrkarton3::Preview() {
    // The printer comes first because the preview is built on it. Both are kept for later calls,
    // so settings made in PrinterSetup reach the same printer object.
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, *printer_);
    preview_->show(true);
    // The preview prints the pages it shows, so the rows are not needed any more.
    q_karton.Close();
    q_aru.Close();
}

void Tqrkarton3::PrinterSetup() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    printer_->setup();
}

}  // namespace zerib::stock
