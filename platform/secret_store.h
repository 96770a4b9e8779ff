#pragma once
// Stored secrets (service passwords and the like), never in clear on disk: a value
// is sealed with AES-256-GCM under a key of its scope and stored as text, the
// marker kSecretMarker followed by base64 of nonce, cipher text and tag.
//
//   auto stored = platform::secrets::protect(platform::secrets::Scope::CurrentUser, password);
//   if (!stored) report(stored.error());
//   auto read = platform::secrets::unprotect(platform::secrets::Scope::CurrentUser, text);
//   if (read.status == platform::secrets::Status::NotProtected) use read.value, write it back sealed;
//
// Keys (32 random bytes each, made on the first protect of their scope):
//   current user  "secret.key" in the config folder, mode 0600
//   machine       "secret.key" in the machine folder, mode 0644: only its owner (the
//                 installer, usually root) can make it or seal machine values; every
//                 local user can read them. This guards a value that leaves the
//                 machine (a copied settings file) and casual reading, not against
//                 the machine's own users.
// A value whose key is missing, unreadable or another than the one that sealed it,
// or whose text was changed, reads as empty with status Unreadable; the reason
// never holds the value.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::secrets {

enum class Scope { CurrentUser, Machine };

inline constexpr std::string_view kSecretMarker = "{pabx-secret}";

std::filesystem::path keyFile(Scope scope);

// The text to store; empty, with a reason in *error, when no key could be made or
// read or sealing failed.
std::optional<std::string> protect(Scope scope, std::string_view value, std::string *error = nullptr);

enum class Status {
    Ok,           // value holds the secret
    NotProtected, // the text has no marker: value holds it as stored, in clear
    Unreadable,   // missing or wrong key, damaged or changed text: value is empty
};

struct Unprotected {
    Status status = Status::Unreadable;
    std::string value;
    std::string reason; // for Unreadable; never the value
};

Unprotected unprotect(Scope scope, std::string_view stored);

bool isProtected(std::string_view stored);

} // namespace platform::secrets
