#pragma once
// Ownership of the Firebird OO API interfaces the layer holds. A handle lets its interface go
// when it goes out of scope, so an exception between getting an interface and handing it on
// leaks nothing; a call that ends the interface itself (commit, detach, free, close) is
// followed by forget(). The header names the interfaces only, so the public headers may hold
// handles without the client library's headers.

#include <cstdint>
#include <utility>

namespace Firebird {
class IAttachment;
class IBlob;
class IMessageMetadata;
class IMetadataBuilder;
class IProvider;
class IResultSet;
class IStatement;
class ITransaction;
class IXpbBuilder;
}  // namespace Firebird

namespace zerib::db::fb {

// How an interface still held is let go: the polite call first (a transaction rolls back, an
// attachment detaches, a statement is freed, a cursor or blob closed or cancelled), and a bare
// release when the engine refuses it. None throws.
void letGo(Firebird::IAttachment* p) noexcept;
void letGo(Firebird::ITransaction* p) noexcept;
void letGo(Firebird::IStatement* p) noexcept;
void letGo(Firebird::IResultSet* p) noexcept;
void letGo(Firebird::IBlob* p) noexcept;
void letGo(Firebird::IMessageMetadata* p) noexcept;
void letGo(Firebird::IMetadataBuilder* p) noexcept;
void letGo(Firebird::IProvider* p) noexcept;
void letGo(Firebird::IXpbBuilder* p) noexcept;

// Interfaces (and status objects) held at this moment by the whole process. Tests read it
// before and after a failing call to see that the failure left nothing behind.
std::int64_t liveHandles();
namespace detail {
void countTaken() noexcept;
void countGone() noexcept;
}  // namespace detail

template <class T>
class Handle {
  public:
    Handle() = default;
    explicit Handle(T* p) : p_(p) {
        if (p_) detail::countTaken();
    }
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    void reset() noexcept {
        if (!p_) return;
        letGo(std::exchange(p_, nullptr));
        detail::countGone();
    }
    // The engine has already ended the interface (a successful commit, detach, free, close).
    void forget() noexcept {
        if (!p_) return;
        p_ = nullptr;
        detail::countGone();
    }

  private:
    T* p_ = nullptr;
};

}  // namespace zerib::db::fb
