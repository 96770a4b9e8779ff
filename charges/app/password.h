#pragma once
// The read-out password lock. The stored form keeps the setting's shape, 40 lowercase
// letters: 12 letters of random salt, then 28 letters (base 26) of a PBKDF2-HMAC-SHA256
// key of the entry. A store of the same password twice gives different texts.

#include <string>
#include <string_view>

namespace charges {

inline constexpr int kPasswordIterations = 600000;
inline constexpr std::size_t kStoredPasswordLength = 40;
inline constexpr std::size_t kPasswordEntryLimit = 20;

// The stored form of an entry with fresh salt; "" when no random salt could be had.
std::string ScramblePassword(std::string_view entry);
// True when the entry gives the stored form; a stored text of another shape never matches.
bool PasswordMatches(std::string_view entry, std::string_view stored);

} // namespace charges
