// Drawing numbers from the SORSZAM counters and formatting them.

#include "bizonylatszam.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "altproc.h"
#include "apphooks.h"
#include "dat.h"
#include "lockwait.h"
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

constexpr const char* kLetteredDocTypes =
    "Select KOD, NEV,  BETU, SORSZAM From SZ_BIZTIP Where not BETU is NULL and BETU <> '' and "
    "BETU <> ' ' Order By BETU";
// The larger of the counter's last number and 1: a counter without a row, while others
// exist, shows 1.
constexpr const char* kLastNumberOfCounter =
    "Select UTOLSO From SORSZAM Where FAJTA = :fajta AND EV = :ev AND TELEPHELY = :telephely "
    "UNION Select 1 From SORSZAM ORDER BY 1 Desc";
// A counter of the same kind and year kept for another site: that site's workstations draw
// numbers into this database too.
constexpr const char* kOtherSiteCounter =
    "Select First 1 Telephely From Sorszam Where Fajta = :qpfajta and Ev = :qpev and Telephely "
    "<> :qptelephely Order By Telephely";
constexpr const char* kSaveMask = "Update CEG set BIZSZMASK = :bizszmask";
// The company's open sites: with more than one, each must number in a range of its own.
constexpr const char* kSiteCount =
    "Select Count(*) From SZ_THELY Where Coalesce(AKTIV, 'I') <> 'N'";
constexpr const char* kShortestTypeCode = "Select Min(Char_Length(Trim(KOD))) From SZ_BIZTIP";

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

// False when another workstation made the row: it committed it meanwhile, or its store still
// holds it and the engine gave up waiting for that store.
bool insertCounter(db::Connection& c, const CounterKey& key) {
    db::Statement s(c, kInsertCounter);
    key.bind(s);
    try {
        s.execute();
        return true;
    } catch (const db::EngineError& e) {
        if (e.category() == db::ErrorCategory::UniqueViolation) return false;
        throw;
    }
}

// The number drawn, or nothing when the row has a name in FOGLALT (or is gone).
std::optional<int> drawFromCounter(db::Connection& c, const CounterKey& key) {
    db::Statement s(c, kDrawFromCounter);
    key.bind(s);
    s.execute();
    // An update that changed no row returns NULL; asking for the row count would cost a
    // second round trip to the server.
    if (s.value(0).isNull()) return std::nullopt;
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

// The counter has run past what its format can write in width characters.
void refuseFullCounter(const Td& td, std::string_view kind, int number, std::string_view format,
                       int width) {
    showUserMessage(td.WorkingYear + " " + std::string(kind) + " kulcsú sorszám betelt: a(z) " +
                    std::to_string(number) + ". szám nem fér el a \"" + std::string(format) +
                    "\" formátumú, legfeljebb " + std::to_string(width) +
                    " karakteres bizonylatszámban.");
}

// The length of the shortest document type code, when the mask writes the code.
std::size_t shortestTypeCode(Td& td, std::string_view mask) {
    if (mask.find('k') == std::string_view::npos) return 0;
    db::Statement s(td.db1, kShortestTypeCode);
    s.open();
    const std::size_t length =
        s.fetch() && !s.value(0).isNull() ? static_cast<std::size_t>(s.value(0).asInteger()) : 1;
    s.close();
    return length;
}

bool maskWritesSiteLetter(std::string_view mask) {
    for (const DocNumberMaskToken& token : tokenizeDocNumberMask(mask))
        if (token.kind == DocNumberMaskToken::Kind::SiteLetter) return true;
    return false;
}

bool severalOpenSites(Td& td) {
    db::Statement sites(td.db1, kSiteCount);
    sites.open();
    return sites.fetch() && sites.value(0).asInteger() > 1;
}

// Counters are kept per site: under a mask without the site's letter two sites would hand out
// the same numbers, whether they number into one database (the second store would fail on its
// key) or each into its own (each would refuse the other's document in the exchange). Why the
// draw is refused; empty when the mask may draw: it writes the site's letter, or the company
// has one open site and no other site's counter of the kind is here.
std::string siteClash(Td& td, const CounterKey& key, std::string_view mask) {
    if (maskWritesSiteLetter(mask)) return {};
    const std::string head = "A(z) \"" + std::string(mask) +
                             "\" bizonylatszám-formátumban nincs telephely-betűjel (t), ";
    const std::string tail = ": a(z) " + td.SiteCode + " telephely " + td.WorkingYear + " " +
                             std::string(key.kind) +
                             " kulcsú számai a másik telephely számaival egyeznének, ezért a "
                             "bizonylat nem kapott számot. Vegye fel a telephely betűjelét a "
                             "formátumba (Bizonylatszám formátum)!";
    if (severalOpenSites(td)) return head + "a cégnek pedig több nyitott telephelye van" + tail;
    db::Statement s(td.db1, kOtherSiteCounter);
    key.bind(s);
    s.open();
    const std::string site = s.fetch() ? text::trim(s.value(0).asString()) : std::string();
    s.close();
    if (site.empty()) return {};
    return head + "a(z) " + site + " telephely is ebbe az adatbázisba számoz" + tail;
}

}  // namespace

std::string OwnSiteLetter(const Td& td) {
    const db::Query& q = td.q_sz_thely;
    if (!q.Active()) return {};
    const db::Field* betu = q.FindField("BETU");
    return betu ? text::trim(betu->AsString()) : std::string();
}

std::vector<DocNumberMaskToken> tokenizeDocNumberMask(std::string_view mask) {
    using Kind = DocNumberMaskToken::Kind;
    std::vector<DocNumberMaskToken> tokens;
    for (std::size_t pos = 0; pos < mask.size();) {
        const std::string_view rest = mask.substr(pos);
        DocNumberMaskToken token{Kind::Literal, std::string(1, rest[0])};
        if (rest.starts_with("yyyy")) {
            token = {Kind::FullYear, "yyyy"};
        } else if (rest.starts_with("yy")) {
            token = {Kind::ShortYear, "yy"};
        } else if (rest[0] == 't') {
            token.kind = Kind::SiteLetter;
        } else if (rest[0] == 'k') {
            token.kind = Kind::TypeCode;
        } else if (rest[0] == 'b') {
            token.kind = Kind::TypeLetter;
        } else if (rest[0] == 'n') {
            token.kind = Kind::Number;
            if (rest.size() > 1 && rest[1] >= '1' && rest[1] <= '9') {
                token.digits = rest[1] - '0';
                token.text += rest[1];
            }
        }
        pos += token.text.size();
        tokens.push_back(std::move(token));
    }
    return tokens;
}

namespace {

// Only the first token of each kind stands for its part.
std::vector<bool> standingTokens(const std::vector<DocNumberMaskToken>& tokens) {
    std::vector<bool> standing(tokens.size(), false);
    std::vector<DocNumberMaskToken::Kind> met;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto kind = tokens[i].kind;
        if (kind == DocNumberMaskToken::Kind::Literal ||
            std::find(met.begin(), met.end(), kind) != met.end())
            continue;
        met.push_back(kind);
        standing[i] = true;
    }
    return standing;
}

std::optional<DocNumberPart> partOf(DocNumberMaskToken::Kind kind) {
    using Kind = DocNumberMaskToken::Kind;
    switch (kind) {
        case Kind::FullYear:
        case Kind::ShortYear:
            return DocNumberPart::Year;
        case Kind::SiteLetter:
            return DocNumberPart::Site;
        case Kind::TypeCode:
            return DocNumberPart::Code;
        case Kind::TypeLetter:
            return DocNumberPart::Letter;
        case Kind::Number:
            return DocNumberPart::Number;
        case Kind::Literal:
            break;
    }
    return std::nullopt;
}

constexpr std::string_view kSeparatorCharacters = "/- ";

}  // namespace

MaskedDocNumber applyDocNumberMask(int number, std::string_view mask, const DocNumberParts& parts,
                                   int width) {
    using Kind = DocNumberMaskToken::Kind;
    const std::vector<DocNumberMaskToken> tokens = tokenizeDocNumberMask(mask);
    const std::vector<bool> standing = standingTokens(tokens);

    std::vector<std::string> pieces;
    std::optional<std::size_t> numberAt;
    int fixed = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const DocNumberMaskToken& token = tokens[i];
        std::string piece = token.text;
        if (standing[i]) {
            switch (token.kind) {
                case Kind::FullYear:
                    piece = parts.year;
                    break;
                case Kind::ShortYear:
                    piece = yearDigits(parts.year);
                    break;
                case Kind::SiteLetter:
                    piece = parts.siteLetter;
                    break;
                case Kind::TypeCode:
                    piece = parts.typeCode;
                    break;
                case Kind::TypeLetter:
                    piece = parts.typeLetter;
                    break;
                case Kind::Number:
                    numberAt = i;
                    break;
                case Kind::Literal:
                    break;
            }
        }
        if (numberAt != i) fixed += static_cast<int>(text::charCount(piece));
        pieces.push_back(std::move(piece));
    }

    MaskedDocNumber out;
    if (numberAt) {
        const int digits = tokens[*numberAt].digits;
        std::string numberText = std::to_string(number);
        if (digits > 0) numberText = ZeroPadLeft(numberText, digits);
        const int surplus = fixed + static_cast<int>(numberText.size()) - width;
        if (surplus > 0) {
            if (numberText.find_first_not_of('0') >= static_cast<std::size_t>(surplus)) {
                numberText.erase(0, static_cast<std::size_t>(surplus));
            } else {
                numberText.assign(static_cast<std::size_t>(std::max(0, width - fixed)), '*');
                out.fits = false;
            }
        }
        pieces[*numberAt] = std::move(numberText);
    }
    for (const std::string& piece : pieces) out.text += piece;
    return out;
}

DocNumberLayout parseDocNumberMask(std::string_view mask) {
    using Kind = DocNumberMaskToken::Kind;
    const std::vector<DocNumberMaskToken> tokens = tokenizeDocNumberMask(mask);
    const std::vector<bool> standing = standingTokens(tokens);
    DocNumberLayout layout;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::optional<DocNumberPart> part = partOf(tokens[i].kind);
        if (!standing[i] || !part) continue;
        // "yy" and "yyyy" both stand for the year; the first of them says which.
        const bool yearMet = std::any_of(layout.parts.begin(), layout.parts.end(),
                                         [&](auto& e) { return e.part == DocNumberPart::Year; });
        if (*part == DocNumberPart::Year && yearMet) continue;
        DocNumberLayout::Entry entry{*part, {}};
        if (i + 1 < tokens.size() && tokens[i + 1].kind == Kind::Literal &&
            kSeparatorCharacters.find(tokens[i + 1].text[0]) != std::string_view::npos)
            entry.separator = tokens[i + 1].text;
        if (*part == DocNumberPart::Year) layout.fullYear = tokens[i].kind == Kind::FullYear;
        if (*part == DocNumberPart::Number && tokens[i].digits > 0)
            layout.paddedWidth = tokens[i].digits;
        layout.parts.push_back(std::move(entry));
    }
    return layout;
}

std::string composeDocNumberMask(const DocNumberLayout& layout) {
    std::string mask;
    for (const DocNumberLayout::Entry& entry : layout.parts) {
        switch (entry.part) {
            case DocNumberPart::Year:
                mask += layout.fullYear ? "yyyy" : "yy";
                break;
            case DocNumberPart::Site:
                mask += "t";
                break;
            case DocNumberPart::Code:
                mask += "k";
                break;
            case DocNumberPart::Letter:
                mask += "b";
                break;
            case DocNumberPart::Number:
                mask += "n";
                if (layout.paddedWidth) mask += std::to_string(*layout.paddedWidth);
                break;
        }
        mask += entry.separator;
    }
    return mask;
}

std::string composeDocNumberSample(const DocNumberLayout& layout,
                                   const std::array<std::string, DocNumberPartCount>& samples) {
    std::string sample;
    for (const DocNumberLayout::Entry& entry : layout.parts)
        sample += samples[static_cast<std::size_t>(entry.part)] + entry.separator;
    return sample;
}

void configureLetteredDocTypes(db::Query& q) {
    q.SQL().Assign({kLetteredDocTypes});
}

int LastNumberOfCounter(Td& td, std::string_view Kind) {
    db::Statement s(td.db1, kLastNumberOfCounter);
    s.setParam("fajta", Kind);
    s.setParam("ev", td.WorkingYear);
    s.setParam("telephely", td.SiteCode);
    s.open();
    const int last = s.fetch() ? static_cast<int>(s.value(0).asInteger()) : 0;
    s.close();
    return last;
}

std::string DocNumberMaskProblem(Td& td, std::string_view mask) {
    const std::vector<DocNumberMaskToken> tokens = tokenizeDocNumberMask(mask);
    const bool hasNumber = std::any_of(tokens.begin(), tokens.end(), [](const auto& token) {
        return token.kind == DocNumberMaskToken::Kind::Number;
    });
    if (!hasNumber)
        return "A formátumban nincs sorszám (n) rész: ezzel a formátummal egyetlen bizonylatszám "
               "sem készülhetne.";
    const bool hasSite = std::any_of(tokens.begin(), tokens.end(), [](const auto& token) {
        return token.kind == DocNumberMaskToken::Kind::SiteLetter;
    });
    if (!hasSite) {
        if (severalOpenSites(td))
            return "A cégnek több telephelye van: a formátumnak tartalmaznia kell a telephely "
                   "betűjelét (t), különben két telephely ugyanazt a bizonylatszámot adná ki, és "
                   "az adatcserében az egyik bizonylat elveszne.";
    }
    // The shortest number: the number 1 with the own site's letter, a one-letter type and
    // the shortest type code there is.
    DocNumberParts parts{td.WorkingYear.empty() ? TodayText().substr(0, 4) : td.WorkingYear,
                         OwnSiteLetter(td), std::string(shortestTypeCode(td, mask), 'K'), "B"};
    if (applyDocNumberMask(1, mask, parts, td.DocNumberWidth).fits) return {};
    return "A(z) \"" + std::string(mask) +
           "\" formátum legrövidebb bizonylatszáma is hosszabb a megengedett " +
           std::to_string(td.DocNumberWidth) + " karakternél: egyetlen szám sem férne el benne.";
}

void SaveDocNumberMask(Td& td, const std::string& mask) {
    db::Statement save(td.db1, kSaveMask);
    save.setParam("bizszmask", mask);
    save.execute();
    Td::ReopenQuery(td.q_ceg);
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
    if (Write && Formatted && UseMask) {
        if (const std::string why = siteClash(td, key, td.DocNumberMask); !why.empty()) {
            showUserMessage(why);
            return std::string(NoDocNumber);
        }
    }
    std::optional<db::Transaction> tx;
    if (Write) tx.emplace(td.db1);

    int number = 0;
    if (!Write) {
        CounterRow row = readCounter(td.db1, key);
        while (!row.lockedBy.empty()) {
            if (!askRetryBusy(td, Kind, row.lockedBy)) return std::string(NoDocNumber);
            row = readCounter(td.db1, key);
        }
        number = row.last + 1;
    }
    // The draw comes first: on a counter in use it is the only statement of the number. Only
    // a draw that changed nothing looks at the row: it has none yet, or a name in FOGLALT.
    // A row that another workstation's store made with its first number stays out of sight
    // until that store ends; an insert of our own waits for it and, when the engine gives up
    // waiting, finds the key taken. A key taken by a row we still cannot see belongs to a
    // store that is still open: the counter is busy then, as a held row is. Inserting again
    // would only wait again, without end while that store stays open.
    bool keyTaken = false;
    while (Write) {
        const auto started = std::chrono::steady_clock::now();
        try {
            if (std::optional<int> drawn = drawFromCounter(td.db1, key)) {
                number = *drawn;
                break;
            }
            const CounterRow row = readCounter(td.db1, key);
            if (!row.exists && keyTaken) {
                keyTaken = false;
                if (!askRetryBusy(td, Kind, row.lockedBy)) return std::string(NoDocNumber);
            } else if (!row.exists) {
                // Ours, or another workstation's committed meanwhile: the next round draws
                // from it.
                keyTaken = !insertCounter(td.db1, key);
            } else if (!row.lockedBy.empty() && !askRetryBusy(td, Kind, row.lockedBy)) {
                return std::string(NoDocNumber);
            }
        } catch (const db::EngineError& e) {
            if (e.category() != db::ErrorCategory::LockConflict) throw;
            // The engine reports the same conflict when the store we waited for has ended
            // (the next draw takes the number after its one) and when the wait ran out of
            // time: only the length of the wait tells them apart. A wait in vain is the
            // user's to decide.
            if (waitedInVain(td.db1, std::chrono::steady_clock::now() - started)) {
                if (!askRetryBusy(td, Kind, readCounter(td.db1, key).lockedBy))
                    return std::string(NoDocNumber);
            } else {
                // Every workstation that waited wakes at the same commit and only one can
                // draw next; the others keep apart for a moment so as not to wake together
                // again.
                std::this_thread::sleep_for(retryPause());
            }
        }
    }

    std::string result;
    if (!Formatted) {
        result = yearDigits(td.WorkingYear) + ZeroPadLeft(std::to_string(number), width - 2);
    } else if (UseMask) {
        MaskedDocNumber masked =
            formatByMask(td, number, td.DocNumberMask, OwnSiteLetter(td), DocType);
        if (!masked.fits) {
            refuseFullCounter(td, Kind, number, td.DocNumberMask, td.DocNumberWidth);
            return std::string(NoDocNumber);
        }
        result = std::move(masked.text);
    } else {
        result = FormatDocNumberLetters(td, number, width, DocType);
    }
    // The plain and the lettered numbers grow with the number; one wider than the column
    // would fail the document's store.
    if (static_cast<int>(text::charCount(result)) > width) {
        refuseFullCounter(td, Kind, number, Formatted ? "yytbn" : "yyn", width);
        return std::string(NoDocNumber);
    }

    if (tx) tx->commit();
    Number = number;
    return result;
}

}  // namespace zerib::core
