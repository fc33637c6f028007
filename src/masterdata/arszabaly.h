#pragma once

#include <string>
#include <string_view>

// The rules that keep the columns of a price row consistent while it is edited: the forint
// list price follows the currency price and its rate, the purchase price the list price and
// the discount, the selling prices the purchase price and the group margins, the gross
// prices the net ones and the VAT rate.
//
// They are validators of the data module's template q_artorzs, copied by column name onto
// the dataset that edits price rows. That dataset carries the AR columns and the joined
// ARRES, ARRESK (group margins in per cent), AFAKULCS and ERTEK (the article's VAT code and its
// rate as a fraction; the gross prices take the rate in force on the row's day,
// PriceRowVatRate). A rule
// fires on every write of its column, by the user or by code, so one write ripples down:
// DEVBESZAR -> ARFOLYAM, BESZLISTA -> BESZAR -> ELADAR -> ELADARB, ELADARK -> ELADARKB. The
// pairs that would feed each other (ELADAR and ELADARB, ELADAR and SZORZO) suspend their
// partner's rule for the one write.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
}

namespace zerib::masterdata {

// The VAT rate (a fraction) of a price row's article on the day (the row's MIKORTOL when day is
// empty): the rate of the code in force then, following a replaced code (AFAKULCS) to its
// successor as a document of that day is priced; the joined ERTEK when the code leads to none.
double PriceRowVatRate(core::Td& td, const db::Dataset& row, const std::string& day = {});

// Sets the rules on the template's fields.
void InstallPriceRules(core::Td& td);
// Gives the dataset's fields the rules of the template's fields of the same name (installed
// first); fields the template lacks keep theirs.
void AttachPriceRules(core::Td& td, db::Dataset& rows);

// Gives the dataset's fields the display formats of the template's fields of the same name;
// the list price is rounded to the decimals its format shows.
void ApplyPriceDisplayFormats(core::Td& td, db::Dataset& rows);

// The decimals a number mask shows: the digit places after its point ("##,###,###" none,
// "#,###,##0.###" three); -1 for an empty mask, which leaves a value unrounded.
int MaskDecimals(std::string_view mask);

}  // namespace zerib::masterdata
