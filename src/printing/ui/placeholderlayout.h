#pragma once

#include <string>

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/printpld.h"
#include "printing/ui/documentlayout.h"
#include "printing/ui/layoutoptions.h"

namespace zerib::printing {

// The stand-in of a document layout not drawn yet: one sheet with the document's key and the
// report title, printed, previewed and set up like the real one and counting printed copies
// as the real one does, so the print routine and the copy counters work before it is drawn.
// Registered under the real layout's class name; the real layout takes its place there.
class PlaceholderLayout : public DocumentLayout, public ExtraLayoutFields {
  public:
    PlaceholderLayout(core::Td& td, std::string className, Counting counting, bool byVersion);

    void QuickRepBeforePrint() override;
    void QuickRepAfterPrint() override;

    Counting counting() const { return counting_; }

    db::Query q_forgfej;

  protected:
    void closeQueries() override;

  private:
    Counting counting_;
    report::Label* qrl_kulcs_;
    report::Label* qrl_cim_;
};

// Registers a stand-in under every class name the print routine uses that no real layout
// has yet.
void RegisterPlaceholderLayouts();

}  // namespace zerib::printing
