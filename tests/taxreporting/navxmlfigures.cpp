/*
 * Recomputes an invoice file's figures from its own content and collects the mismatches as text.
 * One pass over the lines checks each by itself and adds it to the sum of its VAT rate. A second
 * pass holds the rate summaries against those sums and adds the summaries up. The invoice totals,
 * and the stored header when given, are then compared with that second sum. A mismatch stops
 * nothing, so one call reports everything it finds.
 */
#include "navxmlfigures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace zerib::test {

namespace {

// Half a hundredth, the most that rounding to two decimals can move a figure.
constexpr double kCent = 0.005;

// A missing element reads as 0, so an amount left out of the file shows up as a difference
// wherever another figure is expected.
double number(const pugi::xml_node& parent, const char* path) {
    const pugi::xml_node node = parent.first_element_by_path(path);
    return node ? std::strtod(node.child_value(), nullptr) : 0.0;
}

// The rate element's content as one key: its leaves and their values.
std::string rateKey(const pugi::xml_node& rate) {
    // A rate holding vatPercentage 0.27 becomes "vatPercentage=0.27;". Values are compared as
    // text, so a line and its summary must write the rate alike: 0.27 and 0.270 are two keys.
    std::string key;
    for (const pugi::xml_node& leaf : rate.children()) {
        key += std::string(leaf.name()) + "=" + leaf.child_value();
        // Without the inner values, two rates that differ only inside a nested element would share
        // one key and be summed together.
        for (const pugi::xml_node& inner : leaf.children())
            if (inner.type() == pugi::node_element)
                key += std::string(",") + inner.name() + "=" + inner.child_value();
        key += ";";
    }
    return key;
}

struct Figures {
    double net = 0, vat = 0, gross = 0, netHuf = 0, vatHuf = 0, grossHuf = 0;
    void add(const Figures& f) {
        net += f.net;
        vat += f.vat;
        gross += f.gross;
        netHuf += f.netHuf;
        vatHuf += f.vatHuf;
        grossHuf += f.grossHuf;
    }
};

class Check {
  public:
    // The extra 1e-9 absorbs binary rounding, so a difference of just the tolerance still passes.
    void same(const std::string& what, double stated, double expected, double tolerance = kCent) {
        if (std::fabs(stated - expected) > tolerance + 1e-9)
            out_ << what << ": " << stated << ", expected " << expected << "\n";
    }
    std::string text() const { return out_.str(); }

  private:
    std::ostringstream out_;
};

}  // namespace

std::string InvoiceFigureDisagreements(const pugi::xml_document& doc,
                                       const std::optional<StoredTotals>& stored) {
    Check check;
    const pugi::xml_node invoice = doc.child("InvoiceData").child("invoiceMain").child("invoice");
    // Without an exchange rate the factor is 1, and forints must then equal the currency amounts
    // within half a hundredth.
    const double rate = [&] {
        const pugi::xml_node node =
            invoice.first_element_by_path("invoiceHead/invoiceDetail/exchangeRate");
        return node ? std::strtod(node.child_value(), nullptr) : 1.0;
    }();

    std::map<std::string, Figures> byRate;
    std::vector<std::string> rateOrder;
    Figures deducted;
    // One line with advanceData but no advancePaymentData is enough to widen the forint gross
    // tolerance to 1 on all lines of the invoice.
    const bool advanceInvoice = [&] {
        for (const pugi::xml_node& line : invoice.child("invoiceLines").children("line"))
            if (line.child("advanceData") && !line.child("advanceData").child("advancePaymentData"))
                return true;
        return false;
    }();
    int n = 0;
    for (const pugi::xml_node& line : invoice.child("invoiceLines").children("line")) {
        const std::string where = "line " + std::to_string(++n);
        const pugi::xml_node a = line.child("lineAmountsNormal");
        Figures f;
        f.net = number(a, "lineNetAmountData/lineNetAmount");
        f.netHuf = number(a, "lineNetAmountData/lineNetAmountHUF");
        f.vat = number(a, "lineVatData/lineVatAmount");
        f.vatHuf = number(a, "lineVatData/lineVatAmountHUF");
        f.gross = number(a, "lineGrossAmountData/lineGrossAmountNormal");
        f.grossHuf = number(a, "lineGrossAmountData/lineGrossAmountNormalHUF");
        const pugi::xml_node payment = line.child("advanceData").child("advancePaymentData");
        // If a deduction states no rate of its own, the factor is 0 and its forint amounts are
        // reported.
        const double lineRate =
            payment ? std::strtod(payment.child_value("advanceExchangeRate"), nullptr) : rate;
        check.same(where + " gross", f.gross, f.net + f.vat);
        check.same(where + " gross HUF", f.grossHuf, f.netHuf + f.vatHuf,
                   advanceInvoice ? 1 : kCent);
        // For example, 12.34 at 391.25 is 4828.025, and a stated 4828 passes.
        check.same(where + " net HUF at " + std::to_string(lineRate), f.netHuf, f.net * lineRate,
                   lineRate == 1 ? kCent : 0.5);
        check.same(where + " VAT HUF at " + std::to_string(lineRate), f.vatHuf, f.vat * lineRate,
                   lineRate == 1 ? kCent : 0.5);
        const std::string key = rateKey(a.child("lineVatRate"));
        // Has to come before byRate[key], which inserts the key. The separate list keeps the
        // file's order for the messages, where the map would sort them.
        if (!byRate.count(key)) rateOrder.push_back(key);
        byRate[key].add(f);
        if (payment) deducted.add(f);
    }

    const pugi::xml_node summary = invoice.child("invoiceSummary").child("summaryNormal");
    Figures total;
    std::vector<std::string> summaryOrder;
    for (const pugi::xml_node& r : summary.children("summaryByVatRate")) {
        const std::string key = rateKey(r.child("vatRate"));
        const std::string where = "summary " + key;
        summaryOrder.push_back(key);
        Figures s;
        s.net = number(r, "vatRateNetData/vatRateNetAmount");
        s.netHuf = number(r, "vatRateNetData/vatRateNetAmountHUF");
        s.vat = number(r, "vatRateVatData/vatRateVatAmount");
        s.vatHuf = number(r, "vatRateVatData/vatRateVatAmountHUF");
        s.gross = number(r, "vatRateGrossData/vatRateGrossAmount");
        s.grossHuf = number(r, "vatRateGrossData/vatRateGrossAmountHUF");
        // Added before the checks below, so a summary skipped by the continue still counts in the
        // invoice totals.
        total.add(s);
        // Comparing 1 with 0 fails at the default tolerance and serves only to put a line into the
        // report.
        if (!byRate.count(key)) {
            // Only an invoice without lines states a rate of nothing.
            if (!byRate.empty() || s.net != 0 || s.vat != 0)
                check.same(where + " without lines", 1, 0);
            continue;
        }
        // Works on a copy, so the line sums stay as read. A net of 0 with a VAT of -1 is expected
        // as 0 net, 0 VAT and 0 gross, while a net of -1000 with a VAT of -270 keeps both.
        Figures lines = byRate[key];
        if (lines.net >= -kCent && lines.vat < -kCent) {
            lines.vat = lines.vatHuf = 0;
            lines.gross = lines.net;
            lines.grossHuf = lines.netHuf;
        }
        check.same(where + " net", s.net, lines.net);
        check.same(where + " VAT", s.vat, lines.vat);
        check.same(where + " gross", s.gross, lines.gross);
        check.same(where + " net HUF", s.netHuf, lines.netHuf);
        check.same(where + " VAT HUF", s.vatHuf, lines.vatHuf);
        check.same(where + " gross HUF", s.grossHuf, lines.grossHuf);
    }
    // The loop above finds summaries without lines; this one finds the opposite, a rate used on a
    // line that no summary states.
    for (const std::string& key : rateOrder)
        if (std::find(summaryOrder.begin(), summaryOrder.end(), key) == summaryOrder.end())
            check.same("no summary of " + key, 0, 1);

    const pugi::xml_node grossData = invoice.child("invoiceSummary").child("summaryGrossData");
    // Totals are held against the summaries, not the lines; the lines are tied in through the
    // checks per rate.
    check.same("invoice net", number(summary, "invoiceNetAmount"), total.net);
    check.same("invoice net HUF", number(summary, "invoiceNetAmountHUF"), total.netHuf);
    check.same("invoice VAT", number(summary, "invoiceVatAmount"), total.vat);
    check.same("invoice VAT HUF", number(summary, "invoiceVatAmountHUF"), total.vatHuf);
    check.same("invoice gross", number(grossData, "invoiceGrossAmount"), total.gross);
    check.same("invoice gross HUF", number(grossData, "invoiceGrossAmountHUF"), total.grossHuf);

    if (stored) {
        // Deduction lines are negative, so subtracting them adds the advance back: 10000 less an
        // advance of 1000 totals 9000, and 9000 - (-1000) is the stored 10000.
        check.same("stored net", std::fabs(total.net - deducted.net), std::fabs(stored->net));
        check.same("stored gross", std::fabs(total.gross - deducted.gross),
                   std::fabs(stored->gross), std::max(kCent, stored->grossTolerance));
    }
    return check.text();
}

}  // namespace zerib::test
