/*
 * Decides which menu items a user may use by comparing the letters stored for an item in the menuk
 * table with the letters the user holds. FormMenuRights loads one form's rows once, answers from
 * that map, and adds a row for an item it has not met. The same letter rule is also expressed as
 * SQL, to list the users an item is granted to. The remaining functions set up the editable list
 * of menuk rows, whose changes require the W right, and report which items depend on optional
 * database features.
 */
#include "menujog.h"

#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

// The constructor reads these columns by position, 0 for jogosult and 3 for menuitem, so
// reordering them breaks the map without any error.
constexpr const char* kRightsOfForm =
    "select jogosult, cegspec, telephely, menuitem from menuk Where Form= :form";
constexpr const char* kRecordItem =
    "insert into menuk (form, menuitem, megnevezes, jogosult, szint, sorrend) Values (:form, "
    ":menuitem, :megnevezes, :jogosult, :szint, :sorrend)";

// Erases every ampersand, so "Fi&le" is stored as "File"; a doubled "&&" disappears too.
std::string withoutAmpersands(std::string caption) {
    std::erase(caption, '&');
    return caption;
}

// The characters of a UTF-8 text, each as its own text.
std::vector<std::string> charactersOf(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        // Bytes of the form 10xxxxxx continue a character, so "Aé" (41 C3 A9) splits into "A" and
        // "é" and not into three pieces.
        while (i + length < text.size() &&
               (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
            ++length;
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

// The condition of the users granted by the letters: each letter a bound parameter, so any
// character (a quote, "%") is matched as itself.
std::string rightsCondition(const std::vector<std::string>& letters) {
    // No letters means no restriction, as in HasRight: the line stays empty and the query keeps
    // every active user.
    if (letters.empty()) return {};
    // Holders of W are listed whatever the letters are. For two letters the line goes on with
    // tests for :c0 and :c1, joined by "or".
    std::string line = "and ( JOGOK like '%W%'";
    for (std::size_t i = 0; i < letters.size(); ++i)
        line += " or position(cast(:c" + std::to_string(i) + " as varchar(1)) in JOGOK) > 0";
    return line + ")";
}

// The letters of a rights value: blanks around them are none, so a value of blanks grants as
// an empty one does, in the letter test and in the editor's list of the users granted alike.
std::string rightLettersOf(std::string_view value) {
    return text::trim(value);
}

}  // namespace

// The order of the tests matters: X refuses even a holder of W, and W passes before any letters
// are compared. An empty side grants. Otherwise one shared letter is enough, case-sensitively:
// item "AB" admits user "BC" but not user "C".
bool HasRight(std::string_view RightLetters, std::string_view userRights) {
    const std::string letters = rightLettersOf(RightLetters);
    if (text::toUpper(letters) == "X") return false;
    if (userRights.find('W') != std::string_view::npos) return true;
    const std::string user = text::trim(userRights);
    if (user.empty() || letters.empty()) return true;
    return letters.find_first_of(user) != std::string::npos;
}

bool HasRight(const Td& td, std::string_view RightLetters) {
    return HasRight(RightLetters, td.UserRights);
}

FormMenuRights::FormMenuRights(Td& td, std::string formName)
    : td_(td), formName_(std::move(formName)) {
    db::Statement rows(td_.db1, kRightsOfForm);
    rows.setParam("form", formName_);
    rows.open();
    while (rows.fetch()) rights_[rows.value(3).asString()] = rows.value(0).asString();
}

// A known item is judged by its stored letters. An unknown one is inserted with empty letters,
// which grant everybody, so it can be restricted later in the table.
bool FormMenuRights::MenuItemRight(const std::string& ItemName, const std::string& Caption, int Tag,
                                   const std::string& path) {
    if (auto found = rights_.find(ItemName); found != rights_.end())
        return HasRight(found->second, td_.UserRights);
    db::Statement insert(td_.db1, kRecordItem);
    insert.setParam("form", formName_);
    insert.setParam("menuitem", ItemName);
    insert.setParam("megnevezes", withoutAmpersands(Caption));
    insert.setParam("jogosult", std::string());
    insert.setParam("szint", path);
    insert.setParam("sorrend", db::Value(static_cast<long long>(Tag)));
    try {
        insert.execute();
    } catch (const db::EngineError& e) {
        // Another workstation met the item first (both starting on a fresh table): its row
        // stands, and a new row grants everybody either way.
        if (e.category() != db::ErrorCategory::UniqueViolation) throw;
    }
    // Remembered so that the next call for this item finds it and does not insert again. An error
    // rethrown above skips this, leaving the item unknown.
    rights_[ItemName] = std::string();
    return true;
}

// Unlike MenuItemRight this writes nothing; an unknown item is granted, just as a new row would
// grant it.
bool FormMenuRights::Granted(const std::string& ItemName) const {
    const auto found = rights_.find(ItemName);
    return found == rights_.end() || HasRight(found->second, td_.UserRights);
}

// SORREND holds the Tag given to MenuItemRight. Detail 2 gives "Where SORREND <= 2"; a value
// outside 1 to 4 gives an empty line, hence all rows.
std::string menukDetailLine(int detail) {
    return detail >= 1 && detail <= 4 ? "Where SORREND <= " + std::to_string(detail) : "";
}

std::string menukOrderLine(int order) {
    switch (order) {
        case 1:
            return "order by MEGNEVEZES";
        case 2:
            return "order by FORM,MENUITEM";
        default:
            return "order by SZINT, FORM";
    }
}

std::vector<std::string> usersGrantedBy(Td& td, const std::string& rightLetters) {
    db::Query users(td.db1);
    configureUsersGrantedBy(users, rightLetters);
    users.Open();
    std::vector<std::string> out;
    for (users.First(); !users.Eof(); users.Next())
        out.push_back(users.FieldByName("NEV").AsString());
    return out;
}

bool MayAdministerRights(const Td& td) {
    return td.UserRights.find('W') != std::string::npos;
}

// Returns only for a holder of W; otherwise it shows the refusal and throws, so callers can put
// the protected step right after it.
void RequireAdministrator(const Td& td, const std::string& refusal) {
    if (MayAdministerRights(td)) return;
    showUserMessage(refusal);
    throw SilentAbort();
}

void configureUsersGrantedBy(db::Query& query, const std::string& rightLetters) {
    const std::vector<std::string> letters = charactersOf(rightLettersOf(rightLetters));
    query.SQL().Assign({"Select Nev, Nev2, Jogok", "From Sz_Juzer", "Where AKTIV = 'I'",
                        rightsCondition(letters), "order By NEV2"});
    // The names c0, c1 and so on must match those rightsCondition numbers from the same list, and
    // the SQL has to be assigned before they are bound.
    for (std::size_t i = 0; i < letters.size(); ++i)
        query.ParamByName("c" + std::to_string(i)).SetAsString(letters[i]);
}

void configureMenuRightsList(Td& td, db::Query& q, db::UpdateSql& updates) {
    q.SQL().Assign({"Select * from menuk", "", menukOrderLine(0)});
    q.SetUpdateObject(&updates);
    q.SetCachedUpdates(true);
    // The handlers keep a reference to td, so it must outlive the query. The check comes first:
    // its exception stops the post or delete before anything is handed on.
    q.BeforePost = [&td](db::Dataset& ds) {
        RequireAdministrator(td, kMenuRightsAdministratorOnly);
        Td::PostViaUpdateSQL(ds);
    };
    q.BeforeDelete = [&td](db::Dataset& ds) {
        RequireAdministrator(td, kMenuRightsAdministratorOnly);
        Td::DeleteViaUpdateSQL(ds, false);
    };
}

// Needs the three-line text from configureMenuRightsList; only the text changes here, the query is
// not opened.
void setMenuRightsListView(db::Query& q, int detail, int order) {
    q.SQL().SetStrings(1, menukDetailLine(detail));
    q.SQL().SetStrings(2, menukOrderLine(order));
}

void completeMenuRightsUpdates(Td& td, db::Query& q, db::UpdateSql& updates) {
    // Existing Modify text means the statements are already there, so repeated calls do not build
    // them again.
    if (updates.SQL(db::UpdateKind::Modify).Count()) return;
    int keyCount = 2;
    td.BuildUpdateSQL("MENUK", q, keyCount);
}

std::vector<FeatureItem> FeatureItems(Td& td) {
    std::vector<FeatureItem> items = {
        {"tervezes", td.TableExists("TERV")},
        {"telefonia", td.TableExists("TELEFON")},
        {"kvtdij", td.HasEnvProductFee},
        {"ediszamla", td.HasEdi},
    };
    // Listed only when the table is absent, and then as false; with the table present the result
    // does not mention this item at all.
    if (!td.HasBonusTable) items.push_back({"bonux", false});
    // Also after a later login, which applies the rights again: an item of a feature the
    // database lacks stays hidden.
    items.push_back({"gyariszamok", td.HasSerialNumbers});
    items.push_back({"kitarbetar", td.HasSerialNumbers});
    items.push_back({"adatbernek", td.HasWageHandover});
    // Depends on whether the field exists in q_ceg, not on its content.
    items.push_back({"gdbupload", td.q_ceg.FindField("FTPUHOST") != nullptr});
    return items;
}

}  // namespace zerib::core
