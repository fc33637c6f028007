/*
 * Builds the bands of the contract once, in the constructor, and fits them to the chosen document
 * before each print. The constructor also gives the four queries their SQL; QuickRepBeforePrint
 * opens them and then reads their rows to set captions, marks, texts and visibility, so the
 * opening has to come first. While the bands are built, the price and discount elements are
 * gathered in two lists, and showPrices switches these lists as the last step of the set-up.
 */
#include "printing/ui/qr_veseti.h"

#include <filesystem>

#include "core/dat.h"
#include "core/yearfiles.h"
#include "printing/szamla.h"
#include "printing/ui/layoutparts.h"
#include "printing/veseti.h"

namespace zerib::printing {

namespace {

// Detail columns: code, name, quantity and unit, then four value columns.
constexpr double kCode = 30, kName = 110, kQty = 290, kUnit = 352;
// Left edges and widths belong together: kA + kAW is 470, five short of kB, and the next two
// columns keep the same gap. The last one ends at 635 + 83 = 718, where the elements on the right
// of the header end too (520 + 198), so changing one width means moving its neighbours.
constexpr double kA = 390, kB = 475, kC = 555, kD = 635;
constexpr double kAW = 80, kBW = 75, kCW = 75, kDW = 83;

double number(db::Query& query, const char* field) {
    return query.FieldByName(field).AsFloat();
}

}  // namespace

// Places the elements and ties them to their data but opens no query. A text that depends on a row
// is therefore either set in QuickRepBeforePrint or made in an onPrint handler, which runs while
// the page is being printed.
Tqrveseti::Tqrveseti(core::Td& td_)
    : DocumentLayout(td_, ClassName, {}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_sz_biztip(td.db1, "q_sz_biztip"),
      q_sz_banksz(td.db1, "q_sz_banksz"),
      companyRows_(td.q_ceg) {
    title = "Eseti bizományosi szerződés";
    q_forgfej.SQL().Assign(EsetiHeaderSql(docKey()));
    q_forgsor.SQL().Assign(EsetiLinesSql(docKey()));
    q_sz_biztip.SQL().Assign(EsetiDocTypeSql());
    q_sz_banksz.SQL().Assign(BankAccountSql());
    // The detail band follows the rows of q_forgsor, and its fields name only a column. Fields
    // outside it that show the document or the company are given headerRows_ or companyRows_
    // instead.
    setDataSource(q_forgsor);

    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 78);
    i_logo = &header.addImage("i_logo", {0, 0, 50, 50});
    sized(header.addLabel("qrl_cim", {210, 0, 300, 20}, "Eseti bizományosi szerződés"), 12, true);
    sized(header.addLabel("qrl_sorszam", {210, 22, 80, 20}, "Sorszám:"), 12, true);
    sized(addFieldOf(header, "qrdb_bizonylat", {292, 22, 160, 20}, "BIZONYLAT", headerRows_), 12,
          true);
    // The two marks stand one under the other, at 0 and 22, so a cancelled return can show both.
    qrl_visszaru = &sized(header.addLabel("qrl_visszaru", {520, 0, 198, 20}, "VISSZÁRU"), 12, true);
    qrl_storno = &sized(header.addLabel("qrl_storno", {520, 22, 198, 20}, "STORNÓ"), 12, true);
    qrl_alapbiz = &header.addLabel("qrl_alapbiz", {210, 44, 150, 16}, "Eredeti bizonylat száma:");
    qrdb_alapbizsz =
        &addFieldOf(header, "qrdb_alapbizsz", {362, 44, 150, 16}, "ALAPBIZSZ", headerRows_);
    header.addSystemData("qrs_oldal", {600, 60, 118, 16}, report::SystemData::Kind::PageNumber)
        .prefix = "Oldal: ";

    report::Band& titleBand = addBand(report::BandType::Title, "TitleBand1", 132);
    titleBand.frame.top = titleBand.frame.bottom = true;
    titleBand.addLabel("qrl_megbizo", {0, 4, 80, 16}, "Megbízó:").font().underline = true;
    sized(addFieldOf(titleBand, "qrdb_cegnev", {84, 4, 340, 16}, "NEV", companyRows_), 10, true);
    addFieldOf(titleBand, "qrdb_cegirsz", {0, 22, 50, 16}, "IRSZAM", companyRows_).onPrint =
        [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    // Town and street share one field: the field brings the town, and the handler adds a comma and
    // the street from the company row at print time.
    addFieldOf(titleBand, "qrdb_cegvaros", {52, 22, 370, 16}, "VAROS", companyRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            text += ", " + td.q_ceg.FieldByName("UTCA").AsString();
        };
    titleBand.addLabel("qrl_bankszamla", {0, 40, 106, 16}, "Bankszámlaszám:");
    // Stays empty until QuickRepBeforePrint has looked up the company's account number.
    qrl_szamlaszam = &titleBand.addLabel("qrl_szamlaszam", {110, 40, 312, 16}, "");
    titleBand.addLabel("qrl_telefon", {0, 58, 50, 16}, "Telefon:");
    addFieldOf(titleBand, "qrdb_telefon", {52, 58, 110, 16}, "TELEFON", companyRows_);
    titleBand.addLabel("qrl_fax", {166, 58, 26, 16}, "Fax:");
    addFieldOf(titleBand, "qrdb_fax", {194, 58, 90, 16}, "FAX", companyRows_);
    titleBand.addLabel("qrl_email", {288, 58, 40, 16}, "e-mail:");
    addFieldOf(titleBand, "qrdb_email", {330, 58, 150, 16}, "EMAIL", companyRows_);
    titleBand.addLabel("qrl_bizomanyos", {0, 78, 80, 16}, "Bizományos:").font().underline = true;
    sized(addFieldOf(titleBand, "qrdb_ugyfelnev", {84, 78, 340, 16}, "UGYFELNEV", headerRows_), 10,
          true);
    addFieldOf(titleBand, "qrdb_ugyfelirsz", {0, 96, 50, 16}, "UGYFELIRSZ", headerRows_).onPrint =
        [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    addFieldOf(titleBand, "qrdb_ugyfelvaro", {52, 96, 370, 16}, "UGYFELVARO", headerRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            text += ", " + q_forgfej.FieldByName("UGYFELUTCA").AsString();
        };
    titleBand.addLabel("qrl_megbizaskelte", {490, 4, 110, 16}, "Megbízás kelte:");
    addFieldOf(titleBand, "qrdb_teljkelt", {602, 4, 116, 16}, "TELJKELT", headerRows_);
    titleBand.addLabel("qrl_keszult", {490, 22, 110, 16}, "Készült:");
    addFieldOf(titleBand, "qrdb_bizkelt", {602, 22, 70, 16}, "BIZKELT", headerRows_);
    addFieldOf(titleBand, "qrdb_biztime", {674, 22, 44, 16}, "BIZTIME", headerRows_);
    titleBand.addLabel("qrl_alapbizonylat", {490, 40, 110, 16}, "Alapbizonylat:");
    addFieldOf(titleBand, "qrdb_komissio", {602, 40, 116, 16}, "KOMISSIO", headerRows_);
    titleBand.addLabel("qrl_fizhatido", {490, 58, 110, 16}, "Fizetési határidő:");
    addFieldOf(titleBand, "qrdb_fizhatido", {602, 58, 116, 16}, "FIZHATIDO", headerRows_);
    // The memo is the lowest element of the title band, so it can stretch downwards with the
    // length of the terms without running into another element.
    m_feltetelek = &titleBand.addMemo("m_feltetelek", {0, 114, kPageWidth, 16});
    m_feltetelek->stretch = m_feltetelek->wordWrap = true;

    // The comment has a band of its own so that the whole strip can be switched off when the
    // document has none, rather than leaving an empty gap.
    ChildBand1 = &titleBand.addChild("ChildBand1", 20);
    auto& komment =
        addFieldOf(*ChildBand1, "qrdb_komment", {0, 2, kPageWidth, 16}, "KOMMENT", headerRows_);
    komment.stretch = komment.wordWrap = true;
    komment.onPrint = [](report::TextElement&, std::string& text) { text += ","; };

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 36);
    columns.frame.top = columns.frame.bottom = true;
    columns.font().size = 8;
    columns.addLabel("qrl_no", {0, 2, 28, 14}, "No.");
    columns.addLabel("qrl_arukod", {kCode, 2, 78, 14}, "Árukód");
    columns.addLabel("qrl_megnevezes", {kName, 2, 175, 14}, "Megnevezés");
    rightAligned(columns.addLabel("qrl_mennyiseg", {kQty, 2, 60, 14}, "Mennyiség"));
    // The captions held in references here, like the fields held in the detail band, are needed
    // again at the end of the constructor, where they go into priced_ or discount_.
    auto& inputCaption =
        rightAligned(columns.addLabel("qrl_inputar", {kA, 2, kAW, 14}, "Nettó egység ár"));
    auto& netCaption = rightAligned(columns.addLabel("qrl_nettoar", {kB, 2, kBW, 14}, "Nettó ár"));
    auto& rateCaption = rightAligned(columns.addLabel("qrl_afakulcs", {kC, 2, kCW, 14}, "ÁFA %"));
    auto& grossCaption =
        rightAligned(columns.addLabel("qrl_bruttoar", {kD, 2, kDW, 14}, "ÁFÁS ár"));
    columns.addLabel("qrl_ksh", {0, 18, 78, 14}, "KSH kód");
    columns.addLabel("qrl_raktar", {kQty, 18, 60, 14}, "Raktár");
    auto& discountCaption = rightAligned(columns.addLabel("qrl_eng", {kA, 18, kAW, 14}, "Eng.%"));
    auto& netValueCaption =
        rightAligned(columns.addLabel("qrl_nettoertek", {kB, 18, kBW, 14}, "Nettó érték"));
    auto& vatValueCaption =
        rightAligned(columns.addLabel("qrl_afaertek", {kC, 18, kCW, 14}, "ÁFA érték"));
    auto& grossValueCaption =
        rightAligned(columns.addLabel("qrl_bruttoertek", {kD, 18, kDW, 14}, "ÁFÁs érték"));

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 32);
    detail.font().size = 8;
    detail.frame.bottom = true;
    detail.addSystemData("qrs_sorszam", {0, 2, 28, 14}, report::SystemData::Kind::DetailNumber);
    detail.addDataField("qrdb_arukod", {kCode, 2, 78, 14}, "ARUKOD");
    detail.addDataField("qrdb_arunev", {kName, 2, 175, 14}, "ARUNEV");
    rightAligned(detail.addDataField("qrdb_mennyiseg", {kQty, 2, 60, 14}, "MENNYISEG"));
    detail.addDataField("qrdb_m_egyseg", {kUnit, 2, 36, 14}, "M_EGYSEG");
    auto& inputPrice =
        rightAligned(detail.addDataField("qrdb_inputar", {kA, 2, kAW, 14}, "INPUTAR"));
    inputPrice.mask = "#,###,###.##";
    auto& netPrice = rightAligned(detail.addDataField("qrdb_nettoar", {kB, 2, kBW, 14}, "NETTOAR"));
    netPrice.mask = "##,###,###.##";
    auto& rate = rightAligned(detail.addDataField("qrdb_afakulcs", {kC, 2, kCW, 14}, "AFAKULCS"));
    // AFASZORZO is the VAT as a fraction of the net price: 1000 net with 0.27 gives 1270.
    auto& gross = rightAligned(
        detail.addExpression("qre_bruttoar", {kD, 2, kDW, 14}, "NETTOAR * (1 + AFASZORZO)"));
    gross.mask = "#,###,###";
    detail.addDataField("qrdb_kshnev", {0, 16, 38, 14}, "KSHNEV");
    detail.addDataField("qrdb_kshkod", {40, 16, 60, 14}, "KSHKOD");
    detail.addDataField("qrdb_arunev2", {kName, 16, 175, 14}, "ARUNEV2");
    detail.addDataField("qrdb_raktar", {kQty, 16, 60, 14}, "RAKTAR");
    auto& discount =
        rightAligned(detail.addDataField("qrdb_engedmeny", {kA, 16, kAW, 14}, "ENGEDMENY"));
    discount.mask = "##.##";
    // The line's discount is combined with the header's second percentage, so the header query
    // must still be open while the lines print.
    discount.onPrint = [this](report::TextElement&, std::string& text) {
        text = EsetiDiscountText(text, number(q_forgfej, "ENGEDSZAZ2"));
    };
    // The three values of a line are each computed from the row's own fields, not from figures
    // already printed. A net price of 1000, a quantity of 3 and a VAT factor of 0.27 give 3000
    // net, 810 VAT and 3810 gross.
    auto& netValue = rightAligned(
        detail.addExpression("qre_nettoertek", {kB, 16, kBW, 14}, "NETTOAR * MENNYISEG"));
    netValue.mask = "#,###,###";
    auto& vatValue = rightAligned(
        detail.addExpression("qre_afaertek", {kC, 16, kCW, 14}, "NETTOAR * AFASZORZO * MENNYISEG"));
    vatValue.mask = "#,###,###";
    auto& grossValue = rightAligned(detail.addExpression("qre_bruttoertek", {kD, 16, kDW, 14},
                                                         "NETTOAR * (1 + AFASZORZO) * MENNYISEG"));
    grossValue.mask = "#,###,###";

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 44);
    summary.frame.top = true;
    auto& totalCaption = summary.addLabel("qrl_osszesen", {kQty, 4, 90, 16}, "Összesen");
    // The sums repeat the line formulas inside Sum, so a change to a line's value expression has
    // to be made here as well, or the totals no longer match the lines. The net sum starts 20
    // further left and is 20 wider than its column, which gives longer figures room and keeps the
    // right edge at 550.
    auto& netSum = rightAligned(summary.addExpression("qre_sumnetto", {kB - 20, 4, kBW + 20, 16},
                                                      "Sum(NETTOAR * MENNYISEG)"));
    netSum.mask = "##,###,###";
    auto& vatSum = rightAligned(summary.addExpression("qre_sumafa", {kC, 4, kCW, 16},
                                                      "Sum(NETTOAR * AFASZORZO * MENNYISEG)"));
    vatSum.mask = "##,###,###";
    auto& grossSum = rightAligned(summary.addExpression(
        "qre_sumbrutto", {kD, 4, kDW, 16}, "Sum(NETTOAR * (1 + AFASZORZO) * MENNYISEG)"));
    grossSum.mask = "##,###,###";
    m_vegszoveg = &summary.addMemo("m_vegszoveg", {0, 26, kPageWidth, 16});
    m_vegszoveg->stretch = m_vegszoveg->wordWrap = true;

    report::Band& footer = addBand(report::BandType::PageFooter, "PageFooterBand1", 18);
    footer.addLabel("qrl_program", {0, 2, 300, 14}, "").onPrint =
        [this](report::TextElement&, std::string& text) { text = CreditLine(td); };

    // Holds every element that tells a price, a VAT figure or a value, captions included. A new
    // one has to be added here, or it stays on the paper when prices are turned off.
    priced_ = {&netCaption,        &rateCaption, &grossCaption, &netValueCaption, &vatValueCaption,
               &grossValueCaption, &netPrice,    &rate,         &gross,           &netValue,
               &vatValue,          &grossValue,  &totalCaption, &netSum,          &vatSum,
               &grossSum};
    // The INPUTAR column goes with the discount: when there is no discount to show, NETTOAR is the
    // first price left on the line.
    discount_ = {&inputCaption, &discountCaption, &inputPrice, &discount};
}

// The header is opened before anything else because the cancel mark, the comment and the discount
// test all read its row.
void Tqrveseti::QuickRepBeforePrint() {
    openByDocKey(q_forgfej);
    openByDocKey(q_forgsor);
    core::Td::OpenQueryParams(q_sz_biztip, {"tipus"}, false, {DocTypeCode});
    // The company row holds only the code of its account; the number to print comes from the row
    // found by that code, and the caption is left empty when there is none.
    core::Td::OpenQueryParams(q_sz_banksz, {"bankszamla"}, false,
                              {td.q_ceg.FieldByName("BANKSZAMLA").AsString()});
    qrl_szamlaszam->caption =
        q_sz_banksz.IsEmpty() ? "" : q_sz_banksz.FieldByName("SZAMLASZAM").AsString();
    loadLogo(*i_logo, FixedHeightLogoSize(td.LogoAspectRatio, LogoRounding::HalfAway));

    const std::string stornoMark = q_forgfej.FieldByName("STORNOJEL").AsString();
    // Only the exact mark "S" shows the cancelled label; an empty or different mark hides it.
    qrl_storno->visible = stornoMark == "S";
    // The test for an empty result comes first, so no field is read without a row; a document type
    // that is not found counts as no return.
    qrl_visszaru->visible =
        !q_sz_biztip.IsEmpty() && IsReturnType(q_sz_biztip.FieldByName("TARTOZIK").AsString());
    // The caption and the number are switched together, so neither can stand alone on the page.
    qrl_alapbiz->visible = qrdb_alapbizsz->visible = EsetiShowsBaseNumber(DocTypeCode, stornoMark);

    // A missing text file is told by the loading service; the print goes on without it.
    core::LoadDocTypeEndText(td, DocTypeCode, m_vegszoveg->lines, true);
    // The terms are read again for each print, so an edited file takes effect without building the
    // layout anew.
    core::LoadTextFile((std::filesystem::path(td.ProgramPath) / kContractTermsFile).string(),
                       m_feltetelek->lines, true);
    ChildBand1->enabled = !q_forgfej.FieldByName("KOMMENT").AsString().empty();
    showPrices();
}

// ShowPrices governs both lists, while ShowDiscount governs only the second. With both on, header
// figures of 0 and 5 show the discount column and 0 and 0 hide it; with ShowPrices off nothing of
// either list is seen, whatever the discount. Both figures come from the header row, so it must be
// open.
void Tqrveseti::showPrices() {
    for (report::Element* element : priced_) element->visible = ShowPrices;
    const bool discount =
        ShowPrices && ShowDiscount &&
        (number(q_forgfej, "ENGEDMENY") > 0 || number(q_forgfej, "ENGEDSZAZ2") > 0);
    for (report::Element* element : discount_) element->visible = discount;
}

// Closes the four queries that QuickRepBeforePrint opened. The company query belongs to td and is
// only read here, so it is left alone.
void Tqrveseti::closeQueries() {
    q_forgfej.Close();
    q_forgsor.Close();
    q_sz_biztip.Close();
    q_sz_banksz.Close();
}

}  // namespace zerib::printing
