/*
 * Builds the tree of bands that make up a layout and finds the font and rows a band's elements
 * use. A band owns its elements, its child band and, for a group, its footer; the report, the
 * parent and a sub-detail's source are plain pointers that must outlive it. Font and rows are
 * looked up on demand: an own font wins over the report's, and rows are sought from the band
 * upwards through its parents before falling back to the report.
 */
#include "band.h"

#include <stdexcept>

#include "names.h"
#include "report.h"

namespace zerib::report {

Band::Band(Report& report, BandType type, std::string name, double height, Band* parent)
    : name(std::move(name)), height(height), report_(&report), type_(type), parent_(parent) {}

Band::~Band() = default;

Font& Band::font() {
    // The copy is taken on the first call, so a later change to the report's font no longer
    // reaches this band.
    if (!ownFont_) {
        font_ = report_->font;
        ownFont_ = true;
    }
    return font_;
}

const Font& Band::effectiveFont() const {
    return ownFont_ ? font_ : report_->font;
}

// The returned reference stays valid as more elements are added: a growing vector moves the owning
// pointers, not the elements.
template <typename T, typename... Args>
T& Band::add(Args&&... args) {
    auto element = std::unique_ptr<T>(new T(*this, std::forward<Args>(args)...));
    T& ref = *element;
    elements_.push_back(std::move(element));
    return ref;
}

Label& Band::addLabel(std::string name, Box box, std::string caption) {
    return add<Label>(std::move(name), box, std::move(caption));
}

DataField& Band::addDataField(std::string name, Box box, std::string field) {
    return add<DataField>(std::move(name), box, std::move(field));
}

ExpressionField& Band::addExpression(std::string name, Box box, std::string expression) {
    return add<ExpressionField>(std::move(name), box, std::move(expression));
}

SystemData& Band::addSystemData(std::string name, Box box, SystemData::Kind kind) {
    return add<SystemData>(std::move(name), box, kind);
}

Memo& Band::addMemo(std::string name, Box box) {
    return add<Memo>(std::move(name), box);
}

Image& Band::addImage(std::string name, Box box) {
    return add<Image>(std::move(name), box);
}

Shape& Band::addShape(std::string name, Box box, Shape::Kind kind) {
    return add<Shape>(std::move(name), box, kind);
}

Barcode& Band::addBarcode(std::string name, Box box, Barcode::Kind kind) {
    return add<Barcode>(std::move(name), box, kind);
}

Band& Band::addChild(std::string name, double height) {
    // The parameter hides the member here, hence this->name for the parent's own name.
    if (child_) throw std::logic_error("band " + this->name + " already has a child band");
    child_.reset(new Band(*report_, BandType::Child, std::move(name), height, this));
    return *child_;
}

Element* Band::findElement(std::string_view name) const {
    // Of several elements with the same name, the one created first is found.
    for (const auto& e : elements_)
        if (sameName(e->name, name)) return e.get();
    return nullptr;
}

DataSource* Band::rows() const {
    // The walk starts at the band itself, so a child of a sub-detail's child still reaches that
    // sub-detail's source. The cast relies on type SubDetail being given to SubDetailBand objects
    // alone.
    for (const Band* b = this; b; b = b->parent_)
        if (b->type_ == BandType::SubDetail) return static_cast<const SubDetailBand*>(b)->source;
    return report_->dataSource();
}

GroupBand::GroupBand(Report& report, std::string name, std::string expression, double height)
    : Band(report, BandType::GroupHeader, std::move(name), height),
      expression(std::move(expression)) {}

Band& GroupBand::addFooter(std::string name, double height) {
    if (footer_) throw std::logic_error("group " + this->name + " already has a footer");
    // No parent is passed, so the footer's rows() ends at the report's rows.
    footer_.reset(new Band(report(), BandType::GroupFooter, std::move(name), height));
    return *footer_;
}

SubDetailBand::SubDetailBand(Report& report, std::string name, DataSource& source, double height)
    : Band(report, BandType::SubDetail, std::move(name), height), source(&source) {}

}  // namespace zerib::report
