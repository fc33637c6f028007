/*
 * Looks up the text items of a prepared page, either all of them or those of one element. The
 * pointers returned lead into the page's own items, so they hold only while that list is
 * unchanged.
 */
#include "pages.h"

#include <algorithm>

namespace zerib::report {

std::vector<const TextItem*> PreparedPage::texts() const {
    std::vector<const TextItem*> out;
    for (const auto& item : items)
        if (const auto* t = std::get_if<TextItem>(&item)) out.push_back(t);
    return out;
}

std::vector<const TextItem*> PreparedPage::textsOf(std::string_view element) const {
    std::vector<const TextItem*> out;
    for (const auto* t : texts())
        if (t->element == element) out.push_back(t);
    // Stable, so texts at the same height keep their printing order.
    std::stable_sort(out.begin(), out.end(),
                     [](const TextItem* a, const TextItem* b) { return a->box.top < b->box.top; });
    return out;
}

const TextItem* PreparedPage::textOf(std::string_view element) const {
    auto all = textsOf(element);
    return all.empty() ? nullptr : all.front();
}

}  // namespace zerib::report
