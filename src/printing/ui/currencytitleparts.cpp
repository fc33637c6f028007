/*
 * Places the fixed parts of a foreign-currency invoice on the report bands it is handed: page
 * header, seller, buyer, dates, column captions, goods total and closing summary. Most building
 * functions return a small struct of pointers to the elements whose text or visibility the layout
 * settles later. Fields take their text from the data source they are bound to, and some rewrite
 * it in a print handler just before it appears. SetUpCurrencyTitle switches elements of the seller
 * and dates blocks, so both must be built before it runs, and its rows must already stand on the
 * document being printed.
 */
#include "printing/ui/currencytitleparts.h"

#include <string>

#include "core/dat.h"
#include "core/docroutines.h"
#include "platform/db/dataset.h"
#include "platform/text/utf8.h"
#include "printing/layoutframe.h"
#include "printing/szamlad2.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

// The copy count's row is placed at copiesTop and the page number 16 units below it, so both move
// together. The original invoice number occupies 20 to 36; a copiesTop of 36 would start right
// under it and put the page number at 52.
CurrencyPageHeader AddCurrencyPageHeader(report::Band& h, report::DataSource& headerRows,
                                         double copiesTop) {
    CurrencyPageHeader b;
    b.i_logo = &h.addImage("i_logo", {0, 0, 50, 50});
    // The title lines share one box from x 180 to 510 and start empty; centring within the same
    // box keeps them on a common axis whatever their lengths.
    auto centred = [&h](const char* name, double y, double points) -> report::Label& {
        report::Label& l = sized(h.addLabel(name, {180, y, 330, 18}, ""), points, true);
        l.align = report::Align::Center;
        return l;
    };
    b.qrl_cim1 = &centred("qrl_cim1", 0, 12);
    b.qrl_cim2 = &centred("qrl_cim2", 18, 12);
    b.qrl_alcim = &centred("qrl_alcim", 36, 11);
    b.qrl_masolat = &centred("qrl_masolat", 54, 11);
    b.qrl_masolat->caption = "MÁSOLAT";
    h.addLabel("qrl_szamlaszam", {500, 2, 96, 16}, "Számla száma:");
    sized(addFieldOf(h, "qrdb_szamlaszam", {600, 0, 118, 18}, "SZAMLASZAM", headerRows), 12, true);
    b.qrl_eredetibiz = &h.addLabel("qrl_eredetibiz", {516, 20, 120, 16}, "Eredeti számlaszám:");
    b.qrdb_alapbizsz = &addFieldOf(h, "qrdb_alapbizsz", {636, 20, 82, 16}, "ALAPBIZSZ", headerRows);
    const double y = copiesTop;
    b.qrl_peldany = &h.addLabel("qrl_peldany", {516, y, 100, 16}, "Példány:");
    b.qrdb_nyomtpeld =
        &rightAligned(addFieldOf(h, "qrdb_nyomtpeld", {616, y, 30, 16}, "NYOMTPELD", headerRows));
    // The copy count reads as "1 / 3": the running number is a header field, right-aligned to end
    // at 646, the slash stands at 648, and the total begins at 658. The total is a plain label
    // left empty here, because it does not come from the header row.
    b.qrl_per = &h.addLabel("qrl_per", {648, y, 8, 16}, "/");
    b.qrl_printpld = &h.addLabel("qrl_printpld", {658, y, 40, 16}, "");
    auto& page =
        h.addSystemData("qrs_oldal", {516, y + 16, 202, 16}, report::SystemData::Kind::PageNumber);
    page.prefix = "Oldal: ";
    return b;
}

// The print handlers keep references to td and bankAccount, so both must outlive the band.
// siteCode is moved into the e-mail handler and called on printing, not on building, so it may
// depend on data opened after the layout was constructed.
CurrencySellerBlock AddCurrencySellerBlock(report::Band& t, core::Td& td,
                                           report::DataSource& companyRows,
                                           report::DataSource& bankRows,
                                           const db::Dataset& bankAccount,
                                           std::function<std::string()> siteCode, bool wwwCaption) {
    CurrencySellerBlock b;
    t.addLabel("qrl_szallito", {0, 0, 100, 16}, "Szállító:").font().underline = true;
    sized(addFieldOf(t, "qrdb_cegnev", {0, 16, 360, 16}, "NEV", companyRows), 10, true);
    addFieldOf(t, "QRDBText2", {0, 32, 40, 16}, "IRSZAM", companyRows).onPrint =
        [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    addFieldOf(t, "qrdb_varos", {42, 32, 318, 16}, "VAROS", companyRows);
    addFieldOf(t, "qrdb_utca", {0, 48, 360, 16}, "UTCA", companyRows);
    t.addLabel("qrl_adoszamcim", {0, 64, 70, 16}, "Adószám:");
    addFieldOf(t, "qrdb_ADOSZAM", {70, 64, 290, 16}, "ADOSZAM", companyRows);
    t.addLabel("qrl_telefon", {0, 80, 70, 16}, "Telefon:");
    addFieldOf(t, "qrdb_TELEFON", {70, 80, 290, 16}, "TELEFON", companyRows);
    b.qrl_fax = &t.addLabel("qrl_fax", {0, 96, 70, 16}, "Fax:");
    b.qrdb_fax = &addFieldOf(t, "qrdb_FAX", {70, 96, 290, 16}, "FAX", companyRows);
    t.addLabel("qrl_email", {0, 112, 70, 16}, "e-mail:");
    addFieldOf(t, "qrdb_EMAIL", {70, 112, 290, 16}, "EMAIL", companyRows).onPrint =
        [&td, siteCode = std::move(siteCode)](report::TextElement&, std::string& text) {
            text = CompanyEmailText(td, siteCode(), text);
        };
    // The web address starts at x 70 with or without this caption, so the flag moves nothing else
    // in the block.
    if (wwwCaption) t.addLabel("qrl_www", {0, 128, 70, 16}, "");
    addFieldOf(t, "qrdb_WWW", {70, 128, 290, 16}, "WWW", companyRows);
    b.qrl_bank = &t.addLabel("qrl_bank", {0, 144, 70, 16}, "Bankszám:");
    b.QRDBT_banksz = &addFieldOf(t, "QRDBT_banksz", {70, 144, 290, 16}, "SZAMLASZAM", bankRows);
    // The stored account number prints unless the row has an IBAN that is more than blanks, which
    // then replaces it. The number comes through bankRows and the IBAN from bankAccount, so the
    // two must stand on the same account, or one account's IBAN would replace another's number.
    b.QRDBT_banksz->onPrint = [&bankAccount](report::TextElement&, std::string& text) {
        const std::string iban = text::trim(bankAccount.FieldByName("IBAN").AsString());
        if (!iban.empty()) text = iban;
    };
    b.qrl_bic = &t.addLabel("qrl_bic", {0, 160, 84, 16}, "BIC (SWIFT):");
    b.qrdb_bic = &addFieldOf(t, "qrdb_bic", {84, 160, 276, 16}, "BIC", bankRows);
    // The divider runs down to 176, where the BIC row (160 plus 16) ends, just above the
    // horizontal rule the dates block draws at 178.
    t.addShape("qrs_fuggoleges", {362, 0, 6, 176}, report::Shape::Kind::VerticalLine);
    return b;
}

// Returns the tax line's label, still empty, for the caller to fill. The two styles differ in how
// the code is shown and in whether the name lines choose their own font size.
report::Label* AddCurrencyBuyerBlock(report::Band& t, report::DataSource& headerRows,
                                     CurrencyBuyerStyle style) {
    constexpr double x = kCurrencyBuyerLeft;
    t.addLabel("qrl_vevo", {x, 0, 100, 16}, "Vevő:").font().underline = true;
    const bool bracketed = style == CurrencyBuyerStyle::BracketedCode;
    if (bracketed) {
        // A code of 1234 prints as (1234) without a caption. In the other style a caption takes
        // the first 30 units and the field the remaining 116, so both end at x + 346, level with
        // the name lines.
        addFieldOf(t, "qrdb_ugyfelkod", {x + 200, 0, 146, 16}, "UGYFELKOD", headerRows).onPrint =
            [](report::TextElement&, std::string& text) { text = "(" + text + ")"; };
    } else {
        t.addLabel("qrl_kod", {x + 200, 0, 30, 16}, "Kód:");
        addFieldOf(t, "qrdb_ugyfelkod", {x + 230, 0, 116, 16}, "UGYFELKOD", headerRows);
    }
    // In the bracketed style the 10 points set here are only a starting value: the size is worked
    // out from the text at each print, so a long name does not leave its size behind for the next
    // one. The handler captures nothing, since it outlives this function's locals.
    auto nameLine = [&](const char* name, double y, const char* field) {
        auto& line = sized(addFieldOf(t, name, {x, y, 346, 16}, field, headerRows), 10, true);
        if (bracketed)
            line.onPrint = [](report::TextElement& element, std::string& text) {
                element.font().size = CustomerNameSize(text);
            };
    };
    nameLine("QRDBText7", 16, "UGYFELNEV");
    nameLine("QRDBText12", 32, "UGYFELNEV2");
    addFieldOf(t, "QRDBText6", {x, 48, 40, 16}, "UGYFELIRSZ", headerRows).onPrint =
        [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    addFieldOf(t, "qrdb_ugyfelvaro", {x + 42, 48, 304, 16}, "UGYFELVARO", headerRows);
    addFieldOf(t, "qrdb_ugyfelutca", {x, 64, 346, 16}, "UGYFELUTCA", headerRows);
    return &t.addLabel("qrl_adoszam", {x, 80, 346, 16}, "");
}

// Its rows continue the coordinates of the seller and buyer blocks on the same band, starting with
// a rule at 178, so a row added to those blocks means moving everything here down.
CurrencyDatesBlock AddCurrencyDatesBlock(report::Band& t, core::Td& td,
                                         report::DataSource& headerRows,
                                         report::DataSource& payModeRows,
                                         report::DataSource& voucherRows) {
    CurrencyDatesBlock b;
    t.addShape("qrs_vizszintes", {0, 178, kPageWidth, 6}, report::Shape::Kind::HorizontalLine);

    t.addLabel("qrl_teljkelt", {0, 186, 95, 16}, "Teljesítés kelte:");
    addFieldOf(t, "qrdb_teljkelt", {95, 186, 80, 16}, "TELJKELT", headerRows);
    t.addLabel("qrl_szamlakelt", {178, 186, 84, 16}, "Számla kelte:");
    addFieldOf(t, "qrdb_szamlakelt", {264, 186, 76, 16}, "SZAMLAKELT", headerRows);
    t.addLabel("qrl_fizhatido", {0, 202, 140, 16}, "Fizetési határidő, mód:");
    addFieldOf(t, "qrdb_fizhatido", {140, 202, 70, 16}, "FIZHATIDO", headerRows);
    addFieldOf(t, "qrdb_fizmodnev", {212, 202, 126, 16}, "NEV", payModeRows);
    b.qrl_pbiz = &t.addLabel("qrl_pbiz", {340, 202, 150, 16}, "Bevételi pénztárbizonylat:");
    b.qrdb_pbiz = &addFieldOf(t, "qrdb_pbiz", {490, 202, 120, 16}, "PBIZONYLAT", voucherRows);
    b.qrl_sumpld = &t.addLabel("qrl_sumpld", {0, 218, 360, 16}, "");
    // JUZER holds the user as stored; the handler turns it into a name through td. When no name
    // results the text is emptied, so the caption never prints alone. td is held by reference and
    // must outlive the band.
    rightAligned(sized(addFieldOf(t, "qrdb_juzer", {400, 218, 318, 16}, "JUZER", headerRows), 9))
        .onPrint = [&td](report::TextElement&, std::string& text) {
        const std::string name = UserNameText(td, text);
        text = name.empty() ? std::string() : "Készítette: " + name;
    };

    // Notes and the unfinished mark sit on a child band of their own so that the whole strip can
    // be switched off when neither is needed. The memo ends at 500 and the mark begins at 502, so
    // a growing memo does not run under it.
    b.ChildBand1 = &t.addChild("ChildBand1", 22);
    b.m_megjegyzes = &b.ChildBand1->addMemo("m_megjegyzes", {0, 2, 500, 16});
    b.m_megjegyzes->stretch = b.m_megjegyzes->wordWrap = true;
    b.qrl_nemvegleges = &sized(
        b.ChildBand1->addLabel("qrl_nemvegleges", {502, 0, 216, 20}, kUnfinishedDocText), 16);
    return b;
}

// The texts are matched to InvoiceNotes by position alone. All eight come from RowText, so the
// compiler would not notice two of them swapped; keep this order in step with the struct.
InvoiceNotes CurrencyInvoiceNotesOf(const CurrencyTitleRows& rows) {
    return {RowText(rows.customer, "SZIRSZAM"), RowText(rows.customer, "SZVAROS"),
            RowText(rows.customer, "SZUTCA"),   RowText(rows.header, "KOMMENT"),
            RowText(rows.header, "INDOK"),      RowText(rows.header, "SZERZODES"),
            RowText(rows.header, "ELSZTOL"),    RowText(rows.header, "ELSZIG")};
}

// Sets each visibility flag outright, both on and off, so nothing carries over from a previous run
// of the same layout. noteLines is taken by value and moved into the memo.
void SetUpCurrencyTitle(const CurrencySellerBlock& seller, const CurrencyDatesBlock& dates,
                        const CurrencyTitleRows& rows, std::vector<std::string> noteLines,
                        bool unfinished) {
    // Cash desk and bank details exclude each other: with PENZTAR "I" the account and BIC are
    // hidden and the voucher number may show; with any other value the voucher is hidden and the
    // account shows.
    const bool cashDesk = RowText(rows.payMode, "PENZTAR") == "I";
    // A company table without the SZAMLAPBIZ column counts as wanting the voucher number; where
    // the column exists, only "I" does. The column test comes first so that RowText is not asked
    // for a field that is absent.
    const bool voucher =
        !rows.company.FindField("SZAMLAPBIZ") || RowText(rows.company, "SZAMLAPBIZ") == "I";
    dates.qrl_pbiz->visible = dates.qrdb_pbiz->visible = cashDesk && voucher;
    seller.qrl_bank->visible = seller.QRDBT_banksz->visible = !cashDesk;
    // The BIC needs more than a non-cash payment: a blank one hides its caption as well, while the
    // account number stays.
    seller.qrl_bic->visible = seller.qrdb_bic->visible =
        !cashDesk && !text::trim(RowText(rows.bank, "BIC")).empty();

    dates.m_megjegyzes->lines = std::move(noteLines);
    dates.qrl_nemvegleges->visible = unfinished;
    const auto given = [](const db::Dataset& row, std::string_view field) {
        return !text::trim(RowText(row, field)).empty();
    };
    // The strip opens for an unfinished document or when one of these four fields holds more than
    // blanks. The decision is made from the rows, not from noteLines, so filling the memo does not
    // by itself make it print.
    dates.ChildBand1->enabled = unfinished || given(rows.header, "KOMMENT") ||
                                given(rows.header, "SZERZODES") ||
                                given(rows.customer, "SZVAROS") || given(rows.header, "ELSZTOL");
}

// The amount handed over is the invoice's VAT in forints, gross less net: 127000 and 100000 give
// 27000. TaxNumberText delivers its result through the last argument, so line must be passed as a
// variable.
std::string CurrencyBuyerTaxLine(core::Td& td, const CurrencyTitleRows& rows) {
    std::string line;
    core::TaxNumberText(td, RowText(rows.header, "UGYFELADO"), RowText(rows.customer, "TAGALLAM"),
                        RowText(rows.customer, "ADOCSOPORT"),
                        RowNumber(rows.header, "BRUTTOFT") - RowNumber(rows.header, "NETTOFT"),
                        RowText(rows.customer, "ADOCSOPKELL") == "I", line);
    return line;
}

// Captions stand in two rows, at 2 and 18, with the currency and its rate in the upper one. Only
// the EAN and outside code captions are returned, as the columns a caller may need to reach.
CurrencyColumnHeader AddCurrencyColumnHeader(report::Band& c, report::DataSource& headerRows,
                                             double nameWidth, double ownCodeWidth) {
    using namespace currency_columns;
    CurrencyColumnHeader b;
    c.addLabel("qrl_arukod", {kCode, 2, 70, 14}, "Árukód");
    c.addLabel("qrl_megnevezes", {kName, 2, nameWidth, 14}, "Megnevezés");
    sized(c.addLabel("qrl_devizanemcim", {kQty, 2, 70, 14}, "Devizanem:"), 9, true);
    sized(addFieldOf(c, "qrdb_devizanem", {kQty + 72, 2, 40, 14}, "DEVIZANEM", headerRows), 9,
          true);
    sized(c.addLabel("qrl_arfolyamcim", {kNet + 20, 2, 60, 14}, "Árfolyam:"), 9, true);
    sized(addFieldOf(c, "qrdb_arfolyam", {kNet + 82, 2, 80, 14}, "ARFOLYAM", headerRows), 9, true)
        .mask = "###,###.###";
    rightAligned(c.addLabel("qrl_suly", {kGross, 2, kW, 14}, "Súly (kg)"));
    c.addLabel("qrl_no", {0, 18, 22, 14}, "No.");
    c.addLabel("qrl_vtszam", {kCode, 18, 70, 14}, "VT szám");
    b.qrl_ean = &c.addLabel("qrl_ean", {kEan, 18, 80, 14}, "EAN kód");
    b.qrl_kulsokod = &c.addLabel("qrl_kulsokod", {kOwn, 18, ownCodeWidth, 14}, "Külső kód");
    // captions and columns are read by the same index, so they must keep the same order and
    // length, and the loop's 7 must follow them. Index 3 is the VAT rate, qrl_afa at kVat, which
    // is 36 wide where the others take kW.
    const char* captions[][2] = {{"qrl_mennyiseg", "Mennyiség"},    {"qrl_nettoar", "Nettó ár"},
                                 {"qrl_nettoertek", "Nettó érték"}, {"qrl_afa", "ÁFA"},
                                 {"qrl_bruttoar", "ÁFÁS ár"},       {"qrl_afaertek", "ÁFA érték"},
                                 {"qrl_bruttoertek", "ÁFÁs érték"}};
    const double columns[] = {kQty, kUnitNet, kNet, kVat, kUnitGross, kVatValue, kGross};
    for (int i = 0; i < 7; ++i)
        rightAligned(
            c.addLabel(captions[i][0], {columns[i], 18, i == 3 ? 36 : kW, 14}, captions[i][1]));
    return b;
}

CurrencyGoodsTotal AddCurrencyGoodsTotal(report::Band& g) {
    using namespace currency_columns;
    CurrencyGoodsTotal b;
    b.qrl_bruttosulycim =
        &g.addLabel("qrl_bruttosuly", {0, 2, 160, 16}, "Bruttó súly összesen (kg):");
    b.qre_bruttosuly = &g.addLabel("qre_bruttosuly", {160, 2, 90, 16}, "");
    g.addLabel("qrl_aruertek", {kQty, 18, 120, 16}, "Áru érték összesen:");
    // Totals start 8 units left of their column and are 8 wider, so kNet - 8 plus kW + 8 still
    // ends at kNet + kW: larger sums get room while the right edge stays under the column's
    // figures.
    auto total = [&g](const char* name, double x) {
        return &rightAligned(g.addLabel(name, {x, 18, kW + 8, 16}, ""));
    };
    b.qre_sumnetto = total("qre_sumnetto", kNet - 8);
    b.qre_sumafa = total("qre_sumafa", kVatValue - 8);
    b.QRExpr11 = total("QRExpr11", kGross - 8);

    b.chb_vege = &g.addChild("chb_vege", 20);
    // The four labels grow downwards side by side, so an item's text and amounts stay level only
    // if each column receives the same number of lines. The text column ends at kNet - 10, 2 units
    // before the net amounts begin.
    auto column = [&b](const char* name, double x, double w, bool amount) {
        report::Label& l = b.chb_vege->addLabel(name, {x, 2, w, 16}, "");
        l.stretch = true;
        if (amount) l.align = report::Align::Right;
        return &l;
    };
    b.qrl_forgveg = column("qrl_forgveg", 0, kNet - 10, false);
    b.qrl_forgvegnetto = column("qrl_forgvegnetto", kNet - 8, kW + 8, true);
    b.qrl_forgvegafa = column("qrl_forgvegafa", kVatValue - 8, kW + 8, true);
    b.qrl_forgvegbrutto = column("qrl_forgvegbrutto", kGross - 8, kW + 8, true);
    return b;
}

// The amount, its wording and the VAT breakdown are returned as empty labels to be filled during
// the run, while the currency and the closing remark are read from the header row.
CurrencySummary AddCurrencySummary(report::Band& s, report::DataSource& headerRows,
                                   const char* breakdownCaption, double captionWidth,
                                   bool spareMemo) {
    CurrencySummary b;
    sized(s.addLabel("qrl_fizcim", {0, 4, 90, 20}, "Fizetendő:"), 10, true);
    b.qrl_fizetendo =
        &rightAligned(sized(s.addLabel("qrl_fizetendo", {90, 4, 160, 20}, ""), 12, true));
    sized(addFieldOf(s, "qrdb_devizanem2", {254, 6, 40, 16}, "DEVIZANEM", headerRows), 10, true);
    s.addLabel("qrl_azaz", {0, 26, 40, 16}, "azaz");
    b.qrl_szambetu = &sized(s.addLabel("qrl_szambetu", {40, 26, 678, 16}, ""), 9);
    b.qrl_szambetu->wordWrap = b.qrl_szambetu->stretch = true;
    s.addLabel("qrl_afacim", {0, 46, captionWidth, 16}, breakdownCaption);
    rightAligned(s.addLabel("qrl_alapftcim", {450, 46, 130, 16}, "Adóalap Ft értéke"));
    rightAligned(s.addLabel("qrl_adoftcim", {588, 46, 130, 16}, "Adó Ft értéke"));
    b.qrl_alap = &rightAligned(s.addLabel("qrl_alap", {150, 62, 100, 16}, ""));
    b.qrl_kulcs = &rightAligned(s.addLabel("qrl_kulcs", {260, 62, 50, 16}, ""));
    b.qrl_ado = &rightAligned(s.addLabel("qrl_ado", {320, 62, 110, 16}, ""));
    b.qrl_alapft = &rightAligned(s.addLabel("qrl_alapft", {450, 62, 130, 16}, ""));
    b.qrl_adoft = &rightAligned(s.addLabel("qrl_adoft", {588, 62, 130, 16}, ""));
    // Each breakdown column is a single label that grows with its lines, one per rate shown, so
    // the five must be given equally many lines for a row to read across.
    for (report::Label* l : {b.qrl_alap, b.qrl_kulcs, b.qrl_ado, b.qrl_alapft, b.qrl_adoft})
        l->stretch = true;
    b.QRMemo1 = &s.addMemo("QRMemo1", {0, 116, kPageWidth, 16});
    b.QRMemo1->stretch = b.QRMemo1->wordWrap = true;
    // QRMemo2 is assigned only here, so code using it must know that the layout asked for the
    // spare memo. It shares QRMemo1's place and starts hidden; showing both would print one over
    // the other.
    if (spareMemo) {
        b.QRMemo2 = &s.addMemo("QRMemo2", {0, 116, kPageWidth, 16});
        b.QRMemo2->visible = false;
    }
    auto& closing =
        addFieldOf(s, "qrdb_vegkomment", {0, 134, kPageWidth, 16}, "VEGKOMMENT", headerRows);
    closing.stretch = closing.wordWrap = true;
    return b;
}

}  // namespace zerib::printing
