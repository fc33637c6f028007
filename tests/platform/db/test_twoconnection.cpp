/*
 * Writes to two separate databases inside one TwoConnectionTransaction and checks that both keep
 * the rows or neither does. Each case gets fresh databases, runs its writes through connections a
 * and b, and is judged through new connections that see only committed rows. The second test
 * covers what others see before the commit and which beginnings and endings are refused.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/twoconnection.h"
#include "testdb.h"

using namespace zerib::db;
using zerib::test::TestDatabase;

namespace {

// Sorted by KOD, so the result compares directly with the expected lists.
std::vector<std::string> codes(Connection& c) {
    Statement q(c, "SELECT KOD FROM SZ_THELY ORDER BY KOD");
    q.open();
    std::vector<std::string> out;
    while (q.fetch()) out.push_back(q.value(0).asString());
    return out;
}

// Joins whatever transaction is open on c; with none open the row is committed at once.
void insert(Connection& c, const std::string& kod) {
    Statement ins(c, "INSERT INTO SZ_THELY (KOD, NEV) VALUES (:kod, 'x')");
    ins.setParam("kod", kod);
    ins.execute();
}

using Strings = std::vector<std::string>;

// Two databases written in one transaction: what each holds afterwards, read through
// connections of their own.
TEST(TwoConnectionTransactions, BothDatabasesOrNeither) {
    struct Case {
        const char* name;
        std::function<void(Connection&, Connection&)> run;  // may throw
        Strings first;
        Strings second;
    };
    const std::vector<Case> cases = {
        {"committed",
         [](Connection& a, Connection& b) {
             TwoConnectionTransaction tx(a, b);
             insert(a, "01");
             insert(b, "02");
             tx.commit();
         },
         {"01"},
         {"02"}},
        {"left without commit",
         [](Connection& a, Connection& b) {
             TwoConnectionTransaction tx(a, b);
             insert(a, "01");
             insert(b, "02");
         },
         {},
         {}},
        {"second database refuses a row after the first took one",
         [](Connection& a, Connection& b) {
             // Written before the transaction begins, so it is committed by itself and remains
             // when the later duplicate undoes "01".
             insert(b, "09");
             TwoConnectionTransaction tx(a, b);
             insert(a, "01");
             insert(b, "09");  // duplicate key
             tx.commit();
         },
         {},
         {"09"}},
        {"savepoint inside is undone alone",
         [](Connection& a, Connection& b) {
             TwoConnectionTransaction tx(a, b);
             insert(a, "01");
             {
                 // Begun inside the outer transaction, this one acts as a savepoint on b. Leaving
                 // it without commit undoes "02" alone, and "03" still goes in.
                 Transaction inner(b);
                 insert(b, "02");
             }
             insert(b, "03");
             tx.commit();
         },
         {"01"},
         {"03"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase first, second;
        auto a = first.connect("a");
        auto b = second.connect("b");
        try {
            // The duplicate key case throws here; the unwinding has already ended tx, so the
            // checks below see its final state.
            c.run(*a, *b);
        } catch (const DatabaseError&) {
        }
        // However the case ended, neither connection may be left with a transaction.
        EXPECT_EQ(a->activeTransaction(), nullptr);
        EXPECT_EQ(b->activeTransaction(), nullptr);
        auto readA = first.connect("readA");
        auto readB = second.connect("readB");
        EXPECT_EQ(codes(*readA), c.first);
        EXPECT_EQ(codes(*readB), c.second);
    }
}

TEST(TwoConnectionTransactions, UncommittedRowsStayUnseenAndOpenTransactionsAreRefused) {
    TestDatabase first, second;
    auto a = first.connect("a");
    auto b = second.connect("b");
    auto readB = second.connect("readB");
    {
        TwoConnectionTransaction tx(*a, *b);
        insert(*b, "01");
        // The row is hidden from another connection but visible to the one that wrote it.
        EXPECT_EQ(codes(*readB), Strings{});
        EXPECT_EQ(codes(*b), Strings{"01"});
        // Ending it twice, or beginning another over the same connection, is a programming error.
        EXPECT_THROW((TwoConnectionTransaction{*a, *b}), DatabaseError);
        tx.commit();
        EXPECT_FALSE(tx.isActive());
        EXPECT_THROW(tx.commit(), DatabaseError);
    }
    EXPECT_EQ(codes(*readB), Strings{"01"});
    {
        // An ordinary transaction on just one of the two connections is enough for the refusal.
        Transaction own(*a);
        EXPECT_THROW((TwoConnectionTransaction{*a, *b}), DatabaseError);
    }
    EXPECT_THROW((TwoConnectionTransaction{*a, *a}), DatabaseError);
    // Both connections are free again: a plain transaction begins on each.
    Transaction ta(*a);
    // Would fail if one of the refused attempts above had left its connection occupied.
    Transaction tb(*b);
}

}  // namespace
