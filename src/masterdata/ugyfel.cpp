/*
 * Serves the customer form with its list query, its check list, its change stamps and its delete.
 * CheckCustomerForm turns the editor's controls into an entry, has the master's CheckCustomer
 * judge it, then reorders and rewords the findings and puts the questions to the user. Its
 * findings go to CustomerFindingsMessage, while the values it sets itself come back apart as
 * fallbacks. CustomerStampColumns supplies the columns from which CustomerStampStatement makes its
 * update. DeleteCustomerForm counts the partner's documents before asking and again inside the
 * transaction, and replicates after the commit.
 */
#include "ugyfel.h"

#include <algorithm>
#include <array>
#include <memory>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/replication.h"
#include "core/sqlname.h"
#include "core/usermessage.h"
#include "masterdata/ugyfelcheck.h"
#include "masterdata/ugyfeltorzs.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

// The list, the check list and the delete of the customer form.
namespace zerib::masterdata {

namespace {

// The master's findings as this form words them: a refusal's line, or the line a question
// answered "Nem" adds. A check needs all its edits; without one of them it finds nothing.
struct Rewording {
    // Compared with the finding's whole text, so it must equal the master's wording to the letter.
    // If the two differ, the finding appears in the master's words and is no longer dropped for
    // missing edits.
    const char* master;
    const char* line;
    // Columns that must all have a control in the editor; an empty list never drops the finding.
    std::vector<const char*> edits;
};

// The table is built once and lives until the program ends, so the pointers rewordingOf hands out
// stay valid.
const std::array<Rewording, 5>& rewordings() {
    static const std::array<Rewording, 5> table{{
        {"Fix nevű partner nevét ki kell tölteni",
         "Fix nevű ügyfél nevét ki kell tölteni.",
         {"NEV", "NEMFIXNEV"}},
        {"Nem vevő és nem szállító? Jó ez így?",
         "Nem vevő és nem szállítói.",
         {"VEVO", "SZALLITO"}},
        {"Inaktív új partner? Jó ez így?", "Inaktív új partner.", {"AKTIV"}},
        {"Hiányzó vezérlő: ADOSZAM.\rAz adat nem tárolható.\rÉrtesítse a programozót!",
         "Hiányzó vezérlő: ADOSZAM. Értesítse a programozót!",
         {}},
        {"Kitöltetlen bankszámla és nem KP-s fizetési mód! Jó ez így?",
         "Kitöltetlen bankszámla és nem KP-s fizetési mód.",
         {"FIZMOD", "PFJSZ"}},
    }};
    return table;
}

const Rewording* rewordingOf(const std::string& text) {
    for (const Rewording& r : rewordings())
        if (text == r.master) return &r;
    return nullptr;
}

// The subject can come as a refusal, known by its text, or as a finding that sets the column
// itself, known by setField; both have to move together.
bool aboutTaxpayerKind(const CustomerFinding& f) {
    return f.text == "Adja meg, hogy az ügyfél adóalany-e!" || f.setField == "ADOALANY";
}
bool aboutCountry(const CustomerFinding& f) {
    return f.text == "Adja meg az ügyfél ország kódját!" || f.setField == "TAGALLAM";
}

// This form checks the taxpayer kind before the country.
void taxpayerKindFirst(std::vector<CustomerFinding>& findings) {
    const auto country = std::find_if(findings.begin(), findings.end(), aboutCountry);
    const auto kind = std::find_if(findings.begin(), findings.end(), aboutTaxpayerKind);
    // Moves the kind's finding to the country's place and shifts those between down by one: A,
    // country, B, kind becomes A, kind, country, B. Nothing moves when either is missing or the
    // kind already comes first.
    if (country < kind && kind != findings.end()) std::rotate(country, kind, kind + 1);
}

// A missing control gives an empty text here, just like an empty one; what tells them apart is the
// separate CustomerPanelEdits and the edits test in CheckCustomerForm. The old code is passed on
// for an update alone.
CustomerEntry entryOf(const EditorValues& edits, const std::string& mode,
                      const std::string& oldCode) {
    const auto text = [&edits](const char* column) {
        const std::optional<EditorValue> value = edits(column);
        return value ? value->text : std::string();
    };
    CustomerEntry entry;
    entry.writeKind = mode == "insert" ? "I" : mode == "update" ? "U" : "?";
    entry.code = text("KOD");
    entry.oldCode = mode == "update" ? oldCode : std::string();
    entry.name = text("NEV");
    entry.nameTyped = text("NEMFIXNEV");
    entry.customer = text("VEVO");
    entry.supplier = text("SZALLITO");
    entry.active = text("AKTIV");
    entry.country = text("TAGALLAM");
    entry.taxpayerKind = text("ADOALANY");
    entry.taxNumber = text("ADOSZAM");
    entry.payMode = text("FIZMOD");
    entry.bankAccount = text("PFJSZ");
    return entry;
}

}  // namespace

std::string CustomerSelectList(core::Td& td, const std::string& fieldList) {
    std::string kept;
    std::size_t from = 0;
    while (from <= fieldList.size()) {
        // Without a further comma the end of the list closes the field, and from then lies past
        // the end, which stops the loop. An empty list makes one pass with an empty field and ends
        // as "*".
        const std::size_t comma = std::min(fieldList.find(',', from), fieldList.size());
        const std::string field = text::trim(fieldList.substr(from, comma - from));
        from = comma + 1;
        int length = 0;
        bool notNull = false;
        std::string type;
        // The column is looked up in upper case but kept as the list spells it. ColumnInfo's other
        // results are not used; its answer whether the column exists is what counts.
        if (field.empty() || field == "*" ||
            !td.ColumnInfo(kCustomerTable, text::toUpper(field), length, notNull, type))
            continue;
        if (!kept.empty()) kept += ",";
        kept += field;
    }
    return kept.empty() ? "*" : kept;
}

std::vector<std::string> CustomerFormListQuery(const std::string& selectList,
                                               const CustomerListFilter& filter,
                                               const std::string& sortField,
                                               const std::string& lastCode) {
    // A filter line of a single space stands for no filter and becomes an empty line, so the
    // result has four lines either way.
    const std::string where = CustomerFilterLine(filter);
    // lastCode is merely tested for being empty and does not enter the text. The sort field does,
    // and as a column name cannot be bound it goes through the name check.
    return {"Select " + selectList + " From ", kCustomerTable, where == " " ? "" : where,
            lastCode.empty() || sortField.empty() ? "order by nev"
                                                  : "order by " + core::checkedSqlName(sortField)};
}

CustomerFormCheck CheckCustomerForm(core::Td& td, const EditorValues& edits,
                                    const std::string& mode, const std::string& oldCode) {
    const CustomerPanelEdits present{edits("TAGALLAM").has_value(), edits("ADOALANY").has_value(),
                                     edits("ADOSZAM").has_value()};
    std::vector<CustomerFinding> found = CheckCustomer(td, entryOf(edits, mode, oldCode), present);
    // Has to come before the loop, because questions and notices appear on screen in the order of
    // the findings.
    taxpayerKindFirst(found);
    CustomerFormCheck result;
    for (const CustomerFinding& finding : found) {
        // Without the tax number's edit there is nothing to check it in.
        if (!present.taxNumber && finding.focusField == "ADOSZAM") continue;
        const Rewording* reworded = rewordingOf(finding.text);
        // Stands before the switch so that the user is not asked about a value the editor has no
        // control for.
        if (reworded && std::any_of(reworded->edits.begin(), reworded->edits.end(),
                                    [&edits](const char* c) { return !edits(c); }))
            continue;
        switch (finding.kind) {
            case FindingKind::Refusal:
                result.findings.push_back(reworded ? reworded->line : finding.text);
                break;
            case FindingKind::Question:
                // Answer 0 is "Igen" and accepts the value; any other answer puts the line on the
                // check list.
                if (core::AskChoice(finding.text, 0, {"Igen", "Nem"}) != 0)
                    result.findings.push_back(reworded ? reworded->line : finding.text);
                break;
            case FindingKind::Notice:
                core::showUserMessage(finding.text);
                // A notice adds no finding and so does not count as an error. If two notices set
                // the same column, the later value stays.
                if (!finding.setField.empty())
                    result.fallbacks[finding.setField] = finding.setValue;
                break;
        }
    }
    return result;
}

std::string CustomerFindingsMessage(const std::vector<std::string>& findings) {
    std::string message = "Az ügyfél adatokban az alábbi hibák vannak:\r\r";
    // The break goes between findings and not after the last. Without findings the heading alone
    // comes back, so the caller has to look at the list itself.
    for (std::size_t i = 0; i < findings.size(); ++i) message += (i ? "\r" : "") + findings[i];
    return message;
}

std::vector<std::string> CustomerStampColumns(core::Td& td) {
    std::vector<std::string> columns;
    for (const char* column : {"MODOSITVA", "MODJUZER", "FMODOSITVA", "FMODJUZER"}) {
        int length = 0;
        bool notNull = false;
        std::string type;
        // Columns the table lacks are left out, so the update made from this list names none that
        // would make it fail.
        if (td.ColumnInfo(kCustomerTable, column, length, notNull, type)) columns.push_back(column);
    }
    return columns;
}

std::string CustomerStampStatement(const std::vector<std::string>& columns, bool payModeChanged) {
    std::string sets;
    for (const std::string& column : columns) {
        // The prefix picks out FMODOSITVA and FMODJUZER; MODOSITVA and MODJUZER do not start with
        // it and are set either way.
        if (!payModeChanged && column.starts_with("FMOD")) continue;
        if (!sets.empty()) sets += ", ";
        // Each parameter is the column's name in lower case, and the caller binds them by these
        // names along with :kod.
        sets += column + "= :" + text::toLower(column);
    }
    // Empty when the table has no stamp column, or just the payment mode's two while that mode is
    // unchanged; there is then nothing to run.
    return sets.empty()
               ? std::string()
               : "UPDATE " + std::string(kCustomerTable) + " SET " + sets + " WHERE KOD = :kod";
}

bool DeleteCustomerForm(core::Td& td, const db::Dataset& listRow, db::Query& deleteQuery) {
    if (const std::string refusal = CustomerDeleteRefusal(td); !refusal.empty()) {
        core::showUserMessage(refusal);
        return false;
    }
    const std::string code = listRow.FieldByName("KOD").AsString();
    // Shared by both counts: with documents it tells the user how many there are and returns true,
    // which ends the delete.
    const auto dealt = [](int documents) {
        if (documents == 0) return false;
        core::showUserMessage("Nem törölhető, volt forgalma (" + std::to_string(documents) +
                              " db. bizonylat)\rÁllítsa az \"aktív\" értéket \"N\"-re, ha nem "
                              "akarja látni.");
        return true;
    };
    // Counted before the question, so the user is not asked to confirm a delete that cannot
    // happen.
    if (dealt(CustomerDealingCount(td, code))) return false;
    if (core::AskChoice("Biztos, hogy törölhető?", 0, {"Igen", "Nem"}) != 0) return false;
    // Each parameter of the delete statement must bear the name of a column of the list row, from
    // which it takes its value.
    for (const std::string& name : deleteQuery.Params().names())
        deleteQuery.ParamByName(name).SetValue(listRow.FieldByName(name).value());
    // Declared outside the try block because it is needed again after the transaction has ended.
    std::unique_ptr<core::MasterDeletion> deleted;
    try {
        db::Transaction transaction(td.db1);
        // A document may have been entered while the question stood open, so the first count no
        // longer suffices. Returning here leaves the transaction without a commit.
        if (dealt(LockedCustomerDealingCount(td, code))) return false;
        // Built from the list row before the delete runs, and inside the same transaction.
        deleted = std::make_unique<core::MasterDeletion>(td, kCustomerTable, listRow);
        deleteQuery.ExecSQL();
        transaction.commit();
    } catch (const db::DatabaseError&) {
        core::ReportException(&deleteQuery, std::current_exception());
        return false;
    }
    // Reached only after the commit, so a delete that failed is not passed on. It also stands
    // outside the try block: an error here is not caught and no longer undoes the delete.
    deleted->Replicate();
    return true;
}

}  // namespace zerib::masterdata
