/*
 * Builds the condition of the invoice search, decides whether a chosen invoice may be corrected,
 * and writes the new amounts. Storing checks the user's right first; then, inside one transaction,
 * it locks the headers, reads the marks, asks CorrectionRefusal, updates the chosen version and
 * has its payment state set. The lock must come before the read, or a mark could change between
 * the check and the update.
 */
#include "szbrkorr.h"

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/financeservices.h"
#include "core/menujog.h"
#include "core/stornolinks.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

// The payment and storno marks of the chosen version as committed now.
constexpr const char* kInvoiceMarks =
    "SELECT SZAMLAJEL, STORNOJEL FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat "
    "AND VERZIO = :verzio";

// Adds one condition when its field is filled, so the line never names a parameter without a
// value. The names and values grow together: the same index in both belongs to the same parameter.
// `sql` is joined on as it is and must start with a space.
void add(SearchCondition& c, const std::string& value, const char* sql, const char* name) {
    if (value.empty()) return;
    c.line += sql;
    c.names.emplace_back(name);
    c.values.emplace_back(value);
}

}  // namespace

bool InvoiceSearch::empty() const {
    for (const std::string* field : {&Type, &Customer, &FulfilledFrom, &FulfilledTo, &InvoicedFrom,
                                     &InvoicedTo, &Number, &Currency})
        if (!field->empty()) return false;
    return true;
}

SearchCondition InvoiceSearchCondition(const InvoiceSearch& Search) {
    SearchCondition c;
    // SZ is the alias kInvoiceSearch gives SZ_BIZTIP, so the condition works only behind that
    // query. Once a type is given these flags are not tested and the type alone narrows the
    // search.
    if (Search.Type.empty())
        c.line =
            "AND ( (SZ.BVALASZT='I' or SZ.PVALASZT = 'I' or SZ.KVALASZT ='I') and (SZ.FIX is "
            "null or SZ.FIX = 'N' ) )";
    add(c, Search.Type, " and TIPUS=:tipus", "tipus");
    add(c, Search.Customer, " and UGYFELKOD=:ugyfelkod", "ugyfelkod");
    add(c, Search.FulfilledFrom, " and TELJKELT>=:teljtol", "teljtol");
    add(c, Search.FulfilledTo, " and TELJKELT<=:teljig", "teljig");
    add(c, Search.InvoicedFrom, " and SZAMLAKELT>=:szamlatol", "szamlatol");
    add(c, Search.InvoicedTo, " and SZAMLAKELT<=:szamlaig", "szamlaig");
    if (!Search.Number.empty()) {
        c.line += " and SZAMLASZAM LIKE :szamlaszam";
        c.names.emplace_back("szamlaszam");
        // LIKE gives "%" and "_" a meaning of their own; escaped, they are searched as typed.
        std::string pattern;
        // Typing 10%_A binds %10\%\_A%. The backslash is escaped too, since a typed one at the end
        // would otherwise take away the meaning of the closing "%".
        for (char ch : Search.Number) {
            if (ch == '%' || ch == '_' || ch == '\\') pattern += '\\';
            pattern += ch;
        }
        c.values.emplace_back("%" + pattern + "%");
        // ESCAPE belongs to the LIKE just written, so it has to be added before any further
        // condition.
        c.line += " ESCAPE '\\'";
    }
    add(c, Search.Currency, " and FORGFEJ.DEVIZANEM=:devizanem", "devizanem");
    return c;
}

// The marks are compared exactly, so they are expected trimmed; an unknown mark is shown as it
// stands.
std::string PaymentStateText(const std::string& PaidMark) {
    if (PaidMark == "T") return "Teljesített";
    if (PaidMark == "R") return "Részben eljesített";
    if (PaidMark == "E") return "Élő számla";
    if (PaidMark.empty()) return "Kiegyenlítetlen számla";
    return PaidMark;
}

std::string CorrectionAmountText(const std::string& Currency, double Amount) {
    // The number is rounded before it is formatted: 1234.5678 becomes 1235 in forints and 1234.568
    // in another currency.
    return text::formatFloatGeneral(
        core::RoundDecimals(core::IsForintCurrency(Currency) ? 0 : 3, Amount));
}

std::string CorrectionRefusal(core::Td& td, const CorrectedInvoice& Invoice,
                              const std::string& Currency) {
    if (Currency.empty()) return "A devizanem nem maradhat üresen.";
    if (!core::CodeExists(td, Currency, "SZ_DEVIZA", "KOD", true)) return "-";
    if (Invoice.PaidMark == "T") return "Teljesített számla nem módosítható.";
    // Anything but "N" refuses, an empty mark included, whereas for the payment mark only "T"
    // does: a partly paid invoice passes.
    if (Invoice.StornoMark != "N") return "Stornó és stornózott számla nem módosítható.";
    return "";
}

std::string StoreCorrection(core::Td& td, const CorrectedInvoice& Invoice,
                            const std::string& GrossValue, const std::string& Payable,
                            const std::string& Currency) {
    if (!core::FormMenuRights(td, kCorrectionMenuForm).Granted(kCorrectionMenuItem))
        return kCorrectionNoRightText;
    db::Transaction unit(td.db1);
    // Another desk may have paid or cancelled the invoice since it was chosen: its marks are
    // read again under the lock a storno and a payment's mark take, and decide.
    core::LockDocumentHeaders(td, Invoice.Type, Invoice.Number);
    CorrectedInvoice now = Invoice;
    {
        db::Statement marks(td.db1, kInvoiceMarks);
        marks.setParam("tipus", Invoice.Type);
        marks.setParam("bizonylat", Invoice.Number);
        marks.setParam("verzio", Invoice.Version);
        marks.open();
        if (marks.fetch()) {
            // Trimmed because CorrectionRefusal compares whole strings; a padded "N" would be
            // refused as cancelled.
            now.PaidMark = text::trim(marks.value(0).asString());
            now.StornoMark = text::trim(marks.value(1).asString());
        }
        marks.close();
    }
    // The "-" of an unknown currency is not empty either, so it also leaves here, before the
    // update and without a commit.
    if (std::string refusal = CorrectionRefusal(td, now, Currency); !refusal.empty())
        return refusal;
    db::Query update(td.db1, "qu_forgfej");
    update.SQL().SetText(kCorrectionUpdate);
    // Names and values are paired by position, so both lists must keep the same order.
    core::Td::OpenQueryParams(
        update, {"bruttoert", "brutto", "devizanem", "tipus", "bizonylat", "verzio"}, true,
        {db::Value(core::ParseNumber(GrossValue)), db::Value(core::ParseNumber(Payable)),
         db::Value(Currency), db::Value(Invoice.Type), db::Value(Invoice.Number),
         db::Value(Invoice.Version)});
    // What is owed changed: the payment state follows it in the same unit.
    core::OpenBalance(td, Invoice.Type, Invoice.Number, true, false);
    // Committed last, so that the amounts and the payment state become visible together.
    unit.commit();
    return {};
}

}  // namespace zerib::documents
