#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Order lines read from the first worksheet of a partner's workbook into one new order: a
// supplier order or a customer order. The rows are matched to articles by one or two
// identifier columns; a check run only logs the faulty rows, an import run also writes the
// good ones as the lines of a new document under a temporary "TR" number (header and lines
// inactive), and the store gives that document its final number and activates it.
namespace zerib::core {
class Td;
}
namespace zerib::sheet {
class Worksheet;
}

namespace zerib::orders {

extern const char* const kSzrendbeoPartner;
extern const char* const kSzrendbeoDocType;
extern const char* const kSzrendbeoArticleByPartnerCode;
extern const char* const kSzrendbeoBarcodeOfArticle;
extern const char* const kSzrendbeoInsertHeader;
extern const char* const kSzrendbeoInsertLine;
extern const char* const kSzrendbeoStoreHeader;
extern const char* const kSzrendbeoActivateLines;
extern const char* const kSzrendbeoDeleteLines;
extern const char* const kSzrendbeoDeleteHeader;
extern const char* const kSzrendbeoImportedLines;

// The temporary number of no document.
inline constexpr const char* kSzrendbeoNoTempDoc = "-";

// The identifier items of the combos: the article column each one is matched against, the
// fifth the partner's own article code for customer orders and empty for supplier orders.
std::vector<std::string> SzrendbeoPrimaryKeyItems(bool customerOrders);
std::vector<std::string> SzrendbeoSecondaryKeyItems(bool customerOrders);

// What the form holds, the texts as typed.
struct SzrendbeoInput {
    std::string DocTypeCode;
    std::string CustomerOrderFlag = "N";  // "I" customer orders, "N" supplier orders
    std::string File;
    std::string PartnerCode;
    std::string Currency = "HUF";
    std::string RateText = "1";
    std::string Date;  // "yyyy.mm.dd": the order date
    std::string FirstRowText = "3";
    std::string Warehouse;
    std::string VatFlag = "N";     // AFAS of the header
    std::string Key1, Key1Column;  // an item of SzrendbeoPrimaryKeyItems, column letters
    std::string Key2, Key2Column;
    std::string QuantityColumn, PriceColumn, EanColumn;

    bool customerOrders() const { return CustomerOrderFlag != "N"; }
};

// A failed check before the run: the message (empty when the check showed its own) and the
// control to focus.
struct SzrendbeoProblem {
    std::string Message;
    std::string Control;
};
// The checks before anything is read, in order; the first failing one.
std::optional<SzrendbeoProblem> CheckSzrendbeoInput(core::Td& td, const SzrendbeoInput& input);

// An article lookup by one identifier: the statement (:kod, and :csoport for the partner's
// codes) and the declared length of the matched column, 0 when the column does not exist.
struct SzrendbeoLookup {
    bool used = false;
    std::string sql;
    int lengthLimit = 0;
    bool byPartnerCode = false;
};
SzrendbeoLookup BuildSzrendbeoLookup(core::Td& td, const std::string& item, bool customerOrders);

// What a run leaves: the log lines (the five head lines, then one "row;column;value;message"
// a fault), the counts, the four totals of the written lines and the temporary document.
struct SzrendbeoResult {
    std::vector<std::string> Log;
    int Examined = 0;
    int Faulty = 0;
    int LastRow = 0;
    double NetCurrency = 0, GrossCurrency = 0, NetHuf = 0, GrossHuf = 0;
    std::string TempDoc = kSzrendbeoNoTempDoc;
    // An import run that could draw no temporary number wrote nothing.
    bool NoNumber = false;
};

// The log's head: the check's time, the file and the column line.
std::vector<std::string> SzrendbeoLogHead(const std::string& file);

// Reads the rows from the first data row to the sheet's used last row. An import run deletes
// the temporary document of the earlier run (previousTempDoc, kSzrendbeoNoTempDoc for none)
// and writes the header and the good lines in one transaction; a failure rolls the whole run
// back and propagates. progress is called after each row with the rows done and their number.
SzrendbeoResult RunSzrendbeo(core::Td& td, const SzrendbeoInput& input,
                             const sheet::Worksheet& sheet, bool import,
                             const std::string& previousTempDoc,
                             const std::function<void(int, int)>& progress = {});

// Deletes a temporary document's lines and header in one transaction.
void DeleteSzrendbeoTempDoc(core::Td& td, const std::string& docType, const std::string& tempDoc);

// Stores the run's temporary document under the type's next number with its totals and
// activates its lines, in one transaction. The final number; empty when no document was
// made (no temporary document, no number from the counter, no header changed), the temporary
// document then left as it was.
std::string StoreSzrendbeo(core::Td& td, const std::string& docType, const SzrendbeoResult& run);

// Writes the log lines as the program's text files are written: CR LF line ends, the
// workstation's code page; whole or not at all, a failure raising text::WholeFileError.
void SaveSzrendbeoLog(const std::string& path, const std::vector<std::string>& lines);

}  // namespace zerib::orders
