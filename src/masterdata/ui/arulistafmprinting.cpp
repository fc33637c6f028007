/*
 * Keeps the one set of printing routines that the article lists call, and lets a guard swap in
 * another set for its lifetime.
 */
#include "arulistafmprinting.h"

#include <utility>

namespace zerib::masterdata {

ArticleListPrinting& articleListPrinting() {
    static ArticleListPrinting printing;
    return printing;
}

ArticleListPrintingInstallation::ArticleListPrintingInstallation(ArticleListPrinting printing)
    : previous_(std::exchange(articleListPrinting(), std::move(printing))) {}

// Nested guards must end in reverse order, as each restores the set it replaced.
ArticleListPrintingInstallation::~ArticleListPrintingInstallation() {
    articleListPrinting() = std::move(previous_);
}

}  // namespace zerib::masterdata
