/*
 * Builds and opens the query listing one desk's cash vouchers, and words the heading above it. A
 * filter field left empty adds no condition. The filter is expected to have gone through
 * NormalisedTurnoverFilter first, since the other two functions test for emptiness without
 * trimming.
 */
#include "finance/penztarli.h"

#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

// Works on its own copy. Dates and the customer code keep their case.
TurnoverFilter NormalisedTurnoverFilter(TurnoverFilter f) {
    for (std::string* value : {&f.From, &f.To, &f.Customer}) *value = text::trim(*value);
    for (std::string* value :
         {&f.Cashier, &f.ReceiptFrom, &f.ReceiptTo, &f.PaymentFrom, &f.PaymentTo})
        *value = text::toUpper(text::trim(*value));
    return f;
}

std::string TurnoverHeading(const TurnoverFilter& f, const std::string& deskName) {
    std::string line = " Időszak: " + ParameterLineDate(f.From) + " - " + ParameterLineDate(f.To) +
                       "     Pénztár: " + deskName;
    if (!f.Cashier.empty()) line += "    Pénztáros: " + f.Cashier;
    if (!f.Customer.empty()) line += "    Ügyfél: " + f.Customer;
    return line + " Bevételi pénztárbizonylatok: " + f.ReceiptFrom + " - " + f.ReceiptTo +
           " Kiadási pénztárbizonylatok: " + f.PaymentFrom + " - " + f.PaymentTo;
}

// Closing comes before the access check, so a refusal cannot leave an earlier desk's rows open.
std::string OpenCashTurnover(db::Query& q, const core::Td& td, const TurnoverFilter& f,
                             const CashDesk& desk) {
    q.Close();
    if (std::string why = core::CashDeskRefusal(td, desk.Kod); !why.empty()) return why;
    struct Condition {
        const char* line;
        const char* param;
        const std::string& value;
    };
    // One table drives both loops below, so a parameter is bound exactly when its line is in the
    // SQL.
    const Condition optional[] = {
        {kPenztarliFromLine, "datumtol", f.From},
        {kPenztarliToLine, "datumig", f.To},
        {kPenztarliCashierLine, "juzer", f.Cashier},
        {kPenztarliCustomerLine, "ugyfelkod", f.Customer},
        {kPenztarliReceiptFromLine, "bevtol", f.ReceiptFrom},
        {kPenztarliReceiptToLine, "bevig", f.ReceiptTo},
        {kPenztarliPaymentFromLine, "kitol", f.PaymentFrom},
        {kPenztarliPaymentToLine, "kiig", f.PaymentTo},
    };
    // The copied lines end in a bracketed where condition, so each added condition can simply
    // start with "and". Mikortol and From both apply, and the later one decides.
    std::vector<std::string> lines = kPenztarliSelectLines;
    lines.emplace_back(kPenztarliMikortolLine);
    lines.emplace_back(kPenztarliDeskLine);
    for (const Condition& c : optional)
        if (!c.value.empty()) lines.emplace_back(c.line);
    lines.emplace_back(kPenztarliOrderLine);
    q.SQL().Assign(std::move(lines));
    q.ParamByName("mikortol").SetAsString(desk.Mikortol);
    q.ParamByName("penztarkod").SetAsString(desk.Kod);
    for (const Condition& c : optional)
        if (!c.value.empty()) q.ParamByName(c.param).SetAsString(c.value);
    q.Open();
    return {};
}

}  // namespace zerib::finance
