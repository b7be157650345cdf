#pragma once
#include <QString>

namespace vantreo {

class Settings;

// The three operator passwords, kept in section "Setup" as salted Argon2id
// hashes (libsodium), never in the clear. A password missing from the file
// is its default. Letter case does not count: passwords are upper-cased
// before they are hashed or checked.
class PasswordStore {
public:
    enum class Which { Master1, Master2, Setup };

    explicit PasswordStore(Settings& settings);

    // True when `typed` is the password `which` (in any letter case).
    bool matches(Which which, const QString& typed) const;
    // Stores a new password as its hash. Raises vantreo::Error on a failed write.
    void change(Which which, const QString& password);

    static QString key(Which which);
    // What the operator calls it: "Master Password 1", "Master Password 2", "Setup Password".
    static QString caption(Which which);
    static QString defaultPassword(Which which);
    // A fresh salted hash of the upper-cased password.
    static QString hash(const QString& password);
    static bool verify(const QString& storedHash, const QString& typed);

private:
    Settings& settings_;
};

} // namespace vantreo
