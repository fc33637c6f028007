#include "printing/copycounter.h"

#include <chrono>

#include "core/dat.h"
#include "core/lockwait.h"
#include "platform/db/statement.h"
#include "printing/printpld.h"

namespace zerib::printing {

namespace {

// A transaction left open for the next copy ends when no copy came for this long: an open
// transaction keeps the engine from clearing old record versions.
constexpr auto kIdleEnd = std::chrono::seconds(3);

}  // namespace

// What only the counter's thread touches while it has a job; the caller's thread uses it only
// while the counter's thread is idle.
struct CopyCounter::Worker {
    explicit Worker(db::Connection& c) : transaction(c) {}
    db::SideTransaction transaction;
    bool holdsClaim = false;  // the transaction holds a raise not yet committed
};

CopyCounter::CopyCounter(core::Td& td) : td_(td), raiseSql_(td.qu_forgfejpld.SQL().Text()) {}

CopyCounter::~CopyCounter() {
    if (!thread_.joinable()) return;
    {
        std::unique_lock lock(mutex_);
        waitIdle(lock);
        job_ = Job::Stop;
        busy_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

CopyCounter::Counted CopyCounter::claim(const std::string& type, const std::string& number,
                                        int version) {
    finish();
    if (!thread_.joinable()) {
        worker_ = std::make_unique<Worker>(td_.db1);
        thread_ = std::thread([this] { workerLoop(); });
    }
    type_ = type;
    number_ = number;
    version_ = version;
    // The raise runs on the caller's thread (it waits for it anyway): the connection is the
    // caller's while the counter's thread is kept idle.
    {
        std::unique_lock lock(mutex_);
        waitIdle(lock);
        busy_ = true;
    }
    std::exception_ptr failure;
    Counted counted;
    Worker& w = *worker_;
    try {
        // A raise that waited for another workstation's copy is refused when that one
        // commits: a new transaction raises the count with its copy in.
        counted = core::RepeatAfterLockConflicts(td_.db1, [&] {
            if (!w.transaction.isActive()) w.transaction.start();
            try {
                return raise(w.transaction);
            } catch (...) {
                w.transaction.rollbackQuietly();
                throw;
            }
        });
        w.holdsClaim = true;
    } catch (...) {
        failure = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        busy_ = false;
    }
    changed_.notify_all();
    if (failure) std::rethrow_exception(failure);
    claimed_ = true;
    return counted;
}

void CopyCounter::commitClaim() {
    if (!claimed_ || committing_) return;
    {
        std::unique_lock lock(mutex_);
        waitIdle(lock);
        job_ = Job::Commit;
        busy_ = true;
    }
    changed_.notify_all();
    committing_ = true;
}

void CopyCounter::settle() {
    if (!claimed_) return;
    commitClaim();
    {
        std::unique_lock lock(mutex_);
        waitIdle(lock);
    }
    claimed_ = committing_ = false;
    rethrowFailure();
}

void CopyCounter::finish() {
    if (!claimed_) return;
    if (committing_) {
        settle();
        return;
    }
    claimed_ = false;
    runJob(Job::Rollback);
    rethrowFailure();
}

void CopyCounter::runJob(Job job) {
    std::unique_lock lock(mutex_);
    waitIdle(lock);
    job_ = job;
    busy_ = true;
    changed_.notify_all();
    waitIdle(lock);
}

void CopyCounter::waitIdle(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [this] { return !busy_; });
}

void CopyCounter::rethrowFailure() {
    std::exception_ptr failure;
    {
        std::lock_guard lock(mutex_);
        std::swap(failure, failure_);
    }
    if (failure) std::rethrow_exception(failure);
}

CopyCounter::Counted CopyCounter::raise(db::SideTransaction& transaction) {
    db::Statement raise(td_.db1, raiseSql_);
    raise.runIn(&transaction);
    raise.setParam("tipus", type_);
    raise.setParam("bizonylat", number_);
    raise.execute();
    db::Statement count(td_.db1, kPrintCountByNumberSql);
    count.runIn(&transaction);
    count.setParam("tipus", type_);
    count.setParam("bizonylat", number_);
    count.open();
    Counted counted;
    for (bool first = true; count.fetch(); first = false) {
        const int n = static_cast<int>(count.value(0).asInteger());
        if (first) counted.firstOfNumber = n;
        if (count.value(1).asInteger() == version_) counted.ofVersion = n;
    }
    return counted;
}

void CopyCounter::workerLoop() {
    Worker& w = *worker_;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!changed_.wait_for(lock, kIdleEnd, [this] { return job_ != Job::None; })) {
            if (busy_ || w.holdsClaim) continue;
            busy_ = true;
            lock.unlock();
            w.transaction.rollbackQuietly();
            lock.lock();
            busy_ = false;
            changed_.notify_all();
            continue;
        }
        const Job job = job_;
        job_ = Job::None;
        if (job == Job::Stop) break;
        lock.unlock();
        std::exception_ptr failure;
        try {
            switch (job) {
                case Job::Commit:
                    // The commit's disk waits and the next transaction's start (the commit
                    // goes on as a new transaction) fall into the caller's painting.
                    w.holdsClaim = false;
                    w.transaction.commitRetaining();
                    break;
                case Job::Rollback:
                    w.holdsClaim = false;
                    w.transaction.rollback();
                    break;
                default:
                    break;
            }
        } catch (...) {
            failure = std::current_exception();
            w.holdsClaim = false;
            w.transaction.rollbackQuietly();
        }
        lock.lock();
        failure_ = failure;
        busy_ = false;
        changed_.notify_all();
    }
    lock.unlock();
    w.transaction.rollbackQuietly();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
}

}  // namespace zerib::printing
