/*
 * Places the captions, lines, group totals and summary on one set of column offsets, so that a
 * figure stands above its total. Amounts start as report expressions and are then rewritten by
 * onPrint handlers, which add the end-value items and the credit sign from the run's state. The
 * grand total handler also stores its printed text, from which the owing amount and the cash
 * discount are derived, so it has to print before them. While building, the code collects the
 * forint elements and the summary's original positions in members, so that a run can adjust them
 * without searching the bands.
 */
#include "core/dat.h"
#include "printing/szamla.h"
#include "printing/ui/layoutparts.h"
#include "printing/ui/qr_expszamla.h"

// The lines of the export invoice in their customs-code groups, and its summary: the totals,
// the advance and the owing amount, the shipping figures, the VAT breakdown and the memo.
namespace zerib::printing {

namespace {

constexpr double kWideQrExpszamlabands = 1047;
// Left edges of the columns, used by every band here. An amount box is kW wide: the price covers
// 444 to 514 and the value starts at 516. When moving a column, leave at least that width before
// the next one.
constexpr double kName = 22, kCode = 222, kUnit = 304, kQty = 372, kPrice = 444, kValue = 516;
constexpr double kGross = 588, kCurrency = 658, kVat = 692, kHufPrice = 740, kHufNet = 812;
constexpr double kHufGross = 889, kHuf = 971;
constexpr double kW = 70;
// AFASZORZO is used as a fraction: a value of 100 with 0.27 gives 127. The expression does not
// round, and the sum below adds the unrounded results, so a total can differ from the sum of the
// printed lines. Three lines of 10.03 at 0.27 each show 12.74 at two decimals, but add up to
// 38.2143, not 38.22.
constexpr const char* kCurrencyGross = "DEVIZAERT * (1 + AFASZORZO)";
constexpr const char* kCurrencyGrossSum = "Sum(DEVIZAERT * (1 + AFASZORZO))";

}  // namespace

void Tqrexpszamla::buildLineBands() {
    report::Band& c = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 34);
    c.frame.bottom = true;
    c.font().size = 8;
    // Adds the Hungarian caption with the English one 16 units below it, named after the first
    // with "en" appended. Both labels are returned, so that the caller can align them or add them
    // to the forint elements.
    auto caption = [&c](const char* name, double x, double w, const char* hu, const char* en) {
        report::Label& l = c.addLabel(name, {x, 2, w, 14}, hu);
        report::Label& e = c.addLabel(std::string(name) + "en", {x, 18, w, 14}, en);
        return std::pair{&l, &e};
    };
    caption("qrl_no", 0, 20, "No.", "");
    caption("qrl_megnevezes", kName, 198, "Megnevezés", "Description of product");
    caption("qrl_arukod", kCode, 80, "Árukód", "Art. No.");
    caption("qrl_megyseg", kUnit, 66, "Menny. egység", "Unit of quantity");
    const auto quantity = caption("qrl_mennyiseg", kQty, 66, "Mennyiség", "Quantity");
    rightAligned(*quantity.first);
    rightAligned(*quantity.second);
    caption("qrl_deviza", kPrice, 244, "Deviza nettó egységár,   érték,       ÁFÁS érték",
            "Price, value without VAT, total value with VAT");
    caption("qrl_afakulcs", kVat, 44, "Áfa kulcs", "VAT code");
    const auto forint = caption("qrl_forint", kHufPrice, 300,
                                "Nettó Ft egységár,             érték,           ÁFÁs érték",
                                "HUF Price, value without VAT, value with VAT");
    // From here on, whatever shows a forint amount or its HUF mark is added to this list. A new
    // forint element has to be added too, or it will be left out when the set is treated as a
    // whole.
    forintElements_.insert(forintElements_.end(), {forint.first, forint.second});

    // The lines come in article order: one customs code may head several groups.
    QRGroup1 = &addGroup("QRGroup1", "KSHKOD", 16);
    sized(QRGroup1->addDataField("qrdb_kshnev", {kName, 1, 198, 14}, "KSHNEV"), 9, true);
    sized(QRGroup1->addDataField("qrdb_kshkod", {kCode, 1, 80, 14}, "KSHKOD"), 9, true);

    report::Band& d = *(QRBand3 = &addBand(report::BandType::Detail, "QRBand3", 32));
    d.frame.bottom = true;
    d.font().size = 8;
    d.addSystemData("qrs_sorszam", {0, 2, 20, 14}, report::SystemData::Kind::DetailNumber);
    // Passes the line's own name and the NAME column of the same row to ExportArticleName. The
    // query must therefore stand on the line being printed.
    sized(d.addDataField("qrdb_arunev", {kName, 2, 198, 14}, "ARUNEV"), 8, true).onPrint =
        [this](report::TextElement&, std::string& text) {
            text = ExportArticleName(text, RowText(q_forgsor, "NAME"));
        };
    d.addDataField("qrdb_arukod", {kCode, 2, 80, 14}, "ARUKOD");
    sized(d.addDataField("qrdb_m_egyseg", {kUnit, 2, 66, 14}, "M_EGYSEG"), 8, true).onPrint =
        [](report::TextElement&, std::string& text) { text = ExportUnitText(text); };
    // Gives every amount of a line the same box, alignment and credit sign. It returns the element
    // so that the caller can still set a mask; its onPrint is already taken by the sign.
    auto amount = [this, &d](const char* name, double x, const char* expression, bool bold) {
        auto& e = rightAligned(d.addExpression(name, {x, 2, kW, 14}, expression));
        e.font().bold = bold;
        signAmount(e);
        return &e;
    };
    // The quantity goes through the same helper as the money columns, so it carries the credit
    // sign as well.
    amount("qre_mennyiseg", kQty - 8, "MENNYISEG", true)->mask = "###,###.00";
    // The three currency amounts get no mask here, unlike the forint ones: the number of decimals
    // depends on the currency and belongs to the run's state.
    amount("qre_devizaar", kPrice, "DEVIZAAR", true);
    amount("qre_devizaert", kValue, "DEVIZAERT", false);
    amount("qre_devizabrutto", kGross, kCurrencyGross, true);
    addFieldOf(d, "qrdb_devizanem", {kCurrency + 4, 2, 28, 14}, "DEVIZANEM", headerRows_);
    rightAligned(d.addDataField("qrdb_afakulcs", {kVat, 2, 40, 14}, "AFAKULCS")).onPrint =
        [this](report::TextElement&, std::string& text) {
            // The line's VAT code prints only when the header's AFAS is exactly "I". Any other
            // value, an empty one included, prints a zero.
            if (RowText(q_forgfej, "AFAS") != "I") text = " 0";
        };
    for (auto [name, x, field, bold] : {std::tuple{"qre_nettoar", kHufPrice, "NETTOAR", false},
                                        std::tuple{"qre_netto", kHufNet, "NETTO", false},
                                        std::tuple{"qre_brutto", kHufGross, "BRUTTO", true}}) {
        report::ExpressionField* e = amount(name, x, field, bold);
        e->mask = "#,###,##0.00";
        forintElements_.push_back(e);
    }
    forintElements_.push_back(&d.addLabel("qrl_huf", {kHuf, 2, 30, 14}, "HUF"));
    // Second text row of the line: 16 + 14 = 30 fits the band's height of 32.
    sized(d.addDataField("qrdb_arunev2", {kName, 16, 198, 14}, "ARUNEV2"), 8, true);
    qrdb_szkod = &d.addDataField("qrdb_szkod", {kCode, 16, 80, 14}, "SZKOD");

    report::Band& f = *(QRGroup1Footer = &QRGroup1->addFooter("QRGroup1Footer", 18));
    f.frame.top = f.frame.bottom = true;
    f.font().size = 8;
    f.addLabel("qrl_totalof", {0, 3, 50, 14}, "Total of ");
    f.addDataField("qrdb_kshnev2", {52, 3, 200, 14}, "KSHNEV");
    f.addDataField("qrdb_kshkod2", {254, 3, 80, 14}, "KSHKOD");
    f.addLabel("qrl_osszesen", {336, 3, 60, 14}, "összesen:");
    // Wraps the expression in Sum() itself, so callers pass the bare column or kCurrencyGross, not
    // kCurrencyGrossSum.
    auto sum = [this, &f](const char* name, double x, const std::string& expression, bool bold) {
        auto& e = rightAligned(f.addExpression(name, {x, 3, kW, 14}, "Sum(" + expression + ")"));
        e.font().bold = bold;
        // Starts the sum afresh for the next group. Without it, groups of 100 and 50 would print
        // 100 and 150.
        e.resetAfterPrint = true;
        signAmount(e);
        return &e;
    };
    // Only values are totalled; the unit price columns stay empty in the footer, since a sum of
    // prices means nothing.
    sum("qre_gdevizaert", kValue, "DEVIZAERT", false);
    sum("qre_gdevizabrutto", kGross, kCurrencyGross, true);
    addFieldOf(f, "qrdb_gdevizanem", {kCurrency + 4, 3, 28, 14}, "DEVIZANEM", headerRows_);
    for (auto [name, x, field, bold] : {std::tuple{"qre_gnetto", kHufNet, "NETTO", false},
                                        std::tuple{"qre_gbrutto", kHufGross, "BRUTTO", true}}) {
        report::ExpressionField* e = sum(name, x, field, bold);
        e->mask = "#,###,###,##0.00";
        forintElements_.push_back(e);
    }
    forintElements_.push_back(&f.addLabel("qrl_ghuf", {kHuf, 3, 30, 14}, "HUF"));
}

void Tqrexpszamla::buildSummaryBand() {
    report::Band& s = *(QRBand4 = &addBand(report::BandType::Summary, "QRBand4", 160));
    auto big = [](report::TextElement& e) -> report::TextElement& { return sized(e, 11, true); };
    // The totals add the end-value items printed above them to the lines' sums.
    auto withItems = [this](report::TextElement& e, double ExportEndValueRows::*items) {
        // The items are added first and the sign is put on the finished total; the other way
        // round, the addition would have to work on signed text. The member pointer selects which
        // item total to add and is resolved at print time, so the rows may be set up after the
        // layout. The cast requires that only expression fields are passed in.
        e.onPrint = [this, items](report::TextElement& element, std::string& text) {
            const std::string mask = static_cast<report::ExpressionField&>(element).mask;
            text = SignedText(ExportTotalText(text, EndValueRows.*items, mask), CreditSign);
        };
    };
    // Wider than the column, but with the same right edge: 812 - 20 + 90 = 882 = 812 + 70. The
    // currency and forint gross totals below are widened to the left in the same way, so longer
    // sums still line up with the lines.
    auto& net =
        rightAligned(s.addExpression("qre_sumnetto", {kHufNet - 20, 2, 90, 16}, "Sum(NETTO)"));
    net.mask = "#,###,###,##0.00";
    withItems(net, &ExportEndValueRows::forintNet);
    forintElements_.push_back(&net);
    big(s.addLabel("qrl_totalamount", {0, 20, 120, 18}, "Total amount"));
    big(s.addLabel("qrl_mindosszesen", {122, 20, 140, 18}, "Mind összesen:"));
    auto& grand = rightAligned(
        s.addExpression("qre_sumdevizabrutto", {kGross - 60, 20, kW + 60, 18}, kCurrencyGrossSum));
    big(grand);
    // Does not use withItems, because it formats with the run's AmountMask and has to keep the
    // result. GrandTotalText holds the text exactly as printed, sign included.
    grand.onPrint = [this](report::TextElement&, std::string& text) {
        text = SignedText(ExportTotalText(text, EndValueRows.gross, AmountMask), CreditSign);
        GrandTotalText = text;
    };
    big(addFieldOf(s, "qrdb_sdevizanem", {kCurrency + 4, 20, 40, 18}, "DEVIZANEM", headerRows_));
    auto& gross = rightAligned(
        s.addExpression("qre_sumbrutto", {kHufGross - 40, 20, kW + 40, 18}, "Sum(BRUTTO)"));
    big(gross);
    gross.mask = "#,###,###,##0.00";
    withItems(gross, &ExportEndValueRows::forintGross);
    forintElements_.push_back(&gross);
    forintElements_.push_back(&big(s.addLabel("qrl_shuf", {kHuf, 20, 40, 18}, "HUF")));

    qrl_eloleg = &s.addLabel("qrl_eloleg", {0, 40, 120, 16}, "Already payed");
    qrl_elolegbef = &s.addLabel("qrl_elolegbef", {122, 40, 140, 16}, "Előlegként befizetve");
    qrdb_eloleg = &rightAligned(
        addFieldOf(s, "qrdb_eloleg", {kGross - 60, 40, kW + 60, 18}, "ELOLEG", headerRows_));
    big(*qrdb_eloleg);
    qrl_elolegszamla = &s.addLabel("qrl_elolegszamla", {264, 40, 90, 16}, "Előlegszámla:");
    qrdb_elolegek = &addFieldOf(s, "qrdb_elolegek", {356, 40, 200, 16}, "ELOLEGEK", headerRows_);
    s.addLabel("qrl_owing", {0, kOwingTop, 120, 16}, "Owing");
    s.addLabel("qrl_fizetendocim", {122, kOwingTop, 140, 16}, "Fizetendő");
    qrl_fizetendo =
        &rightAligned(s.addLabel("qrl_fizetendo", {kGross - 60, kOwingTop, kW + 60, 16}, ""));
    // What finance counts as owed: the cash discount comes off as it takes it off.
    qrl_fizetendo->onPrint = [this](report::TextElement&, std::string& text) {
        // Relies on GrandTotalText, so the grand total must have printed earlier in the same run.
        // The discount label further down depends on it in the same way.
        text = owing().owing;
    };
    addFieldOf(s, "qrdb_odevizanem", {kCurrency + 4, kOwingTop, 40, 16}, "DEVIZANEM", headerRows_);
    s.addShape("qrs_vonal1", {0, 76, kWideQrExpszamlabands, 4},
               report::Shape::Kind::HorizontalLine);
    // Must come before the positions are recorded below, or the shipping figures, the VAT
    // breakdown and the memo would stay in place while the rows above them grow.
    buildSummaryFigures(s);

    // Records the top of each element added so far. Working from these fixed positions, a run can
    // shift the elements without adding to the shift of the run before. The discount labels and
    // the end-value labels are added after this loop on purpose: they are not pushed down with the
    // rest.
    for (const auto& element : s.elements())
        belowEndValueRows_.emplace_back(element.get(), element->box.top);
    summaryHeight_ = s.height;
    // The cash-discount row above the owing amount, which it pushes down.
    qrl_scontocim = &s.addLabel("qrl_scontocim", {122, kOwingTop, 300, 16}, "");
    qrl_sconto = &rightAligned(s.addLabel("qrl_sconto", {kGross - 60, kOwingTop, kW + 60, 16}, ""));
    qrl_sconto->onPrint = [this](report::TextElement&, std::string& text) {
        text = owing().discount;
    };
    // One row per end-value item at the top, its figures in the lines' columns.
    auto rows = [&s](const char* name, double x, double width) -> report::Label& {
        // Each label holds one text line per item and stretches to fit. The items stay level
        // across the columns only while all five labels have the same number of lines.
        report::Label& l = s.addLabel(name, {x, 2, width, 14}, "");
        l.stretch = true;
        return l;
    };
    // The text may use the space up to the value column: 516 - 22 - 4 = 490 wide, ending at 512.
    qrl_forgveg = &rows("qrl_forgveg", kName, kValue - kName - 4);
    qrl_forgvegertek = &rightAligned(rows("qrl_forgvegertek", kValue, kW));
    qrl_forgvegbrutto = &rightAligned(rows("qrl_forgvegbrutto", kGross, kW));
    qrl_forgvegbrutto->font().bold = true;
    qrl_forgvegnetto = &rightAligned(rows("qrl_forgvegnetto", kHufNet, kW));
    qrl_forgvegftbrutto = &rightAligned(rows("qrl_forgvegftbrutto", kHufGross, kW));
    qrl_forgvegftbrutto->font().bold = true;
    forintElements_.insert(forintElements_.end(), {qrl_forgvegnetto, qrl_forgvegftbrutto});
}

// Adds the lower part of the summary at fixed places, as it looks without end-value rows. It
// expects to be called once, while the summary band is being built.
void Tqrexpszamla::buildSummaryFigures(report::Band& s) {
    const char* figures[][5] = {
        {"qrl_nettosuly", "Nettó súly(kg)", "Net weight", "NETTOSULY", "#,###,##0.##"},
        {"qrl_bruttosuly", "Bruttó súly(kg)", "Gross weight", "BRUTTOSULY", "#,###,##0.##"},
        {"qrl_paletta", "Paletta (db)", "Palettes (pce)", "PALETTA", "#,##0.##"},
        {"qrl_colli", "Csomag (db)", "Cartons (pce)", "COLLI", "###,##0.##"},
        {"qrl_terfogat", "Térfogat (m3)", "Volume", "TERFOGAT", "#,##0.##"}};
    // Five blocks of 200 units, the last value ending at 800 + 112 + 80 = 992. The value's top of
    // 86 centres it between the two caption rows at 80 and 94. Field names are formed from the
    // column, for example qrdb_NETTOSULY.
    for (int i = 0; i < 5; ++i) {
        const double x = i * 200;
        s.addLabel(figures[i][0], {x, 80, 110, 14}, figures[i][1]);
        s.addLabel(std::string(figures[i][0]) + "en", {x, 94, 110, 14}, figures[i][2]);
        auto& value = rightAligned(addFieldOf(s, std::string("qrdb_") + figures[i][3],
                                              {x + 112, 86, 80, 14}, figures[i][3], headerRows_));
        value.mask = figures[i][4];
    }
    s.addShape("qrs_vonal2", {0, 110, kWideQrExpszamlabands, 4},
               report::Shape::Kind::HorizontalLine);

    qrl_afacim =
        &s.addLabel("qrl_afacim", {0, 116, 520, 14},
                    "ÁFA kulcsok szerinti bontás:             Adó alap   Kulcs       Adó értéke");
    qrl_afacim2 = &s.addLabel("qrl_afacim2", {0, 130, 520, 14},
                              "Total of VAT in HUF :                                            "
                              "Base,     Code,              Amount");
    // Base, code and amount of the VAT breakdown are three separate labels that stretch downwards
    // together. Their lines must be filled in the same order, since only the position within the
    // text ties a base to its code and amount.
    qrl_alap = &rightAligned(s.addLabel("qrl_alap", {540, 116, 100, 14}, ""));
    qrl_kulcs = &rightAligned(s.addLabel("qrl_kulcs", {650, 116, 50, 14}, ""));
    qrl_ado = &rightAligned(s.addLabel("qrl_ado", {710, 116, 100, 14}, ""));
    for (report::Label* l : {qrl_alap, qrl_kulcs, qrl_ado}) l->stretch = true;
    qrl_afahuf = &s.addLabel("qrl_afahuf", {816, 116, 30, 14}, "HUF");
    // Ends at 146 + 14 = 160, the height the band is created with. Longer text wraps at the full
    // page width and stretches the memo.
    m_megjegyzes = &s.addMemo("m_megjegyzes", {0, 146, kWideQrExpszamlabands, 14});
    m_megjegyzes->stretch = m_megjegyzes->wordWrap = true;

    // A band of its own below the summary, so the line follows the summary's end however far that
    // grows. Its text is fetched when it prints.
    report::Band& credit = s.addChild("ChildBand2", 18);
    credit.addLabel("qrl_program", {0, 2, 300, 14}, "").onPrint =
        [this](report::TextElement&, std::string& text) { text = CreditLine(td); };
}

}  // namespace zerib::printing
