#pragma once

#include <string>

#include "vezerlo.h"

// What the button of a panel row is, for each builder of run-time panels.
namespace zerib::masterdata {

// The builders of run-time panels: the generic code-table editor (and the article, price
// and customer masters), the document-entry header and the record editor of the document
// data module.
// ArticleEditor: the article master's panel ("SZOT", "VALT", "PIX" and value lists only).
enum class PanelBuilder { TableEditor, DocumentHeader, RecordEditor, ArticleEditor };

enum class ButtonAction {
    None,
    DictionaryPick,        // a row of SZOT_ into the field
    DictionaryPickAppend,  // the same, appended to a comma list ("?+")
    DictionaryPickAdd,     // the picked values added by the copy map ("+?")
    CustomerPick,
    SubTable,  // the rows of VALT_ linked to the current row
    Picture,   // the picture file named by the field
    DatePick,
    ValueList,  // the next allowed value
    Memo,
    HeaderAmount,  // the document-entry header's actions on the field
    NamePick,
    EndValueItems,
    Components,
    Sum,
};

struct ButtonSpec {
    std::string caption;
    std::string hint;
    ButtonAction action = ButtonAction::None;
    bool normalWeight = false;  // a long value-list caption and "Nap" are not bold
    bool hidden = false;
};

// The caption, hint and action of the row's button.
ButtonSpec ButtonOfRow(PanelBuilder builder, const VezerloRow& row);

// The parameters the row's button carries (param1..param6).
struct ButtonParams {
    std::string param1;
    std::string param2;
    int param3 = 0;
    std::string param4;
    std::string param5;
    std::string param6;
};

ButtonParams ButtonParamsOfRow(PanelBuilder builder, const VezerloRow& row);

}  // namespace zerib::masterdata
