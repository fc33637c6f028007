/*
 * Lays out the fixed part of the page once, when the layout object is built, and leaves what
 * differs between documents to the run. The constructor gives nearly all the queries their SQL
 * without opening them; fields are bound to row sources wrapped round those queries, so they show
 * whatever row is open when a band prints. Elements a run has to change are kept as member
 * pointers, or are found again by name. The build order matters, because the contract and date
 * bands hang on the title band and need it to exist.
 */
#include "printing/ui/qr_exporta2.h"

#include "core/dat.h"
#include "core/docroutines.h"
#include "printing/ui/layoutparts.h"

// The export invoice's frame: its statements, the page header and footer, the seller and
// buyer, and the contract and date bands below them.
namespace zerib::printing {

namespace {

// Divides the title band: the seller's elements end 10 short of this line and the buyer's begin 6
// past it.
constexpr double kHalf = kPageWidth / 2;

}  // namespace

// The row sources take references to the queries, so the header declares them after the queries;
// keep that order when adding a pair. q_ceg gets no SQL here, as openDocument hands it to
// OpenCompanyAt with the document's date.
Tqrexporta2::Tqrexporta2(core::Td& td_)
    : DocumentLayout(td_, ClassName, {.selectsByVersion = true, .countsCopies = true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_forgveg(td.db1, "q_forgveg"),
      q_fizmod(td.db1, "q_fizmod"),
      q_ugyfel(td.db1, "q_ugyfel"),
      q_sz_bank(td.db1, "q_sz_bank"),
      q_sz_biztip(td.db1, "q_sz_biztip"),
      q_ceg(td.db1, "q_ceg"),
      q_gysz(td.db1, "q_gysz"),
      q_idegenkod(td.db1, "q_idegenkod") {
    q_forgfej.SQL().Assign(HeaderRowSql(docKey()));
    q_forgsor.SQL().Assign(ExpszamlaLinesSql(docKey(), kExporta2LineOrder));
    q_forgveg.SQL().Assign(ExpszamlaEndValueItemsSql(docKey()));
    q_fizmod.SQL().Assign({kExporta2PaymentMethodSql});
    q_ugyfel.SQL().Assign(CustomerSql());
    q_sz_bank.SQL().Assign(BankAccountSql());
    q_sz_biztip.SQL().Assign(DocTypeSql());
    q_gysz.SQL().Assign(SerialNumbersSql());
    q_idegenkod.SQL().Assign(PartnerCodeSql());
    title = "SZÁMLA / INVOICE";
    // The lines drive the detail band and its group. Elements added with addDataField read these
    // rows, while addFieldOf names another source.
    setDataSource(q_forgsor);

    buildPageHeader();
    buildPageFooter();
    // Has to come before buildDocumentBands, which looks up QRBand6 by name and adds a child band
    // to it.
    buildTitleBand();
    buildDocumentBands();
    buildColumnHeader();
    buildLineBands();
    buildSummaryBand();
}

// The box is a copy, so moving it down leaves the caller's untouched. The pair takes twice the
// box's height: a box at top 2 and 12 high puts the English label at 14. Other methods find the
// English label by the name with "en" added, so the suffix has to stay.
void Tqrexporta2::caption(report::Band& band, const std::string& name, report::Box box,
                          const std::string& hungarian, const std::string& english) {
    band.addLabel(name, box, hungarian);
    box.top += box.height;
    band.addLabel(name + "en", box, english).font().italic = true;
}

void Tqrexporta2::buildPageHeader() {
    report::Band& h = addBand(report::BandType::PageHeader, "PageHeaderBand1", 74);
    h.frame.bottom = true;
    // The marks, the copy counter and the titles are created in every case and kept as pointers;
    // setUpMarks shows, hides or fills them for each run.
    qrl_helyesbito = &sized(h.addLabel("qrl_helyesbito", {0, 0, 120, 16}, "Helyesbítő"), 11, true);
    qrl_correction = &sized(h.addLabel("qrl_correction", {0, 16, 120, 16}, "Correction"), 11);
    qrl_correction->font().italic = true;
    qrl_cim = &sized(h.addLabel("qrl_cim", {200, 0, 318, 22}, ""), 16, true);
    qrl_cim->align = report::Align::Center;
    qrl_title = &sized(h.addLabel("qrl_title", {200, 22, 318, 18}, ""), 12);
    qrl_title->font().italic = true;
    qrl_title->align = report::Align::Center;
    qrl_storno = &sized(h.addLabel("qrl_storno", {0, 36, 120, 18}, "STORNO"), 12, true);
    qrl_masolat = &sized(h.addLabel("qrl_masolat", {600, 0, 118, 16}, "MÁSOLAT"), 11, true);
    qrl_copy = &sized(h.addLabel("qrl_copy", {600, 16, 118, 16}, "COPY"), 11);
    qrl_copy->font().italic = true;
    caption(h, "qrl_szamlaszam", {200, 44, 110, 14}, "Számla száma", "Invoice No.");
    sized(addFieldOf(h, "qrdb_szamlaszam", {312, 48, 180, 18}, "SZAMLASZAM", headerRows_), 12,
          true);
    qrl_peldany = &h.addLabel("qrl_peldany", {560, 44, 70, 14}, "Példány:");
    qrl_copyno = &h.addLabel("qrl_copyno", {560, 58, 70, 14}, "Copy no.");
    qrl_copyno->font().italic = true;
    // The counter reads as NYOMTPELD, a slash and the number of copies; setUpMarks writes
    // CopyCount into the label after the slash.
    qrdb_nyomtpeld =
        &rightAligned(addFieldOf(h, "qrdb_nyomtpeld", {632, 50, 36, 14}, "NYOMTPELD", headerRows_));
    qrl_per = &h.addLabel("qrl_per", {670, 50, 8, 14}, "/");
    qrl_printpld = &h.addLabel("qrl_printpld", {680, 50, 38, 14}, "");
}

void Tqrexporta2::buildPageFooter() {
    report::Band& f = addBand(report::BandType::PageFooter, "PageFooterBand1", 34);
    f.frame.top = true;
    caption(f, "qrl_oldal", {0, 2, 50, 14}, "Oldal:", "Page");
    f.addSystemData("qrs_oldal", {52, 8, 40, 14}, report::SystemData::Kind::PageNumber);
    // Filled by setUpMarks and shown together with the copy counter of the page header.
    qrl_sumpld = &f.addLabel("qrl_sumpld", {300, 8, 418, 14}, "");
    qrl_sumpld->align = report::Align::Right;
}

void Tqrexporta2::buildTitleBand() {
    report::Band& t = addBand(report::BandType::Title, "QRBand6", 220);
    t.frame.bottom = true;
    t.font().size = 9;
    caption(t, "qrl_szallito", {0, 0, 100, 14}, "Szállító:", "Client");
    sized(addFieldOf(t, "qrdb_cegnev", {0, 30, kHalf - 10, 16}, "NEV", companyRows_), 10, true);
    addFieldOf(t, "qrdb_irszam", {0, 46, 50, 14}, "IRSZAM", companyRows_);
    addFieldOf(t, "qrdb_varos", {52, 46, kHalf - 62, 14}, "VAROS", companyRows_);
    addFieldOf(t, "qrdb_utca", {0, 60, kHalf - 10, 14}, "UTCA", companyRows_);
    // Each row holds the caption's name, its Hungarian and English text, then the field's name and
    // its column.
    const char* seller[][5] = {
        {"qrl_euadoszam", "EU adószám:", "VAT no.", "qrdb_euadoszam", "EUADOSZAM"},
        {"qrl_adoszam", "Adószám:", "HU VAT no.", "qrdb_adoszam", "ADOSZAM"},
        {"qrl_tel", "Tel.", "Phone", "qrdb_telefon", "TELEFON"},
        {"qrl_fax", "Fax", "", "qrdb_fax", "FAX"},
        {"qrl_email", "e-mail:", "", "qrdb_email", "EMAIL"}};
    // Running top of the seller's rows. Three rows with an English caption take 22 each and two
    // without take 14, so 76 becomes 170 for the bank row; IBAN then stands at 192 and SWIFT at
    // 204, ending at 216 in a band 220 high. A further row needs a higher band and a longer
    // dividing line.
    double y = 76;
    for (const auto& row : seller) {
        caption(t, row[0], {0, y, 90, 12}, row[1], row[2]);
        addFieldOf(t, row[3], {92, y + 4, kHalf - 102, 14}, row[4], companyRows_);
        // An empty English text begins with the terminating zero, which selects the shorter step.
        y += *row[2] ? 22 : 14;
    }
    caption(t, "qrl_bank", {0, y, 90, 12}, "Bank:", "Account no.");
    addFieldOf(t, "qrdb_bankszamla", {92, y + 4, kHalf - 102, 14}, "SZAMLASZAM", bankRows_);
    y += 22;
    t.addLabel("qrl_iban", {0, y, 40, 12}, "IBAN");
    addFieldOf(t, "qrdb_iban", {42, y, kHalf - 52, 12}, "IBAN", bankRows_);
    t.addLabel("qrl_swift", {0, y + 12, 40, 12}, "SWIFT");
    addFieldOf(t, "qrdb_bic", {42, y + 12, 120, 12}, "BIC", bankRows_);
    t.addLabel("qrl_vpid", {164, y + 12, 56, 12}, "VPID No. ");
    addFieldOf(t, "qrdb_vpid", {222, y + 12, kHalf - 232, 12}, "VPID", companyRows_);
    t.addShape("qrs_fuggoleges", {kHalf - 4, 0, 6, 220}, report::Shape::Kind::VerticalLine);

    const double x = kHalf + 6, w = kPageWidth - x;
    caption(t, "qrl_vevo", {x, 0, 100, 14}, "Vevő:", "Buyer");
    // The buyer's name and address come from the document's own row; the tax number, phone and
    // delivery address below come from the customer's row, which openDocument opens by UGYFELKOD.
    sized(addFieldOf(t, "qrdb_ugyfelnev", {x, 30, w, 16}, "UGYFELNEV", headerRows_), 10, true);
    sized(addFieldOf(t, "qrdb_ugyfelnev2", {x, 46, w, 16}, "UGYFELNEV2", headerRows_), 10, true);
    addFieldOf(t, "qrdb_ugyfelirsz", {x, 62, 50, 14}, "UGYFELIRSZ", headerRows_);
    addFieldOf(t, "qrdb_ugyfelvaro", {x + 52, 62, w - 52, 14}, "UGYFELVARO", headerRows_);
    addFieldOf(t, "qrdb_ugyfelutca", {x, 76, w, 14}, "UGYFELUTCA", headerRows_);
    const char* buyer[][5] = {
        {"qrl_vevoadoszam", "Adószám:", "VAT no.", "qrdb_vevoadoszam", "ADOSZAM"},
        {"qrl_vevotel", "Telefon", "Phone", "qrdb_vevotelefon", "TELEFON"}};
    y = 92;
    for (const auto& row : buyer) {
        caption(t, row[0], {x, y, 90, 12}, row[1], row[2]);
        addFieldOf(t, row[3], {x + 92, y + 4, w - 92, 14}, row[4], customerRows_);
        y += 24;
    }
    caption(t, "qrl_ugyfelkod", {x, y, 90, 12}, "Ügyfélkód", "Code");
    addFieldOf(t, "qrdb_ugyfelkod", {x + 92, y + 4, w - 92, 14}, "UGYFELKOD", headerRows_);
    y += 24;
    // The delivery address is last in the column, at 164 after three steps of 24 from 92, so
    // hiding it leaves no gap. QuickRepBeforePrint hides all five elements when SZVAROS is blank.
    qrl_szcim = &t.addLabel("qrl_szcim", {x, y, 90, 12}, "Száll. cím");
    qrl_szcimen = &t.addLabel("qrl_szcimen", {x, y + 12, 90, 12}, "Delivery address");
    qrl_szcimen->font().italic = true;
    qrdb_szirszam = &addFieldOf(t, "qrdb_szirszam", {x + 92, y, 50, 12}, "SZIRSZAM", customerRows_);
    qrdb_szvaros =
        &addFieldOf(t, "qrdb_szvaros", {x + 144, y, w - 144, 12}, "SZVAROS", customerRows_);
    qrdb_szutca =
        &addFieldOf(t, "qrdb_szutca", {x + 92, y + 12, w - 92, 12}, "SZUTCA", customerRows_);
}

void Tqrexporta2::buildDocumentBands() {
    report::Band& c = findBand("QRBand6")->addChild("ChildBand1", 62);
    c.frame.bottom = true;
    c.font().size = 9;
    // The delivery term has no column: its empty entry makes the loop skip the field, and a
    // constant label is put in that place below, at 2 * 180 = 360.
    const char* contract[][5] = {
        {"qrl_kotes", "Kötés szám", "Contract no.", "qrdb_szerzodes", "SZERZODES"},
        {"qrl_megrendeles", "Megrendelés száma", "Order no", "qrdb_rendelessz", "RENDELESSZ"},
        {"qrl_paritas", "Paritás", "Delivery term", "", ""},
        {"qrl_szallmod", "Szállítás módja", "Mode of delivery", "qrdb_szall_mod", "SZALL_MOD"}};
    for (int i = 0; i < 4; ++i) {
        const double x = i * 180;
        caption(c, contract[i][0], {x, 2, 178, 12}, contract[i][1], contract[i][2]);
        if (*contract[i][4])
            addFieldOf(c, contract[i][3], {x, 26, 178, 12}, contract[i][4], headerRows_);
    }
    c.addLabel("qrl_fca", {360, 26, 178, 12}, kExporta2DeliveryTerm);
    caption(c, "qrl_alapbiz", {0, 40, 90, 10}, "Alapbizonylat: ", "original");
    sized(addFieldOf(c, "qrdb_alapbizsz", {92, 42, 140, 14}, "ALAPBIZSZ", headerRows_), 9, true)
        .onPrint = [this](report::TextElement&, std::string& text) {
        // The number is copied first because text also receives the result of the call.
        const std::string number = text;
        core::DisplayInvoiceNumber(td, number, text);
    };
    caption(c, "qrl_megjegyzes", {240, 40, 70, 10}, "Megjegyzés", "Comment");
    auto& comment =
        addFieldOf(c, "qrdb_komment", {312, 42, kPageWidth - 312, 14}, "KOMMENT", headerRows_);
    // A long comment wraps and grows downwards instead of being cut at one line.
    comment.stretch = comment.wordWrap = true;

    report::Band& d = c.addChild("ChildBand3", 44);
    d.frame.bottom = true;
    d.font().size = 9;
    // The payment conditions come from another query, so their entry has no column; the field is
    // added after the loop at 3 * 120 = 360, under its caption.
    const char* dates[][5] = {
        {"qrl_teljkelt", "Teljesítés,kelte", "Date of delivery", "qrdb_teljkelt", "TELJKELT"},
        {"qrl_szamlakelt", "Számla kelte", "Date of issue", "qrdb_szamlakelt", "SZAMLAKELT"},
        {"qrl_fizhatido", "Fizetés kelte", "Date of payment", "qrdb_fizhatido", "FIZHATIDO"},
        {"qrl_fizfelt", "Fizetési feltételek", "Payment conditions", "", ""},
        {"qrl_devizanem", "Devizanem", "Currency", "qrdb_devizanem", "DEVIZANEM"},
        {"qrl_arfolyam", "Árfolyam", "Exchange rate", "qrdb_arfolyam", "ARFOLYAM"}};
    for (int i = 0; i < 6; ++i) {
        const double x = i * 120;
        caption(d, dates[i][0], {x, 2, 118, 12}, dates[i][1], dates[i][2]);
        if (*dates[i][4]) addFieldOf(d, dates[i][3], {x, 28, 118, 14}, dates[i][4], headerRows_);
    }
    addFieldOf(d, "qrdb_fizmod", {360, 28, 118, 14}, "NEV", payModeRows_);
    // The loop keeps no pointers, so the field is found by name; the cast holds as long as that
    // name belongs to a data field.
    static_cast<report::DataField*>(findElement("qrdb_arfolyam"))->mask = "###.00";
}

// Covers each query member of the class, so a new one has to be added here. q_gysz and q_idegenkod
// are opened just under certain conditions, so Close also reaches queries that the run did not
// open.
void Tqrexporta2::closeQueries() {
    for (db::Query* q : {&q_forgfej, &q_forgsor, &q_forgveg, &q_fizmod, &q_ugyfel,
                         &q_sz_bank, &q_sz_biztip, &q_ceg, &q_gysz, &q_idegenkod})
        q->Close();
}

}  // namespace zerib::printing
