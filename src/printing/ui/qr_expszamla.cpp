/*
 * Lays out the upper part of a bilingual landscape invoice, from the page header down to the dates
 * and terms, and prepares the queries that feed it. The constructor gives the queries their SQL,
 * picks the page and the line source, then runs the band builders in printing order. Fields are
 * bound to rows through the dataset sources, while captions that vary are kept as member pointers
 * or rewritten by onPrint handlers. Those handlers read the queries and the run's state when the
 * element prints, not when it is built, so one layout can serve several runs.
 */
#include "printing/ui/qr_expszamla.h"

#include "core/dat.h"
#include "printing/szamla.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

namespace {

// The width inside the margins of an A4 landscape page, in layout units.
constexpr double kWide = 1047;
// Left edge of the buyer's half. Its boxes are at most 523 wide, so that 524 + 523 ends exactly at
// the right margin, 1047.
constexpr double kBuyer = 524;

}  // namespace

// The base class is constructed first, so td and docKey() can already be used for the queries and
// their SQL. The dataset sources hold on to these queries and are declared after them in the
// class; keep that order, or a source would be bound to a query that does not exist yet.
Tqrexpszamla::Tqrexpszamla(core::Td& td_)
    : DocumentLayout(td_, ClassName, {.selectsByVersion = true, .countsCopies = false}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgfejduma(td.db1, "q_forgfejduma"),
      q_forgsor(td.db1, "q_forgsor"),
      q_forgveg(td.db1, "q_forgveg"),
      q_ceg(td.db1, "q_ceg"),
      q_sz_biztip(td.db1, "q_sz_biztip"),
      q_sz_banksz(td.db1, "q_sz_banksz"),
      q_szallmod(td.db1, "q_szallmod"),
      q_fizmod(td.db1, "q_fizmod"),
      q_ugyfel(td.db1, "q_ugyfel") {
    q_forgfej.SQL().Assign(HeaderRowSql(docKey()));
    q_forgfejduma.SQL().Assign(LongTextSql(docKey()));
    q_forgsor.SQL().Assign(ExpszamlaLinesSql(docKey()));
    q_forgveg.SQL().Assign(ExpszamlaEndValueItemsSql(docKey()));
    q_sz_biztip.SQL().Assign(DocTypeSql());
    q_sz_banksz.SQL().Assign(BankAccountSql());
    q_szallmod.SQL().Assign(ShippingMethodSql());
    q_fizmod.SQL().Assign(ExportPaymentMethodSql());
    q_ugyfel.SQL().Assign(CustomerSql());
    title = "Számla / INVOICE";
    page = report::PageSetup::a4(report::Orientation::Landscape);
    // The invoice lines drive the detail band. Fields added with addDataField name columns of this
    // query, whereas addFieldOf takes the source of its row as an argument.
    setDataSource(q_forgsor);

    // The order matters: buildDocumentBands looks up the band that buildTitleBand adds and hangs
    // its own bands below it.
    buildPageHeader();
    buildTitleBand();
    buildDocumentBands();
    buildLineBands();
    buildSummaryBand();
}

// Takes over the element's onPrint, so a handler set earlier is lost and one set later drops the
// sign. Elements that need more than the sign call SignedText in their own handler instead.
// CreditSign is read at print time, which lets each run set it after the layout is built.
void Tqrexpszamla::signAmount(report::TextElement& element) {
    element.onPrint = [this](report::TextElement&, std::string& text) {
        text = SignedText(text, CreditSign);
    };
}

void Tqrexpszamla::buildPageHeader() {
    // Every band is as high as what it prints: a short invoice fits one landscape sheet.
    report::Band& h = addBand(report::BandType::PageHeader, "PageHeaderBand1", 72);
    h.frame.bottom = true;
    i_logo = &h.addImage("i_logo", {0, 0, 50, 50});
    sized(addFieldOf(h, "qrdb_bizonylat", {300, 0, 110, 20}, "BIZONYLAT", headerRows_), 14, true);
    h.addLabel("qrl_sz", {412, 4, 24, 16}, " sz.");
    // Built without text and kept in a member, so that the title can be filled in for the document
    // being printed.
    qrl_cim = &sized(h.addLabel("qrl_cim", {438, 2, 260, 18}, ""), 12, true);
    qrl_storno = &sized(h.addLabel("qrl_storno", {300, 24, 70, 18}, "STORNÓ"), 12, true);
    qrl_alapbiz = &h.addLabel("qrl_alapbiz", {372, 26, 100, 16}, " alapbizonylat: ");
    qrl_original = &h.addLabel("qrl_original", {372, 42, 100, 16}, "original");
    qrdb_alapbizsz = &sized(
        addFieldOf(h, "qrdb_alapbizsz", {474, 24, 120, 18}, "ALAPBIZSZ", headerRows_), 12, true);
    qrl_masolat = &sized(h.addLabel("qrl_masolat", {620, 24, 80, 16}, "MÁSOLAT"), 10, true);
    qrl_copy = &sized(h.addLabel("qrl_copy", {620, 40, 80, 16}, "COPY"), 10, true);
    auto& pageNumber =
        h.addSystemData("qrs_oldal", {760, 0, 90, 16}, report::SystemData::Kind::PageNumber);
    pageNumber.prefix = "Page # ";
    h.addLabel("qrl_oldal", {852, 0, 40, 16}, "oldal");
    qrl_peldany = &h.addLabel("qrl_peldany", {760, 20, 60, 16}, "Példány:");
    qrl_issue = &h.addLabel("qrl_issue", {760, 36, 40, 16}, "issue");
    // The copy number is right aligned up to 852, the slash stands at 854 and the label for the
    // second number starts at 864, so the three read as one figure such as 1/3.
    qrdb_nyomtpeld =
        &rightAligned(addFieldOf(h, "qrdb_nyomtpeld", {822, 28, 30, 16}, "NYOMTPELD", headerRows_));
    qrl_per = &h.addLabel("qrl_per", {854, 28, 8, 16}, "/");
    qrl_printpld = &h.addLabel("qrl_printpld", {864, 28, 40, 16}, "");
    qrl_sumpld = &h.addLabel("qrl_sumpld", {760, 54, 287, 16}, "");
    qrl_version = &h.addLabel("qrl_version", {910, 0, 50, 16}, "version");
    qrdb_verzio =
        &sized(addFieldOf(h, "qrdb_verzio", {962, 0, 85, 16}, "VERZIO", headerRows_), 10, true);
}

// Two address blocks side by side, in rows 16 units apart. The seller's last row starts at 176 and
// ends at 192, inside the band's 196; a further row needs a higher band and a longer dividing
// line.
void Tqrexpszamla::buildTitleBand() {
    report::Band& t = addBand(report::BandType::Title, "QRBand6", 196);
    t.frame.bottom = true;
    t.addLabel("qrl_szallito", {0, 0, 100, 16}, "Szállító:").font().underline = true;
    sized(addFieldOf(t, "qrdb_cegnev", {0, 16, 500, 16}, "NEV", companyRows_), 10, true);
    t.addLabel("qrl_client", {0, 32, 60, 16}, "Client");
    addFieldOf(t, "qrdb_irszam", {62, 32, 50, 16}, "IRSZAM", companyRows_);
    addFieldOf(t, "qrdb_varos", {114, 32, 386, 16}, "VAROS", companyRows_);
    addFieldOf(t, "qrdb_utca", {62, 48, 438, 16}, "UTCA", companyRows_);
    qrl_euadoszam = &t.addLabel("qrl_euadoszam", {0, 64, 80, 16}, "EU adószám:");
    qrl_euvat = &t.addLabel("qrl_euvat", {82, 64, 90, 16}, " EU VAT no.");
    addFieldOf(t, "qrdb_euadoszam", {174, 64, 326, 16}, "EUADOSZAM", companyRows_);
    t.addLabel("qrl_adoszam", {0, 80, 80, 16}, "Adószám:");
    t.addLabel("qrl_huvat", {82, 80, 90, 16}, " HU VAT no.");
    addFieldOf(t, "qrdb_adoszam", {174, 80, 326, 16}, "ADOSZAM", companyRows_);
    t.addLabel("qrl_tel", {0, 96, 40, 16}, "Tel.");
    t.addLabel("qrl_phone", {42, 96, 60, 16}, "Phone:");
    addFieldOf(t, "qrdb_telefon", {104, 96, 396, 16}, "TELEFON", companyRows_);
    qrl_fax = &t.addLabel("qrl_fax", {0, 112, 60, 16}, "Fax:");
    qrdb_fax = &addFieldOf(t, "qrdb_fax", {104, 112, 396, 16}, "FAX", companyRows_);
    t.addLabel("qrl_email", {0, 128, 60, 16}, "e-mail:");
    addFieldOf(t, "qrdb_email", {104, 128, 396, 16}, "EMAIL", companyRows_);
    t.addLabel("qrl_bic", {0, 144, 100, 16}, "BIC (SWIFT)");
    addFieldOf(t, "qrdb_bic", {104, 144, 396, 16}, "BIC", bankRows_);
    t.addLabel("qrl_bankno", {0, 160, 100, 16}, "Bank no.:");
    // The field is bound to the plain account number, but an IBAN in the same bank row replaces
    // it. With an empty IBAN the account number stays.
    addFieldOf(t, "qrdb_bankszamla", {104, 160, 396, 16}, "SZAMLASZAM", bankRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            const std::string iban = RowText(q_sz_banksz, "IBAN");
            if (!iban.empty()) text = iban;
        };
    qrl_vpid = &t.addLabel("qrl_vpid", {0, 176, 100, 16}, "VPID No.");
    addFieldOf(t, "qrdb_vpid", {104, 176, 396, 16}, "VPID", companyRows_);
    // Runs from 510 to 516, in the gap between the seller's boxes, which end at 500, and the
    // buyer's, which start at 524.
    t.addShape("qrs_fuggoleges", {kBuyer - 14, 0, 6, 196}, report::Shape::Kind::VerticalLine);

    t.addLabel("qrl_vevo", {kBuyer, 0, 100, 16}, "Vevő:").font().underline = true;
    // The buyer's block mixes two sources: name, address, tax number and delivery term come from
    // the invoice header row, while bank number, comment and the country column come from the
    // customer row. Keep them apart when adding a field, as the columns differ.
    sized(addFieldOf(t, "qrdb_ugyfelnev", {kBuyer, 16, 523, 16}, "UGYFELNEV", headerRows_), 10,
          true);
    t.addLabel("qrl_buyer", {kBuyer, 32, 60, 16}, "Buyer");
    addFieldOf(t, "qrdb_ugyfelirsz", {kBuyer + 62, 32, 50, 16}, "UGYFELIRSZ", headerRows_);
    addFieldOf(t, "qrdb_ugyfelvaro", {kBuyer + 114, 32, 409, 16}, "UGYFELVARO", headerRows_);
    addFieldOf(t, "qrdb_ugyfelutca", {kBuyer + 62, 48, 461, 16}, "UGYFELUTCA", headerRows_);
    t.addShape("qrs_vevovonal", {kBuyer, 66, kWide - kBuyer, 6},
               report::Shape::Kind::HorizontalLine);
    t.addLabel("qrl_vevobank", {kBuyer, 74, 100, 16}, "Bank no.:");
    addFieldOf(t, "qrdb_pfjsz", {kBuyer + 102, 74, 200, 16}, "PFJSZ", customerRows_);
    addFieldOf(t, "qrdb_szkomment", {kBuyer + 304, 74, 219, 16}, "SZKOMMENT", customerRows_);
    qrl_vevoadoszam = &t.addLabel("qrl_vevoadoszam", {kBuyer, 90, 60, 16}, "Adószám:");
    qrl_vatno = &t.addLabel("qrl_vatno", {kBuyer + 62, 90, 50, 16}, "VAT no");
    addFieldOf(t, "qrdb_tagallam", {kBuyer + 114, 90, 30, 16}, "TAGALLAM", customerRows_);
    addFieldOf(t, "qrdb_ugyfelado", {kBuyer + 146, 90, 377, 16}, "UGYFELADO", headerRows_);
    t.addLabel("qrl_paritas", {kBuyer, 106, 60, 16}, "Paritás");
    t.addLabel("qrl_deliveryterm", {kBuyer + 62, 106, 90, 16}, "Delivery term");
    addFieldOf(t, "qrdb_paritas", {kBuyer + 154, 106, 369, 16}, "PARITAS", headerRows_);
}

void Tqrexpszamla::buildDocumentBands() {
    // The result is dereferenced unchecked, so the title band must exist under exactly this name.
    report::Band& title = *findBand("QRBand6");
    report::Band& c = title.addChild("ChildBand1", 34);
    c.frame.bottom = true;
    // In each row: Hungarian caption, English caption, header column, field name. The label names
    // stand in the parallel table below, which must keep the same order and length.
    const char* contract[][4] = {
        {"Kötés szám", "Contract no.", "SZERZODES", "qrdb_szerzodes"},
        {"Megrendelés száma", "Order no.", "RENDELESSZ", "qrdb_rendelessz"},
        {"Kelte", "Date", "RENDKELT", "qrdb_rendkelt"},
        {"Prof.száma", "Proforma no.", "SZALLEVSZ", "qrdb_szallevsz"}};
    const char* contractNames[][2] = {{"qrl_kotes", "qrl_contract"},
                                      {"qrl_megrendeles", "qrl_orderno"},
                                      {"qrl_kelte", "qrl_date"},
                                      {"qrl_profszam", "qrl_proforma"}};
    // Four blocks of 262 units: the last starts at 786 and its value ends at 786 + 112 + 148 =
    // 1046, one unit inside the margin.
    for (int i = 0; i < 4; ++i) {
        const double x = i * 262;
        c.addLabel(contractNames[i][0], {x, 2, 110, 16}, contract[i][0]);
        c.addLabel(contractNames[i][1], {x, 18, 110, 16}, contract[i][1]);
        addFieldOf(c, contract[i][3], {x + 112, 10, 148, 16}, contract[i][2], headerRows_);
    }
    // The loop keeps no pointers, so the proforma elements are fetched by name. The casts are not
    // checked at run time: the names must match the tables above, and the types must match what
    // the loop creates.
    qrl_profszam = static_cast<report::Label*>(findElement("qrl_profszam"));
    qrl_proforma = static_cast<report::Label*>(findElement("qrl_proforma"));
    qrdb_szallevsz = static_cast<report::DataField*>(findElement("qrdb_szallevsz"));

    report::Band& d = c.addChild("ChildBand3", 50);
    d.frame.bottom = true;
    // The order differs from the contract table: label name, Hungarian caption, English caption,
    // field name, header column. A row with no header column gets only its captions in the loop;
    // its field is added afterwards, because its value comes from another query.
    const char* dates[][5] = {
        {"qrl_szallitas", "Szállítás kelte", "Date of delivery", "qrdb_szallitani", "SZALLITANI"},
        {"qrl_szallmod", "Szállítás módja", "Mode of delivery", "qrdb_szallmod", ""},
        {"qrl_teljkelt", "Teljesítés kelte:", "Date", "qrdb_teljkelt", "TELJKELT"},
        {"qrl_bizkelt", "Bizonylat kelte:", "Date of issue", "qrdb_bizkelt", "BIZKELT"},
        {"qrl_devizanem", "Devizanem", "Currency", "qrdb_devizanem", "DEVIZANEM"},
        {"qrl_arfolyam", "Árfolyam", "Exchange rate", "qrdb_arfolyam", "ARFOLYAM"},
        {"qrl_fizhatido", "Fizetési határidő", "Date of payment", "qrdb_fizhatido", "FIZHATIDO"},
        {"qrl_fizfelt", "Fizetési feltételek", "Payment conditions", "qrdb_fizfelt", ""}};
    // Eight columns of 131 units, the last at 917. The two fields added after the loop repeat
    // these offsets as plain numbers, 131 for column 1 and 917 for column 7, so a changed step
    // must be carried over to them.
    for (int i = 0; i < 8; ++i) {
        const double x = i * 131;
        d.addLabel(dates[i][0], {x, 2, 129, 16}, dates[i][1]);
        d.addLabel(std::string(dates[i][0]) + "en", {x, 18, 129, 16}, dates[i][2]);
        if (*dates[i][4]) addFieldOf(d, dates[i][3], {x, 34, 129, 16}, dates[i][4], headerRows_);
    }
    static_cast<report::DataField*>(findElement("qrdb_arfolyam"))->mask = "####0.###";
    // The English name of the shipping method is preferred; the Hungarian one from the bound
    // column prints when there is none.
    addFieldOf(d, "qrdb_szallmod", {131, 34, 129, 16}, "NEV", shippingRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            const std::string english = RowText(q_szallmod, "NAME");
            if (!english.empty()) text = english;
        };
    addFieldOf(d, "qrdb_fizfelt", {917, 34, 130, 16}, "NEV", payModeRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            // The bound text is discarded. The conditions are composed from the invoice's gross
            // amount and advance together with both names of the payment method, so q_forgfej and
            // q_fizmod must both be on their rows when this prints.
            text = ExportPaymentConditions(RowNumber(q_forgfej, "BRUTTO"),
                                           RowNumber(q_forgfej, "ELOLEG"), RowText(q_fizmod, "NEV"),
                                           RowText(q_fizmod, "NAME"));
        };
}

}  // namespace zerib::printing
