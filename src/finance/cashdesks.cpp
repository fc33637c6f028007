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

std::string ParameterLineDate(const std::string& date) {
    return date.empty() ? std::string("    .  .    ") : date;
}

}  // namespace zerib::finance
