#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "masterdata/arbeo.h"

// The price step of the price-list import: the purchase and sale prices of one article from
// its row's price cells, its price row in force on the change day ("old row"), its group's
// margins and the discount; then a new price row dated on the day, or the day's general row
// overwritten.
namespace zerib::masterdata {

struct ImportOldPrice {
    std::string MIKORTOL, DEVIZANEM;
    std::string UGYFEL;  // empty where AR has no customer groups
    double DEVBESZAR = 0, SZORZO = 0, EBESZORZO = 0, BESZLISTA = 0, ENGEDMENY = 0, BESZAR = 0,
           ELADAR = 0, ELADARB = 0, ELADAR2 = 0, ELADAR3 = 0, ELADARK = 0, ELADARKB = 0,
           ELADARDEV = 0;
};

struct ImportGroup {
    double ARRES = 0, ARRESK = 0, ENGEDMENY = 0;
};

// The row's price cells; nothing where the column is not read.
struct ImportPriceCells {
    std::optional<double> DevBeszar, Szorzo, Beszorzo, DevArakcio, BeszLista, Beszar, Eladar,
        Eladark, EladarDev;
    std::optional<std::string> EDevizanem;
};

struct ImportPriceRules {
    std::string PurchaseCurrency = "HUF";
    double Rate = 1;
    std::string SupplierCurrency;
    bool GroupDiscount = false;
    double Discount = 0;
    bool SalePrices = true;
    bool OnlyIncreases = false;
    ImportCompany Company;
};

// The working (unrounded where the rules leave them so) values of a row's prices.
struct ImportPrices {
    bool Skipped = false;  // only increases are taken and this is none
    std::string C, EC;
    double DB = 0, SZ = 1, EB = 1, DA = 1, L = 0, e = 0, B = 0, W = 0, K = 0, WB = 0, KB = 0,
           P2 = 0, P3 = 0, D = 0;
};

ImportPrices ComputeImportPrices(const ImportPriceCells& cells,
                                 const std::optional<ImportOldPrice>& old, const ImportGroup& group,
                                 double vatRate, const ImportPriceRules& rules);

// A row written by the run, sent to the master-data target after the commit.
struct ImportWrittenRow {
    std::string Table;
    std::string Command;  // "I" or "U"
    std::vector<std::string> KeyColumns;
    std::vector<std::string> KeyValues;
};

// What the price step needs of the article the row identified.
struct ImportArticle {
    int Row = 0;
    std::string Key;
    std::string Code;     // KOD
    std::string Group1;   // CSOPORT1
    std::string VatCode;  // AFAKULCS
};

class ImportPriceStep {
  public:
    ImportPriceStep(core::Td& td, const PriceImportInput& input, const ImportCompany& company,
                    double rate, double discount, bool apply);
    ~ImportPriceStep();
    ImportPriceStep(const ImportPriceStep&) = delete;
    ImportPriceStep& operator=(const ImportPriceStep&) = delete;

    // vatRate is the rate kept between the steps of a row; the article's VAT code at the day
    // replaces it when the chain leads to one.
    void Run(const sheet::Worksheet& sheet, const ImportArticle& article, double& vatRate,
             PriceImportLog& log, PriceImportCounters& counters,
             std::vector<ImportWrittenRow>& written);

  private:
    struct Statements;
    bool inGroupFilter(const std::string& group) const;
    ImportPriceCells cells(const sheet::Worksheet& sheet, int row) const;
    std::optional<ImportOldPrice> oldRow(const std::string& article);
    ImportGroup group(const std::string& code);
    void write(bool insert, const ImportArticle& article, const ImportPrices& p);

    core::Td& td_;
    const PriceImportInput& input_;
    ImportPriceRules rules_;
    bool apply_;
    std::vector<std::string> groupFilter_;
    std::unique_ptr<Statements> s_;
};

}  // namespace zerib::masterdata
