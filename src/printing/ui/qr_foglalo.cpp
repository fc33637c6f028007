#include "printing/ui/qr_foglalo.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/yearfiles.h"
#include "platform/text/floatformat.h"
#include "printing/dijbeker.h"
#include "printing/eszamla.h"
#include "printing/foglalo.h"
#include "printing/ui/layoutparts.h"
#include "printing/vszallev.h"

namespace zerib::printing {

namespace {

constexpr const char* kLineMask = "##,###,###.##";
constexpr int kLineDecimals = 2;  // kLineMask's
constexpr const char* kSumMask = "##,###,###";
constexpr const char* kDepositMask = "##,###,##0";

}  // namespace

Tqrfoglalo::Tqrfoglalo(core::Td& td_)
    : RequestLayout(td_, ClassName,
                    {.title = "FOGLALÓ / Számla",
                     .numberCaption = "Bizonylat száma:",
                     .buyerDetails = false,
                     .copyMarking = CopyMarking::Always,
                     .headerBankAccount = false},
                    "SZAMLAKELT") {
    q_forgsor.SQL().Assign(EszamlaLinesSql());
    // The article's own names, not the line's.
    static_cast<report::DataField*>(findElement("qrdb_arunev"))->field = "NEV";
    static_cast<report::DataField*>(findElement("qrdb_arunev2"))->field = "NEV2";

    report::Band& title = *findBand("QRBand1");
    // The payment method's code before its name.
    report::Box& name = findElement("qrdb_fizmodnev")->box;
    addFieldOf(title, "qrdb_fizmod", {name.left, name.top, 24, name.height}, "FIZMOD", headerRows_);
    name.left += 26;
    name.width -= 26;
    static_cast<report::TextElement*>(findElement("qrdb_email"))->onPrint =
        [this](report::TextElement&, std::string& text) {
            text = CompanyEmailText(td, headerText("TELEPHELY"), text);
        };
    for (const char* azaz : {"qrl_aruertekazaz", "qrl_bruttoazaz"}) caption(azaz) = ",azaz";
}

void Tqrfoglalo::QuickRepBeforePrint() {
    RequestLayout::QuickRepBeforePrint();
    caption("qrl_bruttocim") = "Foglalóként fizetendő:";
    auto& memo = *static_cast<report::Memo*>(findElement("QRMemo1"));
    memo.clear();
    core::LoadTextFile(td.ProgramPath + kDepositEndTextFile, memo.lines, true);
}

void Tqrfoglalo::openLines() {
    openByDocKey(q_forgsor);
}

CurrencyAdvanceLayout::LineValues Tqrfoglalo::currentLine() const {
    // The goods in forints whatever the deposit's currency: each line's net and VAT as it is
    // stored, at the deposit's forint decimals, then at the mask's.
    const AmountPrinting printing{.decimals = kLineDecimals, .mask = kLineMask};
    const double price = RowNumber(q_forgsor, "NETTOAR");
    const double vatRate = RowNumber(q_forgsor, "AFASZORZO");
    const PrintedAmounts v =
        LineAmountsOf(RowNumber(q_forgsor, "MENNYISEG"), price, vatRate,
                      static_cast<int>(headerNumber("KEREKNETTO")), printing);
    auto printed = [](double x) { return RequestLineAmount(x, kLineMask).value; };
    return {RowNumber(q_forgsor, "INPUTAR"), printed(price), printed(price * (1 + vatRate)),
            v.net, v.vat, v.gross};
}

std::string Tqrfoglalo::lineMask() const {
    return kLineMask;
}

// A storno takes the deposit back: its lines, sums and totals print with "-" as its deposit.
std::string Tqrfoglalo::signOf(std::string_view stornoMark) const {
    return AdvanceSignOf(stornoMark);
}

void Tqrfoglalo::titleBeforePrint() {
    for (const char* name : {"qrl_fax", "qrdb_fax"}) findElement(name)->visible = true;
}

void Tqrfoglalo::summaryBeforePrint() {
    auto whole = [this](const char* name) {
        std::string& sum = caption(name);
        sum = text::formatFloat(kSumMask, core::ParseNumber(sum));
        return core::ParseNumber(sum);
    };
    const double net = whole("qrl_sumnetto");
    const double vat = whole("qrl_sumafa");
    whole("qrl_sumbrutto");
    // The lines are valued in forints whatever the deposit's currency: so are their total
    // and its words.
    const std::string payable = DepositPayableText(net, vat);
    caption("qrl_aruertek") = payable;
    caption("qrl_aruertekdeviza") = kDepositGoodsCurrency;
    // The words say the figures beside them, a storno's minus too.
    caption("qrl_aruertekbetu") = ForintWords(core::ParseNumber(payable));

    const std::string currency = headerText("DEVIZANEM");
    const double deposit = AdvanceAmount(td, headerNumber("BRUTTO"), headerText("SZAMLAKELT"),
                                         headerText("FIZMOD"), currency);
    caption("qrl_brutto") = SignedAmountText(Sign, text::formatFloat(kDepositMask, deposit));
    caption("qrl_bruttobetu") = DepositWords(Sign == "-" ? -deposit : deposit, currency);
    // The VAT the stored deposit states, at its lines' rates.
    const std::string stored =
        DepositVatText(Sign,
                       core::ReadDocumentAmounts(td, DocTypeCode, DocNumber,
                                                 static_cast<int>(headerNumber("VERZIO")))
                           .rates,
                       currency);
    if (!stored.empty()) {
        caption("qrl_afaszoveg") = stored;
        return;
    }
    const VatCode vatCode =
        VatCodeInForce(td, headerText("TELJKELT"), {td.DefaultVatCode, td.DefaultVatRate});
    caption("qrl_afaszoveg") = DepositVatText(Sign, deposit, currency, vatCode.code, vatCode.rate);
}

}  // namespace zerib::printing
