#pragma once
#include "shell/Error.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <vector>

namespace Firebird {
class IMessageMetadata;
class IStatement;
} // namespace Firebird

namespace vantreo {

// A statement failed because a row with the same primary or unique key is
// already in the table; the text is the engine's message.
class DuplicateKey : public Error {
public:
    using Error::Error;
};

class Database;
class Transaction;

// One value handed to a statement parameter: an exact decimal (1234 with
// scale -2 is the literal 12.34), a double, a character string (as a quoted
// literal, no character-set conversion), or NULL.
struct BoundValue {
    enum class Kind { Null, ExactNumber, Double, Text };
    Kind kind = Kind::Null;
    qint64 number = 0;
    int scale = 0;
    double real = 0;
    QByteArray text;

    static BoundValue null() { return {}; }
    static BoundValue exact(qint64 value, int scale) { return {Kind::ExactNumber, value, scale, 0, {}}; }
    static BoundValue floating(double value) { return {Kind::Double, 0, 0, value, {}}; }
    static BoundValue string(QByteArray bytes) { return {Kind::Text, 0, 0, 0, std::move(bytes)}; }
};

// A statement with "?" parameters, prepared once in a caller's transaction and
// executed many times with different values. Each execution is atomic: a
// failing one leaves the transaction as it was before it (the engine undoes a
// failed statement by itself), so the caller may go on with the next values.
class BoundStatement {
public:
    // Raises vantreo::Error with the engine's reason when the text cannot be prepared.
    BoundStatement(Database& database, Transaction& transaction, const QString& sql);
    ~BoundStatement();
    BoundStatement(const BoundStatement&) = delete;
    BoundStatement& operator=(const BoundStatement&) = delete;

    int parameterCount() const { return parameterCount_; }
    // Longest text a parameter takes (a VARCHAR's limit).
    static constexpr int kMaxTextBytes = 32765;

    // Raises vantreo::Error with the engine's reason (DuplicateKey for a key
    // that is taken); the transaction stays usable.
    void execute(const std::vector<BoundValue>& values);

private:
    // A message layout and where each parameter's value and null flag lie in it.
    struct Layout {
        Firebird::IMessageMetadata* metadata = nullptr;
        unsigned length = 0;
        std::vector<unsigned> offsets;
        std::vector<unsigned> nullOffsets;
    };
    // What each parameter was last given: an exact number of a scale, or text of some room.
    struct Slot {
        BoundValue::Kind kind = BoundValue::Kind::Text;
        int scale = 0;
        int room = 64;
    };

    // Fits the slots to the values; true when the layout must change.
    bool fitSlots(const std::vector<BoundValue>& values);
    const Layout& layoutForSlots();
    void releaseLayouts() noexcept;

    Database& database_;
    Transaction& transaction_;
    Firebird::IStatement* statement_ = nullptr;
    int parameterCount_ = 0;
    // Message layouts met so far, by their shape (types, scales, text room).
    std::map<QByteArray, Layout> layouts_;
    const Layout* current_ = nullptr;
    std::vector<Slot> slots_;
    std::vector<unsigned char> buffer_;
};

// Runs a statement text that returns no rows inside the caller's transaction.
// Raises vantreo::Error with the engine's reason (DuplicateKey for a key that
// is taken); the transaction stays usable.
void ExecuteInTransaction(Database& database, Transaction& transaction, const QString& sql);

} // namespace vantreo
