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
#include "printing/szamlatotals.h"
#include "printing/ui/layoutparts.h"
#include "printing/ui/qr_szamlad2body.h"

// A run of the newer foreign-currency invoices: the set-up before the first band, and the
// band and field events that build the VAT breakdown from the values as printed.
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

std::string CurrencyInvoiceBody::header(std::string_view field) const {
    return RowText(q_forgfej, field);
}

CurrencyTitleRows CurrencyInvoiceBody::titleRows() const {
    return {q_forgfej, q_ugyfel, q_fizmod, q_ceg, q_sz_banksz};
}

double CurrencyInvoiceBody::headerNumber(std::string_view field) const {
    return RowNumber(q_forgfej, field);
}

std::string CurrencyInvoiceBody::edition() const {
    return text::trim(RowText(td.q_ceg, "KOD"));
}

std::string CurrencyInvoiceBody::docTypeName() const {
    return RowText(q_sz_biztip, "NEV");
}

void CurrencyInvoiceBody::QuickRepBeforePrint() {
    openByDocKey(q_forgfej);
    AmountMask =
        core::NumberFormatMask(15, static_cast<int>(headerNumber("KEREKINPUT")), true, true);
    loadLogo(*page_.i_logo, ConfiguredLogoSize(td.LogoHeight, td.LogoAspectRatio));
    show({qrl_szkod, qrl_name, qrdb_szkod, qrdb_name}, ShowSupplierCodes);

    std::vector<std::string> codes;
    for (q_sz_ado.Open(), q_sz_ado.First(); !q_sz_ado.Eof(); q_sz_ado.Next())
        codes.push_back(text::trim(q_sz_ado.FieldByName("KOD").AsString()));
    q_sz_ado.Close();
    Rates = CurrencyRateTable(std::move(codes));
    show({columns_.qrl_ean, columns_.qrl_kulsokod, QRDBT_EAN, QRDBT_parukod},
         edition() == "DROVIK");

    openDocument();
    const std::string storno = header("STORNOJEL");
    const bool correction = header("HELYESBITO") == "H";
    CreditSign = CreditSignOf(static_cast<int>(RowNumber(q_sz_biztip, "KKESZLET")), storno);
    title = "SZÁMLA";
    show({page_.qrl_eredetibiz, page_.qrdb_alapbizsz},
         storno == "S" || DocTypeCode == "VBD" || correction);
    setUpVisibility();
    setUpTexts();
    setUpCopies();
    resetTotals();
    setUpTitles();

    qrl_adoszam->caption = CurrencyBuyerTaxLine(td, titleRows());

    for (report::Label* l : {summary_.qrl_alap, summary_.qrl_kulcs, summary_.qrl_ado,
                             summary_.qrl_alapft, summary_.qrl_adoft})
        l->caption.clear();
    for (q_afabont.First(); !q_afabont.Eof(); q_afabont.Next()) {
        InvoiceNet += q_afabont.FieldByName("SUMNETTO").AsFloat();
        InvoiceVat += q_afabont.FieldByName("SUMAFA").AsFloat();
    }

    const bool discounts =
        ShowDiscount && (headerNumber("ENGEDMENY") > 0 || headerNumber("ENGEDSZAZ2") > 0);
    show({qrl_listaar, qrl_eng, qre_listaar, qrdb_eng}, discounts);
    // A third row only when it has something to show; the energy class rides along with it.
    const bool thirdRow = ShowSupplierCodes || discounts;
    QRBand3->height = thirdRow ? 54 : 36;
    ColumnHeaderBand1->height = thirdRow ? 51 : 34;
}

void CurrencyInvoiceBody::closeQueries() {
    for (db::Query* q : {&q_forgfej, &q_forgsor, &q_ceg, &q_fizmod, &q_sz_biztip}) q->Close();
}

void CurrencyInvoiceBody::openDocument() {
    // Lines stored without a discount print and total as undiscounted.
    db::Statement zero(td.db1, ZeroNullDiscountsSql());
    zero.setParam("tipus", DocTypeCode);
    zero.setParam("bizonylat", DocNumber);
    zero.execute();

    openByDocKey(q_forgfej);
    openByDocKey(q_forgfejduma);
    q_forgsor.Close();
    q_forgsor.SQL().Assign(SzamladLinesSql(edition() == "DROVIK"));
    openByDocKey(q_forgsor);
    openByDocKey(q_forgveg);
    core::Td::OpenQueryParams(q_fizmod, {"fizmod"}, false, {header("FIZMOD")});
    findAdvance();
    openByDocKey(q_afabont, {"elolegnetto", "elolegafa", "elolegkulcs", "elolegszorzo"},
                 {Advance.net, Advance.vat, Advance.code, Advance.rate});
    core::Td::OpenQueryParams(q_sz_biztip, {"tipus"}, false, {DocTypeCode});
    core::Td::OpenQueryParams(q_penzugy, {"ftipus", "fbizonylat"}, false, {DocTypeCode, DocNumber});
    core::Td::OpenQueryParams(q_ugyfel, {"kod"}, false, {header("UGYFELKOD")});
    OpenCompanyAt(td, q_ceg, header("BIZKELT"));
    std::string bank = text::trim(header("BANKSZAMLA"));
    if (bank.empty()) bank = RowText(q_ceg, "BANKSZAMLA");
    core::Td::OpenQueryParams(q_sz_banksz, {"bankszamla"}, false, {bank});
}

void CurrencyInvoiceBody::findAdvance() {
    Advance = {};
    const double advance = headerNumber("ELOLEG");
    if (advance <= 0) return;
    core::Td::OpenQueryParams(q_eloleg, {"tipus", "bizonylat"}, false,
                              {text::trim(header("MOZGASKOD")),
                               FirstAdvanceNumber(header("ELOLEGEK"), td.DocNumberWidth)});
    const std::string date = q_eloleg.IsEmpty() ? header("AFAKELT") : RowText(q_eloleg, "AFAKELT");
    Advance = DeductedAdvance(td, advance, date, RowText(q_eloleg, "AFAS"));
    q_eloleg.Close();
}

void CurrencyInvoiceBody::setUpVisibility() {
    const CurrencyTitleRows rows = titleRows();
    SetUpCurrencyTitle(seller_, dates_, rows, remarkLines(CurrencyInvoiceNotesOf(rows)),
                       IsUnfinishedDocNumber(DocNumber));
    show({seller_.qrl_fax, seller_.qrdb_fax}, ShowsFax(header("VERSION"), RowText(q_ceg, "FAX")));
}

void CurrencyInvoiceBody::setUpTexts() {
    summary_.QRMemo1->setText(RowText(q_forgfejduma, "DUMA"));
    for (std::string& line : CurrencyInvoiceNotices(IsPreview, header("AFAS")))
        summary_.QRMemo1->add(std::move(line));
    std::vector<std::string> endText;
    core::LoadDocTypeEndText(td, DocTypeCode, endText, true);
    for (std::string& line : endText) summary_.QRMemo1->add(std::move(line));
}

void CurrencyInvoiceBody::resetTotals() {
    totals_.chb_vege->enabled =
        headerNumber("ELOLEG") > 0 || headerNumber("SCONTO") > 0 || !q_forgveg.IsEmpty();
    for (report::Label* l : {totals_.qrl_forgveg, totals_.qrl_forgvegnetto, totals_.qrl_forgvegafa,
                             totals_.qrl_forgvegbrutto})
        l->caption.clear();
    InvoiceNet = InvoiceVat = ItemsNet = ItemsVat = Payable = GoodsVat = GoodsGross = 0;
    Weight = LinesNet = LinesVat = LinesGross = 0;
    RateIndex = -1;
    for (const char* name : {"qre_nettoar", "qre_netto", "qre_bruttoar", "qre_afa", "qre_brutto"})
        static_cast<report::ExpressionField*>(findElement(name))->mask = AmountMask;
}

void CurrencyInvoiceBody::QRBand3BeforePrint(bool&) {
    RateIndex = Rates.entryOf(text::trim(RowText(q_forgsor, "AFAKULCS")));
    const double net = RowNumber(q_forgsor, "NETEGYAR") * RowNumber(q_forgsor, "MENNYISEG");
    const double rate = RowNumber(q_forgsor, "AFASZORZO");
    LinesNet += net;
    LinesVat += net * rate;
    LinesGross += net * (1 + rate);
}

void CurrencyInvoiceBody::QRDBT_mennyisegPrint(std::string& text, Value value) {
    text = SignedText(text, CreditSign);
    if (value == Value::Plain || RateIndex == -1) return;
    const double number = core::ParseNumber(text);
    if (value == Value::Net)
        Rates.add(RateIndex, number, 0);
    else
        Rates.add(RateIndex, 0, number);
}

void CurrencyInvoiceBody::QRBand5BeforePrint(bool&) {
    const bool weight = headerNumber("BRUTTOSULY") > 0 || Weight > 0;
    show({totals_.qrl_bruttosulycim, totals_.qre_bruttosuly}, weight);
    totals_.qre_bruttosuly->caption = text::formatFloat("##,###.##", Weight);
    GoodsVat = Rates.vatTotal();
    GoodsGross = Rates.netTotal() + GoodsVat;
}

void CurrencyInvoiceBody::chb_vegeBeforePrint(bool&) {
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

    const double advance = headerNumber("ELOLEG");
    if (advance > 0) {
        Payable -= advance;
        addLine(*totals_.qrl_forgveg,
                "Előlegként befizetve a " + header("ELOLEGEK") + " számú számlán.");
        addLine(*totals_.qrl_forgvegnetto, text::formatFloat(AmountMask, Advance.net));
        addLine(*totals_.qrl_forgvegafa, text::formatFloat(AmountMask, Advance.vat));
        addLine(*totals_.qrl_forgvegbrutto, text::formatFloat(AmountMask, advance));
        Rates.takeAdvance(Advance, CreditSign);
    }

    if (!q_forgveg.IsEmpty()) {
        addLine(*totals_.qrl_forgveg, "Számla érték");
        addLine(*totals_.qrl_forgvegnetto, CreditSign + text::formatFloat(AmountMask, InvoiceNet));
        addLine(*totals_.qrl_forgvegafa, CreditSign + text::formatFloat(AmountMask, InvoiceVat));
        addLine(*totals_.qrl_forgvegbrutto,
                CreditSign + text::formatFloat(AmountMask, InvoiceNet + InvoiceVat));
    }

    const double sconto = headerNumber("SCONTO");
    if (sconto > 0) {
        const double discountNet = -sconto * InvoiceNet / 100;
        const double discountVat = -sconto * InvoiceVat / 100;
        InvoiceNet += discountNet;
        InvoiceVat += discountVat;
        addLine(*totals_.qrl_forgveg, CashDiscountCaption(td, DocTypeCode) + "  -" +
                                          text::formatFloat("##.##", sconto) + " %");
        addLine(*totals_.qrl_forgvegnetto, "");
        addLine(*totals_.qrl_forgvegafa, "");
        addLine(*totals_.qrl_forgvegbrutto,
                text::formatFloat(AmountMask, discountNet + discountVat));
        Payable += discountNet + discountVat;
    }
}

void CurrencyInvoiceBody::QRBand4BeforePrint(bool&) {
    const CurrencyVatTable table = Rates.table(AmountMask, headerNumber("ARFOLYAM"));
    summary_.qrl_alap->caption = table.bases;
    summary_.qrl_kulcs->caption = table.codes;
    summary_.qrl_ado->caption = table.taxes;
    summary_.qrl_alapft->caption = table.forintBases;
    summary_.qrl_adoft->caption = table.forintTaxes;
    summary_.qrl_fizetendo->caption = CurrencyPayableText(Payable, CreditSign, AmountMask);
    summary_.qrl_szambetu->caption = CurrencyPayableWords(
        Payable, static_cast<int>(headerNumber("KEREKNETTO")), header("DEVIZANEM"));
}

}  // namespace zerib::printing
