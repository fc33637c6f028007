/*
 * Lays out the forint advance invoice. The constructor assigns the SQL and builds the page header,
 * the title block, the line bands and the summary with its child bands; no document is read at
 * that point. Whatever depends on the document is bound as an event or a data field, and elements
 * that change from run to run are kept in members. While printing, the quantity and the line
 * amounts pass through LineAmountPrint, and the title, summary and advance bands call their
 * handlers just before they print.
 */
#include "printing/ui/qr_eszamla.h"

#include "core/dat.h"
#include "printing/eszamla.h"
#include "printing/szamla.h"
#include "printing/ui/invoiceparts.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

namespace {

// Line columns: number, code, name, quantity and unit, then four value columns.
constexpr double kCode = 24, kName = 110, kQty = 290, kUnit = 350;
// The value columns step by 84 and are 82 wide, which leaves a gap of 2. The last is 86 wide and
// ends at 632 + 86 = 718, the same right edge as the words in the summary (284 + 434).
constexpr double kA = 380, kB = 464, kC = 548, kD = 632;
constexpr double kW = 82, kDW = 86;

}  // namespace

// The class's DatasetSource members are initialised from these queries, so the queries must stay
// declared before them. This q_ceg is the layout's own query and not td.q_ceg.
Tqreszamla::Tqreszamla(core::Td& td_)
    : DocumentLayout(td_, ClassName, {.selectsByVersion = false, .countsCopies = true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_fizmod(td.db1, "q_fizmod"),
      q_penzugy(td.db1, "q_penzugy"),
      q_ceg(td.db1, "q_ceg"),
      q_sz_banksz(td.db1, "q_sz_banksz") {
    q_forgfej.SQL().Assign(SzamlaHeaderSql());
    q_forgsor.SQL().Assign(EszamlaLinesSql());
    AssignPaymentRowsSql(q_fizmod, q_penzugy, q_sz_banksz);
    title = "ELŐLEG SZÁMLA";
    // The detail band prints once for each row of this query.
    setDataSource(q_forgsor);

    buildPageHeader();
    buildTitleBand();
    buildLineBands();
    buildSummaryBands();
}

void Tqreszamla::buildPageHeader() {
    report::Band& h = addBand(report::BandType::PageHeader, "PageHeaderBand1", 92);
    i_logo = &h.addImage("i_logo", {0, 0, 50, 50});
    // The label is owned by the band, so its address can be kept in a member after this helper is
    // gone.
    auto centred = [&h](const char* name, double y, const char* caption) -> report::Label& {
        report::Label& l = sized(h.addLabel(name, {190, y, 320, 18}, caption), 12, true);
        l.align = report::Align::Center;
        return l;
    };
    centred("qrl_cim", 0, "ELŐLEG SZÁMLA");
    // The storno and copy marks sit on rows of their own, 18 to 36 and 36 to 54, so both can show
    // on one document.
    qrl_storno = &centred("qrl_storno", 18, "STORNÓ");
    qrl_masolat = &centred("qrl_masolat", 36, "MÁSOLAT");
    qrl_nemvegleges =
        &sized(h.addLabel("qrl_nemvegleges", {150, 56, 300, 20}, kUnfinishedDocText), 16);
    number_ =
        AddAdvanceNumberColumn(h, headerRows_, "Számla száma:", {500, 2, 96, 16}, "SZAMLASZAM");
}

void Tqreszamla::buildTitleBand() {
    report::Band& t = addBand(report::BandType::Title, "QRBand1", 194);
    t.frame.top = t.frame.bottom = true;
    t.beforePrint = [this](report::Band&, bool& print) { QRBand1BeforePrint(print); };
    // The site code is passed as a callback because no header row is open while the layout is
    // being built.
    seller_ = AddAdvanceSellerBlock(
        t, td, companyRows_, bankRows_, headerRows_,
        {.siteCode = [this] { return headerText("TELEPHELY"); }, .webLine = true});

    AddAdvanceBuyerBlock(t, headerRows_, {});
    voucher_ = AddAdvanceDatesBlock(t, headerRows_, payModeRows_, voucherRows_,
                                    {.captionWidth = 130,
                                     .valueWidth = 100,
                                     .dueCaptionWidth = 140,
                                     .voucherCaption = "Pénztárbizonylat:",
                                     .voucherWidth = 150});
    ChildBand1 = &AddCommentBand(t, headerRows_);
}

void Tqreszamla::buildLineBands() {
    report::Band& c = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 34);
    c.frame.bottom = true;
    c.font().size = 8;
    const ForintColumnCaptions captions =
        AddForintColumnCaptions(c, {kCode, kName, kQty, kUnit, kA, kB, kC, kD, kW, kDW, 80}, false);
    // These three captions head the fields qrdb_inputar, qrdb_raktar and qrdb_eng below; a caption
    // and its field must be shown or hidden together, or a bare column is left.
    qrl_inputar = captions.qrl_inputar;
    qrl_raktar = captions.qrl_raktar;
    qrl_eng = captions.qrl_eng;

    report::Band& d = addBand(report::BandType::Detail, "DetailBand1", 34);
    d.font().size = 8;
    d.frame.bottom = true;
    // Creates an amount cell tagged with its kind. The handler outlives this function, so it
    // copies the kind and holds only the layout's pointer; the band is needed just while building.
    auto amount = [this, &d](const char* name, report::Box box, const char* expression,
                             Value value) -> report::ExpressionField& {
        auto& e = rightAligned(d.addExpression(name, box, expression));
        e.onPrint = [this, value](report::TextElement&, std::string& text) {
            LineAmountPrint(text, value);
        };
        return e;
    };
    d.addSystemData("qrs_sorszam", {0, 2, 22, 14}, report::SystemData::Kind::DetailNumber);
    d.addDataField("qrdb_arukod", {kCode, 2, 84, 14}, "ARUKOD");
    d.addDataField("qrdb_arunev", {kName, 2, 178, 14}, "ARUNEV");
    amount("qre_mennyiseg", {kQty, 2, 56, 14}, "MENNYISEG", Value::Quantity).mask = "#,###,##0.###";
    d.addDataField("qrdb_m_egyseg", {kUnit, 2, 28, 14}, "M_EGYSEG");
    qrdb_inputar = &rightAligned(d.addDataField("qrdb_inputar", {kA, 2, kW, 14}, "INPUTAR"));
    qrdb_inputar->mask = "#,###,###.##";
    // The unit prices and the VAT key do not go through LineAmountPrint; only the quantity and the
    // three line amounts do.
    rightAligned(d.addExpression("qre_nettoar", {kB, 2, kW, 14}, "NETTOAR"));
    rightAligned(d.addDataField("qrdb_afakulcs", {kC, 2, kW, 14}, "AFAKULCS"));
    rightAligned(d.addExpression("qre_bruttoar", {kD, 2, kDW, 14}, "NETTOAR * (1 + AFASZORZO)"));
    d.addDataField("qrdb_kshnev", {kCode, 18, 34, 14}, "KSHNEV");
    d.addDataField("qrdb_kshkod", {kCode + 34, 18, 50, 14}, "KSHKOD");
    d.addDataField("qrdb_arunev2", {kName, 18, 178, 14}, "ARUNEV2");
    qrdb_raktar = &d.addDataField("qrdb_raktar", {kUnit, 18, 28, 14}, "RAKTAR");
    qrdb_eng = &rightAligned(d.addDataField("qrdb_eng", {kA, 18, kW, 14}, "ENGEDMENY"));
    qrdb_eng->mask = "##.##";
    // AFASZORZO is the VAT rate as a fraction: a net price of 100, a factor of 0.27 and a quantity
    // of 3 give net 300, VAT 81 and gross 381.
    amount("qre_netto", {kB, 18, kW, 14}, "NETTOAR * MENNYISEG", Value::Net);
    amount("qre_afa", {kC, 18, kW, 14}, "NETTOAR * AFASZORZO * MENNYISEG", Value::Vat);
    amount("qre_brutto", {kD, 18, kDW, 14}, "NETTOAR * (1 + AFASZORZO) * MENNYISEG", Value::Gross);
}

void Tqreszamla::buildSummaryBands() {
    report::Band& s = *(SummaryBand1 = &addBand(report::BandType::Summary, "SummaryBand1", 58));
    s.frame.top = true;
    s.beforePrint = [this](report::Band&, bool& print) { SummaryBand1BeforePrint(print); };
    s.addLabel("qrl_osszesen", {kName, 2, 100, 16}, "Összesen");
    // The amount and word labels start empty, since their figures depend on the document and its
    // printed lines.
    fitted(rightAligned(s.addLabel("qrl_sumnetto", {kB, 2, kW, 16}, "")));
    fitted(rightAligned(s.addLabel("qrl_sumafa", {kC, 2, kW, 16}, "")));
    fitted(rightAligned(s.addLabel("qrl_sumbrutto", {kD, 2, kDW, 16}, "")));
    sized(s.addLabel("qrl_aruertekcim", {0, 20, 130, 16}, "Aru érték összesen:"), 10, true);
    fitted(rightAligned(sized(s.addLabel("qrl_fizetendo", {130, 20, 90, 16}, ""), 10, true)));
    s.addLabel("qrl_ftazaz", {224, 20, 60, 16}, "Ft, azaz");
    fitted(s.addLabel("qrl_szambetu", {284, 20, 434, 16}, ""));

    // This band hangs under the summary and the credit line's band under this one, which keeps the
    // order totals, advance, end text, credit line.
    report::Band& a = s.addChild("ChildBand2", 58);
    a.frame.top = true;
    a.beforePrint = [this](report::Band&, bool& print) { ChildBand2BeforePrint(print); };
    sized(a.addLabel("qrl_elolegcim", {0, 2, 130, 16}, "Előlegként befizetve:"), 10, true);
    fitted(rightAligned(sized(a.addLabel("qrl_eloleg", {130, 2, 90, 16}, ""), 10, true)));
    a.addLabel("qrl_elolegftazaz", {224, 2, 60, 16}, "Ft, azaz");
    fitted(a.addLabel("qrl_elolegbetu", {284, 2, 434, 16}, ""));
    a.addLabel("qrl_afabontcim", {0, 20, 170, 16}, "ÁFA kulcsok szerinti bontás: ");
    auto& vat = a.addLabel("qrl_afaszoveg", {170, 20, 548, 16}, "");
    QRMemo1 = &a.addMemo("QRMemo1", {0, 38, kPageWidth, 16});
    QRMemo1->stretch = QRMemo1->wordWrap = true;
    // The VAT text ends at 20 + 16 = 36 and the memo starts at 38, so a VAT text of more than one
    // row would run into the memo unless the two are handled together.
    WrapAbove(vat, *QRMemo1);

    report::Band& credit = a.addChild("ChildBand3", 18);
    // The text is made on printing, so it follows the state of td at that time.
    credit.addLabel("qrl_program", {0, 2, 300, 14}, "").onPrint =
        [this](report::TextElement&, std::string& text) { text = CreditLine(td); };
}

}  // namespace zerib::printing
