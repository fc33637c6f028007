/*
 * Builds the bar above a document list and starts its prefix search. The two Add functions create
 * their widgets through the form's FormBuilder and append them to the same layout, so the order of
 * the calls is the order on screen. The form gets the widgets back as pointers, through the button
 * slots or the returned DocListSearchBox, and has to fill the field labels and connect the signals
 * itself.
 */
#include "documents/ui/doclistbar.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/db/query.h"
#include "platform/text/utf8.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::documents {

void AddDocListSpeedButtons(ui::FormBuilder& build, QHBoxLayout& bar,
                            std::initializer_list<DocListSpeedButton> buttons) {
    // Each new button is written through b.button into the form's own pointer, so that pointer
    // must outlive this call.
    for (const DocListSpeedButton& b : buttons) {
        *b.button = build.button(b.name, b.caption);
        (*b.button)->setToolTip(ui::qs(b.hint));
        bar.addWidget(*b.button);
    }
}

DocListSearchBox AddDocListSearchBox(ui::FormBuilder& build, QHBoxLayout& bar,
                                     const std::vector<DocListSortChoice>& choices,
                                     DocListSearchFields fields) {
    auto* box = ui::named(new QGroupBox(ui::qs("K&eresés"), build.body()), "GroupBox1");
    auto* search = new QHBoxLayout(box);
    DocListSearchBox made;
    search->addWidget(build.label("Label1", "Sorrend:", box));
    made.sort = build.make<QComboBox>("cb_sorrend", box);
    // Items are added in the order of choices, so the combo box's index is also the index into
    // that list.
    for (const DocListSortChoice& c : choices) made.sort->addItem(ui::qs(c.caption));
    made.sort->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    search->addWidget(made.sort);
    search->addWidget(build.label("Label2", "Mit:", box));
    made.text = build.edit("e_keres", {}, box);
    made.text->setMinimumWidth(160);
    search->addWidget(made.text, 1);
    search->addWidget(build.label("Label3", "Mező:", box));
    // Starts empty; it is for the caller to show the field of the chosen sort here.
    made.field = build.label("l_mezo", "", box);
    made.field->setMinimumWidth(90);
    search->addWidget(made.field);
    // In a list that searches one field, text2 and field2 stay null, so callers must test them
    // before use.
    if (fields == DocListSearchFields::FirstAndSecond) {
        made.text2 = build.edit("e_keres2", {}, box);
        made.text2->setMinimumWidth(100);
        search->addWidget(made.text2, 1);
        made.field2 = build.label("l_mezo2", "", box);
        made.field2->setMinimumWidth(90);
        search->addWidget(made.field2);
    }
    bar.addWidget(box, 1);
    return made;
}

void LocateInDocList(db::Query& headers, const std::string& field, const std::string& text) {
    // Searches by one field only, so the second field and its text are passed empty.
    LocateDocListPrefix(headers, {field, text, "", ""});
}

}  // namespace zerib::documents
