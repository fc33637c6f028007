/*
 * Ends each kind of Firebird interface in its own way and keeps the process-wide count of those
 * held. Handle::reset calls the matching letGo and then countGone; letGo itself does not touch the
 * count for its interface.
 */
#include "fbhandle.h"

#include <atomic>

#include "fbapi.h"

using namespace Firebird;

namespace zerib::db::fb {

namespace {

// Relaxed order is enough, since no other data is published through this counter.
std::atomic<std::int64_t> live{0};

// Runs the polite end of an interface; when the engine refuses, the reference is dropped.
template <class T, class End>
void endOrRelease(T* p, End end) noexcept {
    // Status is built inside the try because creating it may throw too, and an exception leaving a
    // noexcept function would end the program.
    try {
        Status st;
        end(p, &st);
    } catch (...) {
        p->release();
    }
}

}  // namespace

void letGo(IAttachment* p) noexcept {
    endOrRelease(p, [](IAttachment* a, ThrowStatusWrapper* st) { a->detach(st); });
}
void letGo(ITransaction* p) noexcept {
    endOrRelease(p, [](ITransaction* t, ThrowStatusWrapper* st) { t->rollback(st); });
}
void letGo(IStatement* p) noexcept {
    endOrRelease(p, [](IStatement* s, ThrowStatusWrapper* st) { s->free(st); });
}
void letGo(IResultSet* p) noexcept {
    endOrRelease(p, [](IResultSet* r, ThrowStatusWrapper* st) { r->close(st); });
}
void letGo(IBlob* p) noexcept {
    endOrRelease(p, [](IBlob* b, ThrowStatusWrapper* st) { b->cancel(st); });
}
void letGo(IMessageMetadata* p) noexcept {
    p->release();
}
void letGo(IMetadataBuilder* p) noexcept {
    p->release();
}
void letGo(IProvider* p) noexcept {
    p->release();
}
// This builder is not reference-counted, so it is disposed of instead of released.
void letGo(IXpbBuilder* p) noexcept {
    p->dispose();
}

std::int64_t liveHandles() {
    return live.load(std::memory_order_relaxed);
}

namespace detail {
void countTaken() noexcept {
    live.fetch_add(1, std::memory_order_relaxed);
}
void countGone() noexcept {
    live.fetch_sub(1, std::memory_order_relaxed);
}
}  // namespace detail

}  // namespace zerib::db::fb
