/*
 * Builds the bands that carry figures and attaches the handlers that finish their text while
 * printing. Amounts printed in the common mask are collected in amounts_, where setUpColumns gives
 * them the mask of the run, and the handlers add AmountSign, which setUpMarks sets. The summary
 * depends on print order: the currency gross total stores GrossAmount, and the amount owed and the
 * cash discount are worked out from it, so the total has to print before them. The summary's base
 * positions are recorded once, and each run shifts its elements from there.
 */
#include "core/altproc.h"
#include "core/dat.h"
#include "platform/text/utf8.h"
#include "printing/ui/invoiceparts.h"
#include "printing/ui/layoutparts.h"
#include "printing/ui/qr_exporta2.h"

// The export invoice's lines in their customs-code groups, the partner's article code under
// a line, and the summary: the totals, the advance and the amount owed, the shipping figures,
// the VAT breakdown or the customer-pays note, and the notes.
namespace zerib::printing {

namespace {

// Left edges of the columns, shared by the heading, the lines and the totals so that they stay
// aligned.
constexpr double kNameQrExporta2bands = 30, kOrigin = 20, kEan = 52, kCodeQrExporta2bands = 144,
                 kRate = 226, kQtyQrExporta2bands = 272;
constexpr double kUnitQrExporta2bands = 332;
// Each currency block holds three columns 58 wide at a step of 60: price, value and gross at 358,
// 418 and 478, and in forints at 538, 598 and 658.
constexpr double kCurrency = 358, kHuf = 538, kWQrExporta2bands = 58;

}  // namespace

// The sign is read when the element prints, so a handler attached once serves every run. It takes
// the element's single onPrint slot; an element with a handler of its own has to add the sign
// itself, as the summary totals do.
void Tqrexporta2::signAmount(report::TextElement& element) {
    element.onPrint = [this](report::TextElement&, std::string& text) {
        text = SignedText(text, AmountSign);
    };
}

void Tqrexporta2::buildColumnHeader() {
    report::Band& c = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 32);
    c.frame.bottom = true;
    c.font().size = 8;
    c.addLabel("qrl_no", {0, 2, 18, 12}, "No.");
    caption(c, "qrl_megnevezes", {kNameQrExporta2bands, 2, 110, 12}, "Megnevezés",
            "Description of product");
    c.addLabel("qrl_orig", {0, 16, 28, 12}, "Orig");
    caption(c, "qrl_arukod", {kCodeQrExporta2bands, 2, 80, 12}, "Árukód", "Art. No.");
    caption(c, "qrl_afakulcs", {kRate, 2, 44, 12}, "Áfa kulcs", "VAT code");
    caption(c, "qrl_mennyiseg", {kQtyQrExporta2bands, 2, 56, 12}, "Mennyiség", "Quantity");
    // Quantities are right aligned, so both labels of their caption are too; the second name is
    // the one caption() makes by adding "en".
    for (const char* name : {"qrl_mennyiseg", "qrl_mennyisegen"})
        rightAligned(*static_cast<report::Label*>(c.findElement(name)));
    caption(c, "qrl_deviza", {kCurrency, 2, 178, 12}, "Nettó ár,érték, ÁFÁs érték ",
            "Price, value,value with VAT");
    caption(c, "qrl_forint", {kHuf, 2, 180, 12}, "Nettó ár,érték, ÁFÁs érték HUF",
            "HUF Price, value, value with VAT");
}

void Tqrexporta2::buildLineBands() {
    // A group ends when KSHKOD changes from one row to the next, so lines of the same code have to
    // follow each other in q_forgsor; otherwise a code would get several headings and partial
    // totals.
    report::GroupBand& g = addGroup("QRGroup1", "KSHKOD", 16);
    g.font().size = 8;
    sized(g.addDataField("qrdb_kshkod", {kOrigin, 1, 120, 14}, "KSHKOD"), 8, true);
    rightAligned(addFieldOf(g, "qrdb_gdevizanem", {kCurrency, 1, 3 * kWQrExporta2bands, 14},
                            "DEVIZANEM", headerRows_));
    rightAligned(g.addLabel("qrl_ghuf", {kHuf, 1, 3 * kWQrExporta2bands + 6, 14}, "HUF"));

    report::Band& d = addBand(report::BandType::Detail, "QRBand3", 30);
    d.frame.bottom = true;
    d.font().size = 8;
    d.addSystemData("qrs_sorszam", {0, 1, 18, 13}, report::SystemData::Kind::DetailNumber);
    sized(d.addDataField("qrdb_arunev", {kOrigin, 1, kCurrency - kOrigin - 2, 13}, "ARUNEV"), 8,
          true)
        .onPrint = [this](report::TextElement&, std::string& text) {
        // The second name is read from the row q_forgsor stands on, which is the line being
        // printed.
        text = Exporta2ArticleName(text, q_forgsor.FieldByName("NAME").AsString());
    };
    // Signed; in the amount mask unless a mask of their own is given.
    auto amount = [this](report::Band& band, const char* name, report::Box box,
                         const char* expression, const char* ownMask = nullptr) {
        auto& e = rightAligned(band.addExpression(name, box, expression));
        signAmount(e);
        // An element with its own mask stays out of amounts_, because setUpColumns overwrites the
        // mask of everything in that list.
        if (ownMask)
            e.mask = ownMask;
        else
            amounts_.push_back(&e);
        return &e;
    };
    // The currency price as the line stores it, at the currency's decimals.
    amount(d, "qre_devizaar", {kCurrency, 1, kWQrExporta2bands, 13}, "DEVIZAAR");
    // The expressions given here are those of a foreign currency. setUpColumns finds the elements
    // by name on each run and, for a HUF document, makes these columns read NETTOAR, NETTO and
    // BRUTTO, so a renamed element has to be renamed there too.
    amount(d, "qre_devizaert", {kCurrency + 60, 1, kWQrExporta2bands, 13}, "DEVIZAERT");
    // AFASZORZO is the rate as a fraction: a value of 100 with 0.27 gives 127.
    amount(d, "qre_afasdeviza", {kCurrency + 120, 1, kWQrExporta2bands, 13}, kCurrencyGross)
        ->font()
        .bold = true;
    amount(d, "qre_nettoar", {kHuf, 1, kWQrExporta2bands, 13}, "NETTOAR");
    amount(d, "qre_netto", {kHuf + 60, 1, kWQrExporta2bands, 13}, "NETTO");
    amount(d, "qre_brutto", {kHuf + 120, 1, kWQrExporta2bands + 2, 13}, "BRUTTO")->font().bold =
        true;
    d.addDataField("qrdb_eredet", {kOrigin, 15, 30, 13}, "EREDET");
    d.addDataField("qrdb_ean", {kEan, 15, 90, 13}, "EAN");
    d.addDataField("qrdb_arukod", {kCodeQrExporta2bands, 15, 80, 13}, "ARUKOD");
    rightAligned(d.addDataField("qrdb_afakulcs", {kRate, 15, 24, 13}, "AFAKULCS")).onPrint =
        [this](report::TextElement&, std::string& text) {
            // The rate is printed just for a document marked "I", the same mark that shows the VAT
            // breakdown in the summary; any other document prints 0 before the percent sign.
            if (RowText(q_forgfej, "AFAS") != "I") text = " 0";
        };
    d.addLabel("qrl_szazalek", {kRate + 26, 15, 10, 13}, "%");
    amount(d, "qre_mennyiseg", {kQtyQrExporta2bands, 15, 56, 13}, "MENNYISEG", "###,###.##");
    d.addDataField("qrdb_m_egyseg", {kUnitQrExporta2bands, 15, 24, 13}, "M_EGYSEG");

    ChildBand4 = &d.addChild("ChildBand4", 14);
    ChildBand4->font().size = 8;
    addFieldOf(*ChildBand4, "qrdb_idegenkod", {kCodeQrExporta2bands, 0, 120, 13}, "PARUKOD",
               partnerCodeRows_);
    // Decides for each line whether the band prints. The company code comes from td.q_ceg, not
    // from this layout's q_ceg, and another company leaves before any query is opened. The
    // partner's code is opened here, before the band's field prints, so that the field shows the
    // code of the current line; a blank code drops the band.
    ChildBand4->beforePrint = [this](report::Band&, bool& printBand) {
        printBand = RowText(td.q_ceg, "KOD") == "DROVIK";
        if (!printBand) return;
        OpenPartnerCode(q_idegenkod, q_forgsor, q_ugyfel, q_forgfej);
        printBand = !text::trim(RowText(q_idegenkod, "PARUKOD")).empty();
    };

    report::Band& f = g.addFooter("QRGroup1Footer", 18);
    f.frame.bottom = true;
    f.font().size = 8;
    sized(f.addLabel("qrl_total", {kOrigin, 2, 40, 13}, "Total"), 8, true);
    f.addDataField("qrdb_kshkod2", {kOrigin + 42, 2, 120, 13}, "KSHKOD");
    // The unit price columns get no total. The elements go through the same helper as the lines,
    // so they share the sign and the mask.
    for (auto [name, x, expression] :
         {std::tuple{"qre_gdevizaert", kCurrency + 60, "Sum(DEVIZAERT)"},
          std::tuple{"qre_gafasdeviza", kCurrency + 120, kCurrencyGrossSum},
          std::tuple{"qre_gnetto", kHuf + 60, "Sum(NETTO)"},
          std::tuple{"qre_gbrutto", kHuf + 120, "Sum(BRUTTO)"}}) {
        report::ExpressionField* e = amount(f, name, {x, 2, kWQrExporta2bands + 2, 13}, expression);
        // Starts the next group's sum from zero. Without it, groups of 100 and 50 would print 100
        // and then 150. The summary totals leave this unset, as they run over all the lines.
        e->resetAfterPrint = true;
        e->font().bold = true;
    }
}

void Tqrexporta2::buildSummaryBand() {
    report::Band& s = *(QRBand4 = &addBand(report::BandType::Summary, "QRBand4", 186));
    s.font().size = 9;
    caption(s, "qrl_aruertek", {0, 2, 150, 13}, "Áru érték összesen:", "Total of goods");
    // caption() returns nothing, so both labels are found by name; setUpSummaryRows changes their
    // wording when there are end-value items.
    qrl_aruertek = static_cast<report::Label*>(s.findElement("qrl_aruertek"));
    qrl_aruertekcimen = static_cast<report::Label*>(s.findElement("qrl_aruerteken"));
    // Each total ends where its column ends; a net total may use the empty price column
    // before it, a gross total only its own column. Each adds the end-value items printed
    // above it to the lines' sum: the total is the sum of the figures printed above it.
    for (auto [name, x, width, expression, items] :
         {std::tuple{"qre_sumdevizaert", kCurrency, 2 * kWQrExporta2bands + 2, "Sum(DEVIZAERT)",
                     &ExportEndValueRows::value},
          std::tuple{"qre_sumafasdeviza", kCurrency + 120, kWQrExporta2bands, kCurrencyGrossSum,
                     &ExportEndValueRows::gross},
          std::tuple{"qre_sumnetto", kHuf, 2 * kWQrExporta2bands + 2, "Sum(NETTO)",
                     &ExportEndValueRows::forintNet},
          std::tuple{"qre_sumbrutto", kHuf + 120, kWQrExporta2bands + 2, "Sum(BRUTTO)",
                     &ExportEndValueRows::forintGross}}) {
        auto& e =
            sized(rightAligned(s.addExpression(name, {x, 8, width, 14}, expression)), 9, true);
        const bool gross = std::string_view(name) == "qre_sumafasdeviza";
        e.onPrint = [this, items, gross](report::TextElement& element, std::string& text) {
            // Read from the element while printing, because setUpColumns sets the mask anew for
            // each run.
            const std::string mask = static_cast<report::ExpressionField&>(element).mask;
            text = ExportTotalText(text, EndValueRows.*items, mask);
            // Taken after the items are added and before the sign, so owing() starts from the
            // printed figure without its sign. With lines of 1000.00 and items of 50.00 it holds
            // 1050; signing first would put the sign into the amount owed twice. Text that is not
            // a number counts as 0.
            if (gross) GrossAmount = core::ParseNumberDef(text, 0);
            text = SignedText(text, AmountSign);
        };
        amounts_.push_back(&e);
    }

    qrl_elolegbef = &s.addLabel("qrl_elolegbef", {0, 32, 150, 13}, "Előlegként befizetve");
    qrl_eloleg = &s.addLabel("qrl_eloleg", {0, 45, 150, 13}, "Already payed");
    qrl_eloleg->font().italic = true;
    qrdb_elolegek = &addFieldOf(s, "qrdb_elolegek", {152, 38, 200, 13}, "ELOLEGEK", headerRows_);
    qrdb_eloleg = &sized(rightAligned(addFieldOf(s, "qrdb_eloleg", {kCurrency + 100, 38, 78, 14},
                                                 "ELOLEG", headerRows_)),
                         9, true);
    // A data field cannot join amounts_, which holds expression fields, so setUpColumns sets its
    // mask separately.
    signAmount(*qrdb_eloleg);
    qrl_fizetendocim = &s.addLabel("qrl_fizetendocim", {0, kOwingTop, 150, 13}, "Fizetendő");
    qrl_owing = &s.addLabel("qrl_owing", {0, kOwingTop + 13, 150, 13}, "Owing");
    qrl_owing->font().italic = true;
    // The caption stays empty: the text is worked out while printing, since GrossAmount is 0 until
    // the gross total above has printed.
    qrl_fizetendo = &sized(
        rightAligned(s.addLabel("qrl_fizetendo", {kCurrency + 80, kOwingTop + 6, 98, 14}, "")), 10,
        true);
    // What finance counts as owed: the cash discount comes off as it takes it off.
    qrl_fizetendo->onPrint = [this](report::TextElement&, std::string& text) {
        text = SignedText(owing().owing, AmountSign);
    };
    qrdb_odevizanem =
        &sized(addFieldOf(s, "qrdb_odevizanem", {kCurrency + 182, kOwingTop + 6, 40, 14},
                          "DEVIZANEM", headerRows_),
               10, true);
    s.addShape("qrs_vonal1", {0, 88, kPageWidth, 4}, report::Shape::Kind::HorizontalLine);

    // An empty column leaves a heading without a figure, as for the volume. An empty mask sets no
    // number format for the pallet and carton counts.
    const char* figures[][5] = {
        {"qrl_nettosuly", "Nettó súly (kg)", "Net weight", "NETTOSULY", "#####.##"},
        {"qrl_bruttosuly", "Bruttó súly (kg)", "Gross weight", "BRUTTOSULY", "#####.##"},
        {"qrl_paletta", "Paletta (db)", "Palettes (pce)", "PALETTA", ""},
        {"qrl_colli", "Csomag (db)", "Cartons (pce)", "COLLI", ""},
        {"qrl_terfogat", "Térfogat", "Volume", "", ""}};
    for (int i = 0; i < 5; ++i) {
        const double x = i * 144;
        caption(s, figures[i][0], {x, 94, 90, 12}, figures[i][1], figures[i][2]);
        if (!*figures[i][3]) continue;
        auto& value = rightAligned(addFieldOf(s, std::string("qrdb_") + figures[i][3],
                                              {x + 90, 100, 50, 12}, figures[i][3], headerRows_));
        value.mask = figures[i][4];
    }
    s.addShape("qrs_vonal2", {0, 120, kPageWidth, 4}, report::Shape::Kind::HorizontalLine);
    buildBreakdown(s);

    // Everything that moves with the rows has to exist by now, the breakdown included; an element
    // added later keeps its place unless setUpSummaryRows moves it by name. Runs start from these
    // tops, so shifts do not add up. With two item rows of 13 and a discount row of 28, the line
    // at 88 goes to 142, the totals at 8 go to 34, and the height of 186 becomes 240.
    for (const auto& element : s.elements())
        summaryTops_.emplace_back(element.get(), element->box.top);
    summaryHeight_ = s.height;
    // The cash-discount row above the owing amount, which it pushes down.
    qrl_scontocim = &s.addLabel("qrl_scontocim", {0, kOwingTop, 300, 13}, "");
    qrl_scontocimen = &s.addLabel("qrl_scontocimen", {0, kOwingTop + 13, 150, 13}, "Cash discount");
    qrl_scontocimen->font().italic = true;
    qrl_sconto =
        &sized(rightAligned(s.addLabel("qrl_sconto", {kCurrency + 80, kOwingTop + 6, 98, 14}, "")),
               9, true);
    // Uses the same calculation as the amount owed, so the two printed rows agree.
    qrl_sconto->onPrint = [this](report::TextElement&, std::string& text) {
        text = SignedText(owing().discount, AmountSign);
    };
    // One row per end-value item at the top, its figures in the value and gross columns.
    auto rows = [&s](const char* name, double x, double width) -> report::Label& {
        // One label holds the rows of all the items and stretches with them; the five labels stay
        // level as long as each has the same number of lines.
        report::Label& l = s.addLabel(name, {x, 2, width, 13}, "");
        l.stretch = true;
        return l;
    };
    // The text runs up to 4 before the value column: from 20, a width of 394 ends at 414.
    qrl_forgveg = &rows("qrl_forgveg", kOrigin, kCurrency + 60 - kOrigin - 4);
    qrl_forgvegertek = &rightAligned(rows("qrl_forgvegertek", kCurrency + 60, kWQrExporta2bands));
    qrl_forgvegbrutto =
        &rightAligned(rows("qrl_forgvegbrutto", kCurrency + 120, kWQrExporta2bands));
    qrl_forgvegbrutto->font().bold = true;
    qrl_forgvegnetto = &rightAligned(rows("qrl_forgvegnetto", kHuf + 60, kWQrExporta2bands));
    qrl_forgvegftbrutto =
        &rightAligned(rows("qrl_forgvegftbrutto", kHuf + 120, kWQrExporta2bands + 2));
    qrl_forgvegftbrutto->font().bold = true;

    report::Band& n = s.addChild("ChildBand5", 16);
    // setUpNotes clears and refills the memo on each run with the serial numbers and the document
    // type's closing text; it grows with them.
    m_megjegyzes = &n.addMemo("m_megjegyzes", {0, 1, kPageWidth, 14});
    m_megjegyzes->stretch = m_megjegyzes->wordWrap = true;
}

// The breakdown and the customer-pays note share the place at 126, so they must not be visible
// together. Has to be called before the summary's tops are recorded, or its elements would stay
// behind when the item rows push the rest down.
void Tqrexporta2::buildBreakdown(report::Band& s) {
    qrl_afacim =
        &s.addLabel("qrl_afacim", {0, 126, 460, 13},
                    "ÁFA kulcsok szerinti bontás:          Adó alap      Kulcs      Adó értéke");
    qrl_afacim2 =
        &s.addLabel("qrl_afacim2", {0, 139, 460, 13},
                    "Total VAT:                   invoice without VAT, VAT code, Amount of VAT");
    qrl_afacim2->font().italic = true;
    qrl_alap = &rightAligned(s.addLabel("qrl_alap", {0, 154, 250, 13}, ""));
    qrl_kulcs = &rightAligned(s.addLabel("qrl_kulcs", {252, 154, 70, 13}, ""));
    qrl_ado = &rightAligned(s.addLabel("qrl_ado", {324, 154, 110, 13}, ""));
    // Each label takes the figures of all the VAT rates as one caption, so it has to grow with
    // their number.
    for (report::Label* l : {qrl_alap, qrl_kulcs, qrl_ado}) l->stretch = true;
    qrl_vevofizeti = &sized(
        s.addLabel("qrl_vevofizeti", {0, 126, kPageWidth, 14}, kExportReverseCharge), 10, true);
    // Visibility is set from the header row just before the band prints. The note is decided by
    // ExportCustomerPaysVat and not as the opposite of the mark "I", so a change to one test does
    // not carry over to the other.
    s.beforePrint = [this](report::Band&, bool&) {
        const std::string vatMark = RowText(q_forgfej, "AFAS");
        for (report::Label* l : {qrl_afacim, qrl_afacim2, qrl_alap, qrl_kulcs, qrl_ado})
            l->visible = vatMark == "I";
        qrl_vevofizeti->visible = ExportCustomerPaysVat(vatMark);
    };
}

}  // namespace zerib::printing
