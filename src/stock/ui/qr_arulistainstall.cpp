/*
 * Connects the article list form to its print layouts. InstallArticleListLayouts stores a function
 * in the form's printing hook; when called, it goes through run, which gets the layout by class
 * name, gives it the options and rows, and carries out the action.
 */
#include "stock/ui/qr_arulistainstall.h"

#include "masterdata/ui/arulistafm.h"
#include "stock/ui/qr_arucimke.h"
#include "stock/ui/qr_arulista.h"
#include "stock/ui/qr_arulistap.h"

namespace zerib::stock {

ArticleListLayouts::ArticleListLayouts(core::Td& td) : td_(td) {}

ArticleListLayouts::~ArticleListLayouts() = default;

// Makes a layout when its name is first asked for and returns the same object later. An unknown
// name gives null and is not stored, and run then does nothing.
ArticleListLayout* ArticleListLayouts::layout(const std::string& layoutClass) {
    if (auto known = layouts_.find(layoutClass); known != layouts_.end())
        return known->second.get();
    std::unique_ptr<ArticleListLayout> made;
    if (layoutClass == "Tqrarulista")
        made = std::make_unique<Tqrarulista>(td_);
    else if (layoutClass == "Tqrarulistap")
        made = std::make_unique<Tqrarulistap>(td_);
    else if (layoutClass == "Tqrarucimke")
        made = std::make_unique<Tqrarucimke>(td_);
    else
        return nullptr;
    return layouts_.emplace(layoutClass, std::move(made)).first->second.get();
}

void ArticleListLayouts::run(const std::string& layoutClass, masterdata::Tarulistafm& form,
                             const masterdata::ArticleListOptions& options,
                             masterdata::LayoutAction action) {
    ArticleListLayout* chosen = layout(layoutClass);
    if (!chosen) return;
    // A kept layout still has the options and rows of its last run, so both are replaced before
    // any action.
    chosen->Options = options;
    chosen->setRows(form.Result());
    switch (action) {
        case masterdata::LayoutAction::Preview:
            chosen->Preview();
            break;
        case masterdata::LayoutAction::Print:
            chosen->Print();
            break;
        case masterdata::LayoutAction::PrinterSetup:
            chosen->PrinterSetup();
            break;
    }
}

ArticleListLayouts& InstallArticleListLayouts(core::Td& td) {
    // The stored function shares ownership, so the layouts live on after this call. The returned
    // reference depends on that function staying in place.
    auto layouts = std::make_shared<ArticleListLayouts>(td);
    masterdata::articleListPrinting().Layout =
        [layouts](const std::string& layoutClass, masterdata::Tarulistafm& form,
                  const masterdata::ArticleListOptions& options, masterdata::LayoutAction action) {
            layouts->run(layoutClass, form, options, action);
        };
    return *layouts;
}

}  // namespace zerib::stock
