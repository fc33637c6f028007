/*
 * Lays out the customer quote that has a picture box beside each article, in two variants picked
 * by one constructor flag: with or without descriptions. The constructor assigns the SQL texts and
 * builds the bands from top to bottom; the flag shifts rows, captions and the fax line as it goes.
 * Texts that depend on data come from handlers, which run while the bands print and read the
 * queries' current rows. The build methods share element groups such as discount_ and prices_, so
 * the order in which they run matters.
 */
#include "printing/ui/qr_varajanlp.h"

#include "core/dat.h"
#include "platform/text/utf8.h"
#include "printing/stockmovements.h"
#include "printing/ui/layoutparts.h"
#include "printing/varajanl.h"
#include "printing/varajanlp.h"
#include "printing/vszallev.h"

namespace zerib::printing {

namespace {

// The picture box: 31.75 mm square; the article block right of it.
constexpr double kPicture = 120;
// The block starts at 126, which leaves a gap of 6 beside the picture.
constexpr double kBlock = kPicture + 6;
// Price columns: list price, discount, net price and value, gross price and value.
constexpr double kListQrVarajanlp = 400, kDiscQrVarajanlp = 474, kNetQrVarajanlp = 528,
                 kGrossQrVarajanlp = 622;
// The columns do not touch: 400 + 70 = 470, 474 + 50 = 524, 528 + 90 = 618, and the gross column
// ends at 622 + 96 = 718.
constexpr double kListW = 70, kDiscWQrVarajanlp = 50, kNetWQrVarajanlp = 90,
                 kGrossWQrVarajanlp = 96;

}  // namespace

// The plain variant: pictures without descriptions, under this class's own name.
Tqrvarajanlp::Tqrvarajanlp(core::Td& td_) : Tqrvarajanlp(td_, ClassName, false) {}

// Does the work for both variants. descriptions_ is set in the initializer list because the build
// methods called in the body already branch on it.
Tqrvarajanlp::Tqrvarajanlp(core::Td& td_, const char* className, bool descriptions)
    : DocumentLayout(td_, className, {.selectsByVersion = true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_forgfejduma(td.db1, "q_forgfejduma"),
      q_ugyfel(td.db1, "q_ugyfel"),
      descriptions_(descriptions),
      companyRows_(td.q_ceg) {
    title = descriptions ? "Ajánlat képekkel és leírással" : "Ajánlat képekkel";
    q_forgfej.SQL().Assign(HeaderRowSql(docKey()));
    // The flag goes into the line query as well, so the selected data and the layout built below
    // have to agree on the variant.
    q_forgsor.SQL().Assign(PictureQuoteLinesSql(docKey(), descriptions));
    q_forgfejduma.SQL().Assign(LongTextSql(docKey()));
    q_ugyfel.SQL().Assign(QuoteCustomerSql());
    setDataSource(q_forgsor);

    buildHeader(addBand(report::BandType::PageHeader, "PageHeaderBand1", 150));
    buildTitle(addBand(report::BandType::Title, "TitleBand1", 110));
    // The plain band's 124 holds the picture, which ends at 2 + 120 = 122. With descriptions the
    // memo under the codes ends at 118 + 14 = 132, hence 140. This call must follow buildTitle,
    // which assigns discount_ before buildDetail appends to it.
    buildDetail(addBand(report::BandType::Detail, "DetailBand1", descriptions ? 140 : 124));
    buildSummary();
}

// The band parameter is called h because the handlers call the header() method, which a parameter
// named header would hide.
void Tqrvarajanlp::buildHeader(report::Band& h) {
    i_logo = &h.addImage("i_logo", {0, 0, 50, 50});
    sized(h.addLabel("qrl_cim", {260, 0, 200, 20}, "Árajánlat"), 12, true);
    h.addLabel("qrl_bizonylat", {0, 126, 110, 18}, "Árajánlat száma:");
    sized(addFieldOf(h, "qrdb_bizonylat", {112, 126, 220, 18}, "BIZONYLAT", headerRows_), 10, true)
        .onPrint = [this](report::TextElement&, std::string& text) {
        text = VersionedDocNumberText(text, q_forgfej.FieldByName("VERZIO").AsInteger());
    };
    h.addSystemData("qrs_oldal", {600, 126, 118, 16}, report::SystemData::Kind::PageNumber)
        .onPrint = [](report::TextElement&, std::string& text) { text += ". oldal"; };

    sized(addFieldOf(h, "qrdb_cegnev", {0, 56, 340, 16}, "NEV", companyRows_), 10, true);
    addFieldOf(h, "qrdb_cegirsz", {0, 74, 50, 16}, "IRSZAM", companyRows_).onPrint =
        [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    // Joins city and street with a bare comma at print time; the street is read from the company's
    // current row.
    addFieldOf(h, "qrdb_cegvaros", {52, 74, 290, 16}, "VAROS", companyRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            text += "," + td.q_ceg.FieldByName("UTCA").AsString();
        };

    h.addLabel("qrl_megrendelo", {380, 30, 200, 16}, "Megrendelő adatai:").font().underline = true;
    sized(addFieldOf(h, "qrdb_ugyfelnev", {380, 48, 338, 16}, "UGYFELNEV", headerRows_), 10, true);
    addFieldOf(h, "qrdb_ugyfelirsz", {380, 66, 50, 16}, "UGYFELIRSZ", headerRows_).onPrint =
        [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    addFieldOf(h, "qrdb_ugyfelvaro", {432, 66, 286, 16}, "UGYFELVARO", headerRows_).onPrint =
        [this](report::TextElement&, std::string& text) { text += "," + header("UGYFELUTCA"); };
    qrl_ugyfelfax = &h.addLabel("qrl_ugyfelfax", {380, 84, 30, 16}, "Fax:");
    qrdb_ugyfelfax = &addFieldOf(h, "qrdb_ugyfelfax", {412, 84, 306, 16}, "FAX", customerRows_);
    // The number moves from 412 to 380, the place of the caption that stays hidden in this
    // variant, and brings its own "Fax: " prefix. The prefix needs no test for an empty number,
    // because the field is hidden then.
    if (descriptions_) {
        qrdb_ugyfelfax->box.left = 380;
        qrdb_ugyfelfax->onPrint = [](report::TextElement&, std::string& text) {
            text = "Fax: " + text;
        };
    }
    qrl_ugyfelemail = &h.addLabel("qrl_ugyfelemail", {380, 102, 338, 16}, "");
    h.beforePrint = [this](report::Band&, bool&) {
        // The customer query may return no row, so IsEmpty is asked before the field is read.
        // Trimming makes a fax of nothing but spaces count as none.
        const std::string fax = q_ugyfel.IsEmpty() ? "" : q_ugyfel.FieldByName("FAX").AsString();
        const bool hasFax = !text::trim(fax).empty();
        // The descriptions layout prints caption and number as one text.
        qrl_ugyfelfax->visible = hasFax && !descriptions_;
        qrdb_ugyfelfax->visible = hasFax;
        const std::string email =
            q_ugyfel.IsEmpty() ? "" : q_ugyfel.FieldByName("EMAIL").AsString();
        qrl_ugyfelemail->caption = "e-mail: " + email;
    };
}

// Company contacts go on the left and the quote's date, user and currency on the right, from 380
// on. The column captions stand at the bottom of this band, under the rule, so they belong to the
// title and not to a column header band.
void Tqrvarajanlp::buildTitle(report::Band& t) {
    t.addLabel("qrl_tel", {0, 2, 30, 16}, "Tel:");
    addFieldOf(t, "qrdb_telefon", {32, 2, 200, 16}, "TELEFON", companyRows_);
    // Wide enough for the web address that stands in its place without a fax.
    qrl_cegfax = &t.addLabel("qrl_cegfax", {0, 18, 300, 16}, "Fax:");
    qrdb_cegfax = &addFieldOf(t, "qrdb_cegfax", {32, 18, 200, 16}, "FAX", companyRows_);
    qrl_email = &t.addLabel("qrl_email", {0, 34, 40, 16}, "e-mail:");
    // The printed address comes from CompanyEmailText, which gets the header's TELEPHELY and the
    // company's own address.
    addFieldOf(t, "qrdb_email", {42, 34, 300, 16}, "EMAIL", companyRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            text = CompanyEmailText(td, header("TELEPHELY"), text);
        };
    addFieldOf(t, "qrdb_szerzodes", {0, 52, 718, 16}, "SZERZODES", headerRows_);
    addFieldOf(t, "qrdb_komment", {0, 68, 718, 16}, "KOMMENT", headerRows_);

    t.addLabel("qrl_kelte", {380, 2, 110, 16}, "Árajánlat kelte:");
    addFieldOf(t, "qrdb_teljkelt", {492, 2, 120, 16}, "TELJKELT", headerRows_);
    t.addLabel("qrl_keszitette", {380, 18, 110, 16}, "Készítette:");
    qrl_juzer = &t.addLabel("qrl_juzer", {492, 18, 226, 16}, "");
    qrl_juzeremail = &t.addLabel("qrl_juzeremail", {492, 34, 226, 16}, "");
    // Captions and fields of currency and rate are kept as one group, so they can be switched
    // together.
    currency_ = {&t.addLabel("qrl_devizanem", {380, 50, 80, 16}, "Devizanem:"),
                 &addFieldOf(t, "qrdb_devizanem", {462, 50, 50, 16}, "DEVIZANEM", headerRows_),
                 &t.addLabel("qrl_arfolyam", {520, 50, 70, 16}, "Árfolyam:"),
                 &addFieldOf(t, "qrdb_arfolyam", {592, 50, 126, 16}, "ARFOLYAM", headerRows_)};

    t.addShape("qrs_fejlec", {0, 86, kPageWidth, 4}, report::Shape::Kind::HorizontalLine);
    // Gives the captions a common row, size and right alignment, and returns a pointer so that the
    // caller can change one or put it in a group.
    auto caption = [&t](const char* name, double x, double w, const char* text) {
        return &rightAligned(sized(t.addLabel(name, {x, 92, w, 14}, text), 8));
    };
    // Quantity stands at the left edge of the article block, so it gives up the right alignment
    // that the helper sets.
    caption("qrl_mennyiseg", kBlock, 90, "Mennyiség")->align = report::Align::Left;
    // Assigns the group afresh with the two captions; buildDetail adds the matching fields. List
    // price and discount can therefore only appear or vanish together with their headings.
    discount_ = {caption("qrl_listaar", kListQrVarajanlp, kListW, "Lista ár"),
                 caption("qrl_eng", kDiscQrVarajanlp, kDiscWQrVarajanlp,
                         descriptions_ ? "Eng %" : "Engedm. %")};
    caption("qrl_nettoar", kNetQrVarajanlp, kNetWQrVarajanlp, "Nettó ár, érték");
    caption("qrl_bruttoar", kGrossQrVarajanlp, kGrossWQrVarajanlp, "ÁFÁS ár, érték");
    // The caption turns into the web address when FaxLineOf says so, and the number is then
    // hidden. The user's name and e-mail line come from a single lookup by JUZER.
    t.beforePrint = [this](report::Band&, bool&) {
        const FaxLine fax = FaxLineOf(td.q_ceg.FieldByName("FAX").AsString(),
                                      td.q_ceg.FieldByName("WWW").AsString());
        qrl_cegfax->visible = fax.captionShown;
        qrl_cegfax->caption = fax.caption;
        qrdb_cegfax->visible = fax.faxShown;
        const QuoteUser user = QuoteUserOf(td, header("JUZER"));
        qrl_juzer->caption = user.name;
        qrl_juzeremail->caption = user.emailLine;
    };
}

void Tqrvarajanlp::buildDetail(report::Band& d) {
    d.font().size = 8;
    d.frame.bottom = true;
    // Runs ahead of the band's elements, whose handlers print Line and LineNetPrice and so need
    // these to belong to the current row.
    d.beforePrint = [this](report::Band&, bool&) { lineBeforePrint(); };
    i_kep = &d.addImage("i_kep", {0, 2, kPicture, kPicture});
    i_kep->stretch = true;

    // The descriptions layout opens the block with the names and has no line number.
    const double names = descriptions_ ? 2 : 18, codes = descriptions_ ? 36 : 2;
    if (!descriptions_)
        d.addSystemData("qrs_sorszam", {kBlock, 2, 24, 14}, report::SystemData::Kind::DetailNumber);
    // The name runs from 126 for 400 - 126 - 4 = 270, ending 4 short of the list price. The second
    // name follows 16 lower.
    sized(
        d.addDataField("qrdb_arunev", {kBlock, names, kListQrVarajanlp - kBlock - 4, 14}, "ARUNEV"),
        9, true);
    qrdb_arunev2 = &d.addDataField(
        "qrdb_arunev2", {kBlock, names + 16, kListQrVarajanlp - kBlock - 4, 14}, "ARUNEV2");
    // With descriptions the names take rows 2 and 18 and the quantity follows at 36. Without them
    // the quantity is in row 2, moved right by 28 to clear the line number, and the names take 18
    // and 34.
    const double q = descriptions_ ? codes : 2;
    const double qx = descriptions_ ? kBlock : kBlock + 28;
    d.addDataField("qrdb_mennyiseg", {qx, q, 60, 14}, "MENNYISEG").mask = "#,###,###.##";
    d.addDataField("qrdb_m_egyseg", {qx + 62, q, 40, 14}, "M_EGYSEG");

    // Both variants arrive at 52, since 36 + 16 is 52 too; the code rows then follow in steps of
    // 16 at 52, 68, 84 and 100.
    const double y = descriptions_ ? codes + 16 : 52;
    // Adds a caption and its field on one row and returns both. The first two calls drop the
    // result; the ENERGOSZT row keeps its two pointers in members.
    auto pair = [&d](const char* label, const char* caption, const char* name, const char* field,
                     double top) {
        report::Label* l = &d.addLabel(label, {kBlock, top, 110, 14}, caption);
        return std::pair{l, &d.addDataField(name, {kBlock + 112, top, 150, 14}, field)};
    };
    pair("qrl_arukod", descriptions_ ? "Árukód:" : "Árukód", "qrdb_arukod", "ARUKOD", y);
    pair("qrl_szkod", descriptions_ ? "Gyártói kód:" : "Gyártói kód", "qrdb_szkod", "SZKOD",
         y + 16);
    std::tie(qrl_energoszt, qrdb_energoszt) =
        pair("qrl_energoszt", "Energetikai besorolás:", "qrdb_energoszt", "ENERGOSZT", y + 32);
    qrl_rendkod = &d.addLabel("qrl_rendkod", {kBlock, y + 48, 110, 14},
                              descriptions_ ? "Rendelési kód:" : "Rendelési kód");
    qrl_parukod = &d.addLabel("qrl_parukod", {kBlock + 112, y + 48, 150, 14}, "");

    // The prices start on the same row as the quantity: 36 with descriptions, 2 without. Values go
    // 16 below and the forint price 32 below.
    const double p = descriptions_ ? codes : 2;
    auto& list =
        rightAligned(d.addDataField("qrdb_inputar", {kListQrVarajanlp, p, kListW, 14}, "INPUTAR"));
    // Put into prices_ directly, because amount() would also replace the list price with the
    // line's net price in a currency.
    prices_.push_back(&list);
    auto& discount = rightAligned(d.addDataField(
        "qrdb_engedmeny", {kDiscQrVarajanlp, p, kDiscWQrVarajanlp, 14}, "ENGEDMENY"));
    discount.mask = "#0.##";
    // The line's discount is printed together with the header's ENGEDSZAZ2, read again for each
    // line.
    discount.onPrint = [this](report::TextElement&, std::string& text) {
        text = ConsignmentDiscountText(text, headerNumber("ENGEDSZAZ2"));
    };
    // Appends to the captions that buildTitle stored; an assignment here would lose them from the
    // group.
    discount_.insert(discount_.end(), {&list, &discount});
    amount(rightAligned(
        d.addDataField("qrdb_nettoar", {kNetQrVarajanlp, p, kNetWQrVarajanlp, 14}, "NETTOAR")),
           false);
    // AFASZORZO is a fraction: a net 200 with 0.27 gives 200 * 1.27 = 254. The expression's text
    // stands for forints and is replaced in a currency.
    amount(
        rightAligned(d.addExpression("qre_bruttoar", {kGrossQrVarajanlp, p, kGrossWQrVarajanlp, 14},
                                     "NETTOAR * (1 + AFASZORZO)")),
           true);
    // The line's values are its stored amounts (worked out before the line prints), so that
    // the sums under the lines add up what the lines print.
    rightAligned(d.addLabel("qre_nettoertek", {kNetQrVarajanlp, p + 16, kNetWQrVarajanlp, 14}, ""))
        .onPrint = [this](report::TextElement&, std::string& text) {
        text = Printing.text(Line.net);
    };
    rightAligned(
        d.addLabel("qre_bruttoertek", {kGrossQrVarajanlp, p + 16, kGrossWQrVarajanlp, 14}, ""))
        .onPrint = [this](report::TextElement&, std::string& text) {
        text = Printing.text(Line.gross);
    };
    auto& forint = rightAligned(d.addDataField(
        "qrdb_nettoarft", {kNetQrVarajanlp, p + 32, kNetWQrVarajanlp, 14}, "NETTOAR"));
    // Stays out of prices_, so its forint mask does not depend on the document's currency;
    // ForintPriceText then has the last word on the masked text.
    forint.mask = "##,###,###";
    forint.onPrint = [](report::TextElement&, std::string& text) { text = ForintPriceText(text); };
    forintPrice_ = &forint;

    // Starts at 52 + 66 = 118, below the last code row, which ends at 114. It wraps and grows with
    // its text, and it is hidden until something makes it visible.
    m_leiras = &d.addMemo("m_leiras", {kBlock, y + 66, kPageWidth - kBlock, 14});
    m_leiras->stretch = m_leiras->wordWrap = true;
    m_leiras->visible = false;
}

// The volume is summed by the report from the line columns, while the two money sums come from
// Goods, so they are complete only after the last line has printed.
void Tqrvarajanlp::buildSummary() {
    report::Band& s = addBand(report::BandType::Summary, "SummaryBand1", 40);
    s.frame.top = true;
    sized(s.addLabel("qrl_osszesen", {0, 4, 100, 16}, "Összesen:"), 10, true);
    auto& volume = rightAligned(s.addExpression(
        "qre_terfogat", {kListQrVarajanlp - 150, 4, 170, 16}, "Sum(MENNYISEG * TERFOGAT)"));
    volume.mask = "#,###.###";
    volume.onPrint = [](report::TextElement&, std::string& text) { text += " m3"; };
    // Begins 20 left of the net column and is 20 wider, keeping the right edge at 508 + 110 = 618
    // under the net values.
    rightAligned(
        s.addLabel("qre_sumnetto", {kNetQrVarajanlp - 20, 4, kNetWQrVarajanlp + 20, 16}, ""))
        .onPrint = [this](report::TextElement&, std::string& text) {
        text = Printing.text(Goods.net);
    };
    rightAligned(s.addLabel("qre_sumbrutto", {kGrossQrVarajanlp, 4, kGrossWQrVarajanlp, 16}, ""))
        .onPrint = [this](report::TextElement&, std::string& text) {
        text = Printing.text(Goods.gross);
    };
    // The closing text stretches with its content; the credit line sits in a child band so that it
    // prints after the text, however long that gets.
    QRMemo1 = &s.addMemo("QRMemo1", {0, 22, kPageWidth, 16});
    QRMemo1->stretch = QRMemo1->wordWrap = true;

    report::Band& credit = s.addChild("ChildBand1", 18);
    credit.addLabel("qrl_program", {0, 2, 300, 14}, "").onPrint =
        [this](report::TextElement&, std::string& text) { text = CreditLine(td); };
}

// Registers the element in prices_ and gives it a handler that reads InCurrency at print time. For
// forints the formatted text stays; in a currency it is rebuilt from LineNetPrice, where a VAT
// fraction of 0 means the net price. The handler takes the element's onPrint, so no other one may
// be set on it.
report::TextElement& Tqrvarajanlp::amount(report::TextElement& element, bool withVat) {
    prices_.push_back(&element);
    element.onPrint = [this, withVat](report::TextElement&, std::string& text) {
        if (InCurrency)
            text = UnitPriceText(LineNetPrice,
                                 withVat ? q_forgsor.FieldByName("AFASZORZO").AsFloat() : 0,
                                 kCurrencyMask);
    };
    return element;
}

}  // namespace zerib::printing
