#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "printing/ui/documentlayout.h"

namespace zerib::core {
class Td;
}

namespace zerib::printing {

// The document layouts of the session, one instance per class, created on first use and
// kept with their printer set-up until the registry goes. The print routine and the print
// dialog take their layouts from here by class name.
class LayoutRegistry {
  public:
    using Factory = std::function<std::unique_ptr<DocumentLayout>(core::Td&)>;

    explicit LayoutRegistry(core::Td& td);
    ~LayoutRegistry();
    LayoutRegistry(const LayoutRegistry&) = delete;
    LayoutRegistry& operator=(const LayoutRegistry&) = delete;

    // The layout of the class ("Tqregyeb"); nullptr for a class no factory makes.
    DocumentLayout* layout(std::string_view className);
    // The layout of a class known at compile time, made by itself on first use.
    template <typename T>
    T& get() {
        if (auto found = layouts_.find(T::ClassName); found != layouts_.end())
            return static_cast<T&>(*found->second);
        return static_cast<T&>(adopt(T::ClassName, std::make_unique<T>(td_)));
    }

    // Makes a further layout class known to every registry (at start-up, before the first
    // print); a class already known keeps its factory.
    static void registerClass(std::string className, Factory factory);

  private:
    DocumentLayout& adopt(std::string_view className, std::unique_ptr<DocumentLayout> layout);

    core::Td& td_;
    std::map<std::string, std::unique_ptr<DocumentLayout>, std::less<>> layouts_;
};

}  // namespace zerib::printing
