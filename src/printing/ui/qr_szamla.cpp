/*
 * Lays out an invoice in forints: the constructor gives the queries their statements and four
 * builders add the bands from page header to summary. Detail rows come from q_forgsor and are
 * grouped twice, by type for the goods total and inside that by base document for subtotals.
 * Elements that depend on the document are kept in members, and band hooks and onPrint callbacks
 * finish the texts while rows are printed. Signed amounts pass through QRDBT_mennyisegPrint with a
 * Value tag, whereas the goods total prints the running members NetTotal, VatTotal and GrossTotal.
 */
#include "printing/ui/qr_szamla.h"

#include "core/dat.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/szamla.h"
#include "printing/ui/invoiceparts.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

namespace {

// Line columns: number, code, name, quantity and unit, then four value columns.
constexpr double kCodeQrSzamla = 24, kNameQrSzamla = 96, kQtyQrSzamla = 268, kUnitQrSzamla = 328;
// The value columns start 90 apart and are 88 wide, which leaves a gap of 2; the last one is 92
// wide and ends at 626 + 92 = 718. Changing one edge means checking its neighbours, since
// headings, lines, subtotals and totals all use these constants.
constexpr double kAQrSzamla = 356, kBQrSzamla = 446, kCQrSzamla = 536, kDQrSzamla = 626;
constexpr double kW = 88, kDWQrSzamla = 92;
// The buyer block's left edge.
constexpr double kBuyer = 372;

}  // namespace

// Delegates with this class's own name; the other constructor does all the work and can build the
// same bands under a different name.
Tqrszamla::Tqrszamla(core::Td& td_) : Tqrszamla(td_, ClassName) {}

// The layout does not select by version, and it counts printed copies. The builders run last, in
// page order, and buildTotalBands must follow buildLineBands because it attaches the goods total
// to QRGroup1, which is created there.
Tqrszamla::Tqrszamla(core::Td& td_, const char* className)
    : DocumentLayout(td_, className, {.selectsByVersion = false, .countsCopies = true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_forgfejduma(td.db1, "q_forgfejduma"),
      q_eredet(td.db1, "q_eredet"),
      q_eredetfej(td.db1, "q_eredetfej"),
      q_forgsorsuly(td.db1, "q_forgsorsuly"),
      q_gysz(td.db1, "q_gysz"),
      q_forgveg(td.db1, "q_forgveg"),
      q_fizmod(td.db1, "q_fizmod"),
      q_sz_biztip(td.db1, "q_sz_biztip"),
      q_penzugy(td.db1, "q_penzugy"),
      q_ugyfel(td.db1, "q_ugyfel"),
      q_sz_banksz(td.db1, "q_sz_banksz"),
      q_ceg(td.db1, "q_ceg"),
      q_sz_thely(td.db1, "q_sz_thely"),
      q_idegenkod(td.db1, "q_idegenkod"),
      q_ean(td.db1, "q_ean"),
      d2_(td_),
      workTable_(td_) {
    q_forgfej.SQL().Assign(SzamlaHeaderSql());
    // Row order decides the grouping: a group breaks whenever its expression changes from one row
    // to the next. If lines of base documents came as A, B, A, three groups would print and A
    // would get two partial subtotals, so any other ordering has to keep the lines of a base
    // document together.
    q_forgsor.SQL().Assign(SzamlaLinesSql(false, LineOrderOf(false, {}, 0).orderBy));
    q_forgfejduma.SQL().Assign(SzamlaLongTextSql());
    q_eredet.SQL().Assign(BaseDocumentsSql());
    q_eredetfej.SQL().Assign(BaseDocumentDateSql());
    q_forgsorsuly.SQL().Assign(LineWeightSql());
    q_gysz.SQL().Assign(SerialNumbersSql());
    q_forgveg.SQL().Assign(EndValueItemsSql());
    q_sz_biztip.SQL().Assign(DocTypeSql());
    q_ugyfel.SQL().Assign(CustomerSql());
    // Sets the statements of payment mode, finance and bank account in one call, which is why
    // these three have no line of their own here.
    AssignPaymentRowsSql(q_fizmod, q_penzugy, q_sz_banksz);
    q_sz_thely.SQL().Assign(SiteSql());
    q_idegenkod.SQL().Assign(PartnerCodeSql());
    q_ean.SQL().Assign(BarcodeSql());
    title = "SZÁMLA";
    setDataSource(q_forgsor);

    buildPageHeader();
    buildTitleBand();
    buildLineBands();
    buildTotalBands();
}

// The centred titles span 190 to 520 and stay clear of the number block that starts at 526. They
// are created empty and kept in members, because their wording depends on the document being
// printed.
void Tqrszamla::buildPageHeader() {
    report::Band& h =
        *(PageHeaderBand1 = &addBand(report::BandType::PageHeader, "PageHeaderBand1", 112));
    i_logo = &h.addImage("i_logo", {0, 0, 50, 50});
    auto centred = [&h](const char* name, double y, double points) -> report::Label& {
        report::Label& l = sized(h.addLabel(name, {190, y, 330, 18}, ""), points, true);
        l.align = report::Align::Center;
        return l;
    };
    qrl_cim1 = &centred("qrl_cim1", 0, 12);
    qrl_cim2 = &centred("qrl_cim2", 18, 12);
    qrl_alcim = &centred("qrl_alcim", 36, 11);
    qrl_masolat = &centred("qrl_masolat", 54, 11);
    qrl_masolat->caption = "MÁSOLAT";
    h.addLabel("qrl_sorszam", {526, 2, 60, 16}, "Sorszám:");
    sized(addFieldOf(h, "qrdb_szamlaszam", {586, 0, 132, 18}, "SZAMLASZAM", headerRows_), 12, true);
    qrl_eredetibiz = &h.addLabel("qrl_eredetibiz", {526, 20, 124, 16}, "Eredeti bizonylat szám:");
    qrdb_alapbizsz = &addFieldOf(h, "qrdb_alapbizsz", {650, 20, 68, 16}, "ALAPBIZSZ", headerRows_);
    // The helper creates the elements of the copy count row and hands back pointers to them;
    // storing these in members lets the rest of the class change the row without looking elements
    // up by name.
    const CopyCountRow copies = AddCopyCountRow(h, headerRows_, 526, 36, 90, 616);
    qrl_peldany = copies.qrl_peldany;
    qrdb_nyomtpeld = copies.qrdb_nyomtpeld;
    qrl_per = copies.qrl_per;
    qrl_printpld = copies.qrl_printpld;
    AddPageNumber(h, {526, 52, 192, 16});
    h.addLabel("qrl_szallito", {0, 94, 100, 16}, "Szállító:");
    h.addLabel("qrl_vevo", {kBuyer, 94, 40, 16}, "Vevő:");
    // Puts the customer code in brackets after the caption, so 1234 prints as (1234); an empty
    // code would print as an empty pair.
    addFieldOf(h, "QRDBText35", {kBuyer + 42, 94, 150, 16}, "UGYFELKOD", headerRows_).onPrint =
        [](report::TextElement&, std::string& text) { text = "(" + text + ")"; };
}

// Seller on the left up to 360, buyer from 372, with a vertical line between them down to 156. The
// dates and payment rows start at 162, below the horizontal line, and use the full width.
void Tqrszamla::buildTitleBand() {
    report::Band& t = *(QRBand6 = &addBand(report::BandType::Title, "QRBand6", 214));
    t.beforePrint = [this](report::Band&, bool& print) { QRBand6BeforePrint(print); };
    sized(addFieldOf(t, "qrdb_cegnev", {0, 0, 360, 16}, "NEV", companyRows_), 10, true);
    addFieldOf(t, "QRDBText2", {0, 16, 40, 16}, "IRSZAM", companyRows_).onPrint =
        [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    // Joins town and street in one cell: Szeged and Fő utca 1. become "Szeged, Fő utca 1.". The
    // street is read from q_ceg at the moment of printing, so that query must still be on the
    // company's row.
    addFieldOf(t, "QRDBText3", {42, 16, 318, 16}, "VAROS", companyRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            text += ", " + q_ceg.FieldByName("UTCA").AsString();
        };
    qrdb_thelynev = &addFieldOf(t, "qrdb_thelynev", {0, 32, 360, 16}, "NEV", siteRows_);
    qrdb_thelycim = &addFieldOf(t, "qrdb_thelycim", {0, 48, 360, 16}, "CIM", siteRows_);
    t.addLabel("qrl_adoszamcim", {0, 64, 70, 16}, "Adószám:");
    addFieldOf(t, "qrdb_cegadoszam", {70, 64, 290, 16}, "ADOSZAM", companyRows_);
    t.addLabel("qrl_telefon", {0, 80, 70, 16}, "Telefon:");
    addFieldOf(t, "qrdb_telefon", {70, 80, 290, 16}, "TELEFON", companyRows_);
    qrl_fax = &t.addLabel("qrl_fax", {0, 96, 70, 16}, "Fax:");
    qrdb_fax = &addFieldOf(t, "qrdb_fax", {70, 96, 290, 16}, "FAX", companyRows_);
    t.addLabel("qrl_email", {0, 112, 70, 16}, "e-mail:");
    // The address depends on the site of the document: the header's TELEPHELY goes in together
    // with the company's own address, and CompanyEmailText decides which text is printed.
    addFieldOf(t, "QRDBText34", {70, 112, 290, 16}, "EMAIL", companyRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            text = CompanyEmailText(td, q_forgfej.FieldByName("TELEPHELY").AsString(), text);
        };
    qrl_bank = &t.addLabel("qrl_bank", {0, 128, 70, 16}, "Bankszám:");
    QRDBT_banksz = &addFieldOf(t, "QRDBT_banksz", {70, 128, 290, 16}, "SZAMLASZAM", bankRows_);
    t.addShape("qrs_fuggoleges", {362, 0, 6, 156}, report::Shape::Kind::VerticalLine);

    // Long buyer names get a smaller font to fit the 346 wide cell: up to 40 characters 10 points,
    // 41 to 50 characters 8, from 51 on 7. Characters are counted, not bytes, as accented letters
    // take two bytes in UTF-8. The size is set on each print, also back to 10, or a short name
    // would keep the small font of a long one printed before it.
    auto nameLine = [](report::TextElement& element, std::string& text) {
        const std::size_t length = text::charCount(text);
        element.font().size = length > 50 ? 7 : length > 40 ? 8 : 10;
    };
    sized(addFieldOf(t, "QRDBText7", {kBuyer, 0, 346, 16}, "UGYFELNEV", headerRows_), 10, true)
        .onPrint = nameLine;
    sized(addFieldOf(t, "QRDBText12", {kBuyer, 16, 346, 16}, "UGYFELNEV2", headerRows_), 10, true)
        .onPrint = nameLine;
    addFieldOf(t, "QRDBText6", {kBuyer, 32, 40, 16}, "UGYFELIRSZ", headerRows_).onPrint =
        [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    addFieldOf(t, "qrdb_ugyfelvaro", {kBuyer + 42, 32, 304, 16}, "UGYFELVARO", headerRows_);
    addFieldOf(t, "qrdb_ugyfelutca", {kBuyer, 48, 346, 16}, "UGYFELUTCA", headerRows_);
    qrl_adoszam = &t.addLabel("qrl_adoszam", {kBuyer, 64, 346, 16}, "");
    t.addShape("qrs_vizszintes", {0, 154, kPageWidth, 6}, report::Shape::Kind::HorizontalLine);

    t.addLabel("qrl_teljkelt", {0, 162, 95, 16}, "Teljesítés kelte:");
    addFieldOf(t, "qrdb_teljkelt", {95, 162, 80, 16}, "TELJKELT", headerRows_);
    t.addLabel("qrl_szamlakelt", {180, 162, 92, 16}, "Bizonylat kelte:");
    addFieldOf(t, "qrdb_szamlakelt", {272, 162, 80, 16}, "SZAMLAKELT", headerRows_);
    // Shows the same SZAMLASZAM field as the page header, under another caption; caption and field
    // are both kept so that they can be changed together.
    qrl_ksz = &t.addLabel("qrl_ksz", {356, 162, 32, 16}, "K.sz.");
    qrdb_ksz = &addFieldOf(t, "qrdb_ksz", {388, 162, 150, 16}, "SZAMLASZAM", headerRows_);
    t.addLabel("qrl_fizhatido", {0, 178, 138, 16}, "Fizetési határidő,mód:");
    addFieldOf(t, "qrdb_fizhatido", {138, 178, 70, 16}, "FIZHATIDO", headerRows_);
    addFieldOf(t, "qrdb_fizmodnev", {210, 178, 130, 16}, "NEV", payModeRows_);
    qrl_pbiz = &t.addLabel("qrl_pbiz", {336, 178, 150, 16}, "Bevételi pénztárbizonylat:");
    qrdb_pbiz = &addFieldOf(t, "qrdb_pbiz", {486, 178, 120, 16}, "PBIZONYLAT", voucherRows_);
    qrl_sumpld = &t.addLabel("qrl_sumpld", {0, 194, 360, 16}, "");
    auto& user = rightAligned(
        sized(addFieldOf(t, "qrdb_juzer", {400, 194, 318, 16}, "JUZER", headerRows_), 9));
    // The caption is added only when UserNameText gives a name, so an unknown user leaves the cell
    // blank rather than a caption with nothing after it.
    user.onPrint = [this](report::TextElement&, std::string& text) {
        const std::string name = UserNameText(td, text);
        text = name.empty() ? std::string() : "Készítette: " + name;
    };

    // The remark memo can grow downwards and is 500 wide; the label for an unfinished document
    // starts at 502, so a long remark wraps beside it and does not run under it.
    ChildBand1 = &t.addChild("ChildBand1", 22);
    m_megjegyzes = &ChildBand1->addMemo("m_megjegyzes", {0, 2, 500, 16});
    m_megjegyzes->stretch = m_megjegyzes->wordWrap = true;
    qrl_nemvegleges =
        &sized(ChildBand1->addLabel("qrl_nemvegleges", {502, 0, 216, 20}, kUnfinishedDocText), 16);
}

// Adds column headings, the two groups and the detail band. A line prints unit values in its first
// row and the same values times the quantity in its second, column under column.
void Tqrszamla::buildLineBands() {
    report::Band& c =
        *(ColumnHeaderBand1 = &addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 34));
    c.frame.top = c.frame.bottom = true;
    c.font().size = 8;
    // Passing the same column constants that the detail cells use keeps captions and cells
    // aligned. The returned pointers belong to captions of columns that may vary by document.
    const ForintColumnCaptions captions = AddForintColumnCaptions(
        c,
        {kCodeQrSzamla, kNameQrSzamla, kQtyQrSzamla, kUnitQrSzamla, kAQrSzamla, kBQrSzamla,
         kCQrSzamla, kDQrSzamla, kW, kDWQrSzamla, 70},
        true);
    qrl_inputar = captions.qrl_inputar;
    qrl_suly = captions.qrl_suly;
    qrl_raktar = captions.qrl_raktar;
    qrl_eng = captions.qrl_eng;
    // These two captions start at 34, the full initial height of the heading band, and end at 48.
    // They belong to the third line row, which likewise ends at 48 in a detail band created 36
    // high, so the bands need more height when that row is used.
    qrl_szkod = &c.addLabel("qrl_szkod", {kCodeQrSzamla, 34, 140, 14}, "Szállítói kód");
    qrl_name = &c.addLabel("qrl_name", {kNameQrSzamla + 100, 34, 170, 14}, "Name");

    // The goods total encloses the whole document: one group on the type of every line.
    QRGroup1 = &addGroup("QRGroup1", "TIPUS", 0);
    // Type and number are joined into one expression, so a change in either starts a new base
    // document group.
    QRGroup2 = &addGroup("QRGroup2", "EREDET_TIP + EREDET_BIZ", 18);
    QRGroup2->font().size = 8;
    QRGroup2->beforePrint = [this](report::Band&, bool& print) { QRGroup2BeforePrint(print); };
    QRGroup2->addLabel("qrl_alapbizonylat", {0, 2, 80, 14}, "Alapbizonylat:");
    QRGroup2->addDataField("qrdb_eredettip", {80, 2, 30, 14}, "EREDET_TIP");
    QRGroup2->addDataField("qrdb_eredetbiz", {112, 2, 90, 14}, "EREDET_BIZ");
    QRGroup2->addLabel("qrl_eredetteljkelt", {210, 2, 90, 14}, "Teljesítés kelte:");
    qrl_eredetkelt = &QRGroup2->addLabel("qrl_eredetkelt", {300, 2, 90, 14}, "");

    report::Band& d = *(QRBand3 = &addBand(report::BandType::Detail, "QRBand3", 36));
    d.font().size = 8;
    d.frame.bottom = true;
    d.beforePrint = [this](report::Band&, bool& print) { QRBand3BeforePrint(print); };
    // Attaches the shared print handler and tells it which amount it is handling. The callback
    // runs long after this function has returned, so the tag is captured by value; a reference to
    // a local would dangle.
    auto signedField = [this](report::TextElement& element, Value value) {
        element.onPrint = [this, value](report::TextElement&, std::string& text) {
            QRDBT_mennyisegPrint(text, value);
        };
    };
    d.addSystemData("qrs_sorszam", {0, 2, 22, 14}, report::SystemData::Kind::DetailNumber);
    d.addDataField("qrdb_arukod", {kCodeQrSzamla, 2, 70, 14}, "ARUKOD");
    d.addDataField("QRDBText16", {kNameQrSzamla, 2, 170, 14}, "ARUNEV");
    auto& quantity =
        rightAligned(d.addDataField("QRDBT_mennyiseg", {kQtyQrSzamla, 2, 56, 14}, "MENNYISEG"));
    quantity.mask = "#,###,##0.###";
    signedField(quantity, Value::Quantity);
    d.addDataField("qrdb_m_egyseg", {kUnitQrSzamla, 2, 28, 14}, "M_EGYSEG");
    auto& input = rightAligned(d.addDataField("qrdb_inputar", {kAQrSzamla, 2, kW, 14}, "INPUTAR"));
    input.mask = "#,###,###.##";
    qrdb_inputar = &input;
    rightAligned(d.addExpression("qre_nettoar", {kBQrSzamla, 2, kW, 14}, "NETTOAR"));
    rightAligned(d.addDataField("QRDBText30", {kCQrSzamla, 2, kW, 14}, "AFAKULCS")).onPrint =
        [](report::TextElement&, std::string& text) { text += "%"; };
    // AFASZORZO is a fraction, unlike the percentage in AFAKULCS: a net price of 1000 with 0.27
    // gives 1000 * 1.27 = 1270.
    rightAligned(d.addExpression("qre_bruttoar", {kDQrSzamla, 2, kDWQrSzamla, 14},
                                 "NETTOAR * (1 + AFASZORZO)"));
    // An 8-digit customs code and its name share the code column: a point smaller.
    sized(d.addDataField("qrdb_kshnev", {kCodeQrSzamla, 18, 26, 14}, "KSHNEV"), 7);
    // The code takes what the name leaves of the column: 96 - 24 - 28 = 44 units, ending exactly
    // where the article name begins.
    sized(
        d.addDataField("qrdb_kshkod",
                       {kCodeQrSzamla + 28, 18, kNameQrSzamla - kCodeQrSzamla - 28, 14}, "KSHKOD"),
        7);
    d.addDataField("qrdb_arunev2", {kNameQrSzamla, 18, 170, 14}, "ARUNEV2");
    // The gross weight of the whole line, not of one piece: 2.5 for a piece and a quantity of 4
    // print as 10.
    auto& weight =
        rightAligned(d.addExpression("qre_suly", {kQtyQrSzamla, 18, 56, 14}, "BSULY * MENNYISEG"));
    weight.mask = "#,##0.##";
    qre_suly = &weight;
    qrdb_raktar = &d.addDataField("qrdb_raktar", {kUnitQrSzamla, 18, 28, 14}, "RAKTAR");
    auto& discount =
        rightAligned(d.addDataField("QRDBT_eng100", {kAQrSzamla, 18, kW, 14}, "ENGEDMENY"));
    discount.mask = "#0.##%";
    // The line's own discount and the header's ENGEDSZAZ2 are both needed for the text, so the
    // cell cannot be a plain field; both are read as numbers from the current rows.
    discount.onPrint = [this](report::TextElement&, std::string& text) {
        text = InvoiceDiscountText(text, q_forgsor.FieldByName("ENGEDMENY").AsFloat(),
                                   q_forgfej.FieldByName("ENGEDSZAZ2").AsFloat());
    };
    QRDBT_eng100 = &discount;
    // The three line values for a net price of 1000, a rate of 0.27 and a quantity of 3 are 3000,
    // 810 and 3810. Gross is calculated from the price and not added up from the two other cells,
    // so a change to one formula has to be made in all three and in the group sums below.
    signedField(
        rightAligned(d.addExpression("qre_netto", {kBQrSzamla, 18, kW, 14}, "NETTOAR * MENNYISEG")),
        Value::Net);
    signedField(rightAligned(d.addExpression("qre_afa", {kCQrSzamla, 18, kW, 14},
                                             "NETTOAR * AFASZORZO * MENNYISEG")),
                Value::Vat);
    signedField(rightAligned(d.addExpression("qre_brutto", {kDQrSzamla, 18, kDWQrSzamla, 14},
                                             "NETTOAR * (1 + AFASZORZO) * MENNYISEG")),
                Value::Gross);
    d.addDataField("qrdb_energoszt", {kCodeQrSzamla, 34, 70, 14}, "ENERGOSZT");
    QRDBText26 = &d.addDataField("QRDBText26", {kNameQrSzamla, 34, 98, 14}, "SZKOD");
    QRDBText29 = &d.addDataField("QRDBText29", {kNameQrSzamla + 100, 34, 170, 14}, "NAME");

    report::Band& f = QRGroup2->addFooter("QRGroup2Footer", 18);
    f.font().size = 8;
    f.addDataField("qrdb_eredettip2", {0, 2, 30, 14}, "EREDET_TIP");
    f.addDataField("qrdb_eredetbiz2", {32, 2, 90, 14}, "EREDET_BIZ");
    f.addLabel("qrl_osszesen", {124, 2, 60, 14}, "összesen");
    // The three arrays are read with the same index: entry 0 is net, 1 VAT and 2 gross in each.
    // Reordering one alone would put a sum in the wrong column or give it the wrong tag.
    const char* groupSums[][2] = {{"qre_gnetto", "Sum(NETTOAR * MENNYISEG)"},
                                  {"qre_gafa", "Sum(NETTOAR * AFASZORZO * MENNYISEG)"},
                                  {"qre_gbrutto", "Sum(NETTOAR * (1 + AFASZORZO) * MENNYISEG)"}};
    const double groupX[] = {kBQrSzamla, kCQrSzamla, kDQrSzamla};
    const Value groupValues[] = {Value::GroupNet, Value::GroupVat, Value::GroupGross};
    for (int i = 0; i < 3; ++i) {
        auto& sum =
            rightAligned(f.addExpression(groupSums[i][0], {groupX[i], 2, kW, 14}, groupSums[i][1]));
        sum.mask = SubtotalMask;
        // Starts the next base document from zero. Without it, groups of 3000 and 2000 would print
        // 3000 and then 5000. The sums carry group tags of their own, which lets the handler tell
        // them from line values.
        sum.resetAfterPrint = true;
        signedField(sum, groupValues[i]);
    }
}

// Adds what follows the lines: the goods total as the footer of the outer group, the end value
// items below it, then the summary with the amount payable, the VAT breakdown and the closing
// texts.
void Tqrszamla::buildTotalBands() {
    report::Band& g = *(QRBand5 = &QRGroup1->addFooter("QRBand5", 36));
    g.frame.top = true;
    g.beforePrint = [this](report::Band&, bool& print) { QRBand5BeforePrint(print); };
    // The member is called qrl_bruttosulycim but the element's name is qrl_bruttosuly, so a search
    // for one does not find the other.
    qrl_bruttosulycim =
        &g.addLabel("qrl_bruttosuly", {0, 2, 160, 16}, "Bruttó súly összesen (kg):");
    qrdb_bruttosuly =
        &addFieldOf(g, "qrdb_bruttosuly", {160, 2, 90, 16}, "BRUTTOSULY", headerRows_);
    qrdb_bruttosuly->mask = "###,###.###";
    g.addLabel("qrl_aruertek", {kQtyQrSzamla, 18, 120, 16}, "Áru érték összesen:");
    // Makes a total cell as an empty label whose text is produced when it prints. The running
    // totals are read at that moment, after the lines have been printed, and not when the layout
    // is built; the inner callback therefore holds the object and the tag, never the local band
    // reference.
    auto total = [&g, this](const char* name, double x, double w, Value value) {
        rightAligned(g.addLabel(name, {x, 18, w, 16}, "")).onPrint =
            [this, value](report::TextElement&, std::string& text) {
                // Any tag other than Net and Vat falls through to the gross total, so a new kind
                // of total needs its own branch here.
                const double sum = value == Value::Net   ? NetTotal
                                   : value == Value::Vat ? VatTotal
                                                         : GrossTotal;
                // The double minus is removed from the formatted text first; CompactLargeAmount
                // then gets that text together with the unformatted sum.
                text =
                    CompactLargeAmount(WithoutDoubleMinus(text::formatFloat(AmountMask, sum)), sum);
            };
    };
    total("qre_sumnetto", kBQrSzamla, kW, Value::Net);
    total("qre_sumafa", kCQrSzamla, kW, Value::Vat);
    total("QRExpr11", kDQrSzamla, kDWQrSzamla, Value::Gross);

    // The end value items use the edges and widths of the goods total, so both sets of amounts
    // stand under each other. The pointers are kept for filling the band later.
    const EndValueColumns endValues =
        AddEndValueBand(g, kBQrSzamla, kCQrSzamla, kDQrSzamla, kW, kDWQrSzamla);
    chb_vege = endValues.chb_vege;
    qrl_forgveg = endValues.qrl_forgveg;
    qrl_forgvegnetto = endValues.qrl_forgvegnetto;
    qrl_forgvegafa = endValues.qrl_forgvegafa;
    qrl_forgvegbrutto = endValues.qrl_forgvegbrutto;

    report::Band& s = *(QRBand4 = &addBand(report::BandType::Summary, "QRBand4", 150));
    s.frame.top = true;
    s.beforePrint = [this](report::Band&, bool& print) { QRBand4BeforePrint(print); };
    sized(s.addLabel("qrl_fizcim", {0, 4, 150, 20}, "Fizetendő összesen:"), 12, true);
    qrl_fizetendo =
        &rightAligned(sized(s.addLabel("qrl_fizetendo", {150, 4, 150, 20}, ""), 12, true));
    sized(s.addLabel("qrl_ft", {304, 6, 24, 16}, "Ft,"), 10, true);
    s.addLabel("qrl_azaz", {0, 26, 40, 16}, "azaz");
    qrl_szambetu = &fitted(s.addLabel("qrl_szambetu", {40, 26, 678, 16}, ""));
    // One label heads three columns, and runs of spaces place its words over the cells at 150, 260
    // and 320. A different font or wording shifts the headings against the figures.
    s.addLabel("qrl_afacim", {0, 46, 440, 16},
               "ÁFA kulcsok szerinti bontás:          Adó alap      Kulcs               Adó "
               "értéke");
    qrl_alap = &rightAligned(s.addLabel("qrl_alap", {150, 62, 100, 16}, ""));
    qrl_kulcs = &rightAligned(s.addLabel("qrl_kulcs", {260, 62, 50, 16}, ""));
    qrl_ado = &rightAligned(s.addLabel("qrl_ado", {320, 62, 110, 16}, ""));
    // All three can grow to several lines. A rate stands beside its base and tax only if the three
    // texts have the same number of lines in the same order.
    for (report::Label* l : {qrl_alap, qrl_kulcs, qrl_ado}) l->stretch = true;
    QRMemo1 = &s.addMemo("QRMemo1", {0, 116, kPageWidth, 16});
    QRMemo1->stretch = QRMemo1->wordWrap = true;
    // Occupies the same place as QRMemo1 and starts hidden; with both visible in this position
    // their texts would print over each other.
    QRMemo2 = &s.addMemo("QRMemo2", {0, 116, kPageWidth, 16});
    QRMemo2->visible = false;
    auto& closing =
        addFieldOf(s, "qrdb_vegkomment", {0, 134, kPageWidth, 16}, "VEGKOMMENT", headerRows_);
    closing.stretch = closing.wordWrap = true;

    // A child of the summary, so the credit line comes after the closing texts even when these
    // have stretched.
    report::Band& credit = s.addChild("ChildBand2", 18);
    credit.addLabel("qrl_program", {0, 2, 300, 14}, "").onPrint =
        [this](report::TextElement&, std::string& text) { text = CreditLine(td); };
}

}  // namespace zerib::printing
