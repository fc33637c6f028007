/*
 * Prepares the note before the first band and fills the closing bands from the sums of the printed
 * lines. QuickRepBeforePrint fetches the document first, since the later steps read its header
 * row, customer and end-value items; columns then come before totals, because both write to
 * Printing. The set-up clears the sums in Goods, and the events of chb_vege and QRBand4 turn them
 * into the totals block. Each of these two events works the block out afresh, so neither relies on
 * the other.
 */
#include <string>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/yearfiles.h"
#include "platform/text/utf8.h"
#include "printing/ui/layoutparts.h"
#include "printing/ui/qr_vszallev.h"
#include "printing/varajanl.h"
#include "printing/vszallev.h"

// A run of the customer delivery note: the set-up before the first band, and the band and
// field events while the pages are made.
namespace zerib::printing {

std::string Tqrvszallev::headerText(std::string_view field) const {
    return RowText(q_forgfej, field);
}

// A closed or empty query and a field the row lacks all give 0, so the tests for a discount, cash
// discount or weight read them as none.
double Tqrvszallev::headerNumber(std::string_view field) const {
    if (!q_forgfej.Active() || q_forgfej.IsEmpty()) return 0;
    const db::Field* f = q_forgfej.FindField(field);
    return f ? f->AsFloat() : 0;
}

void Tqrvszallev::QuickRepBeforePrint() {
    openDocument();
    loadLogo(*i_logo, FixedHeightLogoSize(td.LogoAspectRatio, LogoRounding::HalfAway));
    setUpHeader();
    setUpColumns();
    setUpAddress();
    setUpTotals();
}

void Tqrvszallev::openDocument() {
    // The company row is opened only if it is not open yet, and before the lines' statement is
    // built, which takes the company's code from it.
    if (!td.q_ceg.Active()) core::Td::ReopenQuery(td.q_ceg);
    const DocKey key = docKey();
    q_forgfej.SQL().Assign(DeliveryNoteHeaderSql(key));
    q_forgsor.SQL().Assign(DeliveryNoteLinesSql(key, text::trim(RowText(td.q_ceg, "KOD"))));
    q_forgveg.SQL().Assign(DeliveryNoteEndValueItemsSql(key));
    openByDocKey(q_forgfej);
    openByDocKey(q_forgsor);
    openByDocKey(q_forgveg);
    core::Td::OpenQueryParams(q_sz_biztip, {"tipus"}, false, {DocTypeCode});
    // The payment mode and the customer are looked up by codes in the header row, so q_forgfej has
    // to be open before them.
    core::Td::OpenQueryParams(q_fizmod, {"fizmod"}, false, {headerText("FIZMOD")});
    core::Td::OpenQueryParams(q_ugyfel, {"kod"}, false, {headerText("UGYFELKOD")});
}

void Tqrvszallev::setUpHeader() {
    const std::string storno = headerText("STORNOJEL");
    qrl_storno->visible = storno == "S";
    qrl_visszaru->visible = RowText(q_sz_biztip, "TARTOZIK") == "N";
    ShowElements({qrl_eredeti, qrdb_alapbizsz}, ShowsBaseNoteNumber(DocTypeCode, storno));

    QRMemo1->clear();
    core::LoadDocTypeEndText(td, DocTypeCode, QRMemo1->lines, true);

    ChildBand1->enabled = !text::trim(headerText("KOMMENT")).empty() ||
                          !text::trim(headerText("VEGKOMMENT")).empty() ||
                          !text::trim(headerText("SZERZODES")).empty();

    qrl_masolat->visible = PreviousPrintCount > 0;
    qrl_printpld->caption = std::to_string(CopyCount);

    ShowElements({qrl_fizhatido, qrdb_fizhatido},
                 ShowsPaymentDeadline(headerText("FIZHATIDO"), headerText("BIZKELT")));
    ShowElements({qrl_fizmod, qrdb_fizmodnev}, ShowsPaymentMethod(headerText("FIZMOD")));
    ShowElements({qrl_alapbiz, qrdb_komissio}, !text::trim(headerText("KOMISSIO")).empty());
}

void Tqrvszallev::setUpColumns() {
    ShowElements({qrl_szkod, qrdb_szkod}, ShowSupplierCodes);
    // The input price and discount columns need all three conditions: with a discount of 5 and
    // prices asked for, they still stay hidden while ShowDiscount is off.
    ShowElements({qrl_inputar, qrl_eng, qrdb_inputar, qrdb_engedmeny},
                 headerNumber("ENGEDMENY") > 0 && ShowPrices && ShowDiscount);

    const std::string currency = text::trim(headerText("DEVIZANEM"));
    const int decimals = core::RoundingDecimals(td, currency, DocTypeCode);
    AmountMask = core::NumberFormatMask(15, decimals, true, true);
    for (report::DataField* f : maskedFields_) f->mask = AmountMask;
    for (report::ExpressionField* e : maskedExpressions_) e->mask = AmountMask;
    for (report::Element* e : priced_) e->visible = ShowPrices;
    ForintDecimals = static_cast<int>(headerNumber("KEREKNETTO"));
    // This replaces the whole of Printing, so currency and rate fall back to their defaults until
    // setUpTotals fills them in; run after setUpTotals, it would lose them.
    Printing = {.decimals = decimals, .mask = AmountMask};
}

void Tqrvszallev::setUpAddress() {
    // Closed first because a note without a site code does not open it again and would otherwise
    // keep the row of an earlier run.
    q_ugyfelth.Close();
    std::optional<PostalAddress> site;
    const std::string siteCode = text::trim(headerText("UGYFELTH"));
    if (!siteCode.empty()) {
        core::Td::OpenQueryParams(q_ugyfelth, {"ugyfelkod", "kod"}, false,
                                  {headerText("UGYFELKOD"), siteCode});
        // A site code with no row leaves site unset, just as a blank code does, and
        // DeliveryAddressOf then has only the customer's and the header's addresses.
        if (!q_ugyfelth.IsEmpty())
            site = PostalAddress{RowText(q_ugyfelth, "IRSZAM"), RowText(q_ugyfelth, "VAROS"),
                                 RowText(q_ugyfelth, "UTCA")};
    }
    const PostalAddress address = DeliveryAddressOf(
        site,
        {RowText(q_ugyfel, "SZIRSZAM"), text::trim(RowText(q_ugyfel, "SZVAROS")),
         RowText(q_ugyfel, "SZUTCA")},
        {headerText("UGYFELIRSZ"), headerText("UGYFELVARO"), headerText("UGYFELUTCA")});
    Address1 = address.postalCode;
    Address2 = address.town;
    Address3 = address.street;
    const std::vector<std::string> lines = DeliveryAddressLines(address);
    // Both captions index the list directly, so DeliveryAddressLines has to give at least two
    // entries.
    qrl_cim1->caption = lines[0];
    qrl_cim2->caption = lines[1];
    const std::string receiver = headerText("ATVEVO");
    qrl_atvevo->caption = text::trim(receiver).empty() ? std::string() : "Átvevő: " + receiver;
}

void Tqrvszallev::setUpTotals() {
    chb_vege->enabled = headerNumber("SCONTO") > 0 || !q_forgveg.IsEmpty();
    for (report::Label* l : {qrl_forgveg, qrl_forgvegnetto, qrl_forgvegafa, qrl_forgvegbrutto})
        l->caption.clear();
    GrossTotal = 0;
    // Sums left from an earlier run would otherwise go into this note's totals.
    Line = Goods = {};
    Totals = {};

    Rate = DeliveryNoteRate(headerNumber("ARFOLYAM"));
    InCurrency = IsDeliveryNoteCurrency(headerText("DEVIZANEM"));
    Printing.currency = InCurrency;
    Printing.rate = Rate;
    ShowElements({qrl_devizanem, qrdb_devizanem, qrl_arfolyam, qrdb_arfolyam}, InCurrency);
    qrl_fizetendo->caption.clear();

    // Only the caption is needed, so it is copied out and the query closed again; workOutTotals
    // uses the copy.
    core::Td::ReopenQuery(q_sconto);
    cashDiscountCaption_ = RowText(q_sconto, "MEGNEVEZES");
    q_sconto.Close();
}

void Tqrvszallev::QRBand1BeforePrint(bool&) {
    const FaxLine fax = FaxLineOf(RowText(td.q_ceg, "FAX"), RowText(td.q_ceg, "WWW"));
    qrdb_fax->visible = fax.faxShown;
    qrl_fax->visible = fax.captionShown;
    qrl_fax->caption = fax.caption;
}

void Tqrvszallev::workOutTotals() {
    // Without prices no goods total prints to take a cash discount from or to add up.
    Totals =
        TotalsBlockOf(ShowPrices ? std::optional(Goods) : std::nullopt, EndValueItemRows(q_forgveg),
                      headerNumber("SCONTO"), cashDiscountCaption_, Printing);
}

void Tqrvszallev::chb_vegeBeforePrint(bool&) {
    workOutTotals();
    qrl_forgveg->caption = BlockText(Totals.rows.names);
    qrl_forgvegnetto->caption = BlockText(Totals.rows.nets);
    qrl_forgvegafa->caption = BlockText(Totals.rows.vats);
    qrl_forgvegbrutto->caption = BlockText(Totals.rows.grosses);
}

void Tqrvszallev::QRBand4BeforePrint(bool&) {
    ShowElements({qrl_bruttosuly, qrdb_bruttosuly}, headerNumber("BRUTTOSULY") != 0);
    // Worked out again because setUpTotals may have disabled chb_vege, and the payable must not
    // hang on that band's event.
    workOutTotals();
    qrl_fizetendo->caption = Printing.text(Totals.grandTotal.gross);
}

void Tqrvszallev::closeQueries() {
    q_forgsor.Close();
    q_forgfej.Close();
    q_sz_biztip.Close();
}

}  // namespace zerib::printing
