#include "twoconnection.h"

#include "errors.h"
#include "fbapi.h"

namespace zerib::db {

namespace {

// A transaction of its own on each connection: a savepoint inside one already open would
// commit with that one, outside this unit.
void requireFree(Connection& c) {
    if (!c.isConnected()) throw DatabaseError("Nincs kapcsolat az adatbázissal: " + c.name());
    if (c.activeTransaction())
        throw DatabaseError("A kapcsolaton már nyitott tranzakció van: " + c.name());
}

}  // namespace

TwoConnectionTransaction::TwoConnectionTransaction(Connection& first, Connection& second) {
    if (&first == &second) throw DatabaseError("A két kapcsolatnak különbözőnek kell lennie.");
    requireFree(first);
    requireFree(second);
    first_ = std::make_unique<Transaction>(first);
    second_ = std::make_unique<Transaction>(second);
}

TwoConnectionTransaction::~TwoConnectionTransaction() {
    if (!active_) return;
    try {
        rollback();
    } catch (...) {
    }
}

void TwoConnectionTransaction::commit() {
    if (!active_) throw DatabaseError("A tranzakció már lezárult.");
    for (Transaction* t : {first_.get(), second_.get()}) {
        if (!t->isActive()) throw DatabaseError("A tranzakció már lezárult.");
        if (t->connection().activeTransaction() != t)
            throw DatabaseError(
                "Egy belső tranzakció még nyitva van: előbb annak kell lezárulnia.");
    }
    // First phase: both parts promise to commit. A refusal leaves both to be rolled back.
    for (Transaction* t : {first_.get(), second_.get()}) {
        fb::Status st;
        fb::call([&] { t->handle()->prepare(&st, 0, nullptr); });
    }
    active_ = false;
    first_->commit();
    second_->commit();
}

void TwoConnectionTransaction::rollback() {
    if (!active_) throw DatabaseError("A tranzakció már lezárult.");
    active_ = false;
    // Each part ends even when the other refuses; the first refusal is raised afterwards.
    std::exception_ptr failure;
    for (Transaction* t : {second_.get(), first_.get()}) {
        if (!t->isActive()) continue;
        try {
            t->rollback();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace zerib::db
