/*
 * Opens the cash book and the one-desk period list, and supplies the texts and figures printed
 * around them. Both lists are built the same way: the user's desk rights are checked, the SQL is
 * put together from the condition lines that apply, and the parameters of those lines are bound
 * before opening. An empty result means the query is open; any other text is the refusal to show.
 */
#include "finance/ppegyenleg.h"

#include "core/dat.h"
#include "finance/pdat.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

std::string OpenCashBook(db::Query& query, const core::Td& td, const CashBookRequest& request) {
    query.Close();
    // The desks the user may work with bound the book, as they bound the cash entry: a desk
    // asked for by its code, or every forint desk of them.
    const DeskRestriction restriction = CashDeskRestriction(td);
    // From here desk and request.Desk can differ. A user bound to one desk who asks for all of
    // them has request.Desk empty and desk set to their own.
    std::string desk = request.Desk;
    if (!desk.empty()) {
        if (std::string why = core::CashDeskRefusal(td, desk); !why.empty()) return why;
    } else if (restriction.access == DeskAccess::None) {
        return kCashBookNoRightText;
    } else if (restriction.access == DeskAccess::One) {
        desk = restriction.desk;
    }
    std::vector<std::string> lines = kCashBookSelectLines;
    if (!request.From.empty()) lines.emplace_back(kCashBookFromLine);
    if (!request.To.empty()) lines.emplace_back(kCashBookToLine);
    // Tests the request, not desk: the one-desk user above gets both the forint line and the desk
    // line, so a desk in another currency yields no items. The first-day limit applies only to a
    // desk asked for by code.
    if (request.Desk.empty()) {
        lines.emplace_back(kCashBookForintDesksLine);
    } else {
        lines.emplace_back(kCashBookMikortolLine);
    }
    if (!desk.empty()) lines.emplace_back(kCashBookDeskLine);
    lines.emplace_back(kCashBookOrderLine);
    query.SQL().Assign(std::move(lines));
    // Each binding repeats the test that added its line. The two sets of conditions must be
    // changed together, or a parameter is left unbound or looked up in vain.
    if (!request.From.empty()) query.ParamByName("datumtol").SetAsString(request.From);
    if (!request.To.empty()) query.ParamByName("datumig").SetAsString(request.To);
    if (!request.Desk.empty()) query.ParamByName("mikortol").SetAsString(request.DeskMikortol);
    if (!desk.empty()) query.ParamByName("penztarkod").SetAsString(desk);
    query.Open();
    return {};
}

std::string OpenCashPeriodList(db::Query& query, const core::Td& td, const std::string& from,
                               const std::string& to, const std::string& desk) {
    query.Close();
    // The desk is required here, unlike in the cash book: its condition is added and bound even
    // when the code is empty.
    if (std::string why = core::CashDeskRefusal(td, desk); !why.empty()) return why;
    std::vector<std::string> lines{kCashPeriodListSelect};
    if (!from.empty()) lines.emplace_back(kCashBookFromLine);
    if (!to.empty()) lines.emplace_back(kCashBookToLine);
    lines.emplace_back(kCashBookDeskLine);
    lines.emplace_back(kCashPeriodListOrderLine);
    query.SQL().Assign(std::move(lines));
    if (!from.empty()) query.ParamByName("datumtol").SetAsString(from);
    if (!to.empty()) query.ParamByName("datumig").SetAsString(to);
    query.ParamByName("penztarkod").SetAsString(desk);
    query.Open();
    return {};
}

std::string CashBookParamLine(const std::string& from, const std::string& to,
                              const std::string& deskComboText) {
    const std::string desk =
        deskComboText.empty() ? std::string("Forintpénztárak összesen") : deskComboText;
    return " Időszak: " + ParameterLineDate(from) + " - " + ParameterLineDate(to) +
           "       Pénztár: " + desk;
}

std::string CashPeriodListParamLine(const std::string& from, const std::string& to,
                                    const std::string& deskComboText) {
    return " Időszak: " + from + " - " + ParameterLineDate(to) + "       Pénztár: " + deskComboText;
}

CashBookAmounts CashBookItemAmounts(std::string_view Ptipus, double Pertek) {
    // The kind alone picks the side and the sign is kept. A receipt of 500 cancelled by a "PP+"
    // row of -500 therefore brings the receipts back to 0 and adds nothing to the payments.
    if (text::trim(Ptipus) == "PP+") return {Pertek, 0};
    return {0, Pertek};
}

double CashBookOpening(TP& P, const std::vector<CashDesk>& offered, const std::string& desk,
                       const std::string& startDate) {
    if (!desk.empty()) return P.CashDeskBalanceBefore(desk, startDate);
    double opening = 0;
    for (const CashDesk& offeredDesk : offered)
        if (offeredDesk.IsForint()) opening += P.CashDeskBalanceBefore(offeredDesk.Kod, startDate);
    return opening;
}

CashDesk CashDeskOf(core::Td& td, std::string_view Kod) {
    db::Query q(td.db1, "q_penztar_egy");
    q.SQL().Assign({kq_penztar_egy});
    q.ParamByName("kod").SetAsString(Kod);
    q.Open();
    // An unknown code is not an error; the caller can tell it by the empty Kod. The user's right
    // to the desk is not checked here.
    if (q.Eof()) return {};
    return {text::trim(q.FieldByName("KOD").AsString()),
            text::trim(q.FieldByName("NEV").AsString()),
            text::trim(q.FieldByName("DEVIZANEM").AsString()),
            text::trim(q.FieldByName("MIKORTOL").AsString())};
}

}  // namespace zerib::finance
