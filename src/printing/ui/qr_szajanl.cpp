/*
 * Builds a quotation request once in the constructor and fills it at print time. The constructor
 * gives six queries their statements and adds the bands; the line query drives the detail band,
 * while header, supplier, bank and company values come through row sources bound to the other
 * datasets. QuickRepBeforePrint opens the header before the lookups, since its shipping method and
 * supplier code are their parameters, then sets the captions and the closing memo that the
 * builders left empty. Texts set by onPrint callbacks read their query while printing, so the
 * queries have to stay open until closeQueries runs.
 */
#include "printing/ui/qr_szajanl.h"

#include "core/dat.h"
#include "printing/expszamla.h"
#include "printing/szamla.h"
#include "printing/szrend.h"
#include "printing/ui/layoutparts.h"
#include "printing/ui/qr_szrendparts.h"

namespace zerib::printing {

namespace {

// Left edges shared by the column headings and the detail cells, so a heading moves with its
// column. The name cell ends at 130 + 420 = 550, which leaves 10 before the quantity at 560; the
// unit follows at 664 and ends at 718.
constexpr double kNameQrSzajanl = 130, kQtyQrSzajanl = 560;

std::string fieldQrSzajanl(db::Query& query, const char* name) {
    return query.FieldByName(name).AsString();
}

}  // namespace

Tqrszajanl::Tqrszajanl(core::Td& td_)
    : DocumentLayout(td_, ClassName, {.selectsByVersion = true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_forgfejduma(td.db1, "q_forgfejduma"),
      q_szallmod(td.db1, "q_szallmod"),
      q_ugyfel(td.db1, "q_ugyfel"),
      q_banksz(td.db1, "q_banksz"),
      companyRows_(td.q_ceg) {
    title = "Árajánlat kérése";
    // The three statements built from docKey() are opened with openByDocKey; the other three are
    // opened with an explicit parameter, kod or bankszamla. A change to a statement's parameters
    // has to be matched in QuickRepBeforePrint.
    q_forgfej.SQL().Assign(QuotationRequestHeaderSql(docKey()));
    q_forgsor.SQL().Assign(QuotationRequestLinesSql(docKey()));
    q_forgfejduma.SQL().Assign(LongTextSql(docKey()));
    q_szallmod.SQL().Assign(ShippingMethodSql());
    q_ugyfel.SQL().Assign(SupplierContactSql());
    q_banksz.SQL().Assign(BankAccountSql());
    setDataSource(q_forgsor);
    buildHeader();
    buildTitle();
    buildLines();
}

void Tqrszajanl::buildHeader() {
    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 98);
    header.frame.bottom = true;
    i_logo = &header.addImage("i_logo", {0, 0, 50, 50});
    sized(header.addLabel("qrl_title", {220, 0, 150, 20}, "Árajánlat kérése"), 12, true);
    header.addLabel("qrl_bizonylat", {380, 0, 120, 18}, "Bizonylat sorszáma");
    // The printed number is BIZONYLAT combined with VERZIO of the same header row, so a request
    // for an older version shows which one it is.
    sized(addFieldOf(header, "qrdb_bizonylat", {502, 0, 216, 18}, "BIZONYLAT", headerRows_), 12,
          true)
        .onPrint = [this](report::TextElement&, std::string& text) {
        text = VersionedDocNumberText(text, q_forgfej.FieldByName("VERZIO").AsInteger());
    };
    addMadeByLines(td, header, headerRows_, 46);
    header.addSystemData("qrs_oldal", {620, 82, 98, 14}, report::SystemData::Kind::PageNumber)
        .prefix = "Oldal: ";
}

// Stacks the blocks by the bottom edge that the previous helper returns, so a taller company or
// supplier block pushes down what follows it instead of being overprinted.
void Tqrszajanl::buildTitle() {
    report::Band& band = addBand(report::BandType::Title, "TitleBand1", 168);
    band.frame.bottom = true;
    const double companyBottom = addOrderingCompany(band, companyRows_);
    band.addLabel("qrl_adoszam", {0, companyBottom, 80, 16}, "Adószám:");
    addFieldOf(band, "qrdb_adoszam", {82, companyBottom, 278, 16}, "ADOSZAM", companyRows_);
    band.addLabel("qrl_bankszamla", {0, companyBottom + 18, 80, 16}, "Bankszámla:");
    addFieldOf(band, "qrdb_bankszamla", {82, companyBottom + 18, 278, 16}, "SZAMLASZAM", bankRows_);
    const double bottom = addSupplierBlock(band, headerRows_, supplierRows_, 168);
    band.addShape("qrs_vizszintes", {kRightHalf, bottom, 348, 4},
                  report::Shape::Kind::HorizontalLine);
    // The deadline row ends at bottom + 6 + 18 + 16 = bottom + 40, so it stays inside the band's
    // height of 168 as long as the supplier block ends at 128 or higher up.
    const double y = bottom + 6;
    band.addLabel("qrl_szallmod", {kRightHalf, y, 120, 16}, "Szállítási mód:");
    qrl_szallmodszoveg = &band.addLabel("qrl_szallmodszoveg", {kRightHalf + 122, y, 226, 16}, "");
    band.addLabel("qrl_hatarido", {kRightHalf, y + 18, 120, 16}, "Szállítási határidő: ");
    qrl_hataridoszoveg =
        &band.addLabel("qrl_hataridoszoveg", {kRightHalf + 122, y + 18, 226, 16}, "");

    report::Band& comment = band.addChild("ChildBand1", 42);
    comment.frame.bottom = true;
    addFieldOf(comment, "qrdb_komment", {0, 2, kPageWidth, 16}, "KOMMENT", headerRows_);
    sized(comment.addLabel("qrl_ajanlatot", {0, 20, kPageWidth, 20},
                           "Kérünk ajánlatot Önöktől az alábbi termékekre. "),
          12, true);
}

void Tqrszajanl::buildLines() {
    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 36);
    columns.frame.top = columns.frame.bottom = true;
    columns.addLabel("qrl_no", {0, 2, 30, 16}, "No.");
    columns.addLabel("qrl_arukod", {32, 2, 96, 16}, "Árukód");
    columns.addLabel("qrl_gyarikod", {32, 18, 96, 16}, "Gyári kód");
    columns.addLabel("qrl_megnevezes", {kNameQrSzajanl, 2, 400, 16}, "Megnevezés");
    rightAligned(columns.addLabel("qrl_mennyiseg", {kQtyQrSzajanl, 2, 100, 16}, "Mennyiség"));

    // Two text rows at 2 and 18 fill the height: the second ends at 34 of 36. Fields added with
    // addDataField take their values from the line query; a header value here would need
    // addFieldOf with its row source.
    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 36);
    detail.frame.bottom = true;
    detail.addSystemData("qrs_sorszam", {0, 2, 30, 16}, report::SystemData::Kind::DetailNumber);
    detail.addDataField("qrdb_arukod", {32, 2, 96, 16}, "ARUKOD");
    sized(detail.addDataField("qrdb_gyarikod", {32, 18, 96, 16}, "GYARIKOD"), 10, true);
    sized(detail.addDataField("qrdb_arunev", {kNameQrSzajanl, 2, 420, 16}, "ARUNEV"), 10, true);
    sized(detail.addDataField("qrdb_arunev2", {kNameQrSzajanl, 18, 420, 16}, "ARUNEV2"), 10, true);
    rightAligned(detail.addDataField("qrdb_mennyiseg", {kQtyQrSzajanl, 2, 100, 16}, "MENNYISEG"))
        .mask = "#,###,###.##";
    detail.addDataField("qrdb_m_egyseg", {kQtyQrSzajanl + 104, 2, 54, 16}, "M_EGYSEG");

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 44);
    summary.frame.top = true;
    summary.addLabel("qrl_koszonettel", {0, 4, 90, 16}, "Köszönettel:");
    addFieldOf(summary, "qrdb_koszonettel", {92, 4, 300, 16}, "JUZER", headerRows_).onPrint =
        [this](report::TextElement&, std::string& text) { text = UserNameText(td, text); };
    QRMemo1 = &summary.addMemo("QRMemo1", {0, 24, kPageWidth, 16});
    QRMemo1->stretch = QRMemo1->wordWrap = true;

    report::Band& footer = addBand(report::BandType::PageFooter, "PageFooterBand1", 18);
    footer.addLabel("qrl_program", {0, 2, 300, 14}, "").onPrint =
        [this](report::TextElement&, std::string& text) { text = CreditLine(td); };
}

// Opening order matters: the shipping method and supplier lookups need the open header, and the
// bank account lookup needs the company row that ReopenQuery has just read.
void Tqrszajanl::QuickRepBeforePrint() {
    core::Td::ReopenQuery(td.q_ceg);
    openByDocKey(q_forgfej);
    openByDocKey(q_forgsor);
    openByDocKey(q_forgfejduma);
    const std::string method = fieldQrSzajanl(q_forgfej, "SZALL_MOD");
    core::Td::OpenQueryParams(q_szallmod, {"kod"}, false, {method});
    core::Td::OpenQueryParams(q_ugyfel, {"kod"}, false, {fieldQrSzajanl(q_forgfej, "UGYFELKOD")});
    core::Td::OpenQueryParams(q_banksz, {"bankszamla"}, false,
                              {fieldQrSzajanl(td.q_ceg, "BANKSZAMLA")});
    loadLogo(*i_logo, FixedHeightLogoSize(td.LogoAspectRatio));

    // An unknown or blank method leaves the lookup without a row, so NEV is read only after
    // IsEmpty; the raw code and the row count go along to let QuotationShippingText choose the
    // wording.
    qrl_szallmodszoveg->caption =
        QuotationShippingText(method, q_szallmod.RecordCount(),
                              q_szallmod.IsEmpty() ? "" : fieldQrSzajanl(q_szallmod, "NEV"));
    qrl_hataridoszoveg->caption = QuotationDeadlineText(fieldQrSzajanl(q_forgfej, "SZALLITANI"));

    const std::string longText =
        q_forgfejduma.IsEmpty() ? "" : fieldQrSzajanl(q_forgfejduma, "DUMA");
    // SummaryTexts also takes a list as its last argument; this layout has a single closing memo,
    // so whatever ends up in that list is not printed.
    std::vector<std::string> unused;
    QRMemo1->clear();
    QRMemo1->lines = SummaryTexts(td, DocTypeCode, longText, {}, unused);
}

// Closes the six queries this object owns. The company query belongs to td and is left open here;
// the next run reopens it.
void Tqrszajanl::closeQueries() {
    q_forgfej.Close();
    q_forgsor.Close();
    q_forgfejduma.Close();
    q_szallmod.Close();
    q_ugyfel.Close();
    q_banksz.Close();
}

}  // namespace zerib::printing
