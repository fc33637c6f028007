/*
 * Lets the older invoice's set-up run first and then changes its result, so each override here
 * relies on the base having opened the header and filled the elements. The totals take two stages:
 * setUpTotals works out prepared_ from the stored rows before printing, then chb_vegeBeforePrint
 * completes Totals3 with the goods totals gathered while the lines print. QRBand4BeforePrint comes
 * last and turns Totals3 into the VAT and payable texts.
 */
#include "printing/ui/qr_szamla3.h"

#include "core/dat.h"
#include "platform/text/utf8.h"
#include "printing/szamla3.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

namespace {

// The caption under the summary.
constexpr const char* kFooterCaption = "Számítógéppel előállított bizonylat.";

// The buyer's name lines shrink with their length; the second line sooner.
void nameSize(report::TextElement& element, const std::string& text, std::size_t mediumFrom) {
    const std::size_t length = text::charCount(text);
    // A text of 45 characters prints at size 10 in QRDBText7 (threshold 46) but at 8 in QRDBText12
    // (threshold 41); from 51 characters both use 7.
    element.font().size = length > 50 ? 7 : length >= mediumFrom ? 8 : 10;
}

}  // namespace

Tqrszamla3::Tqrszamla3(core::Td& td_) : Tqrszamla(td_, ClassName) {
    report::Band& h = *PageHeaderBand1;
    // The caption ends just before the number, which keeps to its own box.
    qrl_stornozott =
        &rightAligned(h.addLabel("qrl_stornozott", {504, 36, 128, 16}, "Stornózott számla:"));
    qrl_stornozottszam = &fitted(h.addLabel("qrl_stornozottszam", {636, 36, 82, 16}, ""));
    // The casts are unchecked, so the base constructor must have created text elements under
    // exactly these names.
    static_cast<report::TextElement*>(findElement("QRDBText7"))->onPrint =
        [](report::TextElement& e, std::string& text) { nameSize(e, text, 46); };
    static_cast<report::TextElement*>(findElement("QRDBText12"))->onPrint =
        [](report::TextElement& e, std::string& text) { nameSize(e, text, 41); };
    static_cast<report::TextElement*>(findElement("qrl_program"))->onPrint =
        [](report::TextElement&, std::string& text) { text = kFooterCaption; };
    qrb_ean = &QRBand3->addBarcode("qrb_ean", {370, 34, 160, 18}, report::Barcode::Kind::Ean13);
    chb_vege->beforePrint = [this](report::Band&, bool& print) { chb_vegeBeforePrint(print); };
    // The base's QRBand4BeforePrint isn't virtual, so the band needs a new handler to reach this
    // class's method, which then calls the base one itself.
    QRBand4->beforePrint = [this](report::Band&, bool& print) { QRBand4BeforePrint(print); };
}

void Tqrszamla3::QuickRepBeforePrint() {
    Tqrszamla::QuickRepBeforePrint();
    // This invoice marks no copies.
    for (report::Element* e : std::initializer_list<report::Element*>{
             qrl_masolat, qrl_peldany, qrdb_nyomtpeld, qrl_per, qrl_printpld, qrl_sumpld})
        e->visible = false;

    // Only a line equal to the second reverse-charge line is swapped, so this has to follow the
    // base run; other memo lines stay as they are.
    const std::string olderNote = ReverseChargeLines()[1];
    for (std::string& line : QRMemo1->lines)
        if (line == olderNote) line = kReverseChargeNote3;

    // The DROVIK edition draws the barcode its name field prints.
    const bool drovik = edition() == "DROVIK";
    qrb_ean->visible = drovik;
    qrb_ean->data.clear();
    // The capture copies the handler in place before the assignment replaces it. That handler runs
    // first, so the barcode gets the text it leaves for the name field.
    if (drovik)
        QRDBText29->onPrint = [this, barcodeText = QRDBText29->onPrint](report::TextElement& e,
                                                                        std::string& text) {
            barcodeText(e, text);
            qrb_ean->data = text;
        };

    const bool storno = RowText(q_forgfej, "STORNOJEL") == "S";
    const bool correction = RowText(q_forgfej, "HELYESBITO") == "H";
    const InvoiceTitles titles =
        InvoiceTitles3Of(DocTypeCode, RowText(q_forgfej, "MEGJELENES"), correction, storno);
    qrl_cim1->caption = titles.line1;
    qrl_cim2->caption = titles.line2;
    qrl_alcim->caption = titles.subtitle;

    const bool cancelled = ShowsCancelledInvoice(correction, storno);
    // Emptied first so that a number from an earlier run can't remain when this document cancels
    // nothing.
    qrl_stornozottszam->caption.clear();
    if (cancelled) {
        core::Td::OpenQueryParams(td.q_forgfejeredeti, {"tipus", "stornobiz"}, false,
                                  {DocTypeCode, DocNumber});
        qrl_stornozottszam->caption = RowText(td.q_forgfejeredeti, "SZAMLASZAM");
        td.q_forgfejeredeti.Close();
    }
    qrl_stornozott->visible = qrl_stornozottszam->visible = cancelled;
}

// All three conditions must hold: the program setting, a document version that knows the fee, and
// a KVTDIJ column in ARU. The column's length, null flag and type are read but not used.
bool Tqrszamla3::environmentalFeeOn() {
    int length = 0;
    bool notNull = false;
    std::string type;
    return td.HasEnvProductFee &&
           VersionAtLeast(RowText(q_forgfej, "VERSION"), kFeeAndNettingVersion) &&
           td.ColumnInfo("ARU", "KVTDIJ", length, notNull, type);
}

bool Tqrszamla3::serialNumbersOn() {
    return td.HasSerialNumbers;
}

void Tqrszamla3::setUpTotals() {
    items_.clear();
    for (q_forgveg.First(); !q_forgveg.Eof(); q_forgveg.Next())
        items_.push_back({q_forgveg.FieldByName("NEV").AsString(),
                          q_forgveg.FieldByName("SZAZALEK").AsFloat(),
                          q_forgveg.FieldByName("FORINT").AsFloat(),
                          q_forgveg.FieldByName("AFASZORZO").AsFloat()});
    prepared_ = PrepareInvoiceTotals(td, d2_, docKey(), totalsHeader(),
                                     PrintedGoodsAmounts(q_forgsor, AmountDecimals), items_);
    // Totals3 starts as a copy, leaving prepared_ untouched for the band event to start from
    // again.
    Totals3 = prepared_;
    chb_vege->enabled = prepared_.endItemsBand;
    showEndItems();
    // These texts depend on the final Totals3, so they stay blank until QRBand4BeforePrint fills
    // them.
    for (report::Label* l : {qrl_alap, qrl_kulcs, qrl_ado, qrl_fizetendo, qrl_szambetu})
        l->caption.clear();
}

void Tqrszamla3::showEndItems() {
    qrl_forgveg->caption = JoinedLines(Totals3.rows.names);
    qrl_forgvegnetto->caption = JoinedLines(Totals3.rows.nets);
    qrl_forgvegafa->caption = JoinedLines(Totals3.rows.vats);
    qrl_forgvegbrutto->caption = JoinedLines(Totals3.rows.grosses);
}

void Tqrszamla3::chb_vegeBeforePrint(bool&) {
    // The goods totals as printed, without the credit sign they print with.
    const double sign = CreditSign == "-" ? -1 : 1;
    // Starting again from prepared_ keeps a repeated band event from adding the end-value rows
    // twice.
    Totals3 = prepared_;
    // On a credit, a NetTotal of -1000 goes in as 1000.
    AddEndItemRows(td, Totals3, totalsHeader(), items_,
                   {sign * NetTotal, sign * VatTotal, sign * GrossTotal});
    showEndItems();
}

void Tqrszamla3::QRBand4BeforePrint(bool& printBand) {
    // Reads Totals3 as the end-value band left it, or as setUpTotals did if that event hasn't run.
    const PayableTexts texts = PayableTextsOf(Totals3, totalsHeader());
    qrl_alap->caption = texts.bases;
    qrl_kulcs->caption = texts.codes;
    qrl_ado->caption = texts.taxes;
    qrl_fizetendo->caption = texts.payable;
    qrl_szambetu->caption = texts.words;
    Tqrszamla::QRBand4BeforePrint(printBand);
}

}  // namespace zerib::printing
