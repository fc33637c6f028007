#include "printing/ui/qr_vszallevt.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "printing/ui/layoutparts.h"
#include "printing/varajanl.h"
#include "printing/vszallev.h"
#include "printing/vszallevt.h"

namespace zerib::printing {

Tqrvszallevt::Tqrvszallevt(core::Td& td_)
    : Tqrvszallev(td_, ClassName),
      q_ean(td.db1, "q_ean"),
      q_parukod(td.db1, "q_parukod"),
      q_csoport(td.db1, "q_csoport") {
    q_ean.SQL().Assign(ArticleBarcodeSql());
    q_parukod.SQL().Assign(PriceRowPartnerCodeSql());
    q_csoport.SQL().Assign(CustomerGroupSql());

    // The second line: the statistical code, then the codes in the second name's place.
    qrl_szkod->caption = "EAN kód             Külső kód";
    qrl_szkod->box = qrdb_szkod->box = {110, 18, 170, 14};
    ColumnHeaderBand1->addLabel("qrl_kshcim", {0, 18, 108, 14}, "KSH kód");
    qrl_kshkod = &DetailBand1->addLabel("qrl_kshkod", {0, 18, 108, 14}, "");
    qrl_kshkod->onPrint = [this](report::TextElement&, std::string& text) {
        text = q_forgsor.FieldByName("KSHNEV").AsString() + " " +
               q_forgsor.FieldByName("KSHKOD").AsString();
    };
    qrl_eankod = &DetailBand1->addLabel("qrl_eankod", {110, 18, 170, 14}, "");
    qrl_eankod->onPrint = [this](report::TextElement&, std::string& text) {
        text = barcodeAndPartnerCode();
    };
    findElement("qrdb_arunev2")->visible = false;
    qrl_alapbiz->caption = "Alapbizonylat:";
    // The ordinary note's volume sum has no place on this one, and its gross weight always
    // prints.
    findElement("qre_terfogat")->visible = false;
    // The payable: the printed goods total and the end-value items, before the cash discount;
    // the gross weight is left to print.
    QRBand4->beforePrint = [this](report::Band&, bool&) {
        AmountPrinting payable = Printing;
        payable.mask = InCurrency ? "###,###,##0.##" : "#,###,###,##0";
        qrl_fizetendo->caption = payable.text(
            TotalsBlockOf(Goods, EndValueItemRows(q_forgveg), 0, {}, payable).grandTotal.gross);
    };
    chb_vege->beforePrint = [this](report::Band&, bool&) { fillCashDiscount(); };
    // Unit prices in a currency print with at most two decimals, whatever the note's rounding.
    for (const char* name : {"qrdb_nettoar", "qre_bruttoar"}) {
        auto* amount = dynamic_cast<report::TextElement*>(findElement(name));
        const bool withVat = std::string_view(name) == "qre_bruttoar";
        amount->onPrint = [this, withVat](report::TextElement&, std::string& text) {
            if (InCurrency)
                text = UnitPriceText(
                    LineNetPrice, withVat ? q_forgsor.FieldByName("AFASZORZO").AsFloat() : 0,
                    kCurrencyMask);
        };
    }
}

void Tqrvszallevt::QuickRepBeforePrint() {
    Tqrvszallev::QuickRepBeforePrint();
    if (InCurrency) {
        Printing.decimals = 2;
        Printing.mask = kCurrencyMask;
    }
    // The code cell takes the place of the supplier code, whatever the print dialog asked.
    qrl_szkod->visible = true;
    qrdb_szkod->visible = false;
    chb_vege->enabled =
        ShowsCashDiscountRows(q_forgfej.FieldByName("SCONTO").AsFloat(), ShowPrices);
    core::Td::OpenQueryParams(q_csoport, {"kod"}, false,
                              {q_forgfej.FieldByName("UGYFELKOD").AsString()});
    customerGroup_ = RowText(q_csoport, "CSOPORT");
    q_csoport.Close();
    core::Td::ReopenQuery(q_sconto);
    cashDiscountCaption_ = RowText(q_sconto, "MEGNEVEZES");
    q_sconto.Close();
}

std::string Tqrvszallevt::barcodeAndPartnerCode() {
    const std::string article = q_forgsor.FieldByName("ARUKOD").AsString();
    core::Td::OpenQueryParams(q_ean, {"kod"}, false, {article});
    const std::string barcode = RowText(q_ean, "EAN");
    q_ean.Close();
    core::Td::OpenQueryParams(q_parukod, {"arukod", "ugyfel"}, false, {article, customerGroup_});
    const std::string partnerCode = RowText(q_parukod, "PARUKOD");
    q_parukod.Close();
    return BarcodeAndPartnerText(barcode, partnerCode);
}

void Tqrvszallevt::fillCashDiscount() {
    const CashDiscountColumns columns = CashDiscountColumnsOf(
        q_forgfej.FieldByName("SCONTO").AsFloat(), cashDiscountCaption_, GrossTotal, Printing);
    qrl_forgveg->caption = BlockText(columns.names);
    qrl_forgvegbrutto->caption = BlockText(columns.amounts);
    qrl_forgvegnetto->caption.clear();
    qrl_forgvegafa->caption.clear();
}

void Tqrvszallevt::closeQueries() {
    Tqrvszallev::closeQueries();
    q_ean.Close();
    q_parukod.Close();
}

}  // namespace zerib::printing
