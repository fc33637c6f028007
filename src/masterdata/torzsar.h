#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zerib::core {
class Td;
}

namespace zerib::db {
class Query;
}

namespace zerib::masterdata {

// The price table as its own editor reads it: every AR column with the article's names, the
// group's margins and the VAT rate. Articles that are inactive or lack a group or a VAT code
// drop out of the join. With an article code the rows are that article's (bound as :arukod).
// The last line is the sort order; a sort replaces only that line so the joins stay intact.
std::vector<std::string> PriceEditorStatement(bool oneArticle);
inline constexpr std::string_view kPriceEditorOrder = "order by arukod,mikortol desc, ugyfel";
// Opens query on the statement, with the article bound when articleCode is not empty.
void OpenPriceEditor(db::Query& query, const std::string& articleCode);
// Replaces the order line of the price editor's statement by orderLine.
void SetPriceEditorOrder(db::Query& query, const std::string& orderLine);

// The values of one price row the editor recomputes while the user types.
struct PriceEditorRow {
    double DEVBESZAR = 0;
    std::string DEVIZANEM;
    double BESZLISTA = 0;
    double ENGEDMENY = 0;
    double BESZAR = 0;
    double ELADAR = 0;
    double ELADARB = 0;
    double ELADARK = 0;
    double ELADARKB = 0;
    double SZORZO = 0;
    bool HasSzorzo = false;
    // Read-only: the group's margins in per cent and the VAT rate as a fraction.
    double ARRES = 0;
    double ARRESK = 0;
    double ERTEK = 0;
};

// The exchange rate of a currency for the row (0 when there is none).
using ExchangeRateOf = std::function<double(const std::string& currency)>;

// Runs the rule of the changed field after its new value is in row; every value a rule
// assigns runs that field's rule in turn, so one change ripples down the chain.
void PriceFieldChanged(PriceEditorRow& row, std::string_view field, const ExchangeRateOf& rate);

// FTERTEK of the latest ARFOLYAM row of the currency not after the day; 0 when there is none.
double ExchangeRateOn(core::Td& td, const std::string& currency, const std::string& day);

}  // namespace zerib::masterdata
