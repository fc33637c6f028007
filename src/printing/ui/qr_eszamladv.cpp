/*
 * Prints the refund of a currency advance as the advance's own goods lines, each scaled to the
 * part being repaid. openLines reads the rows once to total them per VAT code and derives a share
 * for each code; currentLine then applies that share to the row being printed. The base class
 * calls openLines before the first line prints, so the shares are ready by then.
 */
#include "printing/ui/qr_eszamladv.h"

#include "platform/text/utf8.h"
#include "printing/eszamla.h"
#include "printing/eszamlav.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

// Designated initializers must follow the order of the struct's fields. A field left out keeps its
// default, such as the number caption "Számla száma:".
Tqreszamladv::Tqreszamladv(core::Td& td_)
    : CurrencyAdvanceLayout(td_, ClassName,
                            {.title = "Előleg visszafizetése",
                             .numberField = "BIZONYLAT",
                             .supplierCaption = "Szállító adatai:",
                             .buyerCaption = "Vevő adatai:",
                             .buyerSecondName = false,
                             .buyerDetails = false,
                             .exchangeRateMask = "### ###.###",
                             .copyMarking = CopyMarking::Always,
                             .headerBankAccount = false},
                            {.grossCaption = "Visszafizetendő előleg:", .readsVatMode = false}) {
    q_forgsor.SQL().Assign(EszamlaLinesSql());
}

namespace {

RefundLineValues fullLine(const db::Query& lines) {
    return RefundLineOf(RowNumber(lines, "INPUTAR"), RowNumber(lines, "ENGEDMENY"),
                        RowNumber(lines, "MENNYISEG"), RowNumber(lines, "AFASZORZO"));
}

// The trimmed code is the key both when totalling and when looking up; a padded key would miss its
// share.
std::string codeOf(const db::Query& lines) {
    return text::trim(RowText(lines, "AFAKULCS"));
}

}  // namespace

void Tqreszamladv::openLines() {
    openByDocKey(q_forgsor);
    // The lines are the advance's, whole: each prints at the share of the amount to repay it
    // stands for, as the VAT line states that amount per rate.
    std::map<std::string, double> linesGross;
    for (q_forgsor.First(); !q_forgsor.Eof(); q_forgsor.Next())
        linesGross[codeOf(q_forgsor)] += fullLine(q_forgsor).gross;
    // The totalling loop leaves the query at its end, so it is rewound for printing.
    q_forgsor.First();
    shares_ = core::RefundLineShares(linesGross, amountsPerRate());
}

CurrencyAdvanceLayout::LineValues Tqreszamladv::currentLine() const {
    const auto share = shares_.find(codeOf(q_forgsor));
    // A code without a share prints zero amounts.
    const double part = share == shares_.end() ? 0 : share->second;
    const RefundLineValues v = RefundLineShare(fullLine(q_forgsor), part);
    // A share of 0.5 turns an input price of 200 into 100. The quantity is not scaled: the base
    // prints it as stored.
    return {
        RowNumber(q_forgsor, "INPUTAR") * part, v.netPrice, v.grossPrice, v.net, v.vat, v.gross};
}

std::string Tqreszamladv::lineMask() const {
    return "##,###,##0.000";
}

bool Tqreszamladv::showsDiscountColumns() const {
    return true;
}

std::string Tqreszamladv::signOf(std::string_view stornoMark) const {
    return RefundSignOf(stornoMark);
}

}  // namespace zerib::printing
