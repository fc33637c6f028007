// Drawing numbers from the SORSZAM counters and formatting them.

#include "bizonylatszam.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "altproc.h"
#include "apphooks.h"
#include "dat.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "usermessage.h"

namespace zerib::core {

namespace {

constexpr const char* kReadCounter =
    "Select Utolso, Foglalt From Sorszam Where Fajta = :qpfajta and Ev = :qpev and Telephely = "
    ":qptelephely";
constexpr const char* kInsertCounter =
    "Insert Into Sorszam (Fajta, Ev, Telephely, Elso, Utolso) Values (:qpfajta, :qpev, "
    ":qptelephely, 1, 0)";
// Testing the lock and drawing in one step: the row changes only while nobody's name is in
// FOGLALT. The engine holds the changed row for this transaction until it ends, so another
// workstation's draw waits for it and then finds the new UTOLSO.
constexpr const char* kDrawFromCounter =
    "Update Sorszam Set Utolso = Coalesce(Utolso, 0) + 1 Where Fajta = :qpfajta And Ev = :qpev "
    "and Telephely = :qptelephely and (FOGLALT is null or FOGLALT = '') Returning Utolso";

// Engine codes of a row another transaction holds or has just changed. A wait that ran out
// of time reports them too.
constexpr std::intptr_t kDeadlock = 335544336;
constexpr std::intptr_t kUpdateConflict = 335544451;

bool isRowConflict(const db::EngineError& e) {
    return e.hasCode(kDeadlock) || e.hasCode(kUpdateConflict);
}

struct CounterKey {
    std::string_view kind, year, site;

    void bind(db::Statement& s) const {
        s.setParam("qpfajta", kind);
        s.setParam("qpev", year);
        s.setParam("qptelephely", site);
    }
};

struct CounterRow {
    bool exists = false;
    int last = 0;
    std::string lockedBy;
};

CounterRow readCounter(db::Connection& c, const CounterKey& key) {
    db::Statement s(c, kReadCounter);
    key.bind(s);
    s.open();
    CounterRow row;
    if (s.fetch()) {
        row.exists = true;
        row.last = static_cast<int>(s.value(0).asInteger());
        row.lockedBy = text::trim(s.value(1).asString());
    }
    s.close();
    return row;
}

// False when another workstation made the row meanwhile.
bool insertCounter(db::Connection& c, const CounterKey& key) {
    db::Statement s(c, kInsertCounter);
    key.bind(s);
    try {
        s.execute();
        return true;
    } catch (const db::EngineError& e) {
        if (e.engineCode() == db::KeyViolation) return false;
        throw;
    }
}

// The number drawn, or nothing when the row has a name in FOGLALT (or is gone).
std::optional<int> drawFromCounter(db::Connection& c, const CounterKey& key) {
    db::Statement s(c, kDrawFromCounter);
    key.bind(s);
    if (s.execute() == 0) return std::nullopt;
    return static_cast<int>(s.value(0).asInteger());
}

// "Újra próbál" (or a dialog closed without a button) is true, "Megszakít" false.
bool askRetryBusy(const Td& td, std::string_view kind, const std::string& lockedBy) {
    const std::string message =
        td.WorkingYear + " " + std::string(kind) + " kulcsú tétel foglalt\nFoglalja: " + lockedBy;
    return AskChoice(message, 2, {"Újra próbál", "Megszakít"}) != 1;
}

std::string yearDigits(const std::string& year) {
    return year.size() >= 4 ? year.substr(2, 2) : std::string();
}

struct TypeRow {
    std::string code, letter;
};

TypeRow readType(Td& td, std::string_view docType) {
    db::Statement s(td.db1, "Select KOD, BETU From SZ_BIZTIP Where KOD = :kod");
    s.setParam("kod", docType);
    s.open();
    TypeRow row;
    if (s.fetch()) row = {s.value(0).asString(), text::trim(s.value(1).asString())};
    s.close();
    return row;
}

MaskedDocNumber formatByMask(Td& td, int number, std::string_view mask,
                             std::string_view siteLetterText, std::string_view docType) {
    DocNumberParts parts{td.WorkingYear, text::trim(siteLetterText), {}, {}};
    if (mask.find_first_of("kb") != std::string_view::npos) {
        TypeRow type = readType(td, docType);
        parts.typeCode = type.code;
        parts.typeLetter = type.letter;
    }
    return applyDocNumberMask(number, mask, parts, td.DocNumberWidth);
}

void replaceFirst(std::string& text, std::string_view token, std::string_view by) {
    auto at = text.find(token);
    if (at != std::string::npos) text.replace(at, token.size(), by);
}

}  // namespace

std::string OwnSiteLetter(const Td& td) {
    const db::Query& q = td.q_sz_thely;
    if (!q.Active()) return {};
    const db::Field* betu = q.FindField("BETU");
    return betu ? text::trim(betu->AsString()) : std::string();
}

MaskedDocNumber applyDocNumberMask(int number, std::string_view mask, const DocNumberParts& parts,
                                   int width) {
    auto n = mask.find('n');
    const bool hasDigit = n != std::string_view::npos && n + 1 < mask.size() &&
                          mask[n + 1] >= '1' && mask[n + 1] <= '9';
    const int digits = hasDigit ? mask[n + 1] - '0' : 0;

    std::string result(mask);
    replaceFirst(result, "yyyy", parts.year);
    replaceFirst(result, "yy", yearDigits(parts.year));
    replaceFirst(result, "t", parts.siteLetter);
    replaceFirst(result, "k", parts.typeCode);
    replaceFirst(result, "b", parts.typeLetter);

    std::string numberText = std::to_string(number);
    if (hasDigit) numberText = ZeroPadLeft(numberText, digits);

    MaskedDocNumber out;
    const int fixed = static_cast<int>(text::charCount(result)) - (hasDigit ? 2 : 1);
    const int surplus = fixed + static_cast<int>(numberText.size()) - width;
    if (surplus > 0) {
        if (numberText.find_first_not_of('0') >= static_cast<std::size_t>(surplus)) {
            numberText.erase(0, static_cast<std::size_t>(surplus));
        } else {
            numberText.assign(static_cast<std::size_t>(std::max(0, width - fixed)), '*');
            // A mask without a number token shows no number, so none was lost.
            out.fits = n == std::string_view::npos;
        }
    }
    if (hasDigit)
        replaceFirst(result, std::string{'n', mask[n + 1]}, numberText);
    else
        replaceFirst(result, "n", numberText);
    out.text = std::move(result);
    return out;
}

std::string FormatDocNumberMask(Td& td, int Number, std::string_view Mask,
                                std::string_view SiteLetter, std::string_view DocType) {
    return formatByMask(td, Number, Mask, SiteLetter, DocType).text;
}

std::string FormatDocNumberLetters(Td& td, int Number, int Width, std::string_view DocType) {
    std::string letters;
    const db::Field* site = td.q_sz_thely.Active() ? td.q_sz_thely.FindField("KOD") : nullptr;
    if (site && !text::trim(site->AsString()).empty()) letters = OwnSiteLetter(td);
    if (!text::trim(DocType).empty()) letters += readType(td, DocType).letter;
    letters = text::trim(letters);
    const int padTo = Width - static_cast<int>(text::charCount(letters)) - 2;
    return yearDigits(td.WorkingYear) + letters + ZeroPadLeft(std::to_string(Number), padTo);
}

std::string NextDocNumber(Td& td, std::string_view Kind, std::string_view DocType, int& Number,
                          bool Formatted, bool Write, bool UseMask, int Width) {
    const int width = Width == 0 ? td.DocNumberWidth : Width;
    const CounterKey key{Kind, td.WorkingYear, td.SiteCode};
    // Inside the caller's transaction this is a savepoint: the draw becomes final with the
    // caller's commit and goes back with its rollback. A number refused below goes back at
    // once.
    std::optional<db::Transaction> tx;
    if (Write) tx.emplace(td.db1);

    int number = 0;
    CounterRow row = readCounter(td.db1, key);
    for (;;) {
        if (!row.lockedBy.empty()) {
            if (!askRetryBusy(td, Kind, row.lockedBy)) return std::string(NoDocNumber);
            row = readCounter(td.db1, key);
            continue;
        }
        if (!Write) {
            number = row.last + 1;
            break;
        }
        try {
            if (!row.exists) {
                row =
                    insertCounter(td.db1, key) ? CounterRow{true, 0, {}} : readCounter(td.db1, key);
                continue;
            }
            if (std::optional<int> drawn = drawFromCounter(td.db1, key)) {
                number = *drawn;
                break;
            }
            row = readCounter(td.db1, key);  // a name was put into FOGLALT meanwhile
        } catch (const db::EngineError& e) {
            if (!isRowConflict(e)) throw;
            // The engine says the same when the store we waited for has ended and when we
            // waited in vain: a changed row tells them apart. Then the next attempt draws
            // the number after the store's; otherwise the user decides.
            CounterRow now = readCounter(td.db1, key);
            const bool unchanged = now.exists == row.exists && now.last == row.last;
            if (unchanged && now.lockedBy.empty() && !askRetryBusy(td, Kind, now.lockedBy))
                return std::string(NoDocNumber);
            row = now;
        }
    }

    std::string result;
    if (!Formatted) {
        result = yearDigits(td.WorkingYear) + ZeroPadLeft(std::to_string(number), width - 2);
    } else if (UseMask) {
        MaskedDocNumber masked =
            formatByMask(td, number, td.DocNumberMask, OwnSiteLetter(td), DocType);
        if (!masked.fits) {
            showUserMessage(td.WorkingYear + " " + std::string(Kind) +
                            " kulcsú sorszám betelt: a(z) " + std::to_string(number) +
                            ". szám nem fér el a \"" + td.DocNumberMask +
                            "\" formátumú, legfeljebb " + std::to_string(td.DocNumberWidth) +
                            " karakteres bizonylatszámban.");
            return std::string(NoDocNumber);
        }
        result = std::move(masked.text);
    } else {
        result = FormatDocNumberLetters(td, number, width, DocType);
    }

    if (tx) tx->commit();
    Number = number;
    return result;
}

}  // namespace zerib::core
