#include "printing/ui/qr_szamlad2body.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/szamla.h"
#include "printing/ui/currencytitleparts.h"
#include "printing/ui/layoutparts.h"

// The bands of the newer foreign-currency invoices; the run is in qr_szamlad2run.cpp.
namespace zerib::printing {

using namespace currency_columns;

CurrencyInvoiceBody::CurrencyInvoiceBody(core::Td& td_, const char* className)
    : DocumentLayout(td_, className, {.selectsByVersion = false, .countsCopies = true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgfejduma(td.db1, "q_forgfejduma"),
      q_forgsor(td.db1, "q_forgsor"),
      q_forgveg(td.db1, "q_forgveg"),
      q_fizmod(td.db1, "q_fizmod"),
      q_afabont(td.db1, "q_afabont"),
      q_sz_biztip(td.db1, "q_sz_biztip"),
      q_penzugy(td.db1, "q_penzugy"),
      q_ugyfel(td.db1, "q_ugyfel"),
      q_ceg(td.db1, "q_ceg"),
      q_sz_banksz(td.db1, "q_sz_banksz"),
      q_sz_ado(td.db1, "q_sz_ado"),
      q_eloleg(td.db1, "q_eloleg"),
      q_parukod(td.db1, "q_parukod"),
      q_ean(td.db1, "q_ean") {
    q_forgfej.SQL().Assign(SzamlaHeaderSql());
    q_forgfejduma.SQL().Assign(SzamlaLongTextSql());
    q_forgsor.SQL().Assign(SzamladLinesSql(false));
    q_forgveg.SQL().Assign(SzamladEndValueItemsSql());
    q_fizmod.SQL().Assign(PaymentMethodSql());
    q_afabont.SQL().Assign(CurrencyBreakdownSql());
    q_sz_biztip.SQL().Assign(DocTypeSql());
    q_penzugy.SQL().Assign(CashVoucherSql());
    q_ugyfel.SQL().Assign(CustomerSql());
    q_sz_banksz.SQL().Assign(BankAccountSql());
    q_sz_ado.SQL().Assign({kSzamladVatCodesSql});
    q_eloleg.SQL().Assign(AdvanceInvoiceSql());
    q_parukod.SQL().Assign(PartnerCodeSql());
    q_ean.SQL().Assign({kSzamladBarcodeSql});
    title = "SZÁMLA";
    setDataSource(q_forgsor);

    buildPageHeader();
    buildTitleBand();
    buildColumnHeader();
    buildDetailBand();
    buildTotalBands();
}

void CurrencyInvoiceBody::buildPageHeader() {
    report::Band& h =
        *(PageHeaderBand1 = &addBand(report::BandType::PageHeader, "PageHeaderBand1", 96));
    page_ = AddCurrencyPageHeader(h, headerRows_, 52);
}

void CurrencyInvoiceBody::buildTitleBand() {
    report::Band& t = addBand(report::BandType::Title, "QRBand6", 250);
    seller_ = AddCurrencySellerBlock(
        t, td, companyRows_, bankRows_, q_sz_banksz, [this] { return header("TELEPHELY"); }, false);
    qrl_adoszam = AddCurrencyBuyerBlock(t, headerRows_, CurrencyBuyerStyle::BracketedCode);
    dates_ = AddCurrencyDatesBlock(t, td, headerRows_, payModeRows_, voucherRows_);
    qrl_sumpld = dates_.qrl_sumpld;
}

void CurrencyInvoiceBody::buildColumnHeader() {
    report::Band& c =
        *(ColumnHeaderBand1 = &addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 34));
    c.frame.top = c.frame.bottom = true;
    c.font().size = 8;
    columns_ = AddCurrencyColumnHeader(c, headerRows_, 130, 48);
    qrl_szkod = &c.addLabel("qrl_szkod", {kName, 34, 98, 14}, "Szállítói  kód");
    qrl_name = &c.addLabel("qrl_name", {kName + 100, 34, 130, 14}, "Name");
    qrl_listaar = &rightAligned(c.addLabel("qrl_listaar", {kUnitNet, 34, kW, 14}, "Lista ár:"));
    qrl_eng = &rightAligned(c.addLabel("qrl_eng", {kNet, 34, kW, 14}, "Eng.%"));
}

void CurrencyInvoiceBody::buildDetailBand() {
    // The goods total encloses the whole document: one group on the type of every line.
    QRGroup1 = &addGroup("QRGroup1", "TIPUS", 0);

    report::Band& d = *(QRBand3 = &addBand(report::BandType::Detail, "QRBand3", 36));
    d.font().size = 8;
    d.frame.bottom = true;
    d.beforePrint = [this](report::Band&, bool& print) { QRBand3BeforePrint(print); };
    auto amount = [this, &d](const char* name, double x, double y, const char* expression,
                             Value value) -> report::ExpressionField& {
        auto& e = rightAligned(d.addExpression(name, {x, y, kW, 14}, expression));
        e.onPrint = [this, value](report::TextElement&, std::string& text) {
            QRDBT_mennyisegPrint(text, value);
        };
        return e;
    };
    d.addDataField("qrdb_arukod", {kCode, 2, 70, 14}, "ARUKOD");
    d.addDataField("QRDBText16", {kName, 2, 400, 14}, "ARUNEV").onPrint =
        [this](report::TextElement&, std::string& text) {
            if (edition() != "DROVIK")
                text = text::trim(text) + " " + q_forgsor.FieldByName("ARUNEV2").AsString();
        };
    auto& weight =
        rightAligned(d.addExpression("QRExpr8", {kGross, 2, kW, 14}, "BSULY * MENNYISEG"));
    weight.mask = "#,###.##";
    weight.onPrint = [this](report::TextElement&, std::string&) {
        Weight +=
            q_forgsor.FieldByName("BSULY").AsFloat() * q_forgsor.FieldByName("MENNYISEG").AsFloat();
    };
    d.addSystemData("qrs_sorszam", {0, 18, 22, 14}, report::SystemData::Kind::DetailNumber);
    d.addDataField("qrdb_kshkod", {kCode, 18, 70, 14}, "KSHKOD");
    auto& ean = d.addDataField("QRDBT_EAN", {kEan, 18, 80, 14}, "EAN");
    QRDBT_EAN = &ean;
    ean.onPrint = [this](report::TextElement&, std::string& text) {
        if (!text::trim(text).empty()) return;
        core::Td::OpenQueryParams(q_ean, {"arukod"}, false,
                                  {q_forgsor.FieldByName("ARUKOD").AsString()});
        text = q_ean.IsEmpty() ? std::string() : q_ean.FieldByName("VONALKOD").AsString();
    };
    auto& partner = d.addDataField("QRDBT_parukod", {kOwn, 18, 48, 14}, "PARUKOD");
    QRDBT_parukod = &partner;
    partner.onPrint = [this](report::TextElement&, std::string& text) {
        if (!text::trim(text).empty()) return;
        core::Td::OpenQueryParams(
            q_parukod, {"arukod", "ugyfel", "mikortol"}, false,
            {q_forgsor.FieldByName("ARUKOD").AsString(),
             q_ugyfel.IsEmpty() ? std::string() : q_ugyfel.FieldByName("CSOPORT").AsString(),
             header("TELJKELT")});
        text = q_parukod.IsEmpty() ? std::string() : q_parukod.FieldByName("PARUKOD").AsString();
    };
    amount("QRDBT_mennyiseg", kQty - 20, 18, "MENNYISEG", Value::Plain).mask = "##,###.##";
    d.addDataField("qrdb_m_egyseg", {kQty + kW - 18, 18, 24, 14}, "M_EGYSEG");
    amount("qre_nettoar", kUnitNet, 18, "NETEGYAR", Value::Plain);
    amount("qre_netto", kNet, 18, "NETEGYAR * MENNYISEG", Value::Net);
    rightAligned(d.addDataField("QRDBText30", {kVat, 18, 36, 14}, "AFAKULCS")).onPrint =
        [](report::TextElement&, std::string& text) { text += "%"; };
    rightAligned(
        d.addExpression("qre_bruttoar", {kUnitGross, 18, kW, 14}, "NETEGYAR * (1 + AFASZORZO)"));
    amount("qre_afa", kVatValue, 18, "NETEGYAR * MENNYISEG * AFASZORZO", Value::Vat);
    amount("qre_brutto", kGross, 18, "NETEGYAR * MENNYISEG * (1 + AFASZORZO)", Value::Plain);
    d.addDataField("qrdb_energoszt", {kCode, 34, 70, 14}, "ENERGOSZT");
    qrdb_szkod = &d.addDataField("qrdb_szkod", {kName, 34, 98, 14}, "SZKOD");
    qrdb_name = &d.addDataField("qrdb_name", {kName + 100, 34, 130, 14}, "NAME");
    auto& listPrice = amount("qre_listaar", kUnitNet, 34, "INPUTAR", Value::Plain);
    listPrice.mask = "##,###.##";
    qre_listaar = &listPrice;
    auto& discount = rightAligned(d.addDataField("qrdb_eng", {kNet, 34, kW, 14}, "ENGEDMENY"));
    qrdb_eng = &discount;
    discount.onPrint = [this](report::TextElement&, std::string& text) {
        const double line = q_forgsor.FieldByName("ENGEDMENY").AsFloat();
        const double second = headerNumber("ENGEDSZAZ2");
        const std::string printed = line != 0 ? text::formatFloat("#0.##%", line) : std::string();
        text = second != 0 ? InvoiceDiscountText(printed, line, second) : printed;
    };
}

void CurrencyInvoiceBody::buildTotalBands() {
    report::Band& g = *(QRBand5 = &QRGroup1->addFooter("QRBand5", 36));
    g.frame.top = true;
    g.beforePrint = [this](report::Band&, bool& print) { QRBand5BeforePrint(print); };
    totals_ = AddCurrencyGoodsTotal(
        g, [this](std::string& text) { QRDBT_mennyisegPrint(text, Value::Plain); });
    totals_.qre_sumnetto->onPrint = [this](report::TextElement&, std::string& text) {
        text = CreditSign + text::formatFloat(AmountMask, LinesNet);
    };
    totals_.qre_sumafa->onPrint = [this](report::TextElement&, std::string& text) {
        text = text::formatFloat(AmountMask, GoodsVat);
    };
    totals_.QRExpr11->onPrint = [this](report::TextElement&, std::string& text) {
        Payable = core::ParseNumber(text::formatFloat(AmountMask, LinesGross));
        text = text::formatFloat(AmountMask, GoodsGross);
    };
    totals_.chb_vege->beforePrint = [this](report::Band&, bool& print) {
        chb_vegeBeforePrint(print);
    };

    report::Band& s = *(QRBand4 = &addBand(report::BandType::Summary, "QRBand4", 150));
    s.frame.top = true;
    s.beforePrint = [this](report::Band&, bool& print) { QRBand4BeforePrint(print); };
    summary_ = AddCurrencySummary(
        s, headerRows_,
        "ÁFA kulcsok szerinti bontás:    Adó alap dev.     Kulcs   Adó értéke devizában", 440,
        false);
}

}  // namespace zerib::printing
