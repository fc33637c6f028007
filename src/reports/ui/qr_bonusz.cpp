/*
 * Lays out the bonus letters over q_lista, one group per customer: greeting, column headings, a
 * line per article group, the sums and the list of offsets. The constructor builds the bands once;
 * the offsets memo alone is refilled for each customer, from Offsets, just before its band prints.
 * The statement of q_lista, the Offsets map and the month therefore have to be set before a run.
 * Printer and preview are created on first use, and the preview works on the same printer.
 */
#include "reports/ui/qr_bonusz.h"

#include "core/dat.h"
#include "platform/report/pagesetup.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

namespace {

constexpr const char* kMask = "###,###,###,##0";
constexpr double kRow = 14;

// One table drives headings, detail fields and sums, which keeps them under each other. Each name
// must start with the five characters "qrdb_", since name + 5 cuts them off: "qrdb_bon1" yields
// "qrl_bon1" for the heading and "qre_bon1" for the sum.
struct Column {
    const char* name;
    const char* field;
    double left, width;
    const char* heading;
};
// Neighbouring columns are 5 apart (285 + 100 = 385, the next starts at 390), and the last ends at
// 575, the right edge of the letter's text.
constexpr Column kColumns[] = {{"qrdb_ertek", "ERTEK", 190, 90, "Tárgy havi forgalom"},
                               {"qrdb_bon1", "BON1", 285, 100, "Jóteljesítési bonusz"},
                               {"qrdb_bon2", "BON2", 390, 90, "forgalmi bonusz"},
                               {"qrdb_bon3", "BON3", 485, 90, "marketing bonusz"}};

}  // namespace

Tqr_bonusz::Tqr_bonusz(core::Td& td)
    : report::Report(kBonuszTitle), q_lista(td.db1, "q_lista"), header(*this, td), td_(td) {
    page = report::PageSetup::a4();
    font.family = "Arial";
    font.size = 9;
    setDataSource(q_lista);

    // The code is part of the break, so two customers of the same name still get separate letters.
    // The rows have to arrive ordered by name and code, or one customer would be split over
    // several letters.
    report::GroupBand& group = addGroup("GroupHeaderBand1", "UGYFELNEV + UGYFELKOD", 78);
    group.forceNewPage = true;
    group.addDataField("qrdb_ugyfelnev", {0, 4, 500, kRow}, "UGYFELNEV").font().bold = true;
    group.addLabel("qrl_tisztelt", {0, 24, 300, kRow}, "Tisztelt Partnerünk!");
    group.addLabel("qrl_tajekoztat", {0, 42, 575, kRow},
                   "Tájékoztatjuk, hogy a cégeink között fennálló kereskedelmi és bonusz "
                   "megállapodás alapján");
    group.addLabel("qrl_jar", {0, 58, 400, kRow}, " az alább részletezett bonusz jár Önnek:");

    report::Band& headings = group.addChild("ChildBand1", 20);
    headings.frame.bottom = true;
    headings.font().bold = true;
    headings.addLabel("qrl_csoport", {0, 3, 185, kRow}, "nagykereskedelmi termékcsoportok:");
    for (const Column& c : kColumns)
        headings.addLabel(std::string("qrl_") + (c.name + 5), {c.left, 3, c.width, kRow}, c.heading)
            .align = report::Align::Right;

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", kRow);
    detail.addDataField("qrdb_acsopnev", {0, 0, 185, kRow}, "ACSOPNEV").shrinkToFit = true;
    for (const Column& c : kColumns) {
        report::DataField& f = detail.addDataField(c.name, {c.left, 0, c.width, kRow}, c.field);
        f.align = report::Align::Right;
        f.mask = kMask;
    }

    report::Band& footer = group.addFooter("GroupFooterBand1", 40);
    footer.frame.top = true;
    footer.font().bold = true;
    // Each group's figures added as they print (to the forint): the totals are the sums of the
    // lines above them, and the bonus settled the sum of the three printed bonus totals.
    footer.addLabel("qrl_osszesen", {0, 3, 185, kRow}, "Összesen:");
    for (const Column& c : kColumns) {
        report::ExpressionField& sum =
            footer.addExpression(std::string("qre_") + (c.name + 5), {c.left, 3, c.width, kRow},
                                 std::string("SUM(") + c.field + ")");
        sum.align = report::Align::Right;
        // The row mask rounds each row before it is added: rows of 10.4 and 10.4 print as 10 and
        // 10 and total 20, where the raw sum of 20.8 would print 21.
        sum.mask = sum.rowMask = kMask;
        // Starts the next customer's sums from zero.
        sum.resetAfterPrint = true;
    }
    footer.addLabel("qrl_mindosszesen", {0, 22, 280, kRow}, "Elszámolt bonuszok mindösszesen:");
    // ERTEK is left out because it is turnover, not bonus: bonus totals of 100, 50 and 25 give
    // 175.
    report::ExpressionField& all = footer.addExpression("qre_mindosszesen", {285, 22, 100, kRow},
                                                        "SUM(BON1) + SUM(BON2) + SUM(BON3)");
    all.align = report::Align::Right;
    all.mask = all.rowMask = kMask;
    all.resetAfterPrint = true;

    report::Band& offsets = footer.addChild("ChildBand2", 60);
    m_kompenzacio = &offsets.addMemo("m_kompenzacio", {0, 4, 575, 52});
    m_kompenzacio->font().family = "Courier New";
    m_kompenzacio->font().size = 8;
    // The same memo serves every letter, so it is emptied first; otherwise the previous customer's
    // offsets would stay in it.
    offsets.beforePrint = [this](report::Band& band, bool&) {
        m_kompenzacio->clear();
        m_kompenzacio->add(
            " Tájékoztatjuk, hogy a bonusz összegét az alábbi nyitott tartozásukkal "
            "kompenzáljuk:  ");
        m_kompenzacio->add("");
        m_kompenzacio->add("Bizonylat             Bruttó           Bónusz        egyenleg");
        // The code is trimmed for the lookup, so the keys of Offsets must carry no surrounding
        // blanks. A customer without an entry gets the introduction and the heading line alone,
        // and find adds nothing to the map.
        const std::string code = text::trim(q_lista.FieldByName("UGYFELKOD").AsString());
        if (auto it = Offsets.find(code); it != Offsets.end())
            for (const BonuszOffset& o : it->second) m_kompenzacio->add(BonuszOffsetLine(o));
        m_kompenzacio->add("");
        // Memo and band grow with the list at 11 per line. Two offsets make six lines with the
        // introduction, heading and blank lines: the memo is 66 high and the band 74, which leaves
        // 4 above and 4 below.
        const double height = 11.0 * static_cast<double>(m_kompenzacio->lines.size());
        m_kompenzacio->box.height = height;
        band.height = height + 8;
    };

    beforePrint = [this](report::Report&) { header.BeforePrint(td_.LoginUserName); };
}

// Defined here, where the printer and preview types are complete; the header only declares them,
// and unique_ptr needs the full type to delete.
Tqr_bonusz::~Tqr_bonusz() = default;

// Builds the title from the constant each time, so a second call replaces the month instead of
// appending to it.
void Tqr_bonusz::SetMonth(const std::string& month) {
    title = kBonuszTitle + month;
}

report::ReportPrinter& Tqr_bonusz::printer() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    return *printer_;
}

// Takes the printer through printer(), which creates it if needed, so settings made on it apply to
// previewing and printing alike.
report::ReportPreview& Tqr_bonusz::preview() {
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, printer());
    return *preview_;
}

}  // namespace zerib::reports
