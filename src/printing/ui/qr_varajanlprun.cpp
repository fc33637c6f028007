/*
 * Fills the picture quote in two stages: QuickRepBeforePrint opens the queries and settles what
 * holds for the whole quote, then lineBeforePrint works out one article line from those settings.
 * Currency, rate and mask from the header row end up in Printing, which the line amounts are
 * computed with, and each line is added to Goods. Both stages need the header query open;
 * closeQueries closes all four.
 */
#include "core/dat.h"
#include "platform/text/utf8.h"
#include "printing/ui/qr_varajanlp.h"
#include "printing/varajanl.h"
#include "printing/varajanlp.h"
#include "printing/vszallev.h"

// A run of the picture quotes: the set-up before the first band and the article block of
// every line.
namespace zerib::printing {

namespace {

void setMask(report::TextElement* element, const std::string& mask) {
    if (auto* data = dynamic_cast<report::DataField*>(element)) data->mask = mask;
    if (auto* expression = dynamic_cast<report::ExpressionField*>(element)) expression->mask = mask;
}

}  // namespace

// Gives empty text when the header query is closed or has no row, so callers need no test of their
// own.
std::string Tqrvarajanlp::header(const char* field) const {
    return q_forgfej.Active() && !q_forgfej.IsEmpty() ? q_forgfej.FieldByName(field).AsString()
                                                      : std::string();
}

double Tqrvarajanlp::headerNumber(const char* field) const {
    return q_forgfej.Active() && !q_forgfej.IsEmpty() ? q_forgfej.FieldByName(field).AsFloat() : 0;
}

void Tqrvarajanlp::QuickRepBeforePrint() {
    openByDocKey(q_forgfej);
    openByDocKey(q_forgsor);
    openByDocKey(q_forgfejduma);
    // The customer is looked up by the code in the header row, so the header has to be open by
    // now.
    core::Td::OpenQueryParams(q_ugyfel, {"kod"}, false, {header("UGYFELKOD")});
    loadLogo(*i_logo, FixedHeightLogoSize(td.LogoAspectRatio, LogoRounding::HalfAway));

    std::vector<std::string> endText;
    const std::string longText =
        q_forgfejduma.IsEmpty() ? "" : q_forgfejduma.FieldByName("DUMA").AsString();
    QRMemo1->lines = SummaryTexts(td, DocTypeCode, longText, {}, endText);

    const std::string currency = header("DEVIZANEM");
    InCurrency = IsDeliveryNoteCurrency(currency);
    for (report::Element* element : currency_) element->visible = InCurrency;
    const std::string mask = QuoteAmountMask(InCurrency);
    for (report::TextElement* element : prices_) setMask(element, mask);
    ExchangeRate = DeliveryNoteRate(headerNumber("ARFOLYAM"));
    // Every value in the quote's currency: two decimals in a currency, whole forints.
    Printing = {
        .currency = InCurrency, .rate = ExchangeRate, .decimals = InCurrency ? 2 : 0, .mask = mask};
    // Printing the same layout again must not add to the sums of the run before.
    Line = Goods = {};

    // Either header figure is enough: 0 and 5 show the discount elements, 0 and 0 hide them.
    const bool discount =
        ShowDiscount && (headerNumber("ENGEDMENY") > 0 || headerNumber("ENGEDSZAZ2") > 0);
    for (report::Element* element : discount_) element->visible = discount;
    qrl_email->visible = !td.q_ceg.FieldByName("EMAIL").AsString().empty();
    ShowForintPrices = ShowsForintPriceLine(ShowForintPrices, currency);
    forintPrice_->visible = ShowForintPrices;
}

void Tqrvarajanlp::lineBeforePrint() {
    // The net price comes first because the line amounts are built on it; the header's second
    // discount percentage goes into it.
    LineNetPrice = PrintedNetPrice(q_forgsor, headerNumber("ENGEDSZAZ2"), Printing);
    Line = LineAmountsOf(q_forgsor.FieldByName("MENNYISEG").AsFloat(), LineNetPrice,
                         q_forgsor.FieldByName("AFASZORZO").AsFloat(),
                         static_cast<int>(headerNumber("KEREKNETTO")), Printing);
    Goods += Line;

    // A picture that cannot be read leaves the box empty rather than stopping the quote.
    i_kep->clear();
    i_kep->load(QuotePictureFile(td.PicturePath, q_forgsor.FieldByName("KEPNEV").AsString()));

    const std::string partnerCode = CustomerArticleCode(
        td, q_forgsor.FieldByName("ARUKOD").AsString(),
        q_ugyfel.IsEmpty() ? "" : q_ugyfel.FieldByName("CSOPORT").AsString(), header("TELJKELT"));
    qrl_rendkod->visible = !partnerCode.empty();
    qrl_parukod->caption = partnerCode;

    // A value of blanks only counts as empty, and the caption is shown or hidden together with its
    // field.
    const bool energy = !text::trim(q_forgsor.FieldByName("ENERGOSZT").AsString()).empty();
    qrl_energoszt->visible = qrdb_energoszt->visible = energy;

    qrdb_arunev2->visible =
        descriptions_ || ShowsSecondArticleName(q_forgsor.FieldByName("ARUNEV2").AsString());

    // The memo serves every line, so it is emptied and hidden first; an article without a
    // description would otherwise print the text of the line before.
    m_leiras->clear();
    m_leiras->visible = false;
    if (descriptions_) {
        if (auto lines = QuoteDescriptionLines(td.PicturePath,
                                               q_forgsor.FieldByName("LEIRASNEV").AsString())) {
            m_leiras->lines = std::move(*lines);
            m_leiras->visible = true;
        }
    }
}

void Tqrvarajanlp::closeQueries() {
    q_forgsor.Close();
    q_forgfej.Close();
    q_forgfejduma.Close();
    q_ugyfel.Close();
}

}  // namespace zerib::printing
