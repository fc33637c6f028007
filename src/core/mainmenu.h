#pragma once

#include <string_view>
#include <vector>

// The main menu as data: every heading, item, submenu and separator in menu order, with the
// form each item opens and the mode fields it sets there. The menu bar is built from this
// list and one handler reads it, so a menu item is one line here and nowhere else.
namespace zerib::core {

// One mode field set by the opener, in the order the list gives.
struct ModeSetting {
    enum class Kind {
        Text,         // the text below (empty text: the field is emptied)
        Flag,         // on or off
        TypeChanged,  // a flag: on exactly when the form's DocTypeCode differed before
        ItemCaption,  // a text: the clicked item's caption without "&"
    };
    const char* field;
    Kind kind;
    const char* text = "";
    bool flag = false;
};

constexpr ModeSetting setText(const char* field, const char* text) {
    return {field, ModeSetting::Kind::Text, text, false};
}
constexpr ModeSetting setFlag(const char* field, bool on) {
    return {field, ModeSetting::Kind::Flag, "", on};
}
constexpr ModeSetting setTypeChanged(const char* field) {
    return {field, ModeSetting::Kind::TypeChanged, "", false};
}
constexpr ModeSetting setItemCaption(const char* field) {
    return {field, ModeSetting::Kind::ItemCaption, "", false};
}

// How the opened form shows.
enum class ShowMode { NonModal, Modal };

// Items whose handler does more than the opening protocol; the main form carries these.
enum class SpecialHandler {
    None,
    Articles,            // "Cikkek"
    Prices,              // "Árak"
    Partners,            // "Ügyfelek (vevők, szállítók)"
    GroupPriceChanges,   // "Árváltozások (csoportos)"
    PriceImport,         // "Cikkek és árak beolvasása Excel fájlból"
    WebLists,            // "WEB-es listák"
    FinanceArticles,     // "Pénzügyi árutörzs karbantartása"
    SerialNumbers,       // "Gyári számok"
    StocktakingSheets,   // "Leltár előkészítés (üres bizonylatok nyomtása)"
    StocktakingResult,   // "Leltár eredmény lista"
    StocktakingPosting,  // "Leltár eredmény átvezetése a készletbe"
    AuditExport,         // "Adóhatósági ellenőrzési adatszolgáltatás"
    OnlineInvoices,      // "NAV online beküldött számlák"
    ProgramUpdate,       // "Program frissítése az internetről"
    DatabaseUpload,      // "Adatbázis mentése tárhelyre"
    PreviousList,        // "Korábbi lista"
    About,               // "Névjegy"
    LogInAgain,          // "Kijelentkezés / bejelentkezés"
    OwnPassword,         // "Saját jelszó megváltoztatása"
    End,                 // "Vége"
};

struct MainMenuEntry {
    enum class Kind {
        Heading,    // on the menu bar, holds items (level 1)
        Item,       // runs a handler; level 2 under a heading, 3 in a submenu; "Vége" is
                    // an item on the bar itself (level 1)
        Submenu,    // an item that holds items of level 3 (level 2)
        Separator,  // "-"
    };
    Kind kind;
    int level;            // the item's Tag: 1 heading, 2 item, 3 item of a submenu
    const char* name;     // component name: the MENUK rows are keyed by it
    const char* caption;  // with "&" before the accelerator letter where it has one
    // The class of the form opened ("Tvszamlafm"); empty for headings, separators and
    // items whose special handler opens no form by the protocol.
    const char* opens = "";
    // MENUK.FORM under which the opened form's own menu gets the rights; empty when the
    // opened form's menu gets none at opening.
    const char* rightsName = "";
    // The mode fields in the order they are set; a field named "Tag" is the form's Tag.
    std::vector<ModeSetting> modes = {};
    bool setsCaption = false;  // the opened form's caption := the item's caption
    ShowMode show = ShowMode::NonModal;
    SpecialHandler special = SpecialHandler::None;
    // Report layouts created together with the form on its first opening.
    std::vector<const char*> reports = {};
};

// The filter of the articles of finance ("Pénzügyi árutörzs karbantartása").
inline constexpr const char* FinanceArticlesFilter = "where jelleg = 'P'";

// Every entry of the main menu in menu order: a heading is followed by its entries, a
// submenu by its items of level 3; "Vége" comes last, on the bar itself.
const std::vector<MainMenuEntry>& MainMenuEntries();

// The entry of a component name; nullptr when there is none.
const MainMenuEntry* FindMainMenuEntry(std::string_view name);

}  // namespace zerib::core
