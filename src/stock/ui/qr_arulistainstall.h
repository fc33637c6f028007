#pragma once

#include <map>
#include <memory>
#include <string>

#include "masterdata/ui/arulistafmprinting.h"

namespace zerib::core {
class Td;
}

// The article list form's three layouts behind its printing entry point, each made on its
// first use and kept until the program ends.
namespace zerib::stock {

class ArticleListLayout;

class ArticleListLayouts {
  public:
    explicit ArticleListLayouts(core::Td& td);
    ~ArticleListLayouts();

    // "Tqrarulista", "Tqrarulistap" or "Tqrarucimke"; nullptr for another name.
    ArticleListLayout* layout(const std::string& layoutClass);
    void run(const std::string& layoutClass, masterdata::Tarulistafm& form,
             const masterdata::ArticleListOptions& options, masterdata::LayoutAction action);

  private:
    core::Td& td_;
    std::map<std::string, std::unique_ptr<ArticleListLayout>> layouts_;
};

// Registers the layouts at the entry point in place of the text viewer; the returned set
// lives as long as the registration.
ArticleListLayouts& InstallArticleListLayouts(core::Td& td);

}  // namespace zerib::stock
