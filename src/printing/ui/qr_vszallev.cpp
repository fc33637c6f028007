/*
 * Builds the bands of the delivery note once, at construction, and installs the handlers that fill
 * them while it prints. Elements that vary with the document are kept in members or gathered in
 * lists: priced_ for prices and values, maskedFields_ and maskedExpressions_ for the unit prices.
 * For each line the detail band's beforePrint works out LineNetPrice and Line and adds to Goods;
 * the line labels and the group footer then only format these. Printing, InCurrency,
 * ForintDecimals and AmountMask therefore have to be set before the first line prints. The line
 * bands must be built before the totals, because they start the list the totals add to.
 */
#include "printing/ui/qr_vszallev.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "printing/stockmovements.h"
#include "printing/ui/invoiceparts.h"
#include "printing/ui/layoutparts.h"
#include "printing/vszallev.h"

namespace zerib::printing {

namespace {

// Line columns: number, code, name, quantity and unit, then four value columns.
constexpr double kCodeQrVszallev = 26, kNameQrVszallev = 110, kQtyQrVszallev = 282,
                 kUnitQrVszallev = 354;
// The four value columns start 84 apart and are kW = 80 wide, which leaves a gap of 4; the last
// one ends at 638 + 80 = 718. Their captions, values and sums all use these constants, so they
// move together.
constexpr double kAQrVszallev = 386, kBQrVszallev = 470, kCQrVszallev = 554, kDQrVszallev = 638;
constexpr double kW = 80;
// The buyer block's left edge.
constexpr double kBuyer = 372;

}  // namespace

// Delegates, so that the queries and bands are set up in one place whatever name the layout goes
// by.
Tqrvszallev::Tqrvszallev(core::Td& td_) : Tqrvszallev(td_, ClassName) {}

// The name is a parameter so that the same bands can be built under another class name.
// companyRows_ refers to td's company query, which is shared and not a member of this class.
Tqrvszallev::Tqrvszallev(core::Td& td_, const char* className)
    : DocumentLayout(td_, className, {.selectsByVersion = true, .countsCopies = true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_forgveg(td.db1, "q_forgveg"),
      q_sz_biztip(td.db1, "q_sz_biztip"),
      q_fizmod(td.db1, "q_fizmod"),
      q_ugyfel(td.db1, "q_ugyfel"),
      q_ugyfelth(td.db1, "q_ugyfelth"),
      q_sconto(td.db1, "q_sconto"),
      companyRows_(td_.q_ceg) {
    // None of these five texts takes a document key, so they can be assigned before it matters
    // which document prints.
    q_sz_biztip.SQL().Assign(DeliveryNoteDocTypeSql());
    q_fizmod.SQL().Assign(PaymentMethodSql());
    q_ugyfel.SQL().Assign(DeliveryNoteCustomerSql());
    q_ugyfelth.SQL().Assign(CustomerSiteSql());
    q_sconto.SQL().Assign(CashDiscountCaptionSql());
    title = "Szállítólevél";
    // One detail band per row of q_forgsor; addDataField and the expressions below name columns of
    // this query.
    setDataSource(q_forgsor);

    // buildLineBands assigns priced_ and buildTotalBands appends to it. In the opposite order the
    // assignment would throw away the sums and the amount payable.
    buildPageHeader();
    buildTitleBand();
    buildLineBands();
    buildTotalBands();
}

// The title is fixed, while the return, cancellation and copy marks are kept in members so that
// each can be switched on its own. Their boxes do not overlap: 210 to 330 and 336 to 436 in one
// row, the copy mark in the row below.
void Tqrvszallev::buildPageHeader() {
    report::Band& h =
        *(PageHeaderBand1 = &addBand(report::BandType::PageHeader, "PageHeaderBand1", 76));
    i_logo = &h.addImage("i_logo", {0, 0, 50, 50});
    auto bold = [&h](const char* name, report::Box box, const char* caption) -> report::Label& {
        return sized(h.addLabel(name, box, caption), 12, true);
    };
    bold("qrl_cim", {210, 0, 160, 20}, "SZÁLLÍTÓLEVÉL");
    qrl_visszaru = &bold("qrl_visszaru", {210, 20, 120, 20}, "VISSZÁRU");
    qrl_storno = &bold("qrl_storno", {336, 20, 100, 20}, "STORNÓ");
    qrl_masolat = &bold("qrl_masolat", {210, 40, 120, 20}, "MÁSOLAT");
    h.addLabel("qrl_szamcim", {450, 2, 120, 16}, "Szállítólevél száma:");
    sized(addFieldOf(h, "qrdb_bizonylat", {572, 0, 146, 20}, "BIZONYLAT", headerRows_), 12, true);
    qrl_eredeti = &h.addLabel("qrl_eredeti", {450, 22, 160, 16}, "Eredeti szállítólevél száma:");
    qrdb_alapbizsz = &addFieldOf(h, "qrdb_alapbizsz", {612, 22, 106, 16}, "ALAPBIZSZ", headerRows_);
    // Of the elements this helper adds, only the label is needed later, so only that pointer is
    // kept.
    qrl_printpld = AddCopyCountRow(h, headerRows_, 450, 38, 60, 510).qrl_printpld;
    AddPageNumber(h, {450, 54, 268, 16});
}

// Seller on the left, buyer on the right from kBuyer, in rows 16 apart. The band's handler gets
// the print flag by reference and so can also decide whether the band prints at all.
void Tqrvszallev::buildTitleBand() {
    report::Band& t = *(QRBand1 = &addBand(report::BandType::Title, "QRBand1", 214));
    t.frame.top = t.frame.bottom = true;
    t.beforePrint = [this](report::Band&, bool& print) { QRBand1BeforePrint(print); };
    // Fixes the row height at 16 and returns a pointer, so that a label can go straight into a
    // member. It refers to the local t and is only used while the band is being built.
    auto line = [&t](const char* name, double x, double y, double w, const char* caption) {
        return &t.addLabel(name, {x, y, w, 16}, caption);
    };
    line("qrl_szallito", 0, 2, 100, "Szállító:")->font().underline = true;
    sized(addFieldOf(t, "qrdb_cegnev", {0, 18, 360, 16}, "NEV", companyRows_), 10, true);
    // The comma belongs to the postal code, not to the city: "6720" prints as "6720," and the city
    // follows in its own field at x = 42.
    addFieldOf(t, "qrdb_irszam", {0, 34, 40, 16}, "IRSZAM", companyRows_).onPrint =
        [](report::TextElement&, std::string& text) { text += ","; };
    addFieldOf(t, "qrdb_varos", {42, 34, 318, 16}, "VAROS", companyRows_);
    addFieldOf(t, "qrdb_utca", {0, 50, 360, 16}, "UTCA", companyRows_);
    addFieldOf(t, "qrdb_szallcim", {0, 66, 360, 16}, "SZALLCIM", companyRows_);
    line("qrl_adoszam", 0, 82, 70, "Adószám:");
    addFieldOf(t, "qrdb_adoszam", {70, 82, 290, 16}, "ADOSZAM", companyRows_);
    line("qrl_telefon", 0, 98, 70, "Telefon:");
    addFieldOf(t, "qrdb_telefon", {70, 98, 290, 16}, "TELEFON", companyRows_);
    // Wide enough for the web address that stands in its place without a fax.
    qrl_fax = line("qrl_fax", 0, 114, 360, "Fax:");
    qrdb_fax = &addFieldOf(t, "qrdb_fax", {70, 114, 290, 16}, "FAX", companyRows_);
    line("qrl_email", 0, 130, 70, "e-mail:");
    addFieldOf(t, "qrdb_email", {70, 130, 290, 16}, "EMAIL", companyRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            text = CompanyEmailText(td, headerText("TELEPHELY"), text);
        };
    line("qrl_keszitette", 0, 146, 70, "Készítette:");
    addFieldOf(t, "qrdb_juzer", {70, 146, 290, 16}, "JUZER", headerRows_).onPrint =
        [this](report::TextElement&, std::string& text) { text = UserNameText(td, text); };
    // Stands in the gap between the blocks: the seller's fields end at 360, the line takes 362 to
    // 368 and the buyer's fields start at 372.
    t.addShape("qrs_fuggoleges", {362, 0, 6, 214}, report::Shape::Kind::VerticalLine);

    line("qrl_vevo", kBuyer, 2, 100, "Vevő adatai:")->font().underline = true;
    sized(addFieldOf(t, "qrdb_ugyfelnev", {kBuyer, 18, 346, 16}, "UGYFELNEV", headerRows_), 10,
          true);
    // These three rows are built without a caption and kept in members, because their text depends
    // on the document and is not one bound field.
    qrl_cim1 = line("qrl_cim1", kBuyer, 34, 346, "");
    qrl_cim2 = line("qrl_cim2", kBuyer, 50, 346, "");
    qrl_atvevo = line("qrl_atvevo", kBuyer, 66, 346, "");
    t.addShape("qrs_vizszintes", {kBuyer, 82, kPageWidth - kBuyer, 6},
               report::Shape::Kind::HorizontalLine);
    // Captions in the buyer's block are 104 wide, so the values start at 372 + 104 = 476 and run
    // to the page edge.
    const double value = kBuyer + 104, width = kPageWidth - value;
    auto pair = [&](const char* label, const char* caption, const char* field, double y) {
        report::Label* l = line(label, kBuyer, y, 104, caption);
        // label + 4 skips the four characters "qrl_", so "qrl_teljkelt" gives the field name
        // "qrdb_teljkelt". Every label passed to pair needs that prefix, or the field gets a
        // mangled name.
        return std::pair{l, &addFieldOf(t, std::string("qrdb_") + (label + 4),
                                        {value, y, width, 16}, field, headerRows_)};
    };
    pair("qrl_teljkelt", "Teljesítés kelte:", "TELJKELT", 88);
    // The pair is unpacked into two members. The label's member is qrl_alapbiz although its name
    // in the report is qrl_komissio, since the field name is derived from the latter.
    std::tie(qrl_alapbiz, qrdb_komissio) = pair("qrl_komissio", "Alapbiz.:", "KOMISSIO", 104);
    pair("qrl_szall_mod", "Szállítás módja:", "SZALL_MOD", 120);
    pair("qrl_szallitani", "Szállítandó:", "SZALLITANI", 136);
    qrl_devizanem = line("qrl_devizanem", kBuyer, 152, 104, "Devizanem:");
    qrdb_devizanem =
        &addFieldOf(t, "qrdb_devizanem", {value, 152, 50, 16}, "DEVIZANEM", headerRows_);
    // Shares the row with the currency: that field ends at 476 + 50 = 526, this caption runs from
    // 532 to 592 and the rate starts at 594.
    qrl_arfolyam = line("qrl_arfolyam", value + 56, 152, 60, "Árfolyam:");
    qrdb_arfolyam = &addFieldOf(t, "qrdb_arfolyam", {value + 118, 152, width - 118, 16}, "ARFOLYAM",
                                headerRows_);
    qrl_fizmod = line("qrl_fizmod", kBuyer, 168, 104, "Fizetés módja:");
    // Bound by hand and not through pair, because the name of the payment method comes from
    // payModeRows_ and pair always binds to the header row.
    qrdb_fizmodnev = &addFieldOf(t, "qrdb_fizmodnev", {value, 168, width, 16}, "NEV", payModeRows_);
    std::tie(qrl_fizhatido, qrdb_fizhatido) =
        pair("qrl_fizhatido", "Fiz.hat.idő:", "FIZHATIDO", 184);
    line("qrl_keszult", kBuyer, 200, 104, "Készült:");
    addFieldOf(t, "qrdb_bizkelt", {value, 200, 80, 16}, "BIZKELT", headerRows_);
    addFieldOf(t, "qrdb_biztime", {value + 84, 200, 80, 16}, "BIZTIME", headerRows_);
    // The last row starts at 200 and is 16 high, so it ends at 216, below the 214 the band was
    // created with.
    t.height = 218;

    ChildBand1 = &t.addChild("ChildBand1", 52);
    // The positions are written 2.0, 18.0 and 34.0 because all tuples in the list must have the
    // same type; a plain 2 would make an int of one and the loop would not compile. The last row
    // ends at 34 + 16 = 50, inside the band's 52.
    for (auto [name, field, y] : {std::tuple{"qrdb_vegkomment", "VEGKOMMENT", 2.0},
                                  std::tuple{"qrdb_komment", "KOMMENT", 18.0},
                                  std::tuple{"qrdb_szerzodes", "SZERZODES", 34.0}})
        addFieldOf(*ChildBand1, name, {0, y, kPageWidth, 16}, field, headerRows_);
}

// Each line takes two rows, unit prices above and line values below, under captions in the same
// order. What shows a net, VAT or gross figure also joins priced_; the entered price and the
// discount stay outside it, in members of their own.
void Tqrvszallev::buildLineBands() {
    report::Band& c =
        *(ColumnHeaderBand1 = &addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 34));
    c.frame.top = c.frame.bottom = true;
    c.font().size = 8;
    auto heading = [&c](const char* name, double x, double y, double w, const char* caption,
                        bool right) {
        report::Label& l = c.addLabel(name, {x, y, w, 14}, caption);
        if (right) l.align = report::Align::Right;
        return &l;
    };
    heading("qrl_no", 0, 2, 24, "No.", false);
    heading("qrl_arukod", kCodeQrVszallev, 2, 82, "Árukód", false);
    heading("qrl_megnevezes", kNameQrVszallev, 2, 170, "Megnevezés", false);
    heading("qrl_mennyiseg", kQtyQrVszallev, 2, 70, "Mennyiség", true);
    qrl_inputar = heading("qrl_inputar", kAQrVszallev, 2, kW, "Nettó egységár", true);
    // An assignment, not an append: the list of priced elements starts here, and everything after
    // this adds to it.
    priced_ = {heading("qrl_nettoar", kBQrVszallev, 2, kW, "Nettó ár", true),
               heading("qrl_afakulcs", kCQrVszallev, 2, kW, "ÁFA %", true),
               heading("qrl_bruttoar", kDQrVszallev, 2, kW, "ÁFÁS ár", true)};
    qrl_szkod = heading("qrl_szkod", 0, 18, 80, "Száll.kód", false);
    heading("qrl_raktar", kQtyQrVszallev, 18, 70, "Raktár", true);
    qrl_eng = heading("qrl_eng", kAQrVszallev, 18, kW, "Eng.%", true);
    for (report::Element* e :
         {heading("qrl_nettoertek", kBQrVszallev, 18, kW, "Nettó érték", true),
          heading("qrl_afaertek", kCQrVszallev, 18, kW, "ÁFA érték", true),
          heading("qrl_bruttoertek", kDQrVszallev, 18, kW, "ÁFÁs érték", true)})
        priced_.push_back(e);

    report::Band& d = *(DetailBand1 = &addBand(report::BandType::Detail, "DetailBand1", 34));
    d.font().size = 8;
    d.frame.bottom = true;
    d.addSystemData("qrs_sorszam", {0, 2, 24, 14}, report::SystemData::Kind::DetailNumber);
    qrdb_szkod = &d.addDataField("qrdb_szkod", {0, 18, 108, 14}, "SZKOD");
    d.addDataField("qrdb_arukod", {kCodeQrVszallev, 2, 82, 14}, "ARUKOD");
    d.addDataField("qrdb_arunev", {kNameQrVszallev, 2, 170, 14}, "ARUNEV");
    d.addDataField("qrdb_arunev2", {kNameQrVszallev, 18, 170, 14}, "ARUNEV2");
    rightAligned(d.addDataField("qrdb_mennyiseg", {kQtyQrVszallev, 2, 70, 14}, "MENNYISEG")).mask =
        "#,###,###.##";
    // Starts at 354 + 2 = 356 and is 30 wide, so it ends at 386, exactly where the first value
    // column begins.
    d.addDataField("qrdb_m_egyseg", {kUnitQrVszallev + 2, 2, 30, 14}, "M_EGYSEG");
    rightAligned(d.addDataField("qrdb_raktar", {kQtyQrVszallev, 18, 70, 14}, "RAKTAR"));
    qrdb_inputar =
        &rightAligned(d.addDataField("qrdb_inputar", {kAQrVszallev, 2, kW, 14}, "INPUTAR"));
    qrdb_inputar->mask = "#,###,###.##";
    qrdb_engedmeny =
        &rightAligned(d.addDataField("qrdb_engedmeny", {kAQrVszallev, 18, kW, 14}, "ENGEDMENY"));
    qrdb_engedmeny->mask = "#0.##%";
    qrdb_engedmeny->onPrint = [this](report::TextElement&, std::string& text) {
        text = ConsignmentDiscountText(text, headerNumber("ENGEDSZAZ2"));
    };
    // In a currency the unit prices are the line's net price in the currency, and its price with
    // VAT, which its amounts below are worked out of.
    auto amount = [this](report::TextElement& element, bool withVat) {
        rightAligned(element).onPrint = [this, withVat](report::TextElement&, std::string& text) {
            if (InCurrency)
                text = UnitPriceText(
                    LineNetPrice, withVat ? q_forgsor.FieldByName("AFASZORZO").AsFloat() : 0,
                    AmountMask);
        };
        priced_.push_back(&element);
    };
    auto& netPrice = d.addDataField("qrdb_nettoar", {kBQrVszallev, 2, kW, 14}, "NETTOAR");
    // No mask is set on this field here. The net price is a field and the gross price an
    // expression, which is why each goes into a list of its own.
    maskedFields_.push_back(&netPrice);
    amount(netPrice, false);
    // A percentage is the same in every currency, so it joins priced_ without the handler that
    // amount would install.
    auto& rate =
        rightAligned(d.addDataField("qrdb_afakulcs", {kCQrVszallev, 2, kW, 14}, "AFAKULCS"));
    priced_.push_back(&rate);
    // A net price of 1000 with an AFASZORZO of 0.27 gives 1270.
    auto& unitGross =
        d.addExpression("qre_bruttoar", {kDQrVszallev, 2, kW, 14}, "NETTOAR * (1 + AFASZORZO)");
    maskedExpressions_.push_back(&unitGross);
    amount(unitGross, true);
    // The line's values are the line's stored amounts, worked out once per line so that the
    // sums under the lines add up what the lines print.
    d.beforePrint = [this](report::Band&, bool&) {
        // The net price comes first, as the line's amounts are worked out of it, and only the
        // finished Line is added to Goods. This runs before the band's elements print, so their
        // handlers see the current line.
        LineNetPrice = PrintedNetPrice(q_forgsor, headerNumber("ENGEDSZAZ2"), Printing);
        Line = LineAmountsOf(q_forgsor.FieldByName("MENNYISEG").AsFloat(), LineNetPrice,
                             q_forgsor.FieldByName("AFASZORZO").AsFloat(), ForintDecimals,
                             Printing);
        Goods += Line;
    };
    const std::pair<const char*, double PrintedAmounts::*> lineValues[] = {
        {"qre_netto", &PrintedAmounts::net},
        {"qre_afa", &PrintedAmounts::vat},
        {"qre_brutto", &PrintedAmounts::gross}};
    const double lineX[] = {kBQrVszallev, kCQrVszallev, kDQrVszallev};
    for (int i = 0; i < 3; ++i) {
        auto& value = rightAligned(d.addLabel(lineValues[i].first, {lineX[i], 18, kW, 14}, ""));
        // The pointer to member is copied into the handler, because the array lineValues is gone
        // by the time anything prints. One handler body thus serves net, VAT and gross. The loop
        // count must match both arrays.
        value.onPrint = [this, member = lineValues[i].second](report::TextElement&,
                                                              std::string& text) {
            text = Printing.text(Line.*member);
        };
        priced_.push_back(&value);
    }
}

void Tqrvszallev::buildTotalBands() {
    // The totals enclose the whole note: one group on the type every line has.
    QRGroup1 = &addGroup("QRGroup1", "TIPUS", 0);
    report::Band& g = *(QRBand5 = &QRGroup1->addFooter("QRBand5", 20));
    g.frame.top = true;
    g.addLabel("qrl_osszesen", {0, 2, 100, 16}, "Összesen");
    // Ends at 222 + 130 = 352, the right edge of the quantity column. The expression sums the
    // volume itself; Goods holds only money amounts.
    auto& volume = rightAligned(g.addExpression("qre_terfogat", {kQtyQrVszallev - 60, 2, 130, 16},
                                                "Sum(MENNYISEG * TERFOGAT)"));
    volume.mask = "#,###.###";
    volume.onPrint = [](report::TextElement&, std::string& text) { text += " m3"; };
    const std::pair<const char*, double PrintedAmounts::*> sums[] = {
        {"qre_sumnetto", &PrintedAmounts::net},
        {"qre_sumafa", &PrintedAmounts::vat},
        {"qre_sumbrutto", &PrintedAmounts::gross}};
    const double sumX[] = {kBQrVszallev, kCQrVszallev, kDQrVszallev};
    for (int i = 0; i < 3; ++i) {
        auto& sum = rightAligned(g.addLabel(sums[i].first, {sumX[i], 2, kW, 16}, ""));
        priced_.push_back(&sum);
        sum.onPrint = [this, member = sums[i].second](report::TextElement&, std::string& text) {
            text = Printing.text(Goods.*member);
            // Each of the three handlers stores the same value, so GrossTotal is set whichever of
            // the sums prints first.
            GrossTotal = Goods.gross;
        };
    }

    // Takes the same column positions as the lines, so that the end values stand under the sums.
    // The band and its four labels are kept, because they are filled while printing and not here.
    const EndValueColumns endValues =
        AddEndValueBand(g, kBQrVszallev, kCQrVszallev, kDQrVszallev, kW, kW);
    chb_vege = endValues.chb_vege;
    chb_vege->beforePrint = [this](report::Band&, bool& print) { chb_vegeBeforePrint(print); };
    qrl_forgveg = endValues.qrl_forgveg;
    qrl_forgvegnetto = endValues.qrl_forgvegnetto;
    qrl_forgvegafa = endValues.qrl_forgvegafa;
    qrl_forgvegbrutto = endValues.qrl_forgvegbrutto;

    report::Band& s = *(QRBand4 = &addBand(report::BandType::Summary, "QRBand4", 64));
    s.frame.top = true;
    s.beforePrint = [this](report::Band&, bool& print) { QRBand4BeforePrint(print); };
    qrl_bruttosuly = &s.addLabel("qrl_bruttosuly", {0, 4, 160, 16}, "Bruttó súly összesen (kg):");
    qrdb_bruttosuly =
        &addFieldOf(s, "qrdb_bruttosuly", {160, 4, 90, 16}, "BRUTTOSULY", headerRows_);
    qrl_fizcim =
        &sized(s.addLabel("qrl_fizcim", {0, 22, 160, 20}, "Fizetendő összesen:"), 12, true);
    // Right-aligned up to 160 + 150 = 310, with the currency code from 314, so the two read as one
    // amount however long the number is.
    qrl_fizetendo =
        &rightAligned(sized(s.addLabel("qrl_fizetendo", {160, 22, 150, 20}, ""), 12, true));
    qrdb_fizdevizanem = &sized(
        addFieldOf(s, "qrdb_fizdevizanem", {314, 22, 60, 20}, "DEVIZANEM", headerRows_), 12, true);
    // The amount payable belongs with the prices and is handled with them; the gross weight above
    // it does not and stays out of the list.
    priced_.insert(priced_.end(), {qrl_fizcim, qrl_fizetendo, qrdb_fizdevizanem});
    QRMemo1 = &s.addMemo("QRMemo1", {0, 46, kPageWidth, 16});
    // Only 16 high when built, so it has to stretch and wrap to take a longer text. It stands last
    // in the band, so nothing below it is overprinted.
    QRMemo1->stretch = QRMemo1->wordWrap = true;

    report::Band& footer = addBand(report::BandType::PageFooter, "PageFooterBand1", 18);
    footer.addLabel("qrl_program", {0, 2, 300, 14}, "").onPrint =
        [this](report::TextElement&, std::string& text) { text = CreditLine(td); };
}

}  // namespace zerib::printing
