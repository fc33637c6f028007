#pragma once

#include <string>
#include <vector>

// Articles added to an article list by hand: each goes into the work table with its master
// data and zero prices, which the next output computes.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
class Statement;
}  // namespace zerib::db

namespace zerib::masterdata {

// The grid of the hand pick: the rows collected so far by code.
std::vector<std::string> PickedRowsLines(const std::string& workTable);
// The insert of one article, matched on KOD, so an article already listed is written anew.
std::vector<std::string> PickInsertLines(const std::string& workTable, bool group3,
                                         bool extraColumns);
// The removal of one row (:kod).
std::vector<std::string> PickDeleteLines(const std::string& workTable);

// Runs the insert for the article of the source's current row: each parameter takes the
// same-named field by the declared type of the ARU column, an empty text when the source has
// no such field; prices, stock and their currencies are zeros and empty texts.
void AddPickedArticle(core::Td& td, db::Statement& insert, const db::Dataset& source);

}  // namespace zerib::masterdata
