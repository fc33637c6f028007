#pragma once

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/db/connection.h"

namespace zerib::core {
class Td;
}

namespace zerib::printing {

// The printed-copy counter of a run printing many documents.
//
// A copy is counted in a transaction of its own, as RaisePrintCounter counts it, but taken
// before the sheet goes out: the raise holds the document's rows, so a second workstation
// printing the same document waits for it and reads the count with this copy in it, and two
// sheets never carry the same copy. The sheet is made from the session's connection before
// the raise and prints the count as it stood before this copy, as a count raised after the
// print would have it; the print routine compares the counts the raise leaves with those the
// sheet read and makes the sheet again when another copy was counted in between.
//
// The raise runs in a transaction beside the session's own on the session's attachment
// (db::SideTransaction): through an attachment of its own it would take the document's pages
// from the session's page cache and give them back changed, each a wait on the other
// attachment and on the disk. Under forced writes a commit and a transaction's start wait for
// the disk (the database header, the row's page, the transaction page): the counter's own
// thread commits while the caller paints the sheet and the commit goes on as the next copy's
// transaction, so the disk's waits fall into the painting; the caller waits for the commit
// before the print is over, so the count is in the database, for this session and every
// other, when the copy is out.
class CopyCounter {
  public:
    explicit CopyCounter(core::Td& td);
    ~CopyCounter();
    CopyCounter(const CopyCounter&) = delete;
    CopyCounter& operator=(const CopyCounter&) = delete;

    // The counts a claim leaves, as its transaction sees them (this copy included).
    struct Counted {
        int ofVersion = 0;      // of the version given
        int firstOfNumber = 0;  // of the first row by type and number
    };
    // Raises the printed copies of every stored version of the document by one, waiting while
    // another workstation holds its rows, and keeps the raise open.
    Counted claim(const std::string& type, const std::string& number, int version);
    // The claimed copy goes out: its raise commits on the counter's thread.
    void commitClaim();
    // Waits until the claimed copy's commit is over (starting it if it was not); raises what
    // the commit raised.
    void settle();
    // Ends a claim whatever became of it: a copy never committed is taken back, a commit
    // under way is waited for. Raises what the counter raised.
    void finish();
    // A claim is open or its commit not yet waited for.
    bool claimed() const { return claimed_; }

  private:
    enum class Job { None, Commit, Rollback, Stop };
    struct Worker;

    // Hands the job to the counter's thread and waits until it is done.
    void runJob(Job job);
    void waitIdle(std::unique_lock<std::mutex>& lock);
    void rethrowFailure();
    void workerLoop();
    // The raise and the count it leaves, in the counter's transaction.
    Counted raise(db::SideTransaction& transaction);

    core::Td& td_;
    std::string raiseSql_;
    std::unique_ptr<Worker> worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Job job_ = Job::None;
    bool busy_ = false;
    std::exception_ptr failure_;
    // The claim's document.
    std::string type_, number_;
    int version_ = 0;
    bool claimed_ = false;
    bool committing_ = false;
    std::thread thread_;
};

}  // namespace zerib::printing
