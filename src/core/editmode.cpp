/*
 * Maps an edit state to its text and its two groupings, and joins the faults collected from an
 * entry into one message.
 */
#include "core/editmode.h"

namespace zerib::core {

std::string_view EditModeText(EditMode mode) {
    switch (mode) {
        case EditMode::Browse:
            return "browse";
        case EditMode::Insert:
            return "insert";
        case EditMode::New:
            return "new";
        case EditMode::Modify:
            return "modify";
        case EditMode::Update:
            return "update";
        case EditMode::Storno:
            return "storno";
        case EditMode::View:
            return "wiev";
        case EditMode::Load:
            return "load";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "browse";
}

bool IsEntryMode(EditMode mode) {
    // A state added to IsChangeMode counts as an entry state too.
    return mode == EditMode::Insert || mode == EditMode::New || IsChangeMode(mode);
}

bool IsChangeMode(EditMode mode) {
    return mode == EditMode::Modify || mode == EditMode::Update;
}

void CollectedErrors::add(std::string line) {
    lines_.push_back(std::move(line));
}

std::string CollectedErrors::message() const {
    return message(kCollectedErrorsTitle);
}

std::string CollectedErrors::message(std::string_view title) const {
    // Every line ends in "\r", the last too: faults "a" and "b" give title, "\ra\rb\r". Without
    // faults the title still comes back, so test empty() first.
    std::string text = std::string(title) + "\r";
    for (const std::string& line : lines_) text += line + "\r";
    return text;
}

}  // namespace zerib::core
