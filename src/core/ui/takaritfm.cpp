/*
 * Lists work tables in a check list and drops them on a button press, ticking off rows as the work
 * proceeds. FormShow fills tables_ and the box together, and b_indulClick hands the same vector to
 * DropWorkTables.
 */
#include "takaritfm.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "core/dat.h"
#include "core/takarit.h"
#include "platform/ui/application.h"
#include "platform/ui/checklistbox.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"

namespace zerib::core {

Ttakaritfm::Ttakaritfm(Td& td) : ui::Form("takaritfm"), td_(td) {
    ui::FormBuilder build(*this);
    clb_tablak = build.make<ui::CheckListBox>("clb_tablak");
    build.column()->addWidget(clb_tablak, 1);
    b_indul = build.button("b_indul", "Indul");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_indul, b_vissza});
    resize(360, 420);
}

void Ttakaritfm::FormCreate() {
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    setBackButton(b_vissza);
}

void Ttakaritfm::FormShow() {
    tables_ = ListWorkTables(td_);
    clb_tablak->clear();
    // Rows are added in the order of tables_, so row i stands for tables_[i]; the progress
    // callback depends on this match.
    for (const std::string& table : tables_) clb_tablak->addLine(table);
}

void Ttakaritfm::b_indulClick() {
    b_indul->setEnabled(false);
    struct Enable {
        QPushButton* button;
        ~Enable() { button->setEnabled(true); }
    } enableAfterwards{b_indul};
    DropWorkTables(td_, tables_, [this](std::size_t index) {
        // The ticks report progress and select nothing: the whole of tables_ is passed, whatever
        // the user has ticked. Index 2, for instance, ticks the third row.
        clb_tablak->setChecked(static_cast<int>(index), true);
        // Lets the new tick be painted during the run; the button is disabled meanwhile so that a
        // click handled here cannot start a second run.
        ui::Application::processMessages();
    });
}

}  // namespace zerib::core
