#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "Leltár adatfelvitel": the counted quantities of one open count typed in ticket by ticket,
// as the first count, the control count or the accepted quantity. A line stores only the
// columns of its own entry mode, so workstations entering different modes of one warehouse
// never write over each other's counts.
namespace zerib::core {
class Td;
}

namespace zerib::stock {

// The entry modes: the quantity and recorder columns each one types.
inline constexpr int FirstCountMode = 1;
inline constexpr int ControlCountMode = 2;
inline constexpr int AcceptedMode = 3;
// "MENNYISEG", "MENNYISEG2", "MENNYISEG3"; the first count's for any other mode.
std::string QuantityColumn(int mode);
// "ROGZITO", "ROGZITO2", "ROGZITO3".
std::string RecorderColumn(int mode);
// A known mode from the opener's text; the first count for anything else.
int EntryModeOf(std::string_view text);

// A count entered once leaves nothing to control or accept.
inline constexpr std::string_view SingleCountRefusal =
    "Ezt a raktárt egyszeres számolással leltározzuk. Nincs értelme az ellenőrző "
    "adatfelvitelnek.";
bool RefusesSingleCount(int mode, int countTimes);

// The picker's filter over LELVEZ: the open counts.
inline constexpr std::string_view OpenCountFilter = "Where allapot<>'L'";

// The lines of the count, with the article's names; :raktar.
std::vector<std::string> EntryLinesStatement();

// A quantity as the edits show it ("######0.##").
std::string QuantityText(double quantity);

// The line being stored, as the window holds it.
struct CountLineEntry {
    std::string warehouse;
    int mode = FirstCountMode;
    int countTimes = 0;         // LELVEZ.SZAMOLAS: 1 writes all three counts at once
    bool newLine = false;       // a line added for an article found without a ticket
    std::string ticket;         // the current line's ticket (empty for a new line)
    std::string storedArticle;  // the article the current line holds
    std::string article;        // the article edit
    std::string quantityText;   // the mode's quantity edit
};

// The messages that stop storing, collected: a quantity that is no number, an article
// missing from ARU, an article already on another ticket of the warehouse. The article is
// checked only on a line that holds one (an empty ticket takes what was typed) and on a new
// line; the quantity always, since a text that is no number would be stored as 0.
std::string CountLineCheck(core::Td& td, const CountLineEntry& line);

struct StoreOutcome {
    bool stored = false;
    std::string ticket;  // the line's ticket; a new line's number as drawn
};

// Checks the line under the count's lock (the messages are shown; an article another
// workstation has just put on a ticket is found) and writes it: an update writes the article and
// the mode's quantity and recorder (all three for a single count) of the ticket in its
// warehouse; a new line draws its ticket number first and is refused when none can be drawn.
// Either is refused (CountChangedMessage), nothing written, when the warehouse's count, read
// under its lock where the line is written, was posted or started again since the window took
// it: no open count, or no such ticket any more.
StoreOutcome StoreCountLine(core::Td& td, const CountLineEntry& line);

// Deletes the ticket of the warehouse after two questions, in the first count only, while the
// warehouse's count is still open (read under its lock); false when refused or not confirmed.
bool DeleteCountLine(core::Td& td, const std::string& warehouse, const std::string& ticket,
                     int mode);

// Another ticket (of any warehouse) holding the article; nullopt when there is none.
std::optional<std::string> OtherTicketOfArticle(core::Td& td, const std::string& article,
                                                const std::string& exceptTicket);

// The article picker's two questions.
inline constexpr std::string_view ChangeArticleQuestion =
    "A most kiválasztott áru nem azonos a már letárolttal!\rBiztosan meg akarja változtatni? "
    "Csak az üres leltárjegynél szabad!";
std::string ArticleOnOtherTicketQuestion(const std::string& ticket);

}  // namespace zerib::stock
