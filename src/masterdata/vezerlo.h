#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/value.h"

// The rows that describe run-time panels: VEZERLO (one row per field of a module's panel),
// PVEZERLO (what a pick copies into the asking form) and SORVEZERLO (which controls of the
// document-line panel a document type shows).
namespace zerib::core {
class Td;
}

namespace zerib::db {
class Dataset;
}

namespace zerib::masterdata {

// One VEZERLO row. The columns OSZLOPNEV, PWDCHAR, VISSZARU, VALID and DEF_VALUE are
// optional: a table without them reads as empty.
struct VezerloRow {
    std::string module;        // MODUL
    int order = 0;             // SORREND
    std::string caption;       // MEGNEVEZES
    std::string field;         // MEZO; empty: a row of a label, a button or a look-up text
    std::string type;          // TIPUS, "M" a memo
    std::string button;        // BUTTON: a kind ("SZOT", "VALT"...) or the allowed values
    int function = 0;          // FUNKCIO
    std::string dictionary;    // SZOT_
    int keyCount = 0;          // KEYNUM
    std::string copyMap;       // SZOTMEZO, the PVEZERLO panel applied after a pick
    std::string pickFilter;    // SZOTWHERE
    std::string subTable;      // VALT_
    std::string subTableLink;  // VALT_MEZO
    std::string lookup;        // PLUSFIELD1
    int lookupWidth = 0;       // PLUSFIELD1H
    std::string editMask;      // EDITMASK
    std::string charCase;      // CHARCASE
    std::string viewRight;     // NEZHETI_JOG
    std::string editRight;     // IRHATJA_JOG
    std::string columnTitle;   // OSZLOPNEV
    std::string passwordChar;  // PWDCHAR, "I" a password
    std::string returnUse;     // VISSZARU
    int check = 0;             // VALID, the exit check of the document-entry header
    std::string defaultValue;  // DEF_VALUE

    // The name of the row's controls: MEZO, or SORREND as decimal text without one.
    std::string name() const;
};

// The rows of a module in SORREND order, with the names trimmed.
std::vector<VezerloRow> ReadVezerlo(core::Td& td, std::string_view module);

// The EDITMASK of each row on its field: a display format on a numeric field, an edit mask
// on the others.
void ApplyEditMasks(db::Dataset& rows, const std::vector<VezerloRow>& vezerlo);

// Whether the user sees the row: never with "X" (either case), else by HasRight.
bool RowVisible(const VezerloRow& row, std::string_view userRights);

// ---- copy maps (PVEZERLO)

struct CopyMapRow {
    std::string targetField;      // QMEZO
    std::string sourceColumn;     // SZOTMEZO
    std::string operation;        // MUVELET, "+" accumulates
    std::string secondOperation;  // SZOTMUV, "+" or "-" with secondColumn
    std::string secondColumn;     // SZOTMEZO2
};

// The rows of a map, through the data module's q_pvezerlo. SZOTMUV and SZOTMEZO2 are
// optional columns.
std::vector<CopyMapRow> ReadCopyMap(core::Td& td, std::string_view panel);

// The value a map row gives its target. The target's current value, whether it is a text
// column, and the picked row's values of the row's two columns.
db::Value CopiedValue(const CopyMapRow& row, const db::Value& target, bool targetIsText,
                      const db::Value& picked, const db::Value& picked2);

using ColumnValue = std::function<db::Value(const std::string& column)>;

// The new values of the map's targets, in the map's order: the picked row's and the target
// row's values by column name; a target is text when its column of targetTable is VARCHAR or
// CHAR. Rows without a source column give nothing.
std::vector<std::pair<std::string, db::Value>> CopyMapValues(core::Td& td,
                                                             const std::vector<CopyMapRow>& map,
                                                             std::string_view targetTable,
                                                             const ColumnValue& picked,
                                                             const ColumnValue& target);

// ---- value lists

// In edit or insert state, the field becomes the allowed value after its current one (the
// first after the last, an unknown or an empty one). False, and nothing changed, in any
// other state.
bool CycleValueList(db::Dataset& dataset, std::string_view field, std::string_view values);

// ---- the document-line panel (SORVEZERLO)

enum class LineControlState { Hidden, Editable, ReadOnly };

struct LineControl {
    LineControlState state = LineControlState::Hidden;
    std::string hint;  // AR and ENGEDMENY: the whole code
};

// A document type's row: its codes by column name; a column the table lacks is absent.
struct SorvezerloRow {
    std::vector<std::pair<std::string, std::optional<std::string>>> codes;
};

std::optional<SorvezerloRow> ReadSorvezerlo(core::Td& td, std::string_view docType);

// How the control of a column shows: "N" hidden, "E" editable, anything else read-only; for
// AR and ENGEDMENY the first character, a user holding "W" editing either way, the code as
// the hint. A column the table lacks hides its control.
LineControl LinePanelControl(const SorvezerloRow& row, std::string_view column,
                             std::string_view userRights);

}  // namespace zerib::masterdata
