/*
 * Turns a password entry into a salted text for the settings and checks later entries against it.
 * ScramblePassword() draws a salt and appends the derived letters; PasswordMatches() takes the
 * salt from the stored text, derives again and compares. Both use DerivedLetters(), so a change to
 * its iterations, hash or key size makes existing stored passwords stop matching.
 */
#include "charges/app/password.h"

#include <array>
#include <cstdint>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace charges {
namespace {

constexpr std::size_t kSaltLetters = 12;
constexpr std::size_t kKeyLetters = kStoredPasswordLength - kSaltLetters; // 28
// 28 letters are the fewest that hold any 128-bit key: 26^27 is about 1.6e38, 2^128 about 3.4e38.
constexpr std::size_t kKeyBytes = 16; // 2^128 < 26^28

bool RandomSalt(std::string *salt) {
    salt->clear();
    while (salt->size() < kSaltLetters) {
        unsigned char byte = 0;
        if (RAND_bytes(&byte, 1) != 1)
            return false;
        // Byte 233 gives 'z'; 234 to 255 are drawn again, as they would favour 'a' to 'v'.
        if (byte < 234) // 9 * 26: no letter more likely than another
            salt->push_back(static_cast<char>('a' + byte % 26));
    }
    return true;
}

// The key of entry and salt as 28 base-26 letters; "" when the derivation failed.
std::string DerivedLetters(std::string_view entry, std::string_view salt) {
    std::array<unsigned char, kKeyBytes> key{};
    if (PKCS5_PBKDF2_HMAC(entry.data(), static_cast<int>(entry.size()),
                          reinterpret_cast<const unsigned char *>(salt.data()), static_cast<int>(salt.size()),
                          kPasswordIterations, EVP_sha256(), static_cast<int>(key.size()), key.data()) != 1)
        return {};
    std::string letters(kKeyLetters, 'a');
    // Repeated division yields the last letter first. A key of value 27 gives 26 times 'a', then
    // "bb"; the leading 'a's keep the length fixed.
    for (std::size_t digit = kKeyLetters; digit-- > 0;) {
        unsigned remainder = 0;
        for (unsigned char &byte : key) { // key /= 26, big-endian
            const unsigned value = remainder * 256 + byte;
            // Fits a byte: value is at most 25 * 256 + 255 = 6655, and 6655 / 26 is 255.
            byte = static_cast<unsigned char>(value / 26);
            remainder = value % 26;
        }
        letters[digit] = static_cast<char>('a' + remainder);
    }
    OPENSSL_cleanse(key.data(), key.size());
    return letters;
}

bool IsStoredForm(std::string_view stored) {
    if (stored.size() != kStoredPasswordLength)
        return false;
    for (char c : stored)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

} // namespace

std::string ScramblePassword(std::string_view entry) {
    std::string salt;
    if (!RandomSalt(&salt))
        return {};
    const std::string letters = DerivedLetters(entry, salt);
    return letters.empty() ? std::string() : salt + letters;
}

bool PasswordMatches(std::string_view entry, std::string_view stored) {
    // The length check must come first, as the salt and the compared range rely on 40 letters.
    if (!IsStoredForm(stored))
        return false;
    const std::string letters = DerivedLetters(entry, stored.substr(0, kSaltLetters));
    // An empty result must be ruled out before 28 letters are read from it. CRYPTO_memcmp takes
    // the same time wherever the texts differ.
    return !letters.empty() && CRYPTO_memcmp(letters.data(), stored.data() + kSaltLetters, kKeyLetters) == 0;
}

} // namespace charges
