#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "core/altproccodes.h"
#include "exchange/kontir.h"
#include "platform/db/value.h"

namespace zerib::core {
class Td;
}

// The pieces both Kontír file pairs (invoices and cash items) are written with: the two file
// headers, the record and element lines, the partner line in fixed columns, the number masks
// with the decimal comma, the journal codes and the file stamps.
namespace zerib::exchange::kontirgrammar {

inline constexpr const char* kWhole = "##########0";
inline constexpr const char* kAmount = "##########0.00";

// The value in the mask with the decimal comma Kontír reads whatever the workstation's settings.
std::string num(const char* mask, double value);
// The trimmed text of a column, empty for null; a number, 0 for null.
std::string textOf(const db::Value& v);
double numberOf(const db::Value& v);
// Whole forints, half away from zero.
double whole(double x);

struct JournalCode {
    std::string code, type, debit, credit, vatAccount, sign, comment, vatLine, costCentre;
};
std::map<std::string, JournalCode> journalCodes(core::Td& td);

struct Partner {
    std::string name, taxNumber, account, postcode, city, street;
};
// The partner name in the two parts the files give it: 40 characters broken at a blank.
std::pair<std::string, std::string> nameParts(const std::string& name);
// The "^field S75" line of the partner, the name's first part from column 18.
std::string partnerLine(const Partner& partner, const std::string& name1);
// The month or day of a "yyyy.mm.dd" date without its leading zero (S05: at 5, S10: at 8).
std::string datePart(const std::string& date, std::size_t at);
// The text filled with blanks to the width.
std::string padded(std::string_view text, int width);

// XML lines: one element a line, its text escaped.
struct XmlLines {
    std::string out;
    void raw(std::string_view line) {
        out.append(line);
        out += "\r\n";
    }
    void element(std::string_view tag, std::string_view value) {
        raw("<" + std::string(tag) + ">" + core::XmlEscape(value, false) + "</" + std::string(tag) +
            ">");
    }
};

// Text lines: tags and field names padded to their columns, values unchanged.
struct TextLines {
    std::string out;
    void raw(std::string_view line) {
        out.append(line);
        out += "\r\n";
    }
    void field(std::string_view name, std::string_view value) {
        raw(padded("^field " + std::string(name), 17) + std::string(value));
    }
    // The cost centre's block of a record: the centre and the amount booked on it; nothing
    // without a centre.
    void workNumber(std::string_view costCentre, std::string_view amount) {
        if (costCentre.empty()) return;
        raw("^startworknumber");
        field("M01", costCentre);
        field("M02", amount);
        raw("^endworknumber");
    }
};

// The two files of a run: the text file and the XML file with their headers, each stamped by
// its own reading of the clock (the text file first).
class FilePair {
  public:
    FilePair(const core::Td& td, const KontirClock& clock, std::string_view xmlVersion);
    TextLines text;
    XmlLines xml;
    // Ends the XML file and hands the pair over in one run drawn from the counter: both files
    // written under temporary names, the marks written by mark, the commit, then the final
    // names prefix + stamp + ".TXT" / ".XML" in the folder. Nothing is written when no number
    // could be drawn. onlyNotHandedOver: the selection left out what was handed over before
    // (HandOverRun::begin).
    KontirFiles handOver(core::Td& td, std::string_view counter, const std::string& folder,
                         std::string_view prefix, bool onlyNotHandedOver,
                         const std::function<void(HandOverRun&)>& mark);

  private:
    std::chrono::local_seconds textAt_, xmlAt_;
};

// The statement with the work table's name in place of "%W".
std::string onWorkTable(std::string_view sql, const std::string& table);

}  // namespace zerib::exchange::kontirgrammar
