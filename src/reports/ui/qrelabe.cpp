/*
 * Lays out a landscape A4 report over q_arres, with two nested groups, detail lines, and sums of
 * net value and cost. The constructor builds the bands once and, through groupBands, gives both
 * groups the same customer fields to start with. SetGroups then reshapes that fixed layout for a
 * run: it finds the fields by name, points them at the chosen columns, rewrites the break
 * expressions and switches bands on or off. It has to run before an output, or the second group
 * would break on documents while showing customers.
 */
#include "reports/ui/qrelabe.h"

#include <tuple>

#include "core/dat.h"
#include "platform/report/pagesetup.h"
#include "reports/elabe.h"

namespace zerib::reports {

namespace {

constexpr double kRow = 12;
constexpr const char* kPriceMask = "##,###,##0";
constexpr const char* kValueMask = "#,###,###,##0";
// The detail amounts and the sums in the footers and summary are built from these two texts, so a
// change here reaches both.
constexpr const char* kNetValue = "q_arres.nettoar * q_arres.mennyiseg";
constexpr const char* kCost = "q_arres.atlagar * q_arres.mennyiseg";

// Left edges and widths of the columns.
constexpr double kCustomer = 0, kArticle = 175, kDocument = 385, kPrice = 470, kQuantity = 535,
                 kAverage = 590, kValue = 655, kCostLeft = 730, kFigure = 60, kTotal = 70;

// The expression decides where a group breaks; key and name are the bare columns its head and
// footer show. For documents the name column is TIPUS.
struct GroupKey {
    const char* expression;
    const char* key;
    const char* name;
};
// Customer, document, article.
constexpr GroupKey kKeys[] = {{"q_arres.ugyfelkod", "UGYFELKOD", "UGYFELNEV"},
                              {"q_arres.bizonylat", "BIZONYLAT", "TIPUS"},
                              {"q_arres.arukod", "ARUKOD", "ARUNEV"}};

// The order is itself the index into kKeys, so the table must keep the sequence of the order
// constants. A value outside their range falls back to the first entry, the customer.
const GroupKey& keyOf(int order) {
    return kKeys[order >= ElabeByCustomer && order <= ElabeByArticle ? order : 0];
}

// A mask marks a figure and also moves it to the right edge; without one the field keeps its
// default mask and alignment.
report::DataField& field(report::Band& band, const std::string& name, report::Box box,
                         const std::string& source, const char* mask = nullptr) {
    report::DataField& f = band.addDataField(name, box, source);
    if (mask) {
        f.mask = mask;
        f.align = report::Align::Right;
    }
    return f;
}

// A sum of the lines' values, each line added as it prints (to the forint), so that a footer
// is the sum of the lines above it and the total the sum of the footers.
report::ExpressionField& sum(report::Band& band, const std::string& name, double left,
                             const std::string& of, bool reset) {
    report::ExpressionField& e =
        band.addExpression(name, {left, 1, kTotal, kRow}, "Sum(" + of + ")");
    e.mask = kValueMask;
    // Lines of 100.4 and 200.4 are added as 100 and 200, giving 300, where the unrounded sum of
    // 300.8 would print as 301.
    e.rowMask = kValueMask;
    e.align = report::Align::Right;
    // Group footers reset so that the next group starts from zero; the summary passes false and
    // keeps adding to the end.
    e.resetAfterPrint = reset;
    return e;
}

}  // namespace

// Members initialise in the order they are declared, so landscape_ has to stay ahead of header.
// Its comma expression assigns the page first and then stores true.
Tqrelabe::Tqrelabe(core::Td& td)
    : report::Report(kElabeCaption),
      landscape_((page = report::PageSetup::a4(report::Orientation::Landscape), true)),
      q_arres(td.db1, "q_arres"),
      header(*this, td),
      td_(td) {
    font.family = "Arial";
    font.size = 7;
    setDataSource(q_arres);
    q_arres.SQL().Assign({kElabe_q_noRows});
    const double width = page.usableWidth();
    header.band->height = 80;
    // Starting at 210 and ending 210 short of the right edge keeps the conditions centred on the
    // page.
    qrl_feltetel = &header.band->addLabel("qrl_feltetel", {210, 40, width - 420, 28}, "");
    qrl_feltetel->wordWrap = true;
    qrl_feltetel->align = report::Align::Center;

    report::Band& headings = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 16);
    headings.frame.bottom = true;
    headings.font().bold = true;
    const struct {
        const char* name;
        double left;
        const char* caption;
        bool right;
    } captions[] = {{"qrl_ugyfel", kCustomer, "Ügyfél", false},
                    {"qrl_cikk", kArticle, "Cikk", false},
                    {"qrl_bizonylat", kDocument, "Bizonylat", false},
                    {"qrl_nettoar", kPrice, "Nettó ár", true},
                    {"qrl_mennyiseg", kQuantity, "Mennyiség", true},
                    {"qrl_atlagar", kAverage, "Átlagár", true},
                    {"qrl_nettoertek", kValue, "Nettó érték", true},
                    {"qrl_elabe", kCostLeft, "ELÁBÉ", true}};
    for (const auto& c : captions) {
        report::Label& l =
            headings.addLabel(c.name, {c.left, 2, c.right ? kTotal : 80, kRow}, c.caption);
        if (c.right) l.align = report::Align::Right;
    }

    QRGroup1 = &addGroup("QRGroup1", kKeys[0].expression, 20);
    QRGroup2 = &addGroup("QRGroup2", kKeys[1].expression, 20);
    groupBands(*QRGroup1, "1");
    groupBands(*QRGroup2, "2");

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", kRow);
    field(detail, "qrdb_ugyfelkod", {kCustomer, 0, 48, kRow}, "UGYFELKOD");
    field(detail, "qrdb_ugyfelnev", {kCustomer + 50, 0, 120, kRow}, "UGYFELNEV").shrinkToFit = true;
    field(detail, "qrdb_arukod", {kArticle, 0, 55, kRow}, "ARUKOD");
    report::ExpressionField& name = detail.addExpression(
        "qre_arunev", {kArticle + 57, 0, 150, kRow}, "q_arres.arunev + ' ' + q_arres.arunev2");
    name.shrinkToFit = true;
    field(detail, "qrdb_tipus", {kDocument, 0, 22, kRow}, "TIPUS");
    field(detail, "qrdb_bizonylat", {kDocument + 24, 0, 60, kRow}, "BIZONYLAT");
    field(detail, "qrdb_nettoar", {kPrice, 0, kTotal, kRow}, "NETTOAR", kPriceMask);
    field(detail, "qrdb_mennyiseg", {kQuantity - 10, 0, kFigure, kRow}, "MENNYISEG", "#,###,###");
    field(detail, "qrdb_atlagar", {kAverage, 0, kTotal, kRow}, "ATLAGAR", kPriceMask);
    for (const auto& [n, left, expression] : {std::tuple{"qre_nettoertek", kValue, kNetValue},
                                              std::tuple{"qre_elabe", kCostLeft, kCost}}) {
        report::ExpressionField& e = detail.addExpression(n, {left, 0, kTotal, kRow}, expression);
        e.mask = kValueMask;
        e.align = report::Align::Right;
    }

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 44);
    summary.frame.top = true;
    summary.font().bold = true;
    summary.addLabel("qrl_mindossz", {kCustomer, 1, 150, kRow}, "Mind összesen");
    sum(summary, "qre_sumnettoertek", kValue, kNetValue, false);
    sum(summary, "qre_sumelabe", kCostLeft, kCost, false);
    report::Label& note =
        summary.addLabel("qrl_megjegyzes", {kCustomer, 22, width, kRow}, kElabeNote);
    note.font().bold = false;
    note.font().italic = true;

    report::Band& footer = addBand(report::BandType::PageFooter, "PageFooterBand1", 14);
    footer.addLabel("qrl_nev", {0, 1, 100, kRow}, "qrelabe");

    beforePrint = [this](report::Report&) { header.BeforePrint(td_.LoginUserName); };
}

// SetGroups looks these fields up by name and suffix and casts them to DataField, so their names
// and type must stay in step with it. The customer columns given here last until its first call.
void Tqrelabe::groupBands(report::GroupBand& group, const std::string& n) {
    group.font().bold = true;
    field(group, "qrdb_kulcs" + n, {kCustomer, 4, 80, kRow}, "UGYFELKOD");
    field(group, "qrdb_nev" + n, {kCustomer + 85, 4, 250, kRow}, "UGYFELNEV");
    report::Band& footer = group.addFooter("QRBand" + n, 16);
    footer.font().bold = true;
    footer.frame.top = true;
    field(footer, "qrdb_fkulcs" + n, {kCustomer, 1, 80, kRow}, "UGYFELKOD");
    field(footer, "qrdb_fnev" + n, {kCustomer + 85, 1, 250, kRow}, "UGYFELNEV");
    footer.addLabel("qrl_osszesen" + n, {kCustomer + 340, 1, 60, kRow}, "összesen");
    sum(footer, "qre_nettoertek" + n, kValue, kNetValue, true);
    sum(footer, "qre_elabe" + n, kCostLeft, kCost, true);
}

void Tqrelabe::SetGroups(int order1, int order2, int detail) {
    const auto setKey = [this](report::GroupBand& group, const std::string& n, int order) {
        const GroupKey& key = keyOf(order);
        for (const char* name : {"qrdb_kulcs", "qrdb_fkulcs"})
            static_cast<report::DataField*>(findElement(name + n))->field = key.key;
        for (const char* name : {"qrdb_nev", "qrdb_fnev"})
            static_cast<report::DataField*>(findElement(name + n))->field = key.name;
        group.expression = key.expression;
    };
    // Both expressions are assigned afresh on each call, so the prefix added to the second one
    // below does not pile up over repeated runs.
    setKey(*QRGroup1, "1", order1);
    setKey(*QRGroup2, "2", order2);
    // A customer under a customer breaks on the name.
    if (order1 == ElabeByCustomer && order2 == ElabeByCustomer)
        QRGroup2->expression = "q_arres.ugyfelnev";
    // Article under article would repeat the same group, so the second level is dropped; customer
    // under customer keeps it because of the break on the name.
    bool second = !(order1 == order2 && order1 != ElabeByCustomer);
    // The outer key is part of the inner one, so the same article under two successive customers
    // still starts a new group: the expression becomes q_arres.ugyfelkod+q_arres.arukod.
    if (second) QRGroup2->expression = QRGroup1->expression + "+" + QRGroup2->expression;
    report::Band* lines = band(report::BandType::Detail);
    switch (detail) {
        case ElabePrimarySums:
            lines->enabled = false;
            second = false;
            // With no height the head takes no room, and each primary group comes down to its
            // footer line.
            QRGroup1->height = 0;
            break;
        case ElabeSecondarySums:
            lines->enabled = false;
            QRGroup1->height = 20;
            // The primary head stays as a title, and each secondary group is reduced to its
            // footer.
            QRGroup2->height = 0;
            break;
        default:
            lines->enabled = true;
            // Under full detail a secondary order by article gets no group of its own; the lines
            // follow directly under the primary group.
            second = second && order2 != ElabeByArticle;
            QRGroup1->height = 20;
            QRGroup2->height = 20;
            break;
    }
    QRGroup2->enabled = second;
    QRGroup2->footer()->enabled = second;
}

}  // namespace zerib::reports
