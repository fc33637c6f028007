/*
 * Lays out the margin list over q_arres: quantity, prices, net value, cost, margin and margin
 * percent per line, under one or two group levels and a grand total. The constructor builds all
 * the bands once with the group fields still unbound, and SetOrders then binds the levels to
 * customer, document or article and switches bands by the wanted detail. SetOrders has to run
 * again before printing whenever the filter changes. Lines and totals use the same expression
 * texts, so a total adds up exactly what its column shows.
 */
#include "reports/ui/qrarres.h"

#include <algorithm>
#include <string>

#include "core/dat.h"
#include "platform/report/pagesetup.h"
#include "reports/arres.h"

namespace zerib::reports {

namespace {

constexpr double kRowQrarres = 14;
constexpr const char* kAmountMask = "##,###,##0.00";
constexpr const char* kPercentMask = "###0.##";
constexpr double kGroupHeight = 20;

// The prefix has to match the name q_arres is given in the constructor. With a net price of 120,
// an average price of 100 and a quantity of 3, the net value is 360, the cost 300 and the margin
// 60.
constexpr const char* kNetValue = "q_arres.nettoar * q_arres.mennyiseg";
constexpr const char* kCost = "q_arres.atlagar * q_arres.mennyiseg";
constexpr const char* kMarginValue = "(q_arres.nettoar - q_arres.atlagar) * q_arres.mennyiseg";

struct ColumnQrarres {
    const char* name;
    const char* heading;
    double left, width;
};
// The columns are 2 apart (280 + 40 = 320, the next starts at 322), and the last ends at 718, the
// width of the closing note.
constexpr ColumnQrarres kQuantity = {"mennyiseg", "Mennyiség", 280, 40};
constexpr ColumnQrarres kPrice = {"nettoar", "Nettó ár", 322, 60};
constexpr ColumnQrarres kAverage = {"atlagar", "Átlagár", 384, 60};
constexpr ColumnQrarres kValue = {"nettoertek", "Nettó érték", 446, 68};
constexpr ColumnQrarres kElabe = {"elabe", "ELÁBÉ", 516, 68};
constexpr ColumnQrarres kMargin = {"arres", "Árréstömeg", 586, 68};
constexpr ColumnQrarres kPercent = {"arresszaz", "Árrés %", 656, 62};

// What a group breaks on and shows, by order: customer, document, article.
struct Key {
    const char* expression;
    const char* key;
    const char* name;
};
// The position in this table is the order number of the filter, so rows must not be moved. A
// document breaks on number and type together, which keeps the same number under two types apart.
constexpr Key kKeys[] = {{"q_arres.ugyfelnev", "UGYFELKOD", "UGYFELNEV"},
                         {"q_arres.bizonylat + q_arres.tipus", "BIZONYLAT", "TIPUS"},
                         {"q_arres.arukod", "ARUKOD", "ARUNEV"}};

// Returns the field so that addTotals can add its reset and row mask; the detail amounts are used
// as they come.
report::ExpressionField& amount(report::Band& band, const std::string& name, const ColumnQrarres& c,
                                double top, const std::string& expression, const char* mask) {
    report::ExpressionField& e =
        band.addExpression(name, {c.left, top, c.width, kRowQrarres}, expression);
    e.align = report::Align::Right;
    e.mask = mask;
    e.shrinkToFit = true;
    return e;
}

// The sums of net value, cost and margin and the margin on cost, under the detail's columns:
// each line added as its row prints it, so that a footer is the sum of the lines above it and
// the total the sum of the footers, whichever level prints.
void addTotals(report::Band& band, const std::string& prefix, double top, bool reset) {
    const std::string value = std::string("Sum(") + kNetValue + ")";
    const std::string cost = std::string("Sum(") + kCost + ")";
    const std::string margin = std::string("Sum(") + kMarginValue + ")";
    // The percent is the summed margin over the summed cost, not a mean of the line percents.
    // Lines with margin 50 on cost 100 and margin 30 on cost 300 show 50 and 10 percent, and their
    // total is 80 / 400 = 20 percent.
    const std::pair<const ColumnQrarres*, std::string> totals[] = {
        {&kValue, value},
        {&kElabe, cost},
        {&kMargin, margin},
        {&kPercent, "(" + margin + ")/" + cost + "*100"}};
    for (const auto& [column, expression] : totals) {
        report::ExpressionField& total =
            amount(band, prefix + column->name, *column, top, expression,
                   column == &kPercent ? kPercentMask : kAmountMask);
        total.resetAfterPrint = reset;
        // Each row is rounded to two decimals before it is added: three rows of 1.004 total 3.00,
        // not 3.01. The percent column takes the amount mask here too, because what it adds up are
        // amounts, and so its ratio agrees with the printed sums.
        total.rowMask = kAmountMask;
    }
}

}  // namespace

Tqrarres::Tqrarres(core::Td& td)
    : report::Report(kArresCaption), q_arres(td.db1, "q_arres"), header(*this, td), td_(td) {
    page = report::PageSetup::a4();
    // A filter that finds nothing still gives a printed list with its heading.
    options.printIfEmpty = true;
    font.family = "Arial";
    font.size = 7;
    setDataSource(q_arres);
    // The two filter lines take their left edge and width from the header's period label, so they
    // stay centred under it.
    const report::Box period = header.qrl_idoszak->box;
    qrl_feltetel = &header.band->addLabel("qrl_feltetel", {period.left, 40, period.width, 12}, "");
    QRL_tipusok = &header.band->addLabel("QRL_tipusok", {period.left, 54, period.width, 12}, "");
    for (report::Label* l : {qrl_feltetel, QRL_tipusok}) {
        l->align = report::Align::Center;
        l->shrinkToFit = true;
    }

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 18);
    columns.frame.bottom = true;
    columns.font().bold = true;
    columns.addLabel("qrl_ugyfel", {0, 2, 120, kRowQrarres}, "Ügyfél");
    columns.addLabel("qrl_cikk", {148, 2, 62, kRowQrarres}, "Cikk");
    columns.addLabel("qrl_bizonylat", {212, 2, 66, kRowQrarres}, "Bizonylat");
    for (const ColumnQrarres* c :
         {&kQuantity, &kPrice, &kAverage, &kValue, &kElabe, &kMargin, &kPercent})
        columns
            .addLabel(std::string("qrl_") + c->name, {c->left, 2, c->width, kRowQrarres},
                      c->heading)
            .align = report::Align::Right;

    // Level 0 is the outer group and level 1 the inner one. The expression and the empty field
    // names are placeholders until SetOrders runs at the end of the constructor.
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        Level& level = levels_[i];
        level.group = &addGroup("QRGroup" + n, kKeys[0].expression, kGroupHeight);
        level.group->font().bold = i == 0;
        level.key = &level.group->addDataField("qrdb_g" + n + "kulcs", {0, 4, 70, kRowQrarres}, "");
        level.name =
            &level.group->addDataField("qrdb_g" + n + "nev", {72, 4, 300, kRowQrarres}, "");
        level.name->shrinkToFit = true;
    }
    QRGroup1 = levels_[0].group;
    QRGroup2 = levels_[1].group;

    DetailBand1 = &addBand(report::BandType::Detail, "DetailBand1", kRowQrarres + 1);
    report::Band& detail = *DetailBand1;
    detail.addDataField("qrdb_ugyfelkod", {0, 0, 44, kRowQrarres}, "UGYFELKOD");
    detail.addDataField("qrdb_ugyfelnev", {46, 0, 100, kRowQrarres}, "UGYFELNEV").shrinkToFit =
        true;
    detail.addDataField("qrdb_arukod", {148, 0, 62, kRowQrarres}, "ARUKOD").shrinkToFit = true;
    detail.addDataField("qrdb_bizonylat", {212, 0, 66, kRowQrarres}, "BIZONYLAT").shrinkToFit =
        true;
    const auto field = [&detail](const ColumnQrarres& c, const char* source, const char* mask) {
        report::DataField& f = detail.addDataField(std::string("qrdb_") + c.name,
                                                   {c.left, 0, c.width, kRowQrarres}, source);
        f.align = report::Align::Right;
        f.mask = mask;
        f.shrinkToFit = true;
    };
    field(kQuantity, "MENNYISEG", "#,###,###");
    field(kPrice, "NETTOAR", kAmountMask);
    field(kAverage, "ATLAGAR", kAmountMask);
    amount(detail, "qre_nettoertek", kValue, 0, kNetValue, kAmountMask);
    amount(detail, "qre_elabe", kElabe, 0, kCost, kAmountMask);
    amount(detail, "qre_arres", kMargin, 0, kMarginValue, kAmountMask);
    // The quantity cancels out, so the prices are enough: 120 / 100 - 1 gives 20 percent, the same
    // as margin over cost.
    amount(detail, "qre_arresszaz", kPercent, 0, "((q_arres.nettoar / q_arres.atlagar) - 1) *100",
           kPercentMask);

    // The inner level goes first, the order in which the groups close, so its total stands above
    // that of the outer level.
    for (int i = 1; i >= 0; --i) {
        const std::string n = std::to_string(i + 1);
        Level& level = levels_[i];
        report::Band& footer = level.group->addFooter("QRGroupFooter" + n, kGroupHeight);
        footer.frame.top = i == 0;
        footer.font().bold = i == 0;
        level.footKey = &footer.addDataField("qrdb_f" + n + "kulcs", {0, 4, 70, kRowQrarres}, "");
        level.footName = &footer.addDataField("qrdb_f" + n + "nev", {72, 4, 150, kRowQrarres}, "");
        level.footName->shrinkToFit = true;
        footer.addLabel("qrl_f" + n + "osszesen", {224, 4, 50, kRowQrarres}, "összesen");
        addTotals(footer, "qre_f" + n, 4, true);
    }

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 44);
    summary.frame.top = true;
    summary.font().bold = true;
    summary.addLabel("qrl_mindosszesen", {0, 4, 120, kRowQrarres}, "Mind összesen");
    // No reset here: the sums run over the whole list, past the group breaks.
    addTotals(summary, "qre_s", 4, false);
    report::Label& note = summary.addLabel("qrl_megjegyzes", {0, 24, 718, kRowQrarres}, kArresNote);
    note.font().bold = false;
    note.shrinkToFit = true;

    // Has to come after the groups, footers and detail band exist, since it changes all of them.
    // It leaves the layout usable before a form passes its own filter.
    SetOrders(ArresFilter{});
    beforePrint = [this](report::Report&) { header.BeforePrint(td_.LoginUserName); };
}

void Tqrarres::SetOrders(const ArresFilter& f) {
    // Order numbers outside the table are pulled to its ends, -1 to 0 and 7 to 2, so the index
    // into kKeys stays valid.
    const int orders[] = {std::clamp(f.Order1, 0, 2), std::clamp(f.Order2, 0, 2)};
    for (int i = 0; i < 2; ++i) {
        // With orders 1 and 2 the outer level breaks on the document and shows BIZONYLAT and
        // TIPUS, and the inner one breaks on the article and shows ARUKOD and ARUNEV. Header and
        // footer of a level always get the same fields.
        const Key& k = kKeys[orders[i]];
        Level& level = levels_[i];
        level.group->expression = k.expression;
        level.key->field = level.footKey->field = k.key;
        level.name->field = level.footName->field = k.name;
    }
    // The same key twice would repeat each group inside itself, so the second level is then
    // dropped. The clamped values are compared: 2 and 5 count as equal.
    const bool second = orders[0] != orders[1];
    // Detail 0 leaves the outer footers and the grand total, 1 adds the group headers and the
    // second level, and 2 adds the lines. The outer header is only given height 0, not disabled,
    // and its footer is left on because it carries the totals.
    QRGroup1->height = f.Detail == 0 ? 0 : kGroupHeight;
    QRGroup2->enabled = second && f.Detail != 0;
    // The footer is switched together with its group, so no inner total appears without its
    // header.
    QRGroup2->footer()->enabled = QRGroup2->enabled;
    DetailBand1->enabled = f.Detail == 2;
}

}  // namespace zerib::reports
