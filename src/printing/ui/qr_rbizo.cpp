/*
 * Builds the layout once in the constructor and fills it for each print. QuickRepBeforePrint
 * clears the running values, opens the header and the lines, and sets the title, the texts and
 * what is visible. For each line the detail band's handler works out net, VAT and gross into Line_
 * and adds them to Goods_; the value labels then just format Line_, and the summary formats
 * Goods_. The code therefore relies on the order reset, lines, summary. The receiving warehouse is
 * looked up separately when the page header prints.
 */
#include "printing/ui/qr_rbizo.h"

#include <filesystem>
#include <tuple>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/yearfiles.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/stockmovements.h"
#include "printing/szamla.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

namespace {

// Detail columns: code, name, quantity and unit, then four value columns.
constexpr double kCode = 30, kName = 110, kQty = 290, kUnit = 352;
// The first three value columns end at 470, 550 and 630, each 5 short of the next start, and the
// last at 718. Headings, lines and sums share these numbers, which keeps them aligned.
constexpr double kA = 390, kB = 475, kC = 555, kD = 635;
constexpr double kAW = 80, kBW = 75, kCW = 75, kDW = 83;
// Gives whole numbers. The detail handler parses the text made with this mask back into a number,
// so a change here alters the sums as well as the look.
constexpr const char* kLineValueMask = "#,###,###";

}  // namespace

Tqrrbizo::Tqrrbizo(core::Td& td_)
    : DocumentLayout(td_, ClassName, {}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_sz_raktar(td.db1, "q_sz_raktar"),
      companyRows_(td.q_ceg) {
    // The SQL takes no document key here; which document is read is settled by openByDocKey when a
    // print starts.
    q_forgfej.SQL().Assign(RbizoHeaderSql());
    q_forgsor.SQL().Assign(RbizoLinesSql());
    q_sz_raktar.SQL().Assign(WarehouseNameSql());
    setDataSource(q_forgsor);

    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 144);
    i_logo = &header.addImage("i_logo", {0, 0, 50, 50});
    sized(
        header.addSystemData("qrs_title", {230, 0, 488, 22}, report::SystemData::Kind::ReportTitle),
        12, true)
        .align = report::Align::Center;
    sized(addFieldOf(header, "qrdb_cegnev", {0, 56, 360, 18}, "NEV", companyRows_), 10, true);
    qrl_cim = &header.addLabel("qrl_cim", {0, 74, 360, 16}, "");
    // The two stretching texts stand in columns of their own, so neither runs into the other.
    auto& eredet = addFieldOf(header, "qrdb_eredet", {380, 124, 338, 16}, "EREDET", headerRows_);
    eredet.stretch = eredet.wordWrap = true;
    m_bizoki = &header.addMemo("m_bizoki", {0, 96, 360, 16});
    m_bizoki->stretch = m_bizoki->wordWrap = true;
    qrl_storno = &sized(header.addLabel("qrl_storno", {620, 26, 98, 20}, "STORNÓ"), 12, true);
    header.addLabel("qrl_bizonylat", {380, 28, 125, 20}, "Bizonylat száma:");
    sized(addFieldOf(header, "qrdb_bizonylat", {510, 26, 108, 20}, "BIZONYLAT", headerRows_), 12);
    qrl_alapbiz = &header.addLabel("qrl_alapbiz", {380, 50, 125, 16}, "Alapbizonylat száma:");
    qrdb_alapbizsz =
        &addFieldOf(header, "qrdb_alapbizsz", {510, 50, 108, 16}, "ALAPBIZSZ", headerRows_);
    header.addLabel("qrl_teljkelt", {380, 68, 125, 16}, "Átadás-átvétel kelte:");
    addFieldOf(header, "qrdb_teljkelt", {510, 68, 108, 16}, "TELJKELT", headerRows_);
    header.addLabel("qrl_bizkelt", {380, 86, 125, 16}, "Bizonylat kelte:");
    addFieldOf(header, "qrdb_bizkelt", {510, 86, 80, 16}, "BIZKELT", headerRows_);
    addFieldOf(header, "qrdb_biztime", {595, 86, 70, 16}, "BIZTIME", headerRows_);
    header.addLabel("qrl_atvevocim", {380, 104, 125, 16}, "Átvevő:");
    qrl_atvevo = &header.addLabel("qrl_atvevo", {510, 104, 208, 16}, "");
    // Looks the warehouse up by the header's RAKTAR each time the page header is about to print. A
    // code with no match gives a blank caption instead of keeping an earlier name. The query stays
    // open until closeQueries.
    header.beforePrint = [this](report::Band&, bool&) {
        const std::string warehouse = q_forgfej.FieldByName("RAKTAR").AsString();
        core::Td::OpenQueryParams(q_sz_raktar, {"kod"}, false, {warehouse});
        qrl_atvevo->caption =
            q_sz_raktar.IsEmpty() ? "" : q_sz_raktar.FieldByName("NEV").AsString();
    };

    // With a band of its own, the comment can be dropped as a whole strip by QuickRepBeforePrint,
    // and a long one can stretch without touching the fixed fields of the header.
    ChildBand1 = &header.addChild("ChildBand1", 20);
    auto& komment =
        addFieldOf(*ChildBand1, "qrdb_komment", {0, 2, kPageWidth, 16}, "KOMMENT", headerRows_);
    komment.stretch = komment.wordWrap = true;

    // From kB to kD the upper heading names a unit price or rate and the lower one the value of
    // the whole line, matching the two rows of the detail band.
    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 36);
    columns.frame.top = columns.frame.bottom = true;
    columns.font().size = 8;
    columns.addLabel("qrl_no", {0, 2, 28, 14}, "No.");
    columns.addLabel("qrl_arukod", {kCode, 2, 78, 14}, "Árukód");
    columns.addLabel("qrl_megnevezes", {kName, 2, 175, 14}, "Megnevezés");
    rightAligned(columns.addLabel("qrl_mennyiseg", {kQty, 2, 60, 14}, "Mennyiség"));
    rightAligned(columns.addLabel("qrl_inputar", {kA, 2, kAW, 14}, "Nettó egységár"));
    rightAligned(columns.addLabel("qrl_nettoar", {kB, 2, kBW, 14}, "Nettó ár"));
    rightAligned(columns.addLabel("qrl_afakulcs", {kC, 2, kCW, 14}, "ÁFA %"));
    rightAligned(columns.addLabel("qrl_bruttoar", {kD, 2, kDW, 14}, "ÁFÁS ár"));
    columns.addLabel("qrl_ksh", {kCode, 18, 78, 14}, "KSH kód");
    columns.addLabel("qrl_raktar", {kQty, 18, 60, 14}, "Raktár");
    rightAligned(columns.addLabel("qrl_eng", {kA, 18, kAW, 14}, "Eng.%"));
    rightAligned(columns.addLabel("qrl_nettoertek", {kB, 18, kBW, 14}, "Nettó érték"));
    rightAligned(columns.addLabel("qrl_afaertek", {kC, 18, kCW, 14}, "ÁFA érték"));
    rightAligned(columns.addLabel("qrl_bruttoertek", {kD, 18, kDW, 14}, "ÁFÁs érték"));

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 32);
    detail.font().size = 8;
    detail.frame.bottom = true;
    detail.addSystemData("qrs_sorszam", {0, 2, 28, 14}, report::SystemData::Kind::DetailNumber);
    detail.addDataField("qrdb_arukod", {kCode, 2, 78, 14}, "ARUKOD");
    detail.addDataField("qrdb_arunev", {kName, 2, 175, 14}, "ARUNEV");
    rightAligned(detail.addDataField("qrdb_mennyiseg", {kQty, 2, 60, 14}, "MENNYISEG"));
    detail.addDataField("qrdb_m_egyseg", {kUnit, 2, 36, 14}, "M_EGYSEG");
    rightAligned(detail.addDataField("qrdb_inputar", {kA, 2, kAW, 14}, "INPUTAR")).mask =
        "#,###,###.##";
    rightAligned(detail.addDataField("qrdb_nettoar", {kB, 2, kBW, 14}, "NETTOAR")).mask =
        "##,###,###.##";
    rightAligned(detail.addDataField("qrdb_afakulcs", {kC, 2, kCW, 14}, "AFAKULCS"));
    // AFASZORZO is used as a fraction: 1000 with 0.27 gives 1270. This is the unit price with VAT;
    // the gross value of the line comes from PrintedLineAmounts, not from this figure times the
    // quantity.
    rightAligned(
        detail.addExpression("qre_bruttoar", {kD, 2, kDW, 14}, "NETTOAR * (1 + AFASZORZO)"))
        .mask = "#,###,###";
    detail.addDataField("qrdb_kshnev", {kCode, 16, 30, 14}, "KSHNEV");
    // Takes what is left of the code column: 110 - 30 - 30 = 50, from 60 up to the start of the
    // name.
    detail.addDataField("qrdb_kshkod", {kCode + 30, 16, kName - kCode - 30, 14}, "KSHKOD");
    detail.addDataField("qrdb_arunev2", {kName, 16, 175, 14}, "ARUNEV2");
    detail.addDataField("qrdb_raktar", {kQty, 16, 60, 14}, "RAKTAR");
    auto& discount =
        rightAligned(detail.addDataField("qrdb_engedmeny", {kA, 16, kAW, 14}, "ENGEDMENY"));
    discount.mask = "#0.##%";
    // The header's ENGEDSZAZ2 is passed along with the line's own discount text, so the printed
    // text can depend on both.
    discount.onPrint = [this](report::TextElement&, std::string& text) {
        text = ConsignmentDiscountText(text, q_forgfej.FieldByName("ENGEDSZAZ2").AsFloat());
    };
    // The line's values are its stored amounts (its net rounded to the document's decimals, the
    // VAT of that net), worked out once per line; the sums add what the lines print.
    detail.beforePrint = [this](report::Band&, bool&) {
        // KEREKNETTO comes from the header and the rest from the current line, so both queries
        // must be open while lines print. Goods_ grows here and nowhere else; running this twice
        // for one line would count that line twice.
        const LineAmounts line =
            PrintedLineAmounts(q_forgsor.FieldByName("MENNYISEG").AsFloat(),
                               q_forgsor.FieldByName("NETTOAR").AsFloat(),
                               q_forgsor.FieldByName("AFASZORZO").AsFloat(),
                               static_cast<int>(q_forgfej.FieldByName("KEREKNETTO").AsInteger()));
        // Each value is formatted as it will print and parsed back, so the total equals the sum of
        // the printed figures. Two lines of 100.4 print as 100 each and add up to 200; adding the
        // raw values would give 200.8 and print 201.
        for (double LineAmounts::*member :
             {&LineAmounts::net, &LineAmounts::vat, &LineAmounts::gross}) {
            Line_.*member = core::ParseNumber(text::formatFloat(kLineValueMask, line.*member));
            Goods_.*member += Line_.*member;
        }
    };
    // Pointers to members let one loop make the three labels, each tied to its own part of
    // LineAmounts.
    const std::tuple<const char*, double, double, double LineAmounts::*> values[] = {
        {"qre_nettoertek", kB, kBW, &LineAmounts::net},
        {"qre_afaertek", kC, kCW, &LineAmounts::vat},
        {"qre_bruttoertek", kD, kDW, &LineAmounts::gross}};
    // The member pointer is captured by value because the array is gone once the constructor
    // returns, while the handlers run at print time.
    for (const auto& [name, x, width, member] : values)
        rightAligned(detail.addLabel(name, {x, 16, width, 14}, "")).onPrint =
            [this, member](report::TextElement&, std::string& text) {
                text = text::formatFloat(kLineValueMask, Line_.*member);
            };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 44);
    summary.frame.top = true;
    summary.addLabel("qrl_osszesen", {kQty, 4, 90, 16}, "Összesen");
    // The net sum starts 20 further left and is 20 wider, so it has room for more digits and still
    // ends at 550 like its column.
    const std::tuple<const char*, double, double, double LineAmounts::*> sums[] = {
        {"qre_sumnetto", kB - 20, kBW + 20, &LineAmounts::net},
        {"qre_sumafa", kC, kCW, &LineAmounts::vat},
        {"qre_sumbrutto", kD, kDW, &LineAmounts::gross}};
    for (const auto& [name, x, width, member] : sums)
        rightAligned(summary.addLabel(name, {x, 4, width, 16}, "")).onPrint =
            [this, member](report::TextElement&, std::string& text) {
                text = text::formatFloat("##,###,###", Goods_.*member);
            };
    m_vegszoveg = &summary.addMemo("m_vegszoveg", {0, 26, kPageWidth, 16});
    m_vegszoveg->stretch = m_vegszoveg->wordWrap = true;

    report::Band& footer = addBand(report::BandType::PageFooter, "PageFooterBand1", 18);
    footer.addLabel("qrl_program", {0, 2, 300, 14}, "rkozi, qr_rbizo");
}

// The running values are cleared first; otherwise a second print from the same object would go on
// from the first one's sums. The header must be open before the title, the storno mark and the
// comment are taken from it. IsReturn has to be set before this runs, since it shapes the title
// and hides both texts.
void Tqrrbizo::QuickRepBeforePrint() {
    Line_ = Goods_ = {};
    openByDocKey(q_forgfej);
    openByDocKey(q_forgsor);
    loadLogo(*i_logo, FixedHeightLogoSize(td.LogoAspectRatio, LogoRounding::HalfAway));
    // Joined from the company row as "IRSZAM, VAROS UTCA"; the separators are fixed, whatever the
    // fields hold.
    qrl_cim->caption = td.q_ceg.FieldByName("IRSZAM").AsString() + ", " +
                       td.q_ceg.FieldByName("VAROS").AsString() + " " +
                       td.q_ceg.FieldByName("UTCA").AsString();

    const std::string stornoMark = q_forgfej.FieldByName("STORNOJEL").AsString();
    title = ConsignmentTitle(DocTypeCode, text::trim(q_forgfej.FieldByName("ALAPBIZSZ").AsString()),
                             IsReturn);
    qrl_storno->visible = ShowsStorno(stornoMark);
    // One flag drives the caption and the field, so the two appear and disappear together.
    const bool baseNumber = ConsignmentShowsBaseNumber(stornoMark, DocTypeCode);
    qrl_alapbiz->visible = baseNumber;
    qrdb_alapbizsz->visible = baseNumber;
    // Trimmed first, so a comment made of blanks switches the band off as well.
    ChildBand1->enabled = !text::trim(q_forgfej.FieldByName("KOMMENT").AsString()).empty();

    // A missing text file is told by the loading service; the print goes on without it.
    core::LoadTextFile((std::filesystem::path(td.ProgramPath) / "BIZOKI.TXT").string(),
                       m_bizoki->lines, true);
    core::LoadDocTypeEndText(td, DocTypeCode, m_vegszoveg->lines, true);
    // On a return the texts are still loaded but hidden. Setting the flags both ways lets a later
    // delivery printed from the same object show them again.
    m_bizoki->visible = !IsReturn;
    m_vegszoveg->visible = !IsReturn;
}

// Includes the warehouse query, which is opened by the page header's handler and not by
// QuickRepBeforePrint.
void Tqrrbizo::closeQueries() {
    q_forgfej.Close();
    q_forgsor.Close();
    q_sz_raktar.Close();
}

}  // namespace zerib::printing
