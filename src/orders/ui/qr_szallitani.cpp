/*
 * Lays out a printed list of reservations to deliver, grouped by route and customer, with sums for
 * each customer and for the whole list. The caller sets Filter and Detail, then uses printer() or
 * preview(); QuickRepBeforePrint turns the two settings into the statement and the enabled bands.
 * While the list prints, detailBeforePrint reopens q_cikkek for the current reservation so that
 * the article band can follow it. The customer's name and address are composed in the group
 * footer.
 */
#include "orders/ui/qr_szallitani.h"

#include "core/customerlookups.h"
#include "core/dat.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"

namespace zerib::orders {

namespace {

constexpr const char* kAmountMaskQrSzallitani = "###,###,##0";
constexpr const char* kWeightMask = "###,##0.0";
// The edition whose lists run without routes.
constexpr const char* kNoRouteEdition = "DROVIK";

// Columns: customer, number, date, net value, deadline, delivery mode, weight.
constexpr double kNumberX = 300, kDateX = 380, kNetX = 440, kDeadlineX = 540, kModeX = 610,
                 kWeightX = 640;

// Returns the element it was given, so a call that adds a label can be wrapped directly.
report::TextElement& right(report::TextElement& element) {
    element.align = report::Align::Right;
    return element;
}

}  // namespace

Tqrszallitani::Tqrszallitani(core::Td& td)
    : report::Report("Kiszállítandó foglalások"),
      q_szallitani(td.db1, "q_szallitani"),
      q_cikkek(td.db1, "q_cikkek"),
      header(*this, td),
      td_(td),
      articles_(q_cikkek) {
    page = report::PageSetup::a4();
    font.size = 8;
    setDataSource(q_szallitani);
    // The article statement is set once; later only its two parameters change from one reservation
    // to the next.
    q_cikkek.SQL().SetText(kUtvonalArticles);

    // The columns must not overlap within the 712 units that the condition label spans. For
    // example, the net value starts at 440 and is 90 wide, so it ends at 530, before the deadline
    // at 540; the weight ends at 640 + 72 = 712.
    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 36);
    columns.frame.bottom = true;
    qrl_feltetel = &columns.addLabel("qrl_feltetel", {0, 2, 712, 14}, "");
    columns.addLabel("qrl_ugyfel_h", {0, 20, 290, 14}, "Ügyfél kód, név, cím");
    columns.addLabel("qrl_bizonylat_h", {kNumberX, 20, 76, 14}, "Bizonylat");
    columns.addLabel("qrl_bizkelt_h", {kDateX, 20, 58, 14}, "Biz.kelt");
    right(columns.addLabel("qrl_netto_h", {kNetX, 20, 90, 14}, "Nettó ft. érték"));
    columns.addLabel("qrl_szallitani_h", {kDeadlineX, 20, 64, 14}, "Szállítani");
    columns.addLabel("qrl_szmod_h", {kModeX, 20, 30, 14}, "Sz.mód");
    right(columns.addLabel("qrl_suly_h", {kWeightX, 20, 72, 14}, "Bruttó súly (kg)"));

    // The group breaks when UTVONAL changes between rows, so the rows of a route have to arrive
    // together or its heading would repeat.
    QRGroup_utvonal = &addGroup("QRGroup_utvonal", "UTVONAL", 18);
    QRGroup_utvonal->font().bold = true;
    QRGroup_utvonal->addLabel("qrl_utvonal", {0, 2, 50, 14}, "Útvonal:");
    QRGroup_utvonal->addDataField("qrdb_utvonal", {52, 2, 120, 14}, "UTVONAL");

    // The header of a customer never prints; its footer carries the customer.
    QRGroup_ugyfel = &addGroup("QRGroup_ugyfel", "UTVONAL + UGYFELKOD", 1);
    QRGroup_ugyfel->enabled = false;

    QRBand_detail = &addBand(report::BandType::Detail, "DetailBand1", 16);
    QRBand_detail->addDataField("qrdb_bizonylat", {kNumberX, 1, 76, 14}, "BIZONYLAT");
    QRBand_detail->addDataField("qrdb_teljkelt", {kDateX, 1, 58, 14}, "TELJKELT");
    auto& net = QRBand_detail->addDataField("qrdb_nettoft", {kNetX, 1, 90, 14}, "NETTOFT");
    net.mask = kAmountMaskQrSzallitani;
    right(net);
    QRBand_detail->addDataField("qrdb_szallitani", {kDeadlineX, 1, 64, 14}, "SZALLITANI");
    QRBand_detail->addDataField("qrdb_szallmod", {kModeX, 1, 30, 14}, "SZALL_MOD");
    auto& weight =
        QRBand_detail->addDataField("qrdb_bruttosuly", {kWeightX, 1, 72, 14}, "BRUTTOSULY");
    weight.mask = kWeightMask;
    right(weight);
    // The hook has to open the articles before the sub-detail band below walks through them.
    QRBand_detail->beforePrint = [this](report::Band&, bool&) { detailBeforePrint(); };

    QRSubDetail_cikk = &addSubDetail("QRSubDetail_cikk", articles_, 14);
    QRSubDetail_cikk->font().size = 7;
    QRSubDetail_cikk->addDataField("qrdb_arukod", {40, 0, 90, 12}, "ARUKOD");
    QRSubDetail_cikk->addDataField("qrdb_arunev", {134, 0, 200, 12}, "ARUNEV");
    auto& quantity =
        QRSubDetail_cikk->addDataField("qrdb_mennyiseg", {kNumberX + 40, 0, 60, 12}, "MENNYISEG");
    quantity.mask = "###,##0.##";
    right(quantity);
    // Multiplied per article line and placed under the net value column: a quantity of 3 at 1250
    // prints as 3750.
    auto& value =
        QRSubDetail_cikk->addExpression("qre_ertek", {kNetX, 0, 90, 12}, "MENNYISEG * NETTOAR");
    value.mask = kAmountMaskQrSzallitani;
    right(value);

    // The group key joins route and customer, so a customer with reservations on two routes gets a
    // footer with its own sums under each.
    report::Band& footer = QRGroup_ugyfel->addFooter("QRGroupFooter_ugyfel", 34);
    footer.frame.bottom = true;
    qrl_ugyfel = &footer.addLabel("qrl_ugyfelnev", {0, 2, 290, 14}, "");
    qrl_ugyfel->font().bold = true;
    qrl_cim = &footer.addLabel("qrl_cim", {0, 17, 430, 14}, "");
    footer.addLabel("qrl_osszesen", {kDateX, 2, 58, 14}, "Összesen:");
    auto& customerNet = footer.addExpression("qre_ugyfnetto", {kNetX, 2, 90, 14}, "Sum(NETTOFT)");
    customerNet.mask = kAmountMaskQrSzallitani;
    // Without the reset the sums would run on into the next customer. With net values 100 and 200
    // for one customer and 50 for the next, the footers show 300 and 50, not 300 and 350.
    customerNet.resetAfterPrint = true;
    right(customerNet);
    auto& customerWeight =
        footer.addExpression("qre_ugyfsuly", {kWeightX, 2, 72, 14}, "Sum(BRUTTOSULY)");
    customerWeight.mask = kWeightMask;
    customerWeight.resetAfterPrint = true;
    right(customerWeight);
    footer.beforePrint = [this](report::Band&, bool&) { customerFooterBeforePrint(); };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 20);
    summary.font().bold = true;
    summary.addLabel("qrl_mindosszesen", {kNumberX, 3, 130, 14}, "Mind összesen:");
    // The same expressions as in the customer footer but without a reset, so they add up over the
    // whole list; the two customers above give 350.
    auto& totalNet = summary.addExpression("qre_netto", {kNetX, 3, 90, 14}, "Sum(NETTOFT)");
    totalNet.mask = kAmountMaskQrSzallitani;
    right(totalNet);
    auto& totalWeight = summary.addExpression("qre_suly", {kWeightX, 3, 72, 14}, "Sum(BRUTTOSULY)");
    totalWeight.mask = kWeightMask;
    right(totalWeight);

    report::Band& pageFooter = addBand(report::BandType::PageFooter, "PageFooterBand1", 16);
    pageFooter.addLabel("qrl_nev", {0, 2, 120, 12}, "Zerib 5 * qr_szallitani").font().size = 6;

    beforePrint = [this](report::Report&) { QuickRepBeforePrint(); };
    afterPreview = [this](report::Report&) {
        q_szallitani.Close();
        q_cikkek.Close();
    };
}

Tqrszallitani::~Tqrszallitani() = default;

// Created at the first request and kept. The preview is built on this same object, so printing
// from the preview and printing directly share one printer.
report::ReportPrinter& Tqrszallitani::printer() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    return *printer_;
}

report::ReportPreview& Tqrszallitani::preview() {
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, printer());
    return *preview_;
}

// Runs at the start of each run, so changes to Filter and Detail take effect without a new report
// object. The caption and the query are both made from the same Filter, which keeps the printed
// condition true to the rows.
void Tqrszallitani::QuickRepBeforePrint() {
    std::string user;
    core::UserDisplayName(td_, td_.LoginUserCode, false, user);
    header.BeforePrint(user);
    qrl_feltetel->caption = UtvonalFilterCaption(Filter);
    SetUtvonalQuery(q_szallitani, Filter);
    // The code is trimmed first, so padding around it does not defeat the comparison.
    QRGroup_utvonal->enabled = text::trim(td_.CegValue("KOD")) != kNoRouteEdition;
    // Customer switches off both bands and leaves only the footers, Article switches both on, and
    // any other value prints the reservations without their articles.
    QRBand_detail->enabled = Detail != UtvonalDetail::Customer;
    QRSubDetail_cikk->enabled = Detail == UtvonalDetail::Article;
    // Without the articles their statement runs once, for no reservation.
    q_cikkek.Close();
    // Clearing also removes the document and version that the last reservation of an earlier run
    // left in the parameters.
    q_cikkek.ParamByName("bizonylat").Clear();
    q_cikkek.ParamByName("verzio").Clear();
}

// Takes document number and version together from the current row of q_szallitani. The query is
// closed before the parameters change and opened after, so that it fetches the articles of this
// reservation. At the other levels it returns at once and leaves the parameters cleared.
void Tqrszallitani::detailBeforePrint() {
    if (Detail != UtvonalDetail::Article) return;
    q_cikkek.Close();
    q_cikkek.ParamByName("bizonylat").SetValue(q_szallitani.FieldByName("BIZONYLAT").value());
    q_cikkek.ParamByName("verzio").SetValue(q_szallitani.FieldByName("VERZIO").value());
    q_cikkek.Open();
}

void Tqrszallitani::customerFooterBeforePrint() {
    const auto field = [this](const char* name) {
        return q_szallitani.FieldByName(name).AsString();
    };
    // Only the code is trimmed, so padding in it does not widen the gap of two spaces before the
    // name.
    qrl_ugyfel->caption = text::trim(field("UGYFELKOD")) + "  " + field("UGYFELNEV");
    // The parts are matched by position: the SZ fields come before the UGYFEL ones, and the choice
    // between them is left to UtvonalDeliveryAddress.
    qrl_cim->caption = UtvonalDeliveryAddress(
        {"", field("SZNEV"), field("SZIRSZAM"), field("SZVAROS"), field("SZUTCA"),
         field("UGYFELIRSZ"), field("UGYFELVARO"), field("UGYFELUTCA")});
}

}  // namespace zerib::orders
