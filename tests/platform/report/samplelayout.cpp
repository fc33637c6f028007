/*
 * Builds an invoice-like report in code and supplies rows for it. The constructor lays out the
 * bands and attaches events that capture the object itself, so it must stay where it was built.
 * During a run QuickRepBeforePrint first resets what the last run left, then each detail line adds
 * its printed net amount to printedNet, and the summary band turns that sum into the amount
 * payable. The caller sets the preview flag, comment and logo before the run.
 */
#include "samplelayout.h"

#include <cmath>

#include "platform/text/floatformat.h"

namespace zerib::report::test {

namespace {

const char* const kNames[] = {"Árvíztűrő tükörfúrógép", "Őszibarack befőtt", "Ütvefúró gép",
                              "Csavarhúzó készlet", "Éjjeli lámpa"};

// The printed amount read back as a number: blanks of the thousands are dropped.
double parsePrinted(std::string text) {
    // "12 345" becomes 12345. An empty text counts as 0, because std::stod throws on it.
    std::erase(text, ' ');
    return text.empty() ? 0 : std::stod(text);
}

}  // namespace

// The first half of the rows is in HUF and the rest in EUR, so equal group keys stay together: 5
// rows give 2 and 3. With a single row the half is 0, and that row is in EUR.
RowSet SampleInvoice::lines(int count) {
    RowSet rows({"TIPUS", "DEVIZANEM", "NEV", "NEV2", "MENNYISEG", "NETTOAR", "AFASZORZO", "EAN"},
                "q_forgsor");
    for (int i = 0; i < count; ++i) {
        // Quantities run 1, 2, 3, 4 and start again, and prices rise by 100 from 1234.5. Rows 0,
        // 3, 6 and so on have no EAN, so the barcode also meets an empty field.
        rows.addRow({"EBN", i < count / 2 ? "HUF" : "EUR", kNames[i % 5],
                     "cikkszám " + std::to_string(1000 + i), 1 + i % 4, 1234.5 + 100 * i, 0.27,
                     i % 3 ? "5901234123457" : ""});
    }
    return rows;
}

SampleInvoice::SampleInvoice(DataSource& lines) : Report("SZÁMLA") {
    setDataSource(&lines);
    page = PageSetup::a4();
    font = Font{};  // Arial 10 pt

    Band& header = addBand(BandType::PageHeader, "PageHeaderBand1", 80);
    i_logo = &header.addImage("i_logo", {0, 0, 50, 50});
    Label& title = header.addLabel("qrl_cim", {250, 0, 200, 22}, "SZÁMLA");
    title.font().size = 14;
    title.font().bold = true;
    header.addSystemData("QRSysData1", {250, 24, 200, 18}, SystemData::Kind::ReportTitle).prefix =
        "Bizonylat: ";
    header.addLabel("qrl_oldal", {560, 0, 50, 18}, "Oldal:");
    header.addSystemData("QRSysData2", {610, 0, 80, 18}, SystemData::Kind::PageNumber).align =
        Align::Right;
    header.addLabel("qrl_keszult", {500, 24, 60, 18}, "Készült:");
    header.addSystemData("QRSysData3", {560, 24, 140, 18}, SystemData::Kind::DateTime);
    header.addShape("QRShape1", {0, 74, 718, 4}, Shape::Kind::HorizontalLine);

    Band& titleBand = addBand(BandType::Title, "TitleBand1", 60);
    Label& seller = titleBand.addLabel("qrl_szallito", {0, 0, 100, 18}, "Szállító:");
    seller.font().underline = true;
    Label& company = titleBand.addLabel("qrl_ceg", {0, 20, 330, 18}, "Árvíztűrő Tükörfúrógép Kft.");
    company.font().bold = true;
    titleBand.addLabel("qrl_vevo", {360, 0, 100, 18}, "Vevő:").font().underline = true;
    titleBand.addLabel("qrl_vevonev", {360, 20, 330, 18}, "Ügyfél Őrs Zrt.");
    titleBand.frame.bottom = true;
    // The notes are a child of the title band, so they can be left out without touching the title
    // itself.
    Band& notes = titleBand.addChild("ChildBand1", 20);
    m_comment = &notes.addMemo("m_comment", {0, 0, 718, 18});
    m_comment->stretch = true;
    // Reads the comment when the band is about to print, because the caller sets it after
    // construction.
    notes.beforePrint = [this](Band&, bool& print) {
        print = !comment.empty();
        m_comment->setText(comment);
    };

    Band& columns = addBand(BandType::ColumnHeader, "ColumnHeaderBand1", 22);
    columns.font().bold = true;
    columns.addLabel("qrl_no", {0, 0, 30, 18}, "No.");
    columns.addLabel("qrl_megnev", {30, 0, 250, 18}, "Megnevezés");
    columns.addLabel("qrl_menny", {290, 0, 80, 18}, "Mennyiség").align = Align::Right;
    columns.addLabel("qrl_netto", {380, 0, 100, 18}, "Nettó érték").align = Align::Right;
    columns.addLabel("qrl_brutto", {490, 0, 100, 18}, "ÁFÁs érték").align = Align::Right;
    columns.addLabel("qrl_ean", {600, 0, 118, 18}, "EAN kód");
    columns.frame.bottom = true;

    // The key joins type and currency, so a change in either one begins a new group.
    GroupBand& group = addGroup("QRGroup1", "q_forgsor.TIPUS + q_forgsor.DEVIZANEM", 20);
    group.addExpression("qrexpr_csoport", {0, 0, 300, 18}, "'Csoport: ' + TIPUS + ' ' + DEVIZANEM")
        .font()
        .italic = true;
    Band& footer = group.addFooter("GroupFooterBand1", 22);
    footer.frame.top = true;
    footer.addLabel("qrl_osszesen", {200, 2, 80, 18}, "Összesen:");
    ExpressionField& groupSum =
        footer.addExpression("QRExpr3", {380, 2, 100, 18}, "Sum(NETTOAR*MENNYISEG)");
    groupSum.mask = "#,###,##0";
    groupSum.align = Align::Right;
    // Without the reset the second group's footer would also contain the first group's sum.
    groupSum.resetAfterPrint = true;

    Band& detail = addBand(BandType::Detail, "DetailBand1", 54);
    detail.addSystemData("QRSysData4", {0, 0, 30, 18}, SystemData::Kind::DetailNumber);
    detail.addDataField("qrdbt_nev", {30, 0, 250, 18}, "NEV");
    DataField& nev2 = detail.addDataField("qrdbt_nev2", {30, 18, 250, 16}, "NEV2");
    nev2.font().family = "Arial Narrow";
    nev2.font().size = 8;
    DataField& quantity = detail.addDataField("qrdbt_mennyiseg", {290, 0, 80, 18}, "MENNYISEG");
    quantity.mask = "#,##0.##";
    quantity.align = Align::Right;
    // Adds the unit to the text already formatted by the mask; the field's value stays a number.
    quantity.onPrint = [](TextElement&, std::string& text) { text += " db"; };
    ExpressionField& net = detail.addExpression("QRExpr1", {380, 0, 100, 18}, "NETTOAR*MENNYISEG");
    net.mask = "#,###,##0";
    net.align = Align::Right;
    // Sums the amounts as they appear on the paper, so the total agrees with the printed lines.
    // Row 1 is 1334.5 * 2 = 2669 and adds 2669; row 0 is 1234.5 and adds the whole number its mask
    // prints. A suffix like the quantity's must not be added before this reading.
    net.onPrint = [this](TextElement&, std::string& text) { printedNet += parsePrinted(text); };
    ExpressionField& gross =
        detail.addExpression("QRExpr2", {490, 0, 100, 18}, "NETTOAR*(1+AFASZORZO)*MENNYISEG");
    gross.mask = "#,###,##0";
    gross.align = Align::Right;
    gross.font().colour = Qt::darkBlue;
    detail.addBarcode("qrb_ean", {600, 2, 118, 48}, Barcode::Kind::Ean13).field = "EAN";

    Band& summary = addBand(BandType::Summary, "SummaryBand1", 60);
    summary.frame.top = true;
    summary.addLabel("qrl_fizetendo_cim", {200, 4, 150, 20}, "Fizetendő:").font().bold = true;
    // Left empty here, since the amount is known only after the detail lines have printed.
    qrl_fizetendo = &summary.addLabel("qrl_fizetendo", {380, 4, 100, 20}, "");
    qrl_fizetendo->align = Align::Right;
    qrl_fizetendo->font().bold = true;
    QRMemo1 = &summary.addMemo("QRMemo1", {0, 28, 480, 16});
    QRMemo1->stretch = true;
    m_devizak = &summary.addMemo("m_devizak", {490, 28, 228, 16});
    m_devizak->font().family = "Courier New";
    m_devizak->font().size = 8;
    m_devizak->stretch = true;
    // Together with the fixed-width font this keeps the amounts, aligned with blanks, in their
    // columns.
    m_devizak->wordWrap = false;
    // The summary comes after the details, so printedNet is complete by now.
    summary.beforePrint = [this](Band&, bool&) {
        qrl_fizetendo->caption = text::formatFloat("#,###,###,##0", printedNet);
    };

    Band& pageFooter = addBand(BandType::PageFooter, "PageFooterBand1", 20);
    pageFooter.addLabel("qrl_program", {0, 0, 300, 16}, "Zerib 5 * minta").font().colour = Qt::blue;

    // The pointers to the elements are set by this point, and the handler uses them at the start
    // of each run.
    beforePrint = [this](Report&) { QuickRepBeforePrint(); };
    afterPrint = [this](Report&) { ++afterPrintRuns; };
}

void SampleInvoice::QuickRepBeforePrint() {
    // The same object can be run more than once; without this a second run would add its lines to
    // the first run's total.
    printedNet = 0;
    i_logo->clear();
    // With no file named, nothing is loaded; after a failed load the box keeps its size.
    if (!logoFile.empty() && i_logo->load(logoFile)) {
        // The logo rule: 50 high, as wide as the ratio gives, at most 200.
        double height = 50, width = std::round(height * logoAspectRatio);
        // A ratio of 2 gives 100 by 50. A ratio of 5 would give 250 by 50, so the width is held at
        // 200 and the height becomes 200 / 5 = 40.
        if (width > 200) {
            width = 200;
            height = std::round(200 / logoAspectRatio);
        }
        i_logo->box.width = width;
        i_logo->box.height = height;
    }
    // The lines below are added, not set, so they would pile up from run to run without this.
    QRMemo1->clear();
    QRMemo1->add("A számla 2 példányban készült.");
    // A preview has three lines here and a real print one; the memo stretches to fit.
    if (isPreview) {
        QRMemo1->add("EZ EGY BIZONYLAT NYOMTATÁSI KÉPE.");
        QRMemo1->add("KINYOMTATVA ÁFA VISSZAIGÉNYLÉSRE NEM HASZNÁLHATÓ.");
    }
    // Fixed sample text, not worked out from the rows.
    m_devizak->setText("HUF       12 345\nEUR          678\nÖsszesen HUF");
}

}  // namespace zerib::report::test
