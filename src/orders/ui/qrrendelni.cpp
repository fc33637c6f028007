/*
 * Prints the articles to order as one flat list broken into groups, with five figures straight
 * from the row and a sixth worked out here. The rows come from q_rendelni, whose statement the
 * caller supplies; Order picks the grouping field at the start of a run and the heading text at
 * each group. Both readings of Order have to agree with the sorting of the rows, or a group would
 * break up and its heading repeat.
 */
#include "orders/ui/qrrendelni.h"

#include "core/customerlookups.h"
#include "core/dat.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::orders {

namespace {

constexpr const char* kQuantityMaskQrrendelni = "###,##0.##";

// Columns: code, name, warehouse, group, then six figures.
constexpr double kCodeXQrrendelni = 0, kNameXQrrendelni = 72, kNameW = 180, kWarehouseX = 256,
                 kGroupX = 284, kFigureX = 334, kFigureWQrrendelni = 60, kFigureStep = 64;

report::TextElement& rightQrrendelni(report::TextElement& element) {
    element.align = report::Align::Right;
    return element;
}

}  // namespace

// unitName reaches nothing but the small label in the page footer; layout and calculation are the
// same for both derived classes.
RendelniLayout::RendelniLayout(core::Td& td, const std::string& unitName)
    : report::Report(kMegrendelniCaption),
      q_rendelni(td.db1, "q_rendelni"),
      header(*this, td),
      td_(td) {
    page = report::PageSetup::a4();
    font.size = 7;
    setDataSource(q_rendelni);

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 34);
    columns.frame.bottom = true;
    columns.addLabel("qrl_arukod", {kCodeXQrrendelni, 18, 70, 12}, "Árukód");
    columns.addLabel("qrl_megnev", {kNameXQrrendelni, 18, kNameW, 12}, "Megnevezés");
    columns.addLabel("qrl_rakt", {kWarehouseX, 18, 26, 12}, "Rakt.");
    columns.addLabel("qrl_csop", {kGroupX, 18, 48, 12}, "Csop.");
    // Spans the second to fourth figure columns: it starts at 334 + 64 = 398 and is 3 * 64 = 192
    // wide, so it covers raktárban, kapcs.rakt. and nem helyben.
    columns.addLabel("qrl_szabadkeszlet", {kFigureX + kFigureStep, 2, 3 * kFigureStep, 12},
                     "* * * * *S z a b a d   k é s z l e t * * * * *");
    const char* figureHeads[] = {"Vevő rendelés", "raktárban",         "kapcs.rakt.",
                                 "nem helyben",   "Száll.tól rendelt", "Rendelni"};
    for (int i = 0; i < 6; ++i)
        rightQrrendelni(columns.addLabel("qrl_h" + std::to_string(i),
                                         {kFigureX + kFigureStep * i, 18, kFigureWQrrendelni, 12},
                                         figureHeads[i]));

    // RAKTAR is just the starting expression, fitting the default Order; QuickRepBeforePrint sets
    // it anew for each run.
    QRGroup1 = &addGroup("QRGroup1", "RAKTAR", 18);
    QRGroup1->font().bold = true;
    qrl_csoport = &QRGroup1->addLabel("qrl_csoport", {0, 3, 400, 13}, "");
    QRGroup1->beforePrint = [this](report::Band&, bool&) { groupBeforePrint(); };

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 14);
    detail.addDataField("qrdb_arukod", {kCodeXQrrendelni, 1, 70, 12}, "ARUKOD");
    // A label rather than a data field, because the text is made from two columns, NEV and NEV2.
    // The result may be wider than the 180 units of the column, hence the shrinking.
    qrl_nev = &detail.addLabel("qrl_nev", {kNameXQrrendelni, 1, kNameW, 12}, "");
    qrl_nev->shrinkToFit = true;
    detail.addDataField("qrdb_raktar", {kWarehouseX, 1, 26, 12}, "RAKTAR");
    detail.addDataField("qrdb_csoport1", {kGroupX, 1, 48, 12}, "CSOPORT1");
    // Five fields for six headings, in the same order. The last heading, Rendelni, stands over the
    // computed label at 334 + 64 * 5 = 654, so a new field here must also move that label.
    const char* figures[] = {"VEVO_REND", "SZABAD", "MEGSZABAD", "MASHOLSZABAD", "SZALL_REND"};
    for (int i = 0; i < 5; ++i) {
        auto& field = detail.addDataField(std::string("qrdb_") + figures[i],
                                          {kFigureX + kFigureStep * i, 1, kFigureWQrrendelni, 12},
                                          figures[i]);
        field.mask = kQuantityMaskQrrendelni;
        rightQrrendelni(field);
    }
    qrl_rendelni = &detail.addLabel("qrl_rendelni",
                                    {kFigureX + kFigureStep * 5, 1, kFigureWQrrendelni, 12}, "");
    rightQrrendelni(*qrl_rendelni);
    detail.beforePrint = [this](report::Band&, bool&) { detailBeforePrint(); };

    report::Band& pageFooter = addBand(report::BandType::PageFooter, "PageFooterBand1", 16);
    pageFooter.addLabel("qrl_unit", {0, 2, 120, 12}, "Zerib 5 * " + unitName).font().size = 6;

    beforePrint = [this](report::Report&) { QuickRepBeforePrint(); };
}

RendelniLayout::~RendelniLayout() = default;

report::ReportPrinter& RendelniLayout::printer() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    return *printer_;
}

// Asks printer() rather than printer_, so the printer is created if a preview is the first thing
// requested.
report::ReportPreview& RendelniLayout::preview() {
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, printer());
    return *preview_;
}

void RendelniLayout::QuickRepBeforePrint() {
    std::string user;
    core::UserDisplayName(td_, td_.LoginUserCode, false, user);
    header.BeforePrint(user);
    // Set at the start of the run because Order may have changed since the last one on the same
    // report object.
    QRGroup1->expression = MegrendelniGroupField(Order);
}

// Shows the code and name of whichever field the rows are grouped by. Both are trimmed, so padding
// in the columns cannot widen the single space between them.
void RendelniLayout::groupBeforePrint() {
    const bool byWarehouse = Order == MegrendelniOrder::WarehouseFirst;
    const auto field = [this](const char* name) {
        return text::trim(q_rendelni.FieldByName(name).AsString());
    };
    qrl_csoport->caption = byWarehouse ? field("RAKTAR") + " " + field("RAKTARNEV")
                                       : field("CSOPORT1") + " " + field("CSOPORTNEV");
}

void RendelniLayout::detailBeforePrint() {
    qrl_nev->caption = MegrendelniArticleName(q_rendelni.FieldByName("NEV").AsString(),
                                              q_rendelni.FieldByName("NEV2").AsString());
    // What is needed less what MEGSZABAD already covers: KELL 12 and MEGSZABAD 5 give 7. KELL has
    // no column of its own in the list, yet the statement must select it. Nothing here cuts the
    // result off at zero.
    const double toOrder =
        q_rendelni.FieldByName("KELL").AsFloat() - q_rendelni.FieldByName("MEGSZABAD").AsFloat();
    qrl_rendelni->caption = text::formatFloat(kQuantityMaskQrrendelni, toOrder);
}

}  // namespace zerib::orders
