#pragma once
#include <QString>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace vantreo {

enum class Isolation {
    // Every statement sees the latest committed rows (the program's default).
    ReadCommitted,
    // The whole transaction sees one consistent state (a count and its rows agree).
    Snapshot,
};

enum class Access { ReadOnly, ReadWrite };

// One Firebird transaction. Rolled back when destroyed uncommitted.
// A transaction that must wait for another's lock gives up after a while
// instead of blocking the run for ever.
class Transaction {
public:
    Transaction(Firebird::IAttachment* attachment, Isolation isolation, Access access);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Firebird::ITransaction* handle() const { return handle_; }
    // Raises vantreo::Error when the commit fails (the transaction is then rolled back).
    void commit();
    void rollback() noexcept;

    static constexpr int kLockTimeoutSeconds = 30;

private:
    Firebird::ITransaction* handle_ = nullptr;
};

} // namespace vantreo
