/*
 * Prepares one run of the invoice and supplies its figures while the bands print.
 * QuickRepBeforePrint clears the running sums, opens the document, its company and its lines, and
 * derives captions, visibility and totals from those rows. Each helper reads rows that earlier
 * steps opened, so the header and company come first and the totals near the end. During printing,
 * the field event rounds, signs and adds up the line amounts, and the band events look up codes
 * and dates or add the fee text.
 */
#include <string>

#include "core/altproc.h"
#include "core/altproccheck.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "core/yearfiles.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/szamla.h"
#include "printing/ui/invoiceparts.h"
#include "printing/ui/layoutparts.h"
#include "printing/ui/qr_szamla.h"

// A run of the forint invoice: the set-up before the first band, and the band and field
// events while the pages are made.
namespace zerib::printing {

std::string Tqrszamla::edition() const {
    return text::trim(RowText(q_ceg, "KOD"));
}

void Tqrszamla::QuickRepBeforePrint() {
    // These sums grow as the fields print, so a second run of the same object would otherwise
    // continue from the previous run's amounts.
    NetTotal = VatTotal = GrossTotal = FeeTotal = 0;
    GroupTotals = {};
    Totals = {};
    loadLogo(*i_logo, ConfiguredLogoSize(td.LogoHeight, td.LogoAspectRatio));
    // Has to precede whatever reads q_forgfej or q_ceg, beginning with edition() just below. It
    // also sets AmountDecimals and AmountMask, which the lines and the totals use.
    openDocument();

    const std::string company = edition();
    // The codes of the third row need more room: the line band grows from 36 to 54 and the column
    // heading from 34 to 51.
    const bool thirdRow = ShowSupplierCodes || company == "DROVIK";
    QRBand3->height = thirdRow ? 54 : 36;
    ColumnHeaderBand1->height = thirdRow ? 51 : 34;
    qrl_szkod->caption = company == "DROVIK" ? "Külső kód" : "Szállítói kód";
    qrl_name->caption = company == "DROVIK" ? "EAN kód" : "Name";
    setUpThirdRow(company == "DROVIK");

    EnvironmentalFee = environmentalFeeOn();
    openLines();

    openByDocKey(q_forgveg);
    OpenPaymentRows(q_fizmod, q_penzugy, q_forgfej, DocTypeCode, DocNumber);
    core::Td::OpenQueryParams(q_sz_biztip, {"tipus"}, false, {DocTypeCode});
    core::Td::OpenQueryParams(q_ugyfel, {"kod"}, false, {RowText(q_forgfej, "UGYFELKOD")});
    OpenInvoiceBankAccount(q_sz_banksz, q_forgfej, q_ceg);

    const std::string storno = RowText(q_forgfej, "STORNOJEL");
    const bool correction = RowText(q_forgfej, "HELYESBITO") == "H";
    // The sign follows from the document type's KKESZLET and the storno mark. It must be known
    // before setUpTotals passes it on and before the first line prints, because
    // QRDBT_mennyisegPrint applies it to its values.
    CreditSign = CreditSignOf(static_cast<int>(RowNumber(q_sz_biztip, "KKESZLET")), storno);
    const InvoiceTitles titles =
        InvoiceTitlesOf(DocTypeCode, RowText(q_sz_biztip, "NEV"), correction, storno == "S");
    qrl_cim1->caption = titles.line1;
    qrl_cim2->caption = titles.line2;
    qrl_alcim->caption = titles.subtitle;

    std::string taxLine;
    // The fifth argument is the VAT of the document, taken as gross less net: 12700 and 10000 give
    // 2700.
    core::TaxNumberText(td, RowText(q_forgfej, "UGYFELADO"), RowText(q_ugyfel, "TAGALLAM"),
                        RowText(q_ugyfel, "ADOCSOPORT"),
                        RowNumber(q_forgfej, "BRUTTOFT") - RowNumber(q_forgfej, "NETTOFT"),
                        RowText(q_ugyfel, "ADOCSOPKELL") == "I", taxLine);
    qrl_adoszam->caption = taxLine;
    ShowElements({qrl_eredetibiz, qrdb_alapbizsz},
                 ShowsOriginalNumber(DocTypeCode, correction, storno == "S"));

    const bool cashDesk = RowText(q_fizmod, "PENZTAR") == "I";
    // A company row without the SZAMLAPBIZ column counts as wanting the voucher fields; where the
    // column exists it must hold I. They never appear beside the bank account, which needs a
    // payment mode other than cash desk.
    const bool voucher = !q_ceg.FindField("SZAMLAPBIZ") || RowText(q_ceg, "SZAMLAPBIZ") == "I";
    ShowElements({qrl_pbiz, qrdb_pbiz}, cashDesk && voucher);
    ShowElements({qrl_bank, QRDBT_banksz}, !cashDesk);

    const CopyBlock copies =
        CopyBlockOf(static_cast<int>(RowNumber(q_forgfej, "NYOMTPELD")), PreviousPrintCount,
                    CopyCount, DocTypeCode, td.PrintCopies);
    SetUpCopyCount(copies, {qrl_peldany, qrdb_nyomtpeld, qrl_per, qrl_printpld}, *qrl_sumpld,
                   *qrl_masolat);

    m_megjegyzes->lines =
        InvoiceNoteLines({RowText(q_ugyfel, "SZIRSZAM"), RowText(q_ugyfel, "SZVAROS"),
                          RowText(q_ugyfel, "SZUTCA"), RowText(q_forgfej, "KOMMENT"),
                          RowText(q_forgfej, "INDOK"), RowText(q_forgfej, "SZERZODES"),
                          RowText(q_forgfej, "ELSZTOL"), RowText(q_forgfej, "ELSZIG")});
    const bool unfinished = IsUnfinishedDocNumber(DocNumber);
    qrl_nemvegleges->visible = unfinished;
    ChildBand1->enabled = unfinished || !text::trim(RowText(q_forgfej, "KOMMENT")).empty() ||
                          !text::trim(RowText(q_forgfej, "SZERZODES")).empty() ||
                          !text::trim(RowText(q_ugyfel, "SZVAROS")).empty() ||
                          !text::trim(RowText(q_forgfej, "ELSZTOL")).empty();

    const bool discount = ShowDiscount && (RowNumber(q_forgfej, "ENGEDMENY") > 0 ||
                                           RowNumber(q_forgfej, "ENGEDSZAZ2") > 0);
    ShowElements({qrl_inputar, qrl_eng, qrdb_inputar, QRDBT_eng100}, discount);

    setUpTexts();

    const std::string invoiceNumber = RowText(q_forgfej, "SZAMLASZAM");
    ShowElements({qrl_ksz, qrdb_ksz}, invoiceNumber != RowText(q_forgfej, "BIZONYLAT"));
    ShowElements({qrl_raktar, qrdb_raktar},
                 RowText(q_ceg, "VANRAKTAR") == "I" || DocTypeCode == "EBT");

    // Runs this late because it needs the open lines, the end-value rows, the payment mode, the
    // credit sign and the amount mask.
    setUpTotals();

    const bool site = RowText(q_ceg, "THELYINFO") == "I";
    // Closed even when site data is off, so that a row from an earlier run does not stay open. A
    // blank TELEPHELY falls back to the site code held in td.
    q_sz_thely.Close();
    if (site) {
        std::string siteCode = text::trim(RowText(q_forgfej, "TELEPHELY"));
        if (siteCode.empty()) siteCode = td.SiteCode;
        core::Td::OpenQueryParams(q_sz_thely, {"kod"}, false, {siteCode});
    }
    ShowElements({qrdb_thelynev, qrdb_thelycim}, site);
}

// The company switch, the document's version and the ARU table must all agree, so a database
// without the KVTDIJ column leaves the fee off. The three locals only receive ColumnInfo's results
// and are not read.
bool Tqrszamla::environmentalFeeOn() {
    int length = 0;
    bool notNull = false;
    std::string type;
    return RowText(q_ceg, "VANKVTDIJ") == "I" &&
           VersionAtLeast(RowText(q_forgfej, "VERSION"), kFeeAndNettingVersion) &&
           td.ColumnInfo("ARU", "KVTDIJ", length, notNull, type);
}

bool Tqrszamla::serialNumbersOn() {
    return td.HasTable("GYARISZAM");
}

// The header row comes first because its KEREKNETTO gives the decimals and its BIZKELT the date
// for which the company row is chosen. q_eredet is opened here since openLines needs its record
// count.
void Tqrszamla::openDocument() {
    openByDocKey(q_forgfej);
    openByDocKey(q_forgfejduma);
    openByDocKey(q_eredet);
    AmountDecimals = static_cast<int>(RowNumber(q_forgfej, "KEREKNETTO"));
    AmountMask = core::NumberFormatMask(15, AmountDecimals, true, true);
    // Decimals can differ from one document to the next, so the mask is handed out on each run. A
    // name added here must belong to an ExpressionField.
    for (const char* name : {"qre_nettoar", "qre_bruttoar", "qre_netto", "qre_afa", "qre_brutto"})
        static_cast<report::ExpressionField*>(findElement(name))->mask = AmountMask;
    OpenCompanyAt(td, q_ceg, RowText(q_forgfej, "BIZKELT"));
    openByDocKey(q_forgsorsuly);
    const bool weight = RowNumber(q_forgsorsuly, "SULY") > 0;
    ShowElements({qrl_suly, qre_suly}, weight);
}

void Tqrszamla::openLines() {
    const bool correction = RowText(q_forgfej, "HELYESBITO") == "H";
    // FindField gives null when the company data lacks the column, and a closed or empty q_ceg is
    // caught before that. Netting stays off in these cases, as it does for NULL or a value other
    // than 1.
    const db::Field* nettingSwitch =
        q_ceg.Active() && !q_ceg.IsEmpty() ? q_ceg.FindField("HELYESBITO") : nullptr;
    Netted = correction && VersionAtLeast(RowText(q_forgfej, "VERSION"), kFeeAndNettingVersion) &&
             nettingSwitch && !nettingSwitch->IsNull() && nettingSwitch->AsInteger() == 1;
    // The query is closed before its SQL is replaced. For a netted correction, fill runs while the
    // new SQL is being put together, so the work table is ready when openByDocKey opens the query.
    q_forgsor.Close();
    if (Netted) {
        q_forgsor.SQL().Assign(NettedLinesSql(workTable_.fill(docKey()), EnvironmentalFee));
        Grouped = false;
    } else {
        const LineOrder order = LineOrderOf(correction, edition(), q_eredet.RecordCount());
        q_forgsor.SQL().Assign(SzamlaLinesSql(EnvironmentalFee, order.orderBy));
        Grouped = order.grouped;
    }
    openByDocKey(q_forgsor);
    QRGroup2->enabled = Grouped;
    QRGroup2->footer()->enabled = Grouped;
}

// QRMemo1 takes the long text and the serial numbers, while QRMemo2 collects the preview, reverse
// charge and end texts, which are finally appended to QRMemo1. The end text is loaded only if
// QRMemo1 is still empty at that point, so a serial number list is enough to suppress it.
void Tqrszamla::setUpTexts() {
    QRMemo1->setText(RowText(q_forgfejduma, "DUMA"));
    if (serialNumbersOn() && VersionAtLeast(RowText(q_forgfej, "VERSION"), kSerialNumberVersion)) {
        core::Td::OpenQueryParams(q_gysz, {"tipus", "bizonylat"}, false, {DocTypeCode, DocNumber});
        std::vector<SerialNumber> serials;
        for (q_gysz.First(); !q_gysz.Eof(); q_gysz.Next())
            serials.push_back({text::trim(q_gysz.FieldByName("ARUKOD").AsString()),
                               text::trim(q_gysz.FieldByName("GYARISZAM").AsString())});
        if (!serials.empty()) {
            std::vector<std::string> lines = SerialNumberLines(serials);
            core::CopyLines(QRMemo1->lines, lines, false);
            QRMemo1->lines = std::move(lines);
        }
    }
    QRMemo2->clear();
    if (IsPreview) QRMemo2->lines = PreviewLines();
    if (RowText(q_forgfej, "AFAS") == "F")
        for (std::string& line : ReverseChargeLines()) QRMemo2->add(std::move(line));
    if (QRMemo1->lines.empty()) {
        std::vector<std::string> endText;
        core::LoadDocTypeEndText(td, DocTypeCode, endText, true);
        for (std::string& line : endText) QRMemo2->add(std::move(line));
    }
    for (const std::string& line : QRMemo2->lines) QRMemo1->add(line);
}

InvoiceTotalsHeader Tqrszamla::totalsHeader() const {
    InvoiceTotalsHeader header;
    header.docType = DocTypeCode;
    header.advance = RowNumber(q_forgfej, "ELOLEG");
    header.advanceNumbers = text::trim(RowText(q_forgfej, "ELOLEGEK"));
    header.advanceMode = RowText(q_forgfej, "ELOLEGMOD");
    header.advanceType = text::trim(RowText(q_forgfej, "MOZGASKOD"));
    header.cashDiscount = RowNumber(q_forgfej, "SCONTO");
    header.vatDate = RowText(q_forgfej, "AFAKELT");
    header.invoiceDate = RowText(q_forgfej, "SZAMLAKELT");
    header.payMode = RowText(q_forgfej, "FIZMOD");
    header.currency = RowText(q_forgfej, "DEVIZANEM");
    header.decimals = static_cast<int>(RowNumber(q_forgfej, "KEREKNETTO"));
    header.creditSign = CreditSign;
    header.amountMask = AmountMask;
    header.roundingRow = RowText(q_ceg, "KEREKITSOR") == "I";
    if (q_forgfej.Active() && !q_forgfej.IsEmpty())
        header.version = static_cast<int>(RowNumber(q_forgfej, "VERZIO"));
    if (q_fizmod.Active()) header.cashPayMode = RowText(q_fizmod, "KP") == "I";
    return header;
}

void Tqrszamla::setUpTotals() {
    const InvoiceTotalsHeader header = totalsHeader();
    std::vector<EndValueItem> items;
    // The rows are copied into a plain list and the query is rewound, so a later reader starts at
    // the first row and not at the end.
    for (q_forgveg.First(); !q_forgveg.Eof(); q_forgveg.Next())
        items.push_back({q_forgveg.FieldByName("NEV").AsString(),
                         q_forgveg.FieldByName("SZAZALEK").AsFloat(),
                         q_forgveg.FieldByName("FORINT").AsFloat(),
                         q_forgveg.FieldByName("AFASZORZO").AsFloat()});
    q_forgveg.First();
    Totals = ComputeInvoiceTotals(td, d2_, docKey(), header,
                                  PrintedGoodsAmounts(q_forgsor, AmountDecimals), items);
    chb_vege->enabled = Totals.endValueBand;
    qrl_forgveg->caption = Totals.names;
    qrl_forgvegnetto->caption = Totals.nets;
    qrl_forgvegafa->caption = Totals.vats;
    qrl_forgvegbrutto->caption = Totals.grosses;
    qrl_alap->caption = Totals.bases;
    qrl_kulcs->caption = Totals.codes;
    qrl_ado->caption = Totals.taxes;
    qrl_fizetendo->caption = Totals.payable;
    qrl_szambetu->caption = Totals.words;
}

// One handler serves the quantity, the line amounts and the group subtotals. The first switch
// makes the text, then the sign is applied, and the second switch adds to the sums. A sum
// therefore grows only when its field prints.
void Tqrszamla::QRDBT_mennyisegPrint(std::string& text, Value value) {
    // The fields' own products of the line's columns are not what prints: each amount is
    // rounded as the store rounds it, so the gross is the printed net and VAT together.
    LineAmounts line;
    if (value == Value::Net || value == Value::Vat || value == Value::Gross)
        line =
            PrintedLineAmounts(RowNumber(q_forgsor, "MENNYISEG"), RowNumber(q_forgsor, "NETTOAR"),
                               RowNumber(q_forgsor, "AFASZORZO"), AmountDecimals);
    // Reading a subtotal also clears it for the next group. After lines of 1000 and 500 the footer
    // gets 1500 and the sum is 0 again, so each subtotal may print only once per group.
    auto subtotal = [](double& sum) {
        const double printed = sum;
        sum = 0;
        return text::formatFloat(SubtotalMask, printed);
    };
    switch (value) {
        case Value::Quantity:
            break;
        case Value::Net:
            text = text::formatFloat(AmountMask, line.net);
            break;
        case Value::Vat:
            text = text::formatFloat(AmountMask, line.vat);
            break;
        case Value::Gross:
            text = text::formatFloat(AmountMask, line.gross);
            break;
        case Value::GroupNet:
            text = subtotal(GroupTotals.net);
            break;
        case Value::GroupVat:
            text = subtotal(GroupTotals.vat);
            break;
        case Value::GroupGross:
            text = subtotal(GroupTotals.gross);
            break;
    }
    text = SignedText(text, CreditSign);
    // The number is read back from the signed text, so the document totals add up what was
    // formatted, sign included.
    const double number = core::ParseNumber(text);
    switch (value) {
        case Value::Quantity:
            // The fee per unit times the signed quantity: 85 and 3 add 255. Quantities return here
            // and skip the shortening of large amounts.
            if (EnvironmentalFee) FeeTotal += RowNumber(q_forgsor, "KVTDIJ") * number;
            return;
        case Value::Net:
            NetTotal += number;
            // The group sum takes the amount before the sign, because its subtotal goes through
            // SignedText when it prints; adding number would apply the sign twice.
            GroupTotals.net += line.net;
            break;
        case Value::Vat:
            VatTotal += number;
            GroupTotals.vat += line.vat;
            break;
        case Value::Gross:
            GrossTotal += number;
            GroupTotals.gross += line.gross;
            break;
        default:
            break;
    }
    text = CompactLargeAmount(std::move(text), number);
}

// Opens the partner code for the current line before its fields print, since the handler of
// QRDBText26 only reads q_idegenkod.
void Tqrszamla::QRBand3BeforePrint(bool&) {
    if (edition() != "DROVIK") return;
    OpenPartnerCode(q_idegenkod, q_forgsor, q_ugyfel, q_forgfej);
}

// Handlers are cleared for other companies because the same object may have printed a DROVIK
// document before. The barcode query runs only for lines whose own EAN is blank.
void Tqrszamla::setUpThirdRow(bool drovik) {
    if (!drovik) {
        QRDBText26->onPrint = nullptr;
        QRDBText29->onPrint = nullptr;
        return;
    }
    QRDBText26->onPrint = [this](report::TextElement&, std::string& text) {
        text = RowText(q_idegenkod, "PARUKOD");
    };
    QRDBText29->onPrint = [this](report::TextElement&, std::string& text) {
        text = text::trim(RowText(q_forgsor, "EAN"));
        if (!text.empty()) return;
        core::Td::OpenQueryParams(q_ean, {"arukod"}, false, {RowText(q_forgsor, "ARUKOD")});
        text = RowText(q_ean, "VONALKOD");
    };
}

void Tqrszamla::QRGroup2BeforePrint(bool&) {
    core::Td::OpenQueryParams(q_eredetfej, {"tipus", "bizonylat"}, false,
                              {RowText(q_forgsor, "EREDET_TIP"), RowText(q_forgsor, "EREDET_BIZ")});
    qrl_eredetkelt->caption = RowText(q_eredetfej, "TELJKELT");
}

void Tqrszamla::QRBand5BeforePrint(bool&) {
    ShowElements({qrl_bruttosulycim, qrdb_bruttosuly}, RowNumber(q_forgfej, "BRUTTOSULY") != 0);
}

void Tqrszamla::QRBand6BeforePrint(bool&) {
    ShowElements({qrl_fax, qrdb_fax},
                 ShowsFax(RowText(q_forgfej, "VERSION"), RowText(q_ceg, "FAX")));
}

// FeeTotal is complete only after the quantities of the lines have printed, so this text is added
// here and not in setUpTexts, where the sum is still 0.
void Tqrszamla::QRBand4BeforePrint(bool&) {
    if (EnvironmentalFee)
        QRMemo1->add("a környezetvédelmi termékdíj összege a bruttó árból :" +
                     text::formatFloat("##,###,##0", FeeTotal) + " Ft");
}

}  // namespace zerib::printing
