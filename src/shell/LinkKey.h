#pragma once
#include <QString>
#include <array>
#include <optional>

namespace vantreo {

// The secret two tasks of a link share: 32 random bytes that seal the data
// files one sends and open them at the other. The bytes are wiped when a key
// goes out of scope. Never logged, never shown except in the task editor's
// masked field and by `--new-link-key`.
class LinkKey {
public:
    static constexpr int kSize = 32;

    LinkKey() = default;
    LinkKey(const LinkKey& other) = default;
    LinkKey& operator=(const LinkKey& other) = default;
    ~LinkKey();

    const unsigned char* data() const { return bytes_.data(); }
    unsigned char* data() { return bytes_.data(); }
    bool operator==(const LinkKey& other) const;

private:
    std::array<unsigned char, kSize> bytes_{};
};

// A fresh key from the system's random source.
LinkKey NewLinkKey();

// The key as an operator copies it: the 32 bytes and a 4-byte checksum in
// base64, 48 characters in six groups of eight joined by "-".
QString LinkKeyText(const LinkKey& key);

// The key of a text in that form. Blanks, line breaks and the "-" between
// groups are ignored; anything else that is not the key with its checksum (a
// typing error, a character missing) gives none.
std::optional<LinkKey> ParseLinkKeyText(const QString& text);

// The form a task's settings keep: the key's text enciphered like the stored
// passwords, under a key of its own.
QString StoredLinkKey(const LinkKey& key);

// The key of a stored form; none for a blank one. Raises vantreo::Error when
// the text is not blank but holds no key (the settings file was changed by
// hand): a task that was given a key never runs as if it had none.
std::optional<LinkKey> ReadStoredLinkKey(const QString& stored);

} // namespace vantreo
