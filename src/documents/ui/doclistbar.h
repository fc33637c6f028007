#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "documents/doclist.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zerib::db {
class Query;
}
namespace zerib::ui {
class FormBuilder;
}

// The bar above a document list: its speed buttons and its search box, as every list has them.
namespace zerib::documents {

// A speed button: where the form keeps it, its object name, caption and hint.
struct DocListSpeedButton {
    QPushButton** button;
    const char* name;
    const char* caption;
    const char* hint;
};

// Adds the buttons to the bar in the order given.
void AddDocListSpeedButtons(ui::FormBuilder& build, QHBoxLayout& bar,
                            std::initializer_list<DocListSpeedButton> buttons);

// The search box ("K&eresés"): the sort choice, the text searched and the field it is searched
// in (the sort's first field); where the list searches two fields, the text and the field of
// the sort's second field ("e_keres2", "l_mezo2").
struct DocListSearchBox {
    QComboBox* sort = nullptr;
    QLineEdit* text = nullptr;
    QLabel* field = nullptr;
    QLineEdit* text2 = nullptr;
    QLabel* field2 = nullptr;
};

// Adds the search box to the bar, taking the rest of its width; the combo box holds the
// choices' captions.
enum class DocListSearchFields { First, FirstAndSecond };
DocListSearchBox AddDocListSearchBox(ui::FormBuilder& build, QHBoxLayout& bar,
                                     const std::vector<DocListSortChoice>& choices,
                                     DocListSearchFields fields = DocListSearchFields::First);

// Moves the list to the first header whose field begins with the text, in any letter case;
// an empty text goes back to the first header.
void LocateInDocList(db::Query& headers, const std::string& field, const std::string& text);

}  // namespace zerib::documents
