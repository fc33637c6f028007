#pragma once

// The daily activity log: the documents issued or changed in a date range with the version
// each change replaced, optionally their lines, and optionally the master-data changes the
// change-history tables recorded, each as one sheet of a workbook.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/query.h"

namespace zerib::core {
class Td;
}

namespace zerib::reports {

struct NaploFilter {
    std::string DateFrom, DateTo;  // yyyy.mm.dd
    bool Lines = true;             // cb_cikk
    bool MasterChanges = true;     // cb_torzs
};

inline constexpr const char* kNaploDocumentsSheet = "Bizonylatok";
inline constexpr const char* kNaploLinesSheet = "Cikkenként";
inline constexpr const char* kNaploNothing = "Nem volt tevékenység az adott időintervallumban";

struct NaploSheet {
    std::string Name;
    std::unique_ptr<db::Query> Rows;  // open
};

struct NaploResult {
    std::vector<NaploSheet> Sheets;  // documents, lines, change-history tables
    int Documents = 0;
    std::int64_t Changes = 0;
    // Whether there is anything to store: documents, or change rows (always without the
    // change-history box).
    bool Write = false;
};

// The change-history tables of the catalogue ("LOG_" and the logged table's name), in the
// catalogue's order.
std::vector<std::string> ChangeLogTables(core::Td& td);
// The sheet name of a change-history table: the logged table's TABLAK name, else its own.
std::string ChangeLogSheetName(core::Td& td, const std::string& logTable);

// Runs the queries of the range. state tells what is being read ("Lekérdezés (fej)", ...).
NaploResult CollectNaplo(core::Td& td, const NaploFilter& filter,
                         const std::function<void(const std::string& state)>& state = {});

}  // namespace zerib::reports
