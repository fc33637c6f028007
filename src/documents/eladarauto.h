#pragma once

#include <string>

// List prices that follow the cost of received goods: new net and gross sale prices for the
// articles of a receipt from the margins of their groups, written as today's list-price row,
// and each article's last purchase price.
namespace zerib::documents {

class Td2;

// For the lines of the document's current version (its greatest VERZIO) whose article group
// prices automatically (SZ_ACSOP1.AUTOMATAR neither empty nor 'N'), asks once whether to price
// every article, only those that get dearer, or none, and writes today's 'AKÁRKI' row of AR:
// cost (the line's average cost for AUTOMATAR 'A', else its net price), the two net prices by
// ARRES and ARRESK and their gross by the VAT rate rounded to whole numbers, the other columns
// from the article's newest price row. Each row is passed on to the master-data target after
// it was stored. Then ARU.UTBESZAR of every article with a positive net price on the version,
// whatever the answer. Nothing priced when the groups have no AUTOMATAR column; database
// errors reach the caller.
void AutoSalePrices(Td2& d2, const std::string& Tipus, const std::string& Bizonylat);

}  // namespace zerib::documents
