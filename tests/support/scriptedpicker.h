#pragma once

// The code-table picker ("Ttorzsfm") as a form under test sees it: it records the table it was
// asked for and answers at once, without a window the test would have to drive.
//
// Register it in place of the real picker:
//   core::RegisterFormClass<test::ScriptedPicker>("Ttorzsfm");
// Answers come from `script` first (one per pick, in order), then `answer` for every further
// pick; an empty answer closes the picker without a choice.

#include <QTimer>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/modefields.h"
#include "platform/ui/form.h"

namespace zerib::core {
class Td;
}

namespace zerib::test {

class ScriptedPicker : public ui::Form, public core::ModeFields {
  public:
    explicit ScriptedPicker(core::Td&) : ui::Form("torzsfm") {
        for (const char* name :
             {"BrowseTable", "ControlModule", "TableTitle", "SearchText", "KeyFieldCount",
              "NewRowValue", "KeyFieldName", "FieldList", "FilterText", "SelectedValue"})
            bindMode(name, &texts[name]);
        for (const char* name : {"AllowEdit", "SelectShown", "WasSelected"})
            bindMode(name, &flags[name]);
    }

    static inline std::deque<std::string> script;
    static inline std::string answer;
    static inline std::vector<std::string> tables;  // every table asked for, in order
    // Empties the script, the standing answer and the record of tables.
    static void reset() {
        script.clear();
        answer.clear();
        tables.clear();
    }

    std::map<std::string, std::string> texts;  // the mode fields as the caller set them
    std::map<std::string, bool> flags;

  protected:
    void FormShow() override {
        tables.push_back(texts["BrowseTable"]);
        std::string chosen = answer;
        if (!script.empty()) {
            chosen = script.front();
            script.pop_front();
        }
        flags["WasSelected"] = !chosen.empty();
        texts["SelectedValue"] = chosen;
        QTimer::singleShot(0, this, [this] { close(); });
    }
};

}  // namespace zerib::test
