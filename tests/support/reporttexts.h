#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/pages.h"

namespace zerib::test {

// The texts one element printed, page after page.
inline std::vector<std::string> textsOf(const report::PreparedReport& pages,
                                        std::string_view element) {
    std::vector<std::string> out;
    for (const report::PreparedPage& page : pages.pages)
        for (const report::TextItem* item : page.textsOf(element)) out.push_back(item->text);
    return out;
}

// The texts one element printed on the page.
inline std::vector<std::string> pageTexts(const report::PreparedPage& page,
                                          std::string_view element) {
    std::vector<std::string> out;
    for (const report::TextItem* item : page.textsOf(element)) out.push_back(item->text);
    return out;
}

// A text with its line breaks as blanks and its runs of blanks as one, no blank leading.
inline std::string squeezedText(const std::string& text) {
    std::string out;
    for (char ch : text) {
        const char c = ch == '\n' ? ' ' : ch;
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    }
    return out;
}

// The texts in order, for a list whose order is not what is tested.
inline std::vector<std::string> sorted(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

}  // namespace zerib::test
