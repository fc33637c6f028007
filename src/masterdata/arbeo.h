#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Reading a supplier's price list from the first worksheet of a workbook, one article a row:
// the articles it names are found by an identifier column, new ones created, known ones
// refreshed, missing groups created, and a price row dated on a chosen day written for each
// (arbeoar.h). A check run makes every decision and log line of an apply run and writes
// nothing; an apply run writes everything in one transaction.
namespace zerib::core {
class Td;
}
namespace zerib::sheet {
class Worksheet;
}

namespace zerib::masterdata {

// The identifier options: what the identifier column of the sheet is matched against.
struct ImportKeyOption {
    const char* caption;
    const char* column;  // of ARU
};
const std::vector<ImportKeyOption>& ImportKeyOptions();

// Column letters of the sheet; empty: the column is not read.
struct ImportColumns {
    std::string kod;
    // prices
    std::string devbeszar, devarakcio, beszorzo, szorzo, beszlista, beszar, eladar, eladark,
        eladardev, edevizanem;
    // article data
    std::string nev, nev2, name, afocsop, csoport1, csoport2, kepnev, kiskepnev, szkod, ean, vtsz,
        suly, bsuly, gysuly, gy_bsuly, r_suly, dimx, dimy, dimz, csegyseg, csegyseg2, csegyseg3;

    bool anyPrice() const;
    bool anyArticleData() const;
    // The columns a run reads: the identifier, the article data (not the supplier's code nor
    // the barcode) and, when prices are written, the price columns.
    std::vector<std::string> read(bool prices) const;
};

// What the form holds, the texts as typed.
struct PriceImportInput {
    std::string File;
    std::string Day;  // "yyyy.mm.dd": MIKORTOL of the price rows
    std::string SupplierCode, SupplierName, SupplierCurrency;
    std::string FirstRowText = "2";
    std::string LastRowText;
    bool StopAtUsedRange = true;
    int KeyOption = 0;  // index of ImportKeyOptions(); -1 none
    std::string PurchaseCurrency = "EUR";
    std::string RateText = "1";
    ImportColumns Columns;
    bool GroupFilterOn = false;
    std::string GroupFilter;  // group codes, each followed by ","
    bool WritePrices = true;
    bool GroupDiscount = false;  // the group's discount instead of DiscountText
    std::string DiscountText = "0";
    bool SalePrices = true;
    bool Overwrite = true;
    bool OnlyIncreases = false;
    bool Refresh = true;
    bool NewArticles = true;
    std::string NewArticleGroup;
    std::string NewArticleCustomsCode;
    std::string NewArticleCustomsName;
    bool GroupFromSheet = true;
    bool KeyBecomesSupplierCode = true;
    std::string Active = "I";
};

// A failed start check: the message shown and the control focused.
struct ImportStartProblem {
    std::string Message;
    std::string Control;
};
// The checks before anything is opened, in order; the first failing one. The question of an
// apply run comes between the price-column check and the rest, so the form asks it itself:
// checksBeforeQuestion selects the first part, otherwise the second. The group check shows
// the code table's message itself.
std::optional<ImportStartProblem> CheckImportStart(core::Td& td, const PriceImportInput& input,
                                                   bool checksBeforeQuestion);

struct PriceImportCounters {
    int Total = 0;
    int Priced = 0;  // "beolvasva"
    int Errors = 0;
    int NewArticles = 0;
    int ModifiedArticles = 0;
    int NewPrices = 0;
    int OverwrittenPrices = 0;
};

// The two logs: "Rendben" and "Hibás".
struct PriceImportLog {
    std::vector<std::string> Ok;
    std::vector<std::string> Bad;
};

// The company's rounding decimals and edition, read when the form is shown.
struct ImportCompany {
    int PurchaseForeignDecimals = 2;  // KEREKBEDEV
    int PurchaseHomeDecimals = 2;     // KEREKBEHUF
    int SaleHomeDecimals = 0;         // KEREKERTHUF
    bool Drovik = false;
    bool Quirn = false;
};
ImportCompany ReadImportCompany(core::Td& td);

// Runs the import over the sheet's rows; apply writes. The logs and counters are filled as
// the rows go, so that after a failure they show how far the run got. A failure of an apply
// run rolls every row back, adds a line saying so to both logs and propagates. progress is
// called after each row with the rows done and their number, and may throw to stop the run.
void RunPriceImport(core::Td& td, const PriceImportInput& input, const ImportCompany& company,
                    const sheet::Worksheet& sheet, bool apply, PriceImportLog& log,
                    PriceImportCounters& counters,
                    const std::function<void(int, int)>& progress = {});

}  // namespace zerib::masterdata
