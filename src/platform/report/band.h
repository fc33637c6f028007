#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "element.h"
#include "style.h"

namespace zerib::report {

class DataSource;
class Report;

enum class BandType {
    PageHeader,    // top of every page (of the first one too when the report's option says so)
    Title,         // once, on the first page under the page header
    ColumnHeader,  // every page, under the page header (and the title)
    GroupHeader,   // before the first row of each group, with that row current
    Detail,        // once per row
    SubDetail,     // once per row of its own rows, after each detail
    GroupFooter,   // after the last row of each group, with that row current
    Summary,       // after the last row
    PageFooter,    // bottom of every page (of the last one too when the report's option says so)
    Child          // right after its parent band, and only when the parent printed
};

// A horizontal strip of the page that prints its elements. A band prints only when it is
// enabled and higher than 0; its before-print event may still refuse it. Height 1 is the way
// to run a band's events without showing anything.
class Band {
  public:
    virtual ~Band();
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandType type() const { return type_; }
    Report& report() const { return *report_; }

    std::string name;
    double height;
    bool enabled = true;
    // Starts a new page before the band unless nothing but the page's headers is on it yet.
    bool forceNewPage = false;
    Frame frame;

    // The band's font, which its elements print in until they get fonts of their own. Until it
    // is asked for, the band prints in the report's font.
    Font& font();
    const Font& effectiveFont() const;

    // Runs before the band prints, with the row it belongs to current; clearing printBand
    // leaves the band (and its child bands) out.
    std::function<void(Band& band, bool& printBand)> beforePrint;
    std::function<void(Band& band, bool printed)> afterPrint;

    Label& addLabel(std::string name, Box box, std::string caption);
    DataField& addDataField(std::string name, Box box, std::string field);
    ExpressionField& addExpression(std::string name, Box box, std::string expression);
    SystemData& addSystemData(std::string name, Box box, SystemData::Kind kind);
    Memo& addMemo(std::string name, Box box);
    Image& addImage(std::string name, Box box);
    Shape& addShape(std::string name, Box box, Shape::Kind kind);
    Barcode& addBarcode(std::string name, Box box, Barcode::Kind kind);

    // Attaches a child band that prints right after this one; a band has at most one child,
    // and a child may have its own.
    Band& addChild(std::string name, double height);
    Band* child() const { return child_.get(); }
    Band* parent() const { return parent_; }

    const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }
    Element* findElement(std::string_view name) const;
    // The rows the band's elements read: a sub-detail's own (also for its child bands), else
    // the report's.
    DataSource* rows() const;

  protected:
    Band(Report& report, BandType type, std::string name, double height, Band* parent = nullptr);
    friend class Report;
    friend class GroupBand;

  private:
    template <typename T, typename... Args>
    T& add(Args&&... args);

    Report* report_;
    BandType type_;
    Band* parent_;
    std::unique_ptr<Band> child_;
    std::vector<std::unique_ptr<Element>> elements_;
    Font font_;
    bool ownFont_ = false;
};

// The header of a group: a group breaks whenever the value of its expression differs from the
// row before, so a value that comes back later opens a new group. The header and the footer
// print when enabled; the groups break either way.
class GroupBand : public Band {
  public:
    std::string expression;
    Band* footer() const { return footer_.get(); }
    Band& addFooter(std::string name, double height);

  private:
    friend class Report;
    GroupBand(Report& report, std::string name, std::string expression, double height);
    std::unique_ptr<Band> footer_;
};

// Prints once per row of its own rows after each detail (and the detail's child bands). The
// rows follow the report's current row by themselves (a master-detail dataset) or are
// re-read by the detail's before-print event.
class SubDetailBand : public Band {
  public:
    DataSource* source;

  private:
    friend class Report;
    SubDetailBand(Report& report, std::string name, DataSource& source, double height);
};

}  // namespace zerib::report
