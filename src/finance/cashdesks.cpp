/*
 * Lists the active cash desks a user may work with and converts document amounts into the currency
 * of a desk or bank account. The desk query is one base select plus at most one condition line,
 * chosen by the core's restriction; OfferedCashDesks opens it through OpenOfferedCashDesks and
 * copies the trimmed rows. For amounts, RateIntoHolder finds the rate and its direction, then
 * HolderRate::HolderAmount applies them and rounds through HeldAmount, whose decimals come from
 * DeskDecimals.
 */
#include "finance/cashdesks.h"

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

constexpr const char* kNoMikortol = "2000.01.01";

}  // namespace

std::string CashDesk::ComboText() const {
    return Kod + " " + Nev + " " + Devizanem;
}

bool CashDesk::IsForint() const {
    return core::IsForintCurrency(Devizanem);
}

void OpenOfferedCashDesks(db::Query& q, const core::Td& td) {
    const DeskRestriction restriction = CashDeskRestriction(td);
    q.Close();
    std::vector<std::string> lines{kq_sz_penztar};
    if (restriction.access == DeskAccess::None) lines.emplace_back(kDeskNoneLine);
    if (restriction.access == DeskAccess::One) lines.emplace_back(kDeskOneLine);
    q.SQL().Assign(lines);
    // The marker :deskkod stands in the text only when kDeskOneLine was added, so it is bound
    // under the same condition, and before Open.
    if (restriction.access == DeskAccess::One)
        q.ParamByName("deskkod").SetAsString(restriction.desk);
    q.Open();
}

std::vector<CashDesk> OfferedCashDesks(core::Td& td) {
    db::Query q(td.db1, "q_sz_penztar");
    OpenOfferedCashDesks(q, td);
    std::vector<CashDesk> desks;
    for (; !q.Eof(); q.Next()) {
        CashDesk desk{text::trim(q.FieldByName("KOD").AsString()),
                      text::trim(q.FieldByName("NEV").AsString()),
                      text::trim(q.FieldByName("DEVIZANEM").AsString()),
                      text::trim(q.FieldByName("MIKORTOL").AsString())};
        if (desk.Mikortol.empty()) desk.Mikortol = kNoMikortol;
        desks.push_back(std::move(desk));
    }
    return desks;
}

int DeskDecimals(std::string_view Devizanem) {
    return core::IsForintCurrency(Devizanem) ? 0 : 3;
}

std::string DeskAmountMask(std::string_view Devizanem) {
    return core::NumberFormatMask(12, DeskDecimals(Devizanem), true, true);
}

double HeldAmount(std::string_view Devizanem, double Amount) {
    return core::RoundDecimals(DeskDecimals(Devizanem), Amount);
}

std::optional<double> HolderRate::HolderAmount(std::string_view HolderCurrency,
                                               double Amount) const {
    if (Rate == 0) return std::nullopt;
    return HeldAmount(HolderCurrency, Divide ? Amount / Rate : Amount * Rate);
}

HolderRate RateIntoHolder(core::Td& td, std::string_view DocCurrency,
                          std::string_view HolderCurrency, std::string_view Date) {
    HolderRate result;
    // Tested first, so two forint sides also end here. At a rate of 400 a document of 10000
    // forints becomes 25 in the holder's currency.
    if (core::IsForintCurrency(DocCurrency)) {
        result.Rate = core::ExchangeRateAt(td, text::trim(HolderCurrency), Date);
        result.Divide = true;
    } else if (core::IsForintCurrency(HolderCurrency)) {
        result.Rate = core::ExchangeRateAt(td, text::trim(DocCurrency), Date);
    } else {
        // Two foreign currencies: holder units for one document unit, through the forint.
        const double holderRate = core::ExchangeRateAt(td, text::trim(HolderCurrency), Date);
        // With the document's currency at 400 and the holder's at 200 the rate is 2, so 50 units
        // become 100. A holder rate of 0 gives 0 instead of a division by zero, and HolderAmount
        // then returns no amount.
        result.Rate = holderRate != 0
                          ? core::ExchangeRateAt(td, text::trim(DocCurrency), Date) / holderRate
                          : 0;
    }
    return result;
}

std::string ParameterLineDate(const std::string& date) {
    return date.empty() ? std::string("    .  .    ") : date;
}

}  // namespace zerib::finance
