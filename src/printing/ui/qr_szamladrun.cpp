#include <cmath>
#include <string>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "core/yearfiles.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/szamla.h"
#include "printing/szamlad2.h"
#include "printing/szamlatotals.h"
#include "printing/ui/layoutparts.h"
#include "printing/ui/qr_szamlad.h"

// A run of the foreign-currency invoice: the set-up before the first band, and the band and
// field events that build its totals from the values as printed.
namespace zerib::printing {

namespace {

constexpr const char* kLineEnd = "\r\n";

void show(std::initializer_list<report::Element*> elements, bool visible) {
    for (report::Element* e : elements) e->visible = visible;
}

void addLine(report::Label& label, const std::string& text) {
    label.caption += text + kLineEnd;
}

}  // namespace

std::string Tqrszamlad::edition() const {
    return text::trim(RowText(q_ceg, "KOD"));
}

void Tqrszamlad::QuickRepBeforePrint() {
    openDocument();
    loadLogo(*page_.i_logo, ConfiguredLogoSize(td.LogoHeight, td.LogoAspectRatio));

    QRBand3->height = ShowSupplierCodes ? 54 : 36;
    ColumnHeaderBand1->height = ShowSupplierCodes ? 51 : 34;

    std::vector<std::string> codes;
    for (q_sz_ado.Open(), q_sz_ado.First(); !q_sz_ado.Eof(); q_sz_ado.Next())
        codes.push_back(text::trim(q_sz_ado.FieldByName("KOD").AsString()));
    q_sz_ado.Close();
    VatSums = CurrencyVatSums(std::move(codes));

    show({columns_.qrl_ean, columns_.qrl_kulsokod, QRDBT_EAN, QRDBT_parukod},
         edition() == "DROVIK");

    const std::string storno = RowText(q_forgfej, "STORNOJEL");
    const bool correction = RowText(q_forgfej, "HELYESBITO") == "H";
    CreditSign = CreditSignOf(static_cast<int>(RowNumber(q_sz_biztip, "KKESZLET")), storno);
    show({page_.qrl_eredetibiz, page_.qrdb_alapbizsz},
         storno == "S" || DocTypeCode == "VBD" || correction);

    const CurrencyTitleRows rows{q_forgfej, q_ugyfel, q_fizmod, q_ceg, q_sz_banksz};
    SetUpCurrencyTitle(seller_, dates_, rows, InvoiceNoteLines(CurrencyInvoiceNotesOf(rows)),
                       IsUnfinishedDocNumber(DocNumber));
    setUpCopies();

    setUpTexts();
    qrl_sumpld->caption = "A számla " + std::to_string(CopyCount) + " példányban készült";
    page_.qrl_printpld->caption = std::to_string(CopyCount);

    totals_.chb_vege->enabled = RowNumber(q_forgfej, "ELOLEG") > 0 ||
                                RowNumber(q_forgfej, "SCONTO") > 0 || !q_forgveg.IsEmpty();
    for (report::Label* l : {totals_.qrl_forgveg, totals_.qrl_forgvegnetto, totals_.qrl_forgvegafa,
                             totals_.qrl_forgvegbrutto})
        l->caption.clear();
    ItemsNet = ItemsVat = InvoiceNet = InvoiceVat = Weight = 0;
    LinesNet = LinesVat = LinesGross = Payable = 0;
    Advance = {};
    CodeIndex = -1;
    for (const char* name : {"qre_nettoar", "qre_netto", "qre_bruttoar", "qre_afa", "qre_brutto"})
        static_cast<report::ExpressionField*>(findElement(name))->mask = AmountMask;

    setUpTitles();

    qrl_adoszam->caption = CurrencyBuyerTaxLine(td, rows);

    for (report::Label* l : {summary_.qrl_alap, summary_.qrl_kulcs, summary_.qrl_ado,
                             summary_.qrl_alapft, summary_.qrl_adoft})
        l->caption.clear();
    // The advance is not in the breakdown: the end-value band takes it by its own VAT code.
    for (q_afabont.First(); !q_afabont.Eof(); q_afabont.Next()) {
        InvoiceNet += q_afabont.FieldByName("SUMNETTO").AsFloat();
        InvoiceVat += q_afabont.FieldByName("SUMAFA").AsFloat();
    }
}

void Tqrszamlad::closeQueries() {
    q_ceg.Close();
    q_forgfej.Close();
    q_forgsor.Close();
    q_fizmod.Close();
    q_sz_biztip.Close();
}

void Tqrszamlad::openDocument() {
    openByDocKey(q_forgfej);
    q_ceg.Close();
    q_ceg.Open();
    const db::Field* decimals = q_forgfej.FindField("KEREKINPUT");
    const int places = decimals && !q_forgfej.IsEmpty() && !decimals->IsNull()
                           ? decimals->AsInteger()
                           : static_cast<int>(RowNumber(td.q_ceg, "KEREKERTDEV"));
    AmountMask = core::NumberFormatMask(15, places, true, true);

    // Lines stored without a discount print and total as undiscounted.
    db::Statement zero(td.db1, ZeroNullDiscountsSql());
    zero.setParam("tipus", DocTypeCode);
    zero.setParam("bizonylat", DocNumber);
    zero.execute();
    openByDocKey(q_forgfejduma);
    q_forgsor.Close();
    q_forgsor.SQL().Assign(SzamladLinesSql(edition() == "DROVIK"));
    openByDocKey(q_forgsor);
    openByDocKey(q_forgveg);
    core::Td::OpenQueryParams(q_fizmod, {"fizmod"}, false, {RowText(q_forgfej, "FIZMOD")});
    openByDocKey(q_afabont);
    core::Td::OpenQueryParams(q_sz_biztip, {"tipus"}, false, {DocTypeCode});
    core::Td::OpenQueryParams(q_penzugy, {"ftipus", "fbizonylat"}, false, {DocTypeCode, DocNumber});
    core::Td::OpenQueryParams(q_ugyfel, {"kod"}, false, {RowText(q_forgfej, "UGYFELKOD")});
    std::string bank = text::trim(RowText(q_forgfej, "BANKSZAMLA"));
    if (bank.empty()) bank = RowText(q_ceg, "BANKSZAMLA");
    core::Td::OpenQueryParams(q_sz_banksz, {"bankszamla"}, false, {bank});
}

void Tqrszamlad::setUpCopies() {
    page_.qrl_masolat->visible = PreviousPrintCount > 0;
    if (td.MatrixPrinting) {
        page_.qrl_peldany->caption.clear();
        show({page_.qrdb_nyomtpeld, page_.qrl_per, page_.qrl_printpld}, false);
        return;
    }
    page_.qrl_peldany->caption =
        RowNumber(q_forgfej, "NYOMTPELD") == 1 ? "Eredeti példány:" : "Példány:";
    show({page_.qrl_peldany, page_.qrdb_nyomtpeld, page_.qrl_per, page_.qrl_printpld}, true);
}

void Tqrszamlad::setUpTexts() {
    summary_.QRMemo1->clear();
    summary_.QRMemo2->clear();
    if (IsPreview) summary_.QRMemo2->lines = PreviewLines();
    const std::string afas = RowText(q_forgfej, "AFAS");
    if (afas == "N" || afas == "F")
        for (std::string& line : ReverseChargeLines()) summary_.QRMemo2->add(std::move(line));
    summary_.QRMemo1->setText(RowText(q_forgfejduma, "DUMA"));
    if (summary_.QRMemo1->lines.empty()) {
        std::vector<std::string> endText;
        core::LoadDocTypeEndText(td, DocTypeCode, endText, true);
        for (std::string& line : endText) summary_.QRMemo2->add(std::move(line));
    }
    for (const std::string& line : summary_.QRMemo2->lines) summary_.QRMemo1->add(line);
}

void Tqrszamlad::setUpTitles() {
    title = "SZÁMLA";
    const InvoiceTitles titles = CurrencyInvoiceTitles(
        DocTypeCode, RowText(q_sz_biztip, "NEV"), edition(),
        RowText(q_forgfej, "HELYESBITO") == "H", RowText(q_forgfej, "STORNOJEL") == "S");
    page_.qrl_cim1->caption = titles.line1;
    page_.qrl_cim2->caption = titles.line2;
    page_.qrl_alcim->caption = titles.subtitle;
}

void Tqrszamlad::QRBand3BeforePrint(bool&) {
    CodeIndex = VatSums.indexOf(text::trim(RowText(q_forgsor, "AFAKULCS")));
    const double net = RowNumber(q_forgsor, "NETEGYAR") * RowNumber(q_forgsor, "MENNYISEG");
    const double rate = RowNumber(q_forgsor, "AFASZORZO");
    LinesNet += net;
    LinesVat += net * rate;
    LinesGross += net * (1 + rate);
}

void Tqrszamlad::QRDBT_mennyisegPrint(std::string& text, Value value) {
    text = SignedText(text, CreditSign);
    if (value == Value::Plain || CodeIndex == -1) return;
    const double number = core::ParseNumber(text);
    if (value == Value::Net)
        VatSums.add(CodeIndex, number, 0);
    else
        VatSums.add(CodeIndex, 0, number);
}

void Tqrszamlad::QRBand5BeforePrint(bool&) {
    const bool weight = RowNumber(q_forgfej, "BRUTTOSULY") > 0 || Weight > 0;
    show({totals_.qrl_bruttosulycim, totals_.qre_bruttosuly}, weight);
    totals_.qre_bruttosuly->caption = text::formatFloat("##,###.##", Weight);
}

void Tqrszamlad::chb_vegeBeforePrint(bool&) {
    for (q_forgveg.First(); !q_forgveg.Eof(); q_forgveg.Next()) {
        const double value = q_forgveg.FieldByName("DEVIZA").AsFloat();
        const double rate = q_forgveg.FieldByName("AFASZORZO").AsFloat();
        const double percent = q_forgveg.FieldByName("SZAZALEK").AsFloat();
        std::string name = q_forgveg.FieldByName("NEV").AsString();
        if (percent != 0) name += " " + text::formatFloat("###.##%", percent);
        addLine(*totals_.qrl_forgveg, name);
        addLine(*totals_.qrl_forgvegnetto, text::formatFloat(AmountMask, value));
        addLine(*totals_.qrl_forgvegafa, text::formatFloat(AmountMask, value * rate));
        addLine(*totals_.qrl_forgvegbrutto, text::formatFloat(AmountMask, value * (1 + rate)));
        ItemsNet += value;
        ItemsVat += value * rate;
    }
    Payable += ItemsNet + ItemsVat;

    const double advance = RowNumber(q_forgfej, "ELOLEG");
    if (advance > 0) {
        const std::string numbers = RowText(q_forgfej, "ELOLEGEK");
        core::Td::OpenQueryParams(q_eloleg, {"tipus", "bizonylat"}, false,
                                  {text::trim(RowText(q_forgfej, "MOZGASKOD")),
                                   FirstAdvanceNumber(numbers, td.DocNumberWidth)});
        std::string date = RowText(q_eloleg, "AFAKELT");
        if (q_eloleg.IsEmpty()) date = RowText(q_forgfej, "AFAKELT");
        Advance = DeductedAdvance(td, advance, date, RowText(q_eloleg, "AFAS"));
        Payable -= advance;
        addLine(*totals_.qrl_forgveg, "Előlegként befizetve a " + numbers + " számú számlán.");
        addLine(*totals_.qrl_forgvegnetto, text::formatFloat(AmountMask, Advance.net));
        addLine(*totals_.qrl_forgvegafa, text::formatFloat(AmountMask, Advance.vat));
        addLine(*totals_.qrl_forgvegbrutto, text::formatFloat(AmountMask, advance));
        VatSums.takeAdvance(Advance, CreditSign);
    }
    // The invoice value takes the advance by its own code and rate, as the VAT table does.
    InvoiceNet -= Advance.net;
    InvoiceVat -= Advance.vat;

    if (!q_forgveg.IsEmpty()) {
        addLine(*totals_.qrl_forgveg, "Számla érték");
        addLine(*totals_.qrl_forgvegnetto, CreditSign + text::formatFloat(AmountMask, InvoiceNet));
        addLine(*totals_.qrl_forgvegafa, CreditSign + text::formatFloat(AmountMask, InvoiceVat));
        addLine(*totals_.qrl_forgvegbrutto,
                CreditSign + text::formatFloat(AmountMask, InvoiceNet + InvoiceVat));
    }

    const double sconto = RowNumber(q_forgfej, "SCONTO");
    if (sconto > 0) {
        const double discountNet = -sconto * InvoiceNet / 100;
        const double discountVat = -sconto * InvoiceVat / 100;
        InvoiceNet += discountNet;
        InvoiceVat += discountVat;
        const std::string caption = CashDiscountCaption(td, DocTypeCode);
        addLine(*totals_.qrl_forgveg, caption + "  -" + text::formatFloat("##.##", sconto) + " %");
        addLine(*totals_.qrl_forgvegnetto, "");
        addLine(*totals_.qrl_forgvegafa, "");
        addLine(*totals_.qrl_forgvegbrutto,
                text::formatFloat(AmountMask, discountNet + discountVat));
        Payable += discountNet + discountVat;
    }
}

void Tqrszamlad::QRBand4BeforePrint(bool&) {
    const CurrencyVatTable table = VatSums.table(RowNumber(q_forgfej, "ARFOLYAM"));
    summary_.qrl_alap->caption = table.bases;
    summary_.qrl_kulcs->caption = table.codes;
    summary_.qrl_ado->caption = table.taxes;
    summary_.qrl_alapft->caption = table.forintBases;
    summary_.qrl_adoft->caption = table.forintTaxes;
    summary_.qrl_fizetendo->caption = CurrencyPayableText(Payable, CreditSign, AmountMask);
    summary_.qrl_szambetu->caption = CurrencyPayableWords(Payable, RowText(q_forgfej, "DEVIZANEM"));
}

}  // namespace zerib::printing
