/*
 * Prints a summary of documents in one of ten layouts, picked by the Bizossz2Layout given to the
 * constructor. That kind fixes the group levels and the row columns once, while plan_, worked out
 * anew when an output starts, sets the band heights, the band that shows row amounts and the band
 * that numbers documents. Rows flow through the detail handler into totals_, which the footers and
 * the summary read and which a footer clears for its level after printing. Captions are filled in
 * the bands' handlers from the current row through text() and number(), which tolerate columns the
 * result lacks.
 */
#include "reports/ui/qrbizossz.h"

#include "core/dat.h"
#include "platform/report/datasource.h"
#include "platform/report/pagesetup.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

namespace {

using K = Bizossz2Layout;

// Columns on landscape A4 (layout units).
constexpr double kQuantityX = 600, kPriceX = 662, kHufPriceX = 724, kNetForeignX = 786;
constexpr double kCurrencyX = 863, kNetHufX = 890, kGrossHufX = 967;
// An amount column is 75 wide with 2 units to its neighbour: 786 + 75 = 861 before the currency at
// 863, whose 25 units end at 888 before 890.
constexpr double kNumberWidth = 60, kAmountWidthQrbizossz = 75, kCurrencyWidth = 25;
// kKeyWidth is the right edge of the key text, not its width: cells from kKeyX get 560 - 30 = 530
// units and stop before the quantity at 600.
constexpr double kKeyX = 30, kKeyWidth = 560;
constexpr double kRowQrbizossz = 14;

constexpr const char* kForintLine = "##,###,##0";
constexpr const char* kForintTotal = "#,###,###,##0";
constexpr const char* kForeignLine = "##,###,##0.000";
constexpr const char* kForeignTotal = "#,###,###,##0.000";
constexpr const char* kQuantityMaskQrbizossz = "##,###,##0.###";
constexpr const char* kRateMask = "##0.###";
constexpr const char* kForeignPriceMask = "##,##0.000";
constexpr const char* kHufPriceMask = "##,###,##0.00";

// Puts one space between the parts that have text: "A", "" and "B" give "A B", so a missing field
// leaves no double space.
std::string joined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!out.empty()) out += " ";
        out += part;
    }
    return out;
}

}  // namespace

// Lists the group levels of a kind, outermost first. An inner expression repeats the outer one and
// adds terms, so a change of the outer group also breaks the inner one, even if the next customer
// starts with the same article code. Terms must be plain fields joined by "+", because
// presentTerms splits the text there.
std::vector<Tqrbizossz::LevelDef> Tqrbizossz::levelsOf(Bizossz2Layout kind) {
    switch (kind) {
        case K::Tqrbizosszb2:
            return {
                {"q_bizossz.TIPUS+q_bizossz.DEVIZANEM", Level::TypeCurrency},
                {"q_bizossz.TIPUS + q_bizossz.DEVIZANEM + q_bizossz.BIZONYLAT ", Level::Document}};
        case K::Tqrifu:
            // The name leads and the code follows, so two customers who share a name still fall in
            // separate groups.
            return {{"q_bizossz.ugyfelnev+q_bizossz.UGYFELKOD", Level::CustomerAddress},
                    {"q_bizossz.ugyfelnev+q_bizossz.UGYFELKOD+q_bizossz.devizanem",
                     Level::CustomerCurrency},
                    {"q_bizossz.ugyfelnev+q_bizossz.UGYFELKOD+q_bizossz.devizanem"
                     "+q_bizossz.tipus+q_bizossz.bizonylat",
                     Level::Document}};
        case K::Tqrifuc:
            return {{"q_bizossz.ugyfelnev+q_bizossz.UGYFELKOD+q_bizossz.devizanem",
                     Level::CustomerAddress},
                    {"q_bizossz.ugyfelnev+q_bizossz.UGYFELKOD+q_bizossz.devizanem"
                     "+q_bizossz.arukod",
                     Level::Article}};
        case K::Tqrifc:
            return {{"q_bizossz.ARUKOD+q_bizossz.ARUNEV+q_bizossz.DEVIZANEM", Level::Article}};
        case K::Tqrifcs:
            return {{"q_bizossz.CSOPORT1+q_bizossz.devizanem", Level::ArticleGroup},
                    {"q_bizossz.CSOPORT1+q_bizossz.devizanem+q_bizossz.ARUKOD", Level::Article}};
        case K::Tqrifvtsz:
            return {{"q_bizossz.KSHKOD+q_bizossz.KSHNEV+q_bizossz.DEVIZANEM", Level::Tariff}};
        case K::Tqrifucsop:
            return {{"q_bizossz.CSOPORT", Level::CustomerGroup}};
        case K::Tqrifucs:
            return {{"q_bizossz.CSOPORT+q_bizossz.DEVIZANEM", Level::CustomerGroup},
                    {"q_bizossz.CSOPORT+q_bizossz.DEVIZANEM+q_bizossz.UGYFELNEV"
                     "+q_bizossz.UGYFELKOD",
                     Level::Customer},
                    {"q_bizossz.CSOPORT+q_bizossz.DEVIZANEM+q_bizossz.UGYFELNEV"
                     "+q_bizossz.UGYFELKOD+q_bizossz.BIZONYLAT",
                     Level::Document}};
        case K::Tqrifucsuc:
            return {{"q_bizossz.CSOPORT+q_bizossz.DEVIZANEM", Level::CustomerGroup},
                    {"q_bizossz.CSOPORT+q_bizossz.DEVIZANEM+q_bizossz.UGYFELKOD", Level::Customer},
                    {"q_bizossz.CSOPORT+q_bizossz.DEVIZANEM+q_bizossz.UGYFELKOD"
                     "+q_bizossz.ARUKOD",
                     Level::Article}};
        case K::Tqrifucsc:
            return {{"q_bizossz.CSOPORT+q_bizossz.DEVIZANEM", Level::CustomerGroup},
                    {"q_bizossz.CSOPORT+q_bizossz.DEVIZANEM+q_bizossz.ARUKOD", Level::Article}};
        case K::None:
            break;
    }
    return {};
}

// Tells what a detail row stands for. Where the innermost level is a document the rows are article
// lines; where it is an article the rows are the documents it appears on, which is what the
// default covers, together with K::None.
Tqrbizossz::Rows Tqrbizossz::rowsOf(Bizossz2Layout kind) {
    switch (kind) {
        case K::Tqrbizosszb2:
        case K::Tqrifu:
        case K::Tqrifucs:
            return Rows::Line;
        case K::Tqrifvtsz:
            return Rows::Article;
        case K::Tqrifucsop:
            return Rows::Type;
        default:
            return Rows::Document;
    }
}

Tqrbizossz::Tqrbizossz(core::Td& td, Bizossz2Layout kind)
    : report::Report("Bizonylat összesítő"),
      q_bizossz(td.db1, "q_bizossz"),
      td_(td),
      kind_(kind),
      typeNames_(td.db1, kq_bizossz2_typename),
      paymentNames_(td.db1, kq_bizossz2_paymentname) {
    page = report::PageSetup::a4(report::Orientation::Landscape);
    font.family = "Arial";
    font.size = 8;
    setDataSource(q_bizossz);
    core::ListPageHeader::Options options;
    options.labels = core::ListPageHeader::Labels::ListDate;
    header_ = std::make_unique<core::ListPageHeader>(*this, td, options);
    if (kind_ == K::Tqrbizosszb2) header_->qrs_cim->font().size = 12;
    // Two texts share the space between x = 210 and the right-hand label: with a usable width of
    // 1000, right is 800 and they are 580 wide, ending 10 units before it.
    const double middle = 210, right = page.usableWidth() - 200;
    qrl_ugyfel = &header_->band->addLabel("qrl_ugyfel", {middle, 40, right - middle - 10, 12}, "");
    qrl_egyeb = &header_->band->addLabel("qrl_egyeb", {middle, 54, right - middle - 10, 12}, "");
    qrl_mifele = &header_->band->addLabel("qrl_mifele", {right, 48, 200, 12}, "");
    for (report::Label* l : {qrl_ugyfel, qrl_egyeb, qrl_mifele}) {
        l->font().size = 8;
        l->shrinkToFit = true;
    }
    buildTitles();
    const std::vector<LevelDef> defs = levelsOf(kind_);
    levels_.reserve(defs.size());
    // The outermost group lands at index 0 of levels_; the same index picks the level in totals_
    // and the slot in plan_.
    for (std::size_t i = 0; i < defs.size(); ++i) buildLevel(i, defs[i]);
    buildDetail();
    buildSummary();
    beforePrint = [this](report::Report&) { beforePrintReport(); };
    // The first layout leaves no open result behind it.
    if (kind_ == K::Tqrbizosszb2) {
        afterPrint = [this](report::Report&) { q_bizossz.Close(); };
        afterPreview = afterPrint;
    }
}

Tqrbizossz::~Tqrbizossz() = default;

// Writes the captions straight away, so call it before output starts. Types and payment methods
// share a label, and joined drops the gap if one is empty.
void Tqrbizossz::SetHeaderTexts(const Bizossz2HeaderTexts& texts) {
    header_->qrl_idoszak->caption = texts.Period;
    qrl_ugyfel->caption = texts.Customer;
    qrl_egyeb->caption = texts.Other;
    qrl_mifele->caption = joined({texts.Types, texts.PaymentMethods});
}

report::Label& Tqrbizossz::cell(report::Band& band, const std::string& name, double left,
                                double width, double top) {
    report::Label& l = band.addLabel(name, {left, top, width, kRowQrbizossz}, "");
    l.shrinkToFit = true;
    return l;
}

// Heads, footers and detail rows get their amount cells from here, so the columns line up at the
// same x in all three. The prefix keeps the element names apart.
Tqrbizossz::Amounts Tqrbizossz::addAmounts(report::Band& band, const std::string& prefix,
                                           double top) {
    Amounts a{};
    a.quantity = &cell(band, prefix + "menny", kQuantityX, kNumberWidth, top);
    a.netForeign = &cell(band, prefix + "devnetto", kNetForeignX, kAmountWidthQrbizossz, top);
    a.currency = &cell(band, prefix + "deviza", kCurrencyX, kCurrencyWidth, top);
    a.netHuf = &cell(band, prefix + "netto", kNetHufX, kAmountWidthQrbizossz, top);
    a.grossHuf = &cell(band, prefix + "brutto", kGrossHufX, kAmountWidthQrbizossz, top);
    for (report::Label* l : {a.quantity, a.netForeign, a.netHuf, a.grossHuf})
        l->align = report::Align::Right;
    return a;
}

void Tqrbizossz::buildTitles() {
    columns_ = &addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 30);
    columns_->frame.bottom = true;
    columns_->font().bold = true;
    const char* first = "Ügyfélcsoport";
    switch (kind_) {
        case K::Tqrbizosszb2:
            first = "Típus";
            break;
        case K::Tqrifu:
        case K::Tqrifuc:
            first = "Ügyfél";
            break;
        case K::Tqrifc:
            first = "Árukód, áru megnevezése";
            break;
        case K::Tqrifcs:
            first = "Cikkcsoport";
            break;
        case K::Tqrifvtsz:
            first = "VTSZ szám";
            break;
        default:
            break;
    }
    cell(*columns_, "qrl_elso", 0, 300).caption = first;
    // These titles sit at 15, lower in the band than the amounts at 8, and are kept in
    // documentTitles_ so that the plan can switch them for an output. For other kinds the list
    // stays empty.
    if (kind_ == K::Tqrbizosszb2 || kind_ == K::Tqrifu) {
        const std::tuple<const char*, double, const char*> docs[] = {
            {"qrl_no", 0, "No."},
            {"qrl_bizonylat", kKeyX, "Bizonylat"},
            {"qrl_kelt", 120, "Kelt"},
            {"qrl_arf", 350, "Árf."}};
        for (const auto& [name, left, caption] : docs) {
            report::Label& l = cell(*columns_, name, left, 80, 15);
            l.caption = caption;
            documentTitles_.push_back(&l);
        }
    }
    // True for the kinds with an article or tariff level. Those are the levels whose heads and
    // footers print a quantity, so elsewhere the column goes untitled.
    const bool articles = kind_ == K::Tqrifc || kind_ == K::Tqrifcs || kind_ == K::Tqrifvtsz ||
                          kind_ == K::Tqrifuc || kind_ == K::Tqrifucsuc || kind_ == K::Tqrifucsc;
    const std::tuple<const char*, double, const char*> amounts[] = {
        {"qrl_menny", kQuantityX, articles ? "Mennyiség" : ""},
        {"qrl_devnetto", kNetForeignX, articles ? "N.dev.érték" : "Nettó dev. érték"},
        {"qrl_deviza", kCurrencyX, "Dev."},
        {"qrl_netto", kNetHufX, "Netto Ft érték"},
        {"qrl_brutto", kGrossHufX, "ÁFÁS Ft érték"}};
    for (const auto& [name, left, caption] : amounts) {
        report::Label& l = cell(*columns_, name, left,
                                left == kCurrencyX ? kCurrencyWidth : kAmountWidthQrbizossz, 8);
        l.caption = caption;
        if (left != kCurrencyX) l.align = report::Align::Right;
    }

    titles_ = &columns_->addChild("ChildBand1", kBizossz2LineHeight);
    titles_->font().italic = true;
    std::vector<std::tuple<const char*, double, const char*>> line;
    // The left edges repeat those of buildDetail, for instance 92 for the article name and 178 for
    // the customer; move them in both places.
    switch (rowsOf(kind_)) {
        case Rows::Line:
            line = {{"qrl_c_arukod", 0, "Árukód"},
                    {"qrl_c_arunev", 92, "Áru megnevezése"},
                    {"qrl_c_menny", kQuantityX, "Mennyiség"},
                    {"qrl_c_devar", kPriceX, "Dev.ár"},
                    {"qrl_c_ftar", kHufPriceX, "Ft ár"}};
            break;
        case Rows::Document:
            line = {{"qrl_c_bizonylat", 12, "Bizonylat"},     {"qrl_c_kelt", 116, "Kelt"},
                    {"qrl_c_ugyfel", 178, "Ügyfél"},          {"qrl_c_arf", 350, "Árf."},
                    {"qrl_c_menny", kQuantityX, "Mennyiség"}, {"qrl_c_devar", kPriceX, "Dev.ár"}};
            break;
        case Rows::Article:
            line = {{"qrl_c_arukod", 0, "Árukód"},
                    {"qrl_c_arunev", 92, "Áru megnevezése"},
                    {"qrl_c_menny", kQuantityX, "Mennyiség"}};
            break;
        case Rows::Type:
            break;
    }
    for (const auto& [name, left, caption] : line) {
        report::Label& l = cell(*titles_, name, left, 80);
        l.caption = caption;
        if (left >= kQuantityX) l.align = report::Align::Right;
    }
}

// Builds the head and footer of one level and hooks them to the plan. The full expression is
// stored in b.expression because beforePrintReport overwrites the one in the band with a version
// cut to the columns present.
void Tqrbizossz::buildLevel(std::size_t index, const LevelDef& def) {
    const std::string i = std::to_string(index);
    LevelBands b{};
    b.level = def.level;
    b.expression = def.expression;
    b.head = &addGroup("GroupHeaderBand" + i, def.expression, kBizossz2HeadHeight);
    b.head->font().bold = index == 0;
    if (def.level == Level::Document) {
        // Document bands are tinted.
        report::Shape& tint = b.head->addShape("qrsh_h" + i, {0, 0, page.usableWidth(), 17},
                                               report::Shape::Kind::Rectangle);
        tint.penWidth = 0;
        tint.fill = QColor(235, 240, 250);
    }
    b.number = &cell(*b.head, def.level == Level::Document ? "qrl_wx" : "qrl_h" + i + "_wx", 0, 28);
    b.key = &cell(*b.head, "qrl_h" + i + "_kulcs", kKeyX, kKeyWidth - kKeyX);
    b.rate = &cell(*b.head, "qrl_h" + i + "_arf", 350, 40);
    b.rate->align = report::Align::Right;
    b.second = &cell(*b.head, "qrl_h" + i + "_masodik", kKeyX, kKeyWidth - kKeyX, 19);
    b.headAmounts = addAmounts(*b.head, "qrl_h" + i + "_", 1);
    b.foot = &b.head->addFooter("GroupFooterBand" + i, kBizossz2HeadHeight);
    b.foot->frame.top = true;
    b.foot->font().bold = true;
    b.footNumber = &cell(*b.foot, "qrl_f" + i + "_wx", 0, 28, 2);
    b.footKey = &cell(*b.foot, "qrl_f" + i + "_kulcs", kKeyX, kKeyWidth - kKeyX, 2);
    b.footAmounts = addAmounts(*b.foot, "qrl_f" + i + "_", 2);
    levels_.push_back(b);
    LevelBands& kept = levels_.back();
    const int slot = kBizossz2Head0 + int(index);
    // The handlers hold the index, not a reference to kept, so they find their level in levels_
    // even if the vector moves its elements.
    kept.head->beforePrint = [this, index, slot](report::Band&, bool& print) {
        headBeforePrint(levels_[index], slot, print);
    };
    kept.foot->beforePrint = [this, index](report::Band&, bool& print) {
        footBeforePrint(levels_[index], int(index), print);
    };
    // Cleared after the footer rather than before it, since footBeforePrint still needs the
    // group's sums; without this the next group would start with them.
    kept.foot->afterPrint = [this, index](report::Band&, bool) { totals_.resetLevel(int(index)); };
}

// Sets up the row cells as pairs of a label and a function; the functions run for a row that
// prints and read the row current at that moment.
void Tqrbizossz::buildDetail() {
    const Rows rows = rowsOf(kind_);
    detail_ = &addBand(report::BandType::Detail, "DetailBand1",
                       rows == Rows::Document ? kBizossz2DocRowHeight : kBizossz2LineHeight);
    const auto add = [this](const char* name, double left, double width,
                            std::function<std::string()> text, bool right = false) {
        report::Label& l = cell(*detail_, name, left, width);
        if (right) l.align = report::Align::Right;
        cells_.push_back({&l, std::move(text)});
    };
    // Keeps the bare pointer, so the field name must outlive the report, as the string literals
    // below do.
    const auto field = [this](const char* name) { return [this, name] { return text(name); }; };
    const bool ftToo = kind_ == K::Tqrbizosszb2;
    const auto foreign = [this, ftToo] { return !Bizossz2IsForint(text("DEVIZANEM"), ftToo); };
    if (rows == Rows::Document) {
        add("qrdb_stornojel", 0, 10, field("STORNOJEL"));
        add("qrdb_tipus", 12, 30, field("TIPUS"));
        add("qrdb_bizonylat", 44, 70, field("BIZONYLAT"));
        add("qrdb_teljkelt", 116, 60, field("TELJKELT"));
        add("qrdb_ugyfelnev", 178, 170, field("UGYFELNEV"));
        add(
            "qrdb_arfolyam", 350, 40,
            [this, foreign] {
                return foreign() ? text::formatFloat(kRateMask, number("ARFOLYAM")) : std::string();
            },
            true);
    } else if (rows == Rows::Type) {
        add("qrdb_tipus", 0, 400, [this] {
            return joined({text("TIPUS"), typeNames_.nameOf(text("TIPUS"))});
        });
    } else {
        add("qrdb_arukod", 0, 90, field("ARUKOD"));
        add("qrdb_arunev", 92, 300, [this] {
            return kind_ == K::Tqrbizosszb2 ? joined({text("ARUNEV"), text("ARUNEV2")})
                                            : text("ARUNEV");
        });
    }
    if (rows != Rows::Type) {
        add(
            "qrdb_mennyiseg", kQuantityX, kNumberWidth,
            [this] { return text::formatFloat(kQuantityMaskQrbizossz, number("MENNYISEG")); },
            true);
    }
    if (rows == Rows::Line || rows == Rows::Document) {
        add(
            "qrdb_devengar", kPriceX, kNumberWidth,
            [this, foreign] {
                return foreign() ? text::formatFloat(kForeignPriceMask, number("DEVENGAR"))
                                 : std::string();
            },
            true);
    }
    if (rows == Rows::Line)
        add(
            "qrdb_nettoftar", kHufPriceX, kNumberWidth,
            [this] { return text::formatFloat(kHufPriceMask, number("NETTOFTAR")); }, true);
    Amounts row = addAmounts(*detail_, "qrdb_", 1);
    // Quantity already has its own cell at this place, qrdb_mennyiseg, and Type rows print none,
    // so the one that addAmounts made is hidden.
    row.quantity->visible = false;
    // The totals come first: detailBeforePrint adds the row before the early return, and captions
    // are worked out just for rows that print. row can be copied in, as it holds pointers to the
    // labels.
    detail_->beforePrint = [this, row, ftToo](report::Band&, bool& print) {
        detailBeforePrint(print);
        if (!print) return;
        for (Cell& c : cells_) c.label->caption = c.text();
        showAmounts(row, rowAmounts(), false, false, ftToo);
    };
}

void Tqrbizossz::buildSummary() {
    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 40);
    summary.frame.top = true;
    if (kind_ == K::Tqrifucsop) {
        qrl_mindossz = &cell(summary, "qrl_mindossz", 0, 200, 2);
        qrl_mindossz->caption = "Mind összesen";
        qrl_mindossz->font().bold = true;
    }
    // The lines come as ready text, so a fixed-width font keeps their columns under each other,
    // and stretch lets the memo grow with their number.
    qrm_osszesen = &summary.addMemo("qrm_osszesen", {kKeyX, 18, 700, 20});
    qrm_osszesen->font().family = "Courier New";
    qrm_osszesen->font().size = 8;
    qrm_osszesen->stretch = true;
    summary.beforePrint = [this](report::Band&, bool&) {
        qrm_osszesen->clear();
        for (std::string& line : totals_.summaryLines(plan_)) qrm_osszesen->add(std::move(line));
    };
}

// Kinds that print the currency code and the foreign value for forint rows too; the others leave
// both blank there.
bool Tqrbizossz::keepsCurrency() const {
    switch (kind_) {
        case K::Tqrifc:
        case K::Tqrifcs:
        case K::Tqrifvtsz:
        case K::Tqrifucs:
        case K::Tqrifucsuc:
        case K::Tqrifucsc:
            return true;
        default:
            return false;
    }
}

// Fills one set of amount cells from values, but takes the currency from the current row, for
// footers as well. A forint row of Tqrifu leaves the foreign value and the code blank, while the
// same row in Tqrifc prints both. total picks the wider masks, and ftToo is handed on to
// Bizossz2IsForint.
void Tqrbizossz::showAmounts(const Amounts& labels, const Bizossz2Amounts& values,
                             bool showQuantity, bool total, bool ftToo) const {
    const std::string currency = text("DEVIZANEM");
    const bool forint = Bizossz2IsForint(currency, ftToo);
    labels.quantity->caption =
        showQuantity ? text::formatFloat(kQuantityMaskQrbizossz, values.Quantity) : std::string();
    if (!forint)
        labels.netForeign->caption =
            text::formatFloat(total ? kForeignTotal : kForeignLine, values.NetForeign);
    else if (keepsCurrency())
        labels.netForeign->caption =
            text::formatFloat(Bizossz2AmountMask(true, total), values.NetForeign);
    else
        labels.netForeign->caption.clear();
    labels.currency->caption = forint && !keepsCurrency() ? std::string() : currency;
    labels.netHuf->caption = text::formatFloat(total ? kForintTotal : kForintLine, values.NetHuf);
    labels.grossHuf->caption =
        text::formatFloat(total ? kForintTotal : kForintLine, values.GrossHuf);
}

// Readies the state that the band handlers rely on. The plan comes first because the heights and
// visibility set below are read from it, and the handlers consult it later for amounts and
// numbering.
void Tqrbizossz::beforePrintReport() {
    plan_ = Bizossz2BandPlanOf(Breakdown, SupplierFacing);
    header_->BeforePrint(MadeBy.empty() ? td_.LoginUserName : MadeBy);
    // The rows are read from here on: a closed result opens with the statement it was handed.
    if (report::DataSource* rows = dataSource()) rows->first();
    // Needs the result open, as presentTerms asks it for its columns. Starting from the stored
    // full expression lets a term dropped in one output return in the next.
    for (LevelBands& level : levels_) level.head->expression = presentTerms(level.expression);
    // Sums and cached names from an earlier output of the same report are dropped here, so that
    // printing twice does not carry the first run's totals into the second.
    totals_.reset();
    typeNames_.forget();
    paymentNames_.forget();
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        levels_[i].head->height = plan_.Heights[kBizossz2Head0 + i];
        levels_[i].foot->height = plan_.Heights[kBizossz2Foot0 + i];
        levels_[i].second->visible = levels_[i].head->height >= kBizossz2TwoLineHead;
    }
    titles_->height = plan_.Heights[kBizossz2Titles];
    for (report::Label* l : documentTitles_) l->visible = plan_.DocumentTitles;
}

// Cuts an expression down to the columns the result has. Without a DEVIZANEM column,
// "q_bizossz.TIPUS + q_bizossz.DEVIZANEM" becomes "q_bizossz.TIPUS"; the part before the dot is
// ignored in the test but kept in the output. If no term is left, a constant takes the place of
// the expression.
std::string Tqrbizossz::presentTerms(const std::string& expression) const {
    const report::DataSource* rows = dataSource();
    std::string present;
    std::size_t start = 0;
    while (start <= expression.size()) {
        std::size_t end = expression.find('+', start);
        if (end == std::string::npos) end = expression.size();
        const std::string field = text::trim(expression.substr(start, end - start));
        start = end + 1;
        const std::size_t dot = field.find('.');
        const std::string column = dot == std::string::npos ? field : field.substr(dot + 1);
        if (!rows || !rows->hasField(column)) continue;
        if (!present.empty()) present += "+";
        present += field;
    }
    return present.empty() ? "''" : present;
}

void Tqrbizossz::headBeforePrint(LevelBands& b, int slot, bool& print) {
    const bool adds = plan_.Adds == slot;
    // Tested before nextDocument, so that a head left out uses up no number.
    if (adds && Bizossz2ZeroRow(plan_, number("NETTOFTERT"))) {
        print = false;
        return;
    }
    b.number->caption =
        plan_.Counts == slot ? std::to_string(totals_.nextDocument()) + "." : std::string();
    b.key->caption = keyText(b.level);
    const bool document = b.level == Level::Document;
    const bool ftToo = kind_ == K::Tqrbizosszb2 && document;
    const bool foreign = !Bizossz2IsForint(text("DEVIZANEM"), ftToo);
    b.rate->caption =
        document && foreign ? text::formatFloat(kRateMask, number("ARFOLYAM")) : std::string();
    // FIZMOD is tested here so that no name lookup runs for a result without that column; a
    // missing SZAMLASZAM just comes back empty from text().
    if (b.second->visible)
        b.second->caption = joined({text("SZAMLASZAM"), dataSource()->hasField("FIZMOD")
                                                            ? paymentNames_.nameOf(text("FIZMOD"))
                                                            : std::string()});
    // If the plan puts the row amounts on this head, it shows the current row's values, not a sum.
    // Otherwise its cells are cleared, as a label keeps its last caption.
    if (adds) {
        const bool quantity = b.level == Level::Article || b.level == Level::Tariff;
        showAmounts(b.headAmounts, rowAmounts(), quantity, false, ftToo);
    } else {
        for (report::Label* l :
             {b.headAmounts.quantity, b.headAmounts.netForeign, b.headAmounts.currency,
              b.headAmounts.netHuf, b.headAmounts.grossHuf})
            l->caption.clear();
    }
}

void Tqrbizossz::footBeforePrint(LevelBands& b, int index, bool& print) {
    const Bizossz2Amounts& sums = totals_.level(index);
    // A sum of one row would just repeat that row. With Levels = 3 the footer of index 2 is left
    // out at Rows = 1 and printed at 2, while this test does not touch indexes 0 and 1. Returning
    // here also leaves the document number unused.
    if (plan_.FooterNeedsTwoRows && index == plan_.Levels - 1 && sums.Rows < 2) {
        print = false;
        return;
    }
    b.footNumber->caption = plan_.Counts == kBizossz2Foot0 + index
                                ? std::to_string(totals_.nextDocument()) + "."
                                : std::string();
    b.footKey->caption = footText(b.level);
    const bool quantity = b.level == Level::Article || b.level == Level::Tariff;
    showAmounts(b.footAmounts, sums, quantity, true, kind_ == K::Tqrbizosszb2);
}

void Tqrbizossz::detailBeforePrint(bool& print) {
    // Adds the row to the sums, so it must run once for a row: a second call would count it twice.
    totals_.add(plan_, text("DEVIZANEM"), rowAmounts());
    // A hidden detail still takes every row into the totals; it only prints nothing.
    print = plan_.Heights[kBizossz2Detail] > kBizossz2EventsOnly;
}

// Trimmed text of a field in the current row. A missing source or column gives an empty string,
// which lets one set of handlers serve results with different columns.
std::string Tqrbizossz::text(const char* field) const {
    const report::DataSource* rows = dataSource();
    if (!rows || !rows->hasField(field)) return {};
    // text:: names the namespace here despite the method of the same name, because name lookup
    // before :: passes over functions.
    return text::trim(rows->displayText(field));
}

// Gives 0 for a missing source or column, so an amount then counts as zero instead of failing.
double Tqrbizossz::number(const char* field) const {
    const report::DataSource* rows = dataSource();
    if (!rows || !rows->hasField(field)) return 0;
    return rows->value(field).asDouble();
}

// Gathers the current row's amounts for the cells and for totals_. GrossForeign matters to the
// totals alone, as showAmounts has no cell for it.
Bizossz2Amounts Tqrbizossz::rowAmounts() const {
    Bizossz2Amounts a;
    a.NetForeign = number("DEVNETTOERT");
    a.GrossForeign = number("DEVBRUTTOERT");
    a.NetHuf = number("NETTOFTERT");
    a.GrossHuf = number("BRUTTOFTERT");
    a.Quantity = number("MENNYISEG");
    return a;
}

// Heading text of a group, read from the row that is current when the head prints. Several levels
// set the currency off with two spaces: code 12, name Alfa and EUR give "12 Alfa  EUR". Tqrifucsop
// leaves it out, because its group does not break on the currency.
std::string Tqrbizossz::keyText(Level level) {
    switch (level) {
        case Level::TypeCurrency:
            return joined({text("TIPUS"), typeNames_.nameOf(text("TIPUS"))}) + "  " +
                   text("DEVIZANEM");
        case Level::Document:
            return joined({text("STORNOJEL"), text("TIPUS"), text("BIZONYLAT"), text("TELJKELT"),
                           text("UGYFELNEV")});
        case Level::CustomerAddress:
            // Looks the customer up through the database by code and name, which happens for a
            // printed head and not for each detail row.
            return Bizossz2CustomerLine(
                Bizossz2CustomerOf(td_.db1, text("UGYFELKOD"), text("UGYFELNEV")));
        case Level::CustomerCurrency:
            return joined({text("UGYFELKOD"), text("UGYFELNEV")}) + "  " + text("DEVIZANEM");
        case Level::Customer:
            return joined({text("UGYFELKOD"), text("UGYFELNEV")});
        case Level::Article:
            return joined({text("ARUKOD"), text("ARUNEV")});
        case Level::ArticleGroup:
            return joined({text("CSOPORT1"), text("NEV")}) + "  " + text("DEVIZANEM");
        case Level::Tariff:
            return joined({text("KSHKOD"), text("KSHNEV")}) + "  " + text("DEVIZANEM");
        case Level::CustomerGroup:
            return joined({text("CSOPORT"), text("NEV"),
                           kind_ == K::Tqrifucsop ? std::string() : text("DEVIZANEM")});
    }
    return {};
}

// Repeats the code or name of the group ahead of the total's wording, so the sum can be told
// without its heading. The currency is not part of it, because showAmounts writes that to a cell
// of its own.
std::string Tqrbizossz::footText(Level level) {
    switch (level) {
        case Level::TypeCurrency:
            return joined({text("TIPUS"), typeNames_.nameOf(text("TIPUS")), "Összesen"});
        case Level::Document:
            return joined({text("TIPUS"), text("BIZONYLAT"), "Bizonylat összesen"});
        case Level::CustomerAddress:
        case Level::CustomerCurrency:
        case Level::Customer:
            return joined({text("UGYFELKOD"), text("UGYFELNEV"), "Ügyfél összesen"});
        case Level::Article:
            return joined({text("ARUKOD"), text("ARUNEV"), "Cikk összesen"});
        case Level::ArticleGroup:
            return joined({text("CSOPORT1"), text("NEV"), "összesen"});
        case Level::Tariff:
            return joined({text("KSHKOD"), text("KSHNEV"), "össz."});
        case Level::CustomerGroup:
            return joined({text("CSOPORT"), text("NEV"), "összesen"});
    }
    return {};
}

}  // namespace zerib::reports
