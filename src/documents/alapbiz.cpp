/*
 * Backs the choice of base documents: it composes the SQL lines that list the stored headers,
 * turns the chosen numbers into an SQL value list and back, and works out what a chosen document
 * brings into the new one. For an advance invoice, AdvanceRefusal runs first on the chosen header,
 * and BookAdvance then adds its open amount to the document's fields. KeptBasePrice rebuilds input
 * price, net price and discount of a copied line from the base line. No function here touches the
 * database or shared state; results go back by value to the caller.
 */
#include "alapbiz.h"

#include "core/amounts.h"

namespace zerib::documents {

namespace {

constexpr double kWhole = 100;

// A price grossed up by a discount share; a share of nothing leaves the price, rather than
// giving a price no one could store.
double grossedUp(double price, double discountPct) {
    // A price of 90 with a 10 percent discount has the share 0.9 and gives 100. The share is zero
    // only at exactly 100 percent.
    const double share = (kWhole - discountPct) / kWhole;
    return share == 0 ? price : price / share;
}

}  // namespace

// The two blank lines stand at kChoiceVersionLine (3) and kChoiceFilterLine (4), counted from 0. A
// line inserted before them shifts both positions, and the switches would then overwrite the wrong
// text.
std::vector<std::string> ChoiceHeaderLines() {
    return {"Select *",
            "From FORGFEJ F",
            "Where F.TIPUS = :kod AND NOT (F.BIZONYLAT LIKE 'TR%')",
            "",
            "",
            "order by F.ugyfelnev,F.bizonylat"};
}

std::string ChoiceVersionLine(bool lastVersionOnly) {
    // The subquery is tied to the outer row by number, so each document is compared with its own
    // highest version. It reuses :kod and so needs no further parameter. For every version the
    // line is blank.
    return lastVersionOnly ? "and VERZIO = (Select Max(VERZIO) From FORGFEJ FM Where FM.TIPUS= "
                             ":kod and FM.BIZONYLAT=F.BIZONYLAT)"
                           : std::string();
}

std::string ChoiceFilterLine(bool customerOnly, bool activeOnly) {
    // The parameter :ugyfelkod is in the statement only when customerOnly is set, so the caller
    // has to bind it in that case alone.
    std::string line = customerOnly ? "and f.ugyfelkod = :ugyfelkod" : "";
    if (activeOnly) line += " and f.aktiv='I'";
    return line;
}

std::string SelectedDocListText(const std::vector<std::string>& numbers) {
    std::string list = "(";
    for (std::size_t i = 0; i < numbers.size(); ++i) list += (i ? ",'" : "'") + numbers[i] + "'";
    return list + ")";
}

std::vector<std::string> SplitSelectedDocList(std::string_view list) {
    std::vector<std::string> numbers;
    // With the outer marks gone, ('1','2') has become 1','2, and the three characters between two
    // numbers are the only separator left to look for.
    if (list.starts_with("('")) list.remove_prefix(2);
    if (list.ends_with("')")) list.remove_suffix(2);
    if (list.empty()) return numbers;
    for (std::size_t from = 0;;) {
        const std::size_t to = list.find("','", from);
        numbers.emplace_back(list.substr(from, to == std::string_view::npos ? to : to - from));
        if (to == std::string_view::npos) break;
        from = to + 3;
    }
    return numbers;
}

bool IsAdvanceInvoiceType(std::string_view type) {
    return type == "EBE" || type == "EBG" || type == "EEE" || type == "EUE";
}

std::string AdvanceRefusal(const ChosenAdvance& advance, const std::string& docCustomer,
                           const std::string& docAdvances) {
    // Each check that holds overwrites the reason before it, so the order of the checks is their
    // rank: an advance that is both inactive and another customer's is refused for the customer.
    // An advance with nothing open is refused too, also when both amounts are 0.
    std::string reason;
    if (advance.stornojel != "N") reason = "stornó, vagy stornózott.";
    if (advance.aktiv != "I") reason = "már nem aktív.";
    if (advance.elolegbesz >= advance.brutto)
        reason = "az összegét már teljes egészében beszámítottuk.";
    if (advance.ugyfelkod != docCustomer) reason = "más ügyfélhez tartozik.";
    // The comma closes a number, so the list must carry one after its last number as well, which
    // is how BookAdvance writes it.
    if (docAdvances.find(advance.bizonylat + ",") != std::string::npos)
        reason = "már beszámítottuk az előbb";
    return reason;
}

std::string AdvanceRefusalQuestion(const std::string& reason) {
    return "A kiválasztott bizonylat előlegre vonatkozó adatait nem vehetjük figyelembe,\rmert " +
           reason + "\r" + "A sorokat átvegyük?";
}

AdvanceBooking BookAdvance(const AdvanceBooking& document, const ChosenAdvance& advance,
                           const std::string& number, bool appending) {
    AdvanceBooking booked = document;
    // Only the part not yet deducted is booked: a gross of 1000 with 300 used leaves 700. Without
    // appending, that amount and the number replace what the document held; with appending, an
    // eloleg of 200 grows to 900. An advance already in the list changes nothing, so it cannot be
    // counted twice.
    const double open = advance.brutto - advance.elolegbesz;
    if (!appending) return {open, number + ","};
    if (document.elolegek.find(advance.bizonylat + ",") == std::string::npos) {
        booked.eloleg += open;
        booked.elolegek += advance.bizonylat + ",";
    }
    return booked;
}

std::string ChoiceComment(const std::string& comment, const std::string& baseComment,
                          bool takeBaseComment, const std::string& listText) {
    if (takeBaseComment) return comment + " " + baseComment;
    return (comment.empty() ? std::string("Alapbiz.:") : comment + " + ") + " " + listText;
}

KeptPrice KeptBasePrice(const KeptPriceInput& in) {
    // The input price passes through the base rate into the document's currency: 10 at base rate
    // 400 becomes 4000 at rate 1. A document rate of 0 leaves the price unconverted instead of
    // dividing by it.
    const double convertedInput = !core::SameCurrency(in.currency, in.baseCurrency) && in.rate != 0
                                      ? in.baseInput * in.baseRate / in.rate
                                      : in.baseInput;
    KeptPrice out{in.baseInput, in.filledNet, in.lineDiscount};
    // With both discounts taken over, the base line's net price and discount still hold as they
    // are, and only the input price needs converting.
    if (in.keepLineDiscounts && in.takeDocDiscount)
        return {convertedInput, in.baseNet, in.baseLineDiscount};
    if (!core::IsForintCurrency(in.baseCurrency)) {
        out.inputPrice = convertedInput;
        // In this branch the net price starts from the undiscounted input price, so discounts are
        // multiplied in. The forint branch below starts from net prices that already contain them,
        // and divides them out instead.
        out.netPrice = in.baseInput * in.baseRate;
        if (in.keepLineDiscounts)
            out.netPrice *= (kWhole - in.baseLineDiscount) / kWhole;
        else
            out.lineDiscount = 0;
        if (in.takeDocDiscount) out.netPrice *= (kWhole - in.baseDocDiscount) / kWhole;
        return out;
    }
    if (in.keepLineDiscounts) {
        out.lineDiscount = in.baseLineDiscount;
        out.netPrice = in.baseNet;
    } else {
        out.lineDiscount = 0;
        out.netPrice = grossedUp(in.filledNet, in.baseLineDiscount);
    }
    if (in.takeDocDiscount) {
        out.inputPrice = grossedUp(grossedUp(out.netPrice, in.baseLineDiscount), in.docDiscount);
    } else {
        // The net price loses the base document's discount, and the input price is then raised by
        // the line discount that stays. With filledNet 72, a base line discount of 10 and a
        // document discount of 20, and neither taken over, 72 becomes 80 above, 100 here, and the
        // input price is also 100.
        out.netPrice = grossedUp(out.netPrice, in.baseDocDiscount);
        out.inputPrice = grossedUp(out.netPrice, out.lineDiscount);
    }
    return out;
}

}  // namespace zerib::documents
