#pragma once
#include <firebird/Interface.h>

#include <QString>

// Plumbing shared by the engine's Firebird classes (not used outside src/engine).
namespace vantreo::fb {

// The client library's master interface (one per process, owned by the library).
Firebird::IMaster* Master();

// A status vector for a sequence of calls: a failed call throws Firebird::FbException.
class Status {
public:
    Status() : wrapper_(Master()->getStatus()) {}
    ~Status() { wrapper_.dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::ThrowStatusWrapper* get() { return &wrapper_; }

private:
    Firebird::ThrowStatusWrapper wrapper_;
};

// The engine's message of a failed call, on one line.
QString ErrorText(const Firebird::FbException& failure);

// True when the call failed because a row with the same primary or unique key exists.
bool IsDuplicateKey(const Firebird::FbException& failure);

// Raises the failure as vantreo::Error, or as DuplicateKey when a key was taken.
[[noreturn]] void RaiseStatementFailure(const Firebird::FbException& failure);

// Ends a Firebird object with `end` (detach, close, free, roll back), which
// also releases it; when that fails, as it does on a lost connection, releases
// the handle instead so the library drops it. The handle is null afterwards.
template <typename Handle, typename End>
void EndElseRelease(Handle*& handle, End end) noexcept
{
    if (!handle)
        return;
    Status status;
    try {
        end(handle, status.get());
    } catch (const Firebird::FbException&) {
        handle->release();
    }
    handle = nullptr;
}

} // namespace vantreo::fb
