#pragma once

#include <string>
#include <vector>

#include "masterdata/artorzs.h"
#include "platform/db/dataset.h"
#include "platform/db/value.h"

// The price form's row dataset as a bulk price run writes through it: AR's write statements,
// the one-article row statement with the group margins and the VAT rate, the price rules, and
// row events of the run's own that stamp and write each row and remember it. The form's own
// events come back when the run ends; the remembered rows go to the master-data target once
// the run's transaction is committed.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
class Transaction;
}  // namespace zerib::db

namespace zerib::masterdata {

class PriceRunRows {
  public:
    // rows must have an update object.
    PriceRunRows(core::Td& td, db::Query& rows);
    ~PriceRunRows();
    PriceRunRows(const PriceRunRows&) = delete;
    PriceRunRows& operator=(const PriceRunRows&) = delete;

    // Opens the article's rows, newest first, with the rules attached.
    void openArticle(const std::string& code);
    // Commits and hands the written rows to the replication.
    void commit(db::Transaction& transaction);
    // After a failure: the row being written dropped, the dataset closed.
    void abandon();

  private:
    struct Written {
        PriceWrite write;
        std::vector<db::Value> key;  // ARUKOD, MIKORTOL, UGYFEL
    };
    void replicate();

    core::Td& td_;
    db::Query& rows_;
    db::Dataset::Event afterInsert_, beforePost_, afterPost_;
    int keyCount_ = 3;
    std::vector<Written> written_;
};

}  // namespace zerib::masterdata
