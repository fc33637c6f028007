/*
 * Prints a landscape list of VAT rows grouped by TIPUS, with totals per VAT code under each group
 * and at the end. The constructor lays out the bands and hangs the handlers on them; SetRun
 * supplies the period and the choice of summary blocks before printing. At the start of a print
 * QuickRepBeforePrint clears the totals, then the detail handler adds rows to group_ and to either
 * sales_ or purchase_. The group footer prints from group_, and the summary prints from the other
 * two.
 */
#include "taxreporting/ui/qr_afalista.h"

#include <algorithm>
#include <cmath>

#include "core/altproc.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/logosize.h"
#include "platform/db/query.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::taxreporting {

namespace {

// No decimals, so details show whole forints; addRow rounds in the same way before it adds.
constexpr const char* kDetailMask = "###,###,##0";
constexpr const char* kNetMask = "###,###,###,##0";
constexpr const char* kVatMask = "##,###,###,##0";

// A right-aligned label for a column of totals. Its caption is set later with one line per VAT
// code, hence the stretch.
report::Label& rightLabel(report::Band& band, const char* name, report::Box box) {
    report::Label& label = band.addLabel(name, box, "");
    label.align = report::Align::Right;
    label.stretch = true;
    return label;
}

report::DataField& amount(report::Band& band, const char* name, report::Box box,
                          const char* field) {
    report::DataField& data = band.addDataField(name, box, field);
    data.align = report::Align::Right;
    data.mask = kDetailMask;
    return data;
}

// Finds the total of a code or appends a zero one, so codes stay in the order of their first
// appearance: 27, 5, 27 gives two entries with 27 first. Appending may move the entries, so the
// reference has to be used before the next call on the same list.
Tqrafalista::RateTotal& entry(Tqrafalista::RateTotals& totals, const std::string& code) {
    auto found = std::find_if(totals.begin(), totals.end(),
                              [&](const Tqrafalista::RateTotal& t) { return t.Code == code; });
    if (found == totals.end()) found = totals.insert(totals.end(), {code, 0, 0, 0});
    return *found;
}

// The lines of the codes whose net total is not zero, one text per column.
struct TotalLines {
    // Parallel columns: index n in all four belongs to the same code. add and blank extend the
    // four together, which is why size() can look at Net alone. Leaving out zero net totals is up
    // to the callers.
    std::vector<std::string> Net, Code, Vat, Gross;
    void add(const Tqrafalista::RateTotal& t) {
        Net.push_back(text::formatFloat(kNetMask, t.Net));
        Code.push_back(t.Code + "%");
        Vat.push_back(text::formatFloat(kVatMask, t.Vat));
        Gross.push_back(text::formatFloat(kNetMask, t.Gross));
    }
    // An empty line in all four columns, which keeps them level beside a caption that has no
    // totals.
    void blank() {
        for (auto* column : {&Net, &Code, &Vat, &Gross}) column->emplace_back();
    }
    std::size_t size() const { return Net.size(); }
};

// Line breaks go between lines and not after the last, so two lines give one break and an empty
// list gives an empty caption.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\n" : "") + lines[i];
    return text;
}

}  // namespace

Tqrafalista::Tqrafalista(core::Td& td, db::Query& rows)
    : report::Report("ÁFA lista"), td_(td), rows_(rows), companyRows_(td.q_ceg) {
    page = report::PageSetup::a4(report::Orientation::Landscape);
    options.printIfEmpty = false;
    font.size = 8;
    setDataSource(rows);

    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 76);
    I_logo = &header.addImage("I_logo", {0, 0, 50, 50});
    report::Label& title = header.addLabel("qrl_cim", {380, 0, 280, 20}, "ÁFA lista");
    title.font().size = 12;
    title.font().bold = true;
    report::DataField& name = header.addDataField("qrdb_cegnev", {210, 2, 160, 14}, "NEV");
    // The company name comes from the company query instead of the report's own rows;
    // QuickRepBeforePrint opens that query if it is closed.
    name.source = &companyRows_;
    name.font().bold = true;
    header.addLabel("qrl_idoszak_c", {380, 26, 60, 14}, "Időszak:");
    qrl_idoszak = &header.addLabel("qrl_idoszak", {440, 26, 220, 14}, "");
    report::SystemData& made =
        header.addSystemData("qrs_keszult", {780, 0, 260, 14}, report::SystemData::Kind::DateTime);
    made.prefix = "Készült: ";
    report::SystemData& pageNo = header.addSystemData("qrs_lapszam", {780, 16, 260, 14},
                                                      report::SystemData::Kind::PageNumber);
    pageNo.prefix = "Lapszám: ";
    header.addLabel("qrl_keszitette_c", {780, 32, 70, 14}, "Készítette:");
    qrl_keszitette = &header.addLabel("qrl_keszitette", {850, 32, 190, 14}, "");

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 18);
    columns.frame.bottom = true;
    columns.addLabel("qrl_bizonylat", {22, 2, 60, 14}, "Bizonylat");
    columns.addLabel("qrl_szamlaszam", {86, 2, 110, 14}, "Számlaszám:");
    columns.addLabel("qrl_alapbiz", {200, 2, 70, 14}, "Alapbizonylat");
    columns.addLabel("qrl_teljkelt", {274, 2, 62, 14}, "Telj.kelt");
    columns.addLabel("qrl_szamlakelt", {340, 2, 62, 14}, "Számla kelt");
    columns.addLabel("qrl_ugyfel", {406, 2, 300, 14}, "Ügyfél ");
    columns.addLabel("qrl_alap", {740, 2, 80, 14}, "Adó alap").align = report::Align::Right;
    columns.addLabel("qrl_kulcs", {826, 2, 40, 14}, "ÁFA %");
    columns.addLabel("qrl_afa", {870, 2, 80, 14}, "Adó érték").align = report::Align::Right;
    columns.addLabel("qrl_brutto", {956, 2, 84, 14}, "ÁFÁs érték").align = report::Align::Right;

    report::GroupBand& group = addGroup("GroupHeaderBand1", "TIPUS", 24);
    groupHeader_ = &group;
    qrl_tipus = &group.addLabel("qrl_tipus", {0, 6, 40, 14}, "");
    qrl_tipusnev = &group.addLabel("qrl_tipusnev", {44, 6, 300, 14}, "");
    group.font().bold = true;
    // The code is trimmed before the lookup, as in addRow and the footer, so padding in the field
    // does not miss the map. An unknown type prints its code with an empty name.
    group.beforePrint = [this](report::Band&, bool&) {
        const std::string type = text::trim(rows_.FieldByName("TIPUS").AsString());
        qrl_tipus->caption = type;
        const auto found = types_.find(type);
        qrl_tipusnev->caption = found == types_.end() ? "" : found->second.Name;
    };

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 16);
    detail.addDataField("qrdb_stornojel", {0, 1, 20, 14}, "STORNOJEL");
    detail.addDataField("qrdb_bizonylat", {22, 1, 60, 14}, "BIZONYLAT");
    detail.addDataField("qrdb_szamlaszam", {86, 1, 110, 14}, "SZAMLASZAM");
    detail.addDataField("qrdb_alapbizsz", {200, 1, 70, 14}, "ALAPBIZSZ");
    detail.addDataField("qrdb_teljkelt", {274, 1, 62, 14}, "TELJKELT");
    detail.addDataField("qrdb_szamlakelt", {340, 1, 62, 14}, "SZAMLAKELT");
    detail.addDataField("qrdb_ugyfelnev", {406, 1, 150, 14}, "UGYFELNEV");
    report::DataField& address = detail.addDataField("qrdb_cim", {560, 1, 176, 14}, "UGYFELIRSZ");
    // The rows of a document's further codes carry no customer.
    address.onPrint = [this](report::TextElement&, std::string& text) {
        const std::string city = rows_.FieldByName("UGYFELVARO").AsString();
        const std::string street = rows_.FieldByName("UGYFELUTCA").AsString();
        if (text.empty() && city.empty() && street.empty()) return;
        text += " " + city + ", " + street;
    };
    amount(detail, "qrdb_alap", {740, 1, 80, 14}, "ALAP");
    detail.addDataField("qrdb_afakulcs", {826, 1, 40, 14}, "AFAKULCS");
    amount(detail, "qrdb_afa", {870, 1, 80, 14}, "AFA");
    amount(detail, "qrdb_brutto", {956, 1, 84, 14}, "BRUTTO");
    // addRow runs whether or not the line is printed. With ShowGroups off the details are
    // suppressed, but the totals and the row count still need their figures.
    detail.beforePrint = [this](report::Band&, bool& print) {
        addRow();
        print = ShowGroups;
    };

    report::Band& footer = group.addFooter("GroupFooterBand1", 20);
    footer.frame.top = true;
    footer.font().bold = true;
    qrl_osszes_tipus = &footer.addLabel("qrl_osszes_tipus", {0, 3, 40, 14}, "");
    qrl_osszes_nev = &footer.addLabel("qrl_osszes_nev", {44, 3, 400, 14}, "");
    qrl_alapok = &rightLabel(footer, "qrl_alapok", {720, 3, 100, 14});
    qrl_kulcsok = &footer.addLabel("qrl_kulcsok", {826, 3, 40, 14}, "");
    qrl_kulcsok->stretch = true;
    qrl_afak = &rightLabel(footer, "qrl_afak", {870, 3, 80, 14});
    qrl_bruttok = &rightLabel(footer, "qrl_bruttok", {950, 3, 90, 14});
    footer.beforePrint = [this](report::Band&, bool&) { printGroupFooter(); };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 40);
    summary.frame.top = true;
    summary.font().bold = true;
    summary.addLabel("qrl_osszes", {0, 4, 90, 14}, "Összes tétel:");
    qrl_tetelszam = &summary.addLabel("qrl_tetelszam", {94, 4, 60, 14}, "");
    qrl_osszesito = &summary.addLabel("qrl_osszesito", {560, 22, 150, 14}, "");
    qrl_osszesito->stretch = true;
    qrl_osszalapok = &rightLabel(summary, "qrl_osszalapok", {720, 22, 100, 14});
    qrl_osszkulcsok = &summary.addLabel("qrl_osszkulcsok", {826, 22, 40, 14}, "");
    qrl_osszkulcsok->stretch = true;
    qrl_osszafak = &rightLabel(summary, "qrl_osszafak", {870, 22, 80, 14});
    qrl_osszbruttok = &rightLabel(summary, "qrl_osszbruttok", {950, 22, 90, 14});
    summary.beforePrint = [this](report::Band&, bool&) { printSummary(); };

    report::Band& pageFooter = addBand(report::BandType::PageFooter, "PageFooterBand1", 16);
    pageFooter.addLabel("qrl_nev", {0, 2, 120, 12}, "qr_afalista").font().size = 6;

    beforePrint = [this](report::Report&) { QuickRepBeforePrint(); };
}

// Sets the period text and which blocks the summary prints. The flags do not filter rows: both
// kinds are still listed, counted and added up.
void Tqrafalista::SetRun(const std::string& from, const std::string& to, bool payable,
                         bool deductible) {
    qrl_idoszak->caption = from + " -> " + to;
    payable_ = payable;
    deductible_ = deductible;
}

// Puts the report back to its starting state, so that printing the same object again does not add
// to the totals of the run before.
void Tqrafalista::QuickRepBeforePrint() {
    group_.clear();
    sales_.clear();
    purchase_.clear();
    rowCount_ = 0;
    types_ = AfalistaTypeMap(td_);
    if (!td_.q_ceg.Active()) core::Td::ReopenQuery(td_.q_ceg);
    std::string user;
    core::UserDisplayName(td_, td_.LoginUserCode, false, user);
    qrl_keszitette->caption = user;
    // Zero height takes the group header away when details are off. The 24 repeats the height
    // given to addGroup in the constructor, so the two have to change together.
    groupHeader_->height = ShowGroups ? 24 : 0;
    const core::LogoPlacement logo = core::ListLogo(td_);
    // Cleared first, so that a logo from an earlier run does not stay when there is no file now or
    // it fails to load.
    I_logo->clear();
    // Leaves the method when there is no logo to place, so steps that must always run belong above
    // this line.
    if (logo.File.empty() || !I_logo->load(logo.File)) return;
    I_logo->box.width = logo.Width;
    I_logo->box.height = logo.Height;
}

// Adds the current row to two lists: the running group, and the sales or purchase side for the
// summary. It counts on being called once per row, from the detail band's handler.
void Tqrafalista::addRow() {
    ++rowCount_;
    const std::string code = rows_.FieldByName("AFAKULCS").AsString();
    // Each figure as its detail prints it, in whole forints, so that a total is the sum of the
    // figures printed above it.
    const auto printed = [this](const char* field) {
        // Three rows of 10.4 print as 10 each and add up to 30, where rounding the sum 31.2 would
        // give 31. Halves go away from zero, so 2.5 counts as 3 and -2.5 as -3.
        return static_cast<double>(core::RoundHalfAway(rows_.FieldByName(field).AsFloat()));
    };
    const double net = printed("ALAP");
    const double vat = printed("AFA");
    const double gross = printed("BRUTTO");
    const auto type = types_.find(text::trim(rows_.FieldByName("TIPUS").AsString()));
    // A type missing from the map counts as a purchase, since sales needs a known type with
    // Customer set.
    const bool sales = type != types_.end() && type->second.Customer;
    for (RateTotals* totals : {&group_, sales ? &sales_ : &purchase_}) {
        RateTotal& t = entry(*totals, code);
        t.Net += net;
        t.Vat += vat;
        t.Gross += gross;
    }
}

void Tqrafalista::printGroupFooter() {
    const std::string type = text::trim(rows_.FieldByName("TIPUS").AsString());
    qrl_osszes_tipus->caption = type;
    const auto found = types_.find(type);
    qrl_osszes_nev->caption = (found == types_.end() ? "" : found->second.Name) + " összesen";
    TotalLines lines;
    for (RateTotal& t : group_) {
        if (t.Net == 0) continue;
        lines.add(t);
        // A printed total starts the next group at zero but keeps its code and its place in the
        // order.
        t = {t.Code, 0, 0, 0};
    }
    qrl_alapok->caption = joined(lines.Net);
    qrl_kulcsok->caption = joined(lines.Code);
    qrl_afak->caption = joined(lines.Vat);
    qrl_bruttok->caption = joined(lines.Gross);
}

void Tqrafalista::printSummary() {
    // Counts rows, not documents: a document with two VAT codes has two rows and counts twice.
    // Rows of a block left out of the summary are counted too.
    qrl_tetelszam->caption = std::to_string(rowCount_);
    std::vector<std::string> captions;
    TotalLines lines;
    // Adds one block and keeps captions and lines equally long, so each caption stands beside its
    // block's first total. With purchases under 27 and 5 and sales under 27, the captions are the
    // purchase text, an empty line and the sales text, against three lines of totals.
    const auto block = [&](const char* caption, const RateTotals& totals) {
        const std::size_t start = lines.size();
        for (const RateTotal& t : totals)
            if (t.Net != 0) lines.add(t);
        // A block without totals still takes one line. Otherwise its caption would have no line of
        // its own and the next block's caption would slip below its figures.
        if (lines.size() == start) lines.blank();
        captions.push_back(caption);
        while (captions.size() < lines.size()) captions.emplace_back();
    };
    // Purchases come before sales. With neither flag set the columns stay empty and just the row
    // count is printed.
    if (deductible_) block("Beszerzés:      ", purchase_);
    if (payable_) block("Értékesítés:    ", sales_);
    qrl_osszesito->caption = joined(captions);
    qrl_osszalapok->caption = joined(lines.Net);
    qrl_osszkulcsok->caption = joined(lines.Code);
    qrl_osszafak->caption = joined(lines.Vat);
    qrl_osszbruttok->caption = joined(lines.Gross);
}

}  // namespace zerib::taxreporting
