/*
 * Hands out document layouts by class name, building each one the first time it is asked for. A
 * table shared by all registries maps names to factories, while each registry owns the layouts it
 * has made. A lookup goes to the registry's own layouts first and to the factory table only on a
 * miss; the new layout is then stored, so later calls return the same object with its state.
 * Further classes can be added to the table but cannot replace an entry.
 */
#include "printing/ui/layoutregistry.h"

#include "printing/ui/qr_belfbevdev.h"
#include "printing/ui/qr_bevet.h"
#include "printing/ui/qr_bontas.h"
#include "printing/ui/qr_dijbeker.h"
#include "printing/ui/qr_dijbeker2.h"
#include "printing/ui/qr_egyeb.h"
#include "printing/ui/qr_eszamla.h"
#include "printing/ui/qr_eszamlad.h"
#include "printing/ui/qr_eszamladv.h"
#include "printing/ui/qr_eszamlav.h"
#include "printing/ui/qr_exporta2.h"
#include "printing/ui/qr_expszamla.h"
#include "printing/ui/qr_foglalo.h"
#include "printing/ui/qr_gyartas.h"
#include "printing/ui/qr_impbevet.h"
#include "printing/ui/qr_iszrend.h"
#include "printing/ui/qr_rbizo.h"
#include "printing/ui/qr_rkozi.h"
#include "printing/ui/qr_rkozigeny.h"
#include "printing/ui/qr_szajanl.h"
#include "printing/ui/qr_szamla.h"
#include "printing/ui/qr_szamla3.h"
#include "printing/ui/qr_szamlad.h"
#include "printing/ui/qr_szamlad2.h"
#include "printing/ui/qr_szamlad3.h"
#include "printing/ui/qr_szrend.h"
#include "printing/ui/qr_varajanl.h"
#include "printing/ui/qr_varajanlp.h"
#include "printing/ui/qr_veseti.h"
#include "printing/ui/qr_vkom.h"
#include "printing/ui/qr_vrend.h"
#include "printing/ui/qr_vszallev.h"
#include "printing/ui/qr_vszallevt.h"

namespace zerib::printing {

namespace {

// Turns a layout type into a callable the table can hold. T needs a constructor taking core::Td&
// and must derive from DocumentLayout.
template <typename T>
LayoutRegistry::Factory factoryOf() {
    return [](core::Td& td) { return std::make_unique<T>(td); };
}

// The table is a local static, built on the first call from either layout() or registerClass(). A
// registration therefore always finds the built-in classes already in place. The transparent
// comparator lets a string_view be looked up without making a string.
std::map<std::string, LayoutRegistry::Factory, std::less<>>& factories() {
    static std::map<std::string, LayoutRegistry::Factory, std::less<>> known{
        {Tqregyeb::ClassName, factoryOf<Tqregyeb>()},
        {Tqrbontas::ClassName, factoryOf<Tqrbontas>()},
        {Tqrgyartas::ClassName, factoryOf<Tqrgyartas>()},
        {Tqrrbizo::ClassName, factoryOf<Tqrrbizo>()},
        {Tqrszamla::ClassName, factoryOf<Tqrszamla>()},
        {Tqrszamla3::ClassName, factoryOf<Tqrszamla3>()},
        {Tqrszamlad::ClassName, factoryOf<Tqrszamlad>()},
        {Tqrszamlad2::ClassName, factoryOf<Tqrszamlad2>()},
        {Tqrszamlad3::ClassName, factoryOf<Tqrszamlad3>()},
        {Tqreszamla::ClassName, factoryOf<Tqreszamla>()},
        {Tqreszamlad::ClassName, factoryOf<Tqreszamlad>()},
        {Tqreszamladv::ClassName, factoryOf<Tqreszamladv>()},
        {Tqreszamlav::ClassName, factoryOf<Tqreszamlav>()},
        {Tqrexpszamla::ClassName, factoryOf<Tqrexpszamla>()},
        {Tqrexporta2::ClassName, factoryOf<Tqrexporta2>()},
        {Tqrvkom::ClassName, factoryOf<Tqrvkom>()},
        {Tqrvarajanl::ClassName, factoryOf<Tqrvarajanl>()},
        {Tqrvrend::ClassName, factoryOf<Tqrvrend>()},
        {Tqrveseti::ClassName, factoryOf<Tqrveseti>()},
        {Tqrvszallev::ClassName, factoryOf<Tqrvszallev>()},
        {Tqrszrend::ClassName, factoryOf<Tqrszrend>()},
        {Tqrszajanl::ClassName, factoryOf<Tqrszajanl>()},
        {Tqriszrend::ClassName, factoryOf<Tqriszrend>()},
        {Tqrrkozi::ClassName, factoryOf<Tqrrkozi>()},
        {Tqrrkozigeny::ClassName, factoryOf<Tqrrkozigeny>()},
        {Tqrbevet::ClassName, factoryOf<Tqrbevet>()},
        {Tqrimpbevet::ClassName, factoryOf<Tqrimpbevet>()},
        {Tqrbelfbevdev::ClassName, factoryOf<Tqrbelfbevdev>()},
        {Tqrdijbeker::ClassName, factoryOf<Tqrdijbeker>()},
        {Tqrdijbeker2::ClassName, factoryOf<Tqrdijbeker2>()},
        {Tqrfoglalo::ClassName, factoryOf<Tqrfoglalo>()},
        {Tqrvszallevt::ClassName, factoryOf<Tqrvszallevt>()},
        {Tqrvarajanlp::ClassName, factoryOf<Tqrvarajanlp>()},
        {Tqrvarajanlpl::ClassName, factoryOf<Tqrvarajanlpl>()},
    };
    return known;
}

}  // namespace

LayoutRegistry::LayoutRegistry(core::Td& td) : td_(td) {}

LayoutRegistry::~LayoutRegistry() = default;

// The pointer stays owned by the registry and is valid until the registry is destroyed; callers
// must not delete it.
DocumentLayout* LayoutRegistry::layout(std::string_view className) {
    if (auto found = layouts_.find(className); found != layouts_.end()) return found->second.get();
    auto factory = factories().find(className);
    if (factory == factories().end()) return nullptr;
    return &adopt(className, factory->second(td_));
}

// Both callers look the name up before coming here, which matters because emplace keeps an
// existing entry and would drop the layout passed in. The reference points at the layout itself,
// so adding further entries to the map does not invalidate it.
DocumentLayout& LayoutRegistry::adopt(std::string_view className,
                                      std::unique_ptr<DocumentLayout> layout) {
    return *layouts_.emplace(std::string(className), std::move(layout)).first->second;
}

// The factory must make the very class the name stands for, since get<T>() casts a stored layout
// to T without a check. A layout already made is not affected by a later registration.
void LayoutRegistry::registerClass(std::string className, Factory factory) {
    factories().try_emplace(std::move(className), std::move(factory));
}

}  // namespace zerib::printing
