#pragma once

#include <memory>

#include "connection.h"

namespace zerib::db {

// One unit of work over two connections (two databases), committed on both or on neither by
// Firebird's two-phase commit: both parts are prepared before either is committed, so a part
// that cannot commit is found while the other can still be rolled back. While it is active
// every statement of either connection runs inside it, and a Transaction begun on either is a
// savepoint inside it. Not committed when it goes out of scope: rolled back on both.
class TwoConnectionTransaction {
  public:
    TwoConnectionTransaction(Connection& first, Connection& second);
    ~TwoConnectionTransaction();
    TwoConnectionTransaction(const TwoConnectionTransaction&) = delete;
    TwoConnectionTransaction& operator=(const TwoConnectionTransaction&) = delete;

    void commit();
    void rollback();
    bool isActive() const { return active_; }

  private:
    std::unique_ptr<Transaction> first_;
    std::unique_ptr<Transaction> second_;
    bool active_ = true;
};

}  // namespace zerib::db
