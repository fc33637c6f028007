/*
 * Reads a partner row into plain values, tests them in a fixed order against one another and the
 * code tables, and puts the results to the user. CustomerEntryOf takes the snapshot, CheckCustomer
 * turns it into findings without touching the row, and ConfirmCustomerFindings shows them and
 * writes the fallback values back. The order of the findings is the order of the dialogs, so
 * moving a check changes what the user is asked first.
 */
#include "ugyfelcheck.h"

#include "core/altproccheck.h"
#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

constexpr const char* kCountryRow = "SELECT EUTAG FROM SZ_EUTAGOK WHERE KOD = :KOD";
constexpr const char* kTaxpayerKindRow = "SELECT ADOSZAMKELL FROM SZ_ADOALANY WHERE KOD = :KOD";
constexpr const char* kPayModeRow = "SELECT KP FROM SZ_FIZMOD WHERE KOD = :KOD";

// The first column of the code table's row of the code; nothing when there is no such row.
std::optional<std::string> codeRow(core::Td& td, const char* sql, const std::string& code) {
    // An absent row and a row with an empty value stay apart here: CheckCustomer refuses a code
    // that gives nullopt, but accepts one whose column is merely empty.
    db::Statement row(td.db1, sql);
    row.setParam("KOD", db::Value(code));
    row.open();
    if (!row.fetch()) return std::nullopt;
    std::string value = row.value(0).asString();
    row.close();
    return value;
}

// A column the dataset lacks reads as empty text, so tests against a literal "N" do not fire for
// it.
std::string textOf(const db::Dataset& row, const char* field) {
    const db::Field* f = row.FindField(field);
    return f ? f->AsString() : std::string();
}

}  // namespace

CustomerEntry CustomerEntryOf(const db::Dataset& row, const std::string& oldCode) {
    CustomerEntry entry;
    // The state has to be read before the row is posted, because posting ends the insert or edit
    // state that tells the two kinds apart.
    switch (row.State()) {
        case db::DatasetState::Insert:
            entry.writeKind = "I";
            break;
        case db::DatasetState::Edit:
            entry.writeKind = "U";
            break;
        default:
            entry.writeKind = "?";
    }
    entry.code = textOf(row, "KOD");
    entry.oldCode = oldCode;
    entry.name = textOf(row, "NEV");
    entry.nameTyped = textOf(row, "NEMFIXNEV");
    entry.customer = textOf(row, "VEVO");
    entry.supplier = textOf(row, "SZALLITO");
    entry.active = textOf(row, "AKTIV");
    entry.country = textOf(row, "TAGALLAM");
    entry.taxpayerKind = textOf(row, "ADOALANY");
    entry.taxNumber = textOf(row, "ADOSZAM");
    entry.payMode = textOf(row, "FIZMOD");
    entry.bankAccount = textOf(row, "PFJSZ");
    return entry;
}

std::vector<CustomerFinding> CheckCustomer(core::Td& td, const CustomerEntry& entry,
                                           const CustomerPanelEdits& edits) {
    using K = FindingKind;
    std::vector<CustomerFinding> found;
    if (text::trim(entry.name).empty() && entry.nameTyped == "N")
        found.push_back({K::Refusal, "Fix nevű partner nevét ki kell tölteni", "NEV"});
    // Both flags must hold exactly "N"; an empty flag raises no question.
    if (entry.customer == "N" && entry.supplier == "N")
        found.push_back({K::Question, "Nem vevő és nem szállító? Jó ez így?"});
    if (entry.writeKind == "I" && entry.active == "N")
        found.push_back({K::Question, "Inaktív új partner? Jó ez így?"});

    std::string country = entry.country;
    // The local country takes the fallback at once, so that the tax number below is tested against
    // the value the row will get. The row itself changes only when ConfirmCustomerFindings passes
    // this notice.
    if (!edits.country) {
        country = "HU";
        found.push_back({K::Notice,
                         "Hiányzó vezérlő: TAGALLAM.\rAz ügyfélt belföldinek (HU) állítom "
                         "be.\rÉrtesítse a programozót!",
                         "", "TAGALLAM", "HU"});
    }
    // Looked up for the fallback country too, since the format test of the tax number depends on
    // it.
    const std::optional<std::string> euMember = codeRow(td, kCountryRow, country);
    if (edits.country && (text::trim(country).empty() || !euMember))
        found.push_back({K::Refusal, "Adja meg az ügyfél ország kódját!"});

    // Stays empty in two cases, a missing edit and a code without a row; the edit's flag separates
    // them when the requirement is worked out.
    std::optional<std::string> taxNumberRule;
    if (edits.taxpayerKind) {
        taxNumberRule = codeRow(td, kTaxpayerKindRow, entry.taxpayerKind);
        if (text::trim(entry.taxpayerKind).empty() || !taxNumberRule)
            found.push_back({K::Refusal, "Adja meg, hogy az ügyfél adóalany-e!"});
    } else {
        found.push_back({K::Notice,
                         "Hiányzó vezérlő: ADOALANY.\rAz ügyfélt belföldi adóalanynak állítom "
                         "be.\rÉrtesítse a programozót!",
                         "", "ADOALANY", "I"});
    }
    if (!edits.taxNumber)
        found.push_back({K::Refusal,
                         "Hiányzó vezérlő: ADOSZAM.\rAz adat nem tárolható.\rÉrtesítse a "
                         "programozót!"});

    // A found kind requires the number when its ADOSZAMKELL is "I". A shown edit with an unknown
    // code requires nothing, as it is refused already. A missing edit requires it, because the row
    // then becomes a domestic taxpayer.
    const bool taxNumberRequired = taxNumberRule ? *taxNumberRule == "I" : !edits.taxpayerKind;
    const bool taxNumberGiven = !text::trim(entry.taxNumber).empty();
    // The format is tested only for a number that is required and filled in, so a required number
    // gives at most one refusal here. An unknown country never equals "I" and skips the format
    // test.
    if (taxNumberRequired && !taxNumberGiven)
        found.push_back(
            {K::Refusal, "Ha az ügyfél adóalany, az adószámot ki kell tölteni.", "ADOSZAM"});
    else if (taxNumberRequired && euMember == "I" &&
             !core::IsValidTaxNumber(entry.taxNumber, country))
        found.push_back({K::Refusal, "Az adószám érvénytelen formátumú.", "ADOSZAM"});
    if (taxNumberRule == "X" && taxNumberGiven)
        found.push_back({K::Notice, "Nem adóalany esetén az adószám kitöltése értelmetlen"});

    // A payment mode without a row compares unequal to "I" and so counts as not cash: with no bank
    // account it raises the question as well.
    if (codeRow(td, kPayModeRow, entry.payMode) != "I" && entry.bankAccount.empty())
        found.push_back(
            {K::Question, "Kitöltetlen bankszámla és nem KP-s fizetési mód! Jó ez így?"});

    // Blanks around the code do not make a rename: "AB " changed to "AB" is not looked up. A new
    // row has no old code, so this test passes it by.
    const std::string code = text::trim(entry.code);
    if (!entry.oldCode.empty() && text::trim(entry.oldCode) != code &&
        core::CodeExists(td, code, "UGYFEL", "KOD", false))
        found.push_back({K::Refusal, "Már van ilyen ügyfélkód."});
    return found;
}

std::optional<CustomerFinding> ConfirmCustomerFindings(const std::vector<CustomerFinding>& findings,
                                                       db::Dataset& row) {
    for (const CustomerFinding& finding : findings) {
        switch (finding.kind) {
            case FindingKind::Refusal:
                core::showUserMessage(finding.text);
                return finding;
            case FindingKind::Question:
                // Choice 0 is the first button, "Igen"; any other result stops the store.
                if (core::AskChoice(finding.text, 0, {"Igen", "Nem"}) != 0) return finding;
                break;
            case FindingKind::Notice:
                core::showUserMessage(finding.text);
                break;
        }
        // Reached only by a finding that was passed. Fallbacks written by earlier notices remain
        // in the row even when a later finding stops the store.
        if (!finding.setField.empty())
            row.FieldByName(finding.setField).SetAsString(finding.setValue);
    }
    return std::nullopt;
}

}  // namespace zerib::masterdata
