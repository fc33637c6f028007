/*
 * Builds the user list's statements as lines, checks an edited user row, turns a typed password
 * into its stored form and resolves look-up hints into label texts. CheckUserEntry and
 * PasswordToStore both take a field equal to the stored value as an untouched password, so the two
 * comparisons must stay alike. ParseLookupHint lets only plain SQL names through, and
 * LookupLabelText relies on that when it writes them into its statement.
 */
#include "core/juzer.h"

#include "core/dat.h"
#include "core/passwordhash.h"
#include "core/sqlname.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::core {

std::vector<std::string> UserListLines(bool onlyActive) {
    // The third line stays in place even when it is empty, so ORDER BY is the fourth line in both
    // cases.
    return {"Select * From", "sz_juzer", onlyActive ? "Where AKTIV='I'" : "", "ORDER BY KOD"};
}

std::vector<std::string> UserColumnsLines() {
    return {"Select * From", "sz_juzer", "Where 1=2"};
}

std::optional<UserEntryFault> CheckUserEntry(const UserEntry& entry) {
    if (entry.Password.empty()) return UserEntryFault{"A jelszó kötelező.", "E_JELSZO"};
    // A new user has an empty StoredPassword and Password is not empty here, so the confirmation
    // is then compared in any case.
    if (entry.Password != entry.StoredPassword && entry.Password != entry.Confirmation)
        return UserEntryFault{"A két jelszó nem egyezik", "E_JELSZO2"};
    if (entry.Rights.empty())
        return UserEntryFault{"Nem adott jogot semmihez. \r\nTöltse ki a jogokat, vagy dobja el.",
                              "e_JOGOK"};
    if (entry.Active != "I" && entry.Active != "N")
        return UserEntryFault{"Az AKTIV I vagy N lehet.", "E_AKTIV"};
    return std::nullopt;
}

std::string PasswordToStore(const std::string& typed, const std::string& stored) {
    // Without this the stored hash, still standing in the field, would be hashed again and the
    // user's password would be lost.
    if (!stored.empty() && typed == stored) return stored;
    return hashPassword(text::toUpper(typed));
}

std::optional<LookupHint> ParseLookupHint(const std::string& hint) {
    const std::size_t dot = hint.find('.');
    // Each search starts at the separator before it: "UGYFEL.NEV,KOD=RAKTAR" gives 6, 10 and 14,
    // hence UGYFEL, NEV, KOD and RAKTAR.
    const std::size_t comma = hint.find(',', dot == std::string::npos ? 0 : dot);
    const std::size_t equals = hint.find('=', comma == std::string::npos ? 0 : comma);
    if (dot == std::string::npos || comma == std::string::npos || equals == std::string::npos)
        return std::nullopt;
    LookupHint parsed{text::trim(hint.substr(0, dot)),
                      text::trim(hint.substr(dot + 1, comma - dot - 1)),
                      text::trim(hint.substr(comma + 1, equals - comma - 1)),
                      text::trim(hint.substr(equals + 1))};
    for (const std::string* name : {&parsed.Table, &parsed.Field, &parsed.Key, &parsed.Column})
        if (!isPlainSqlName(*name)) return std::nullopt;
    return parsed;
}

std::string LookupLabelText(Td& td, const LookupHint& hint, const std::string& value) {
    // Names cannot be bound as parameters, only the value can; a hint not made by ParseLookupHint
    // would reach the SQL text unchecked.
    db::Statement lookup(
        td.db1, "Select " + hint.Field + " from " + hint.Table + " Where " + hint.Key + "=:value");
    lookup.setParam("value", value);
    lookup.open();
    std::string joined;
    while (lookup.fetch()) {
        if (!joined.empty()) joined += ", ";
        joined += lookup.value(0).asString();
    }
    return joined;
}

}  // namespace zerib::core
