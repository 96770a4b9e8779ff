/*
 * Seals texts with AES-256-GCM under a key file chosen by scope and opens them again. Sealing
 * loads the key or creates it, lays out nonce, cipher text and tag in one buffer and turns that
 * into base64 behind the marker. Opening takes the same layout apart and hands out the text once
 * the tag has been verified; it needs an existing key and does not create one. The scope picks the
 * folder, the file mode and the additional authenticated data, so both directions have to be
 * called with the same scope.
 */
#include "platform/secret_store.h"

#include "platform/folders.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::secrets {

namespace {

constexpr std::size_t kKeySize = 32;
// Twelve bytes is OpenSSL's default nonce length for GCM, so neither direction sets a length.
// Another size would need an EVP_CTRL_GCM_SET_IVLEN call, and changing any of these three sizes
// makes values already stored unreadable.
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr const char *kKeyFileName = "secret.key";

using Key = std::array<unsigned char, kKeySize>;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

std::filesystem::path folderOf(Scope scope) { return scope == Scope::Machine ? machineFolder() : configFolder(); }
mode_t modeOf(Scope scope) { return scope == Scope::Machine ? 0644 : 0600; }

// The key file's bytes; empty with a reason when missing or not a key.
std::optional<Key> readKey(Scope scope, std::string *reason)
{
    const auto path = keyFile(scope);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *reason = errno == ENOENT ? "no key file " + path.string() : "cannot read the key file " + path.string();
        return std::nullopt;
    }
    Key key{};
    struct stat st {};
    // A regular file of exactly 32 bytes counts as a key; an empty, shorter or longer one is
    // refused instead of being padded or cut.
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(kKeySize) &&
                    ::read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    if (!ok) {
        *reason = "the key file " + path.string() + " is not a key";
        return std::nullopt;
    }
    return key;
}

// Makes the key file when there is none. Two processes doing it at once agree on
// one key: the file appears complete under its name (link), or not at all.
std::optional<Key> readOrMakeKey(Scope scope, std::string *reason)
{
    if (auto key = readKey(scope, reason))
        return key;
    const auto path = keyFile(scope);
    // symlink_status() looks at the name itself, so a dangling link counts as present too. The
    // reason set by readKey() stays in place for the caller.
    if (std::filesystem::exists(std::filesystem::symlink_status(path)))
        return std::nullopt; // there, but not usable: never replace a key, values depend on it
    if (!ensureFolder(path.parent_path(), scope == Scope::Machine ? 0755 : 0700)) {
        *reason = "cannot make the folder of " + path.string();
        return std::nullopt;
    }
    Key key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
        *reason = "no random bytes for a key";
        return std::nullopt;
    }
    std::string temporary = path.string() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        *reason = "cannot write the key file " + path.string();
        return std::nullopt;
    }
    // fchmod() sets the mode regardless of the umask, and the bytes are synced before the file
    // gets its final name.
    const bool written = ::fchmod(fd, modeOf(scope)) == 0 &&
                         ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                         ::fsync(fd) == 0;
    ::close(fd);
    // link() fails with EEXIST where rename() would overwrite a key that another process has just
    // made. errno is read before unlink(), which could change it.
    const bool linked = written && ::link(temporary.c_str(), path.c_str()) == 0;
    const bool madeByOther = written && !linked && errno == EEXIST;
    ::unlink(temporary.c_str());
    if (!linked && !madeByOther) {
        *reason = "cannot write the key file " + path.string();
        return std::nullopt;
    }
    return readKey(scope, reason); // ours, or the one another process made first
}

std::string additionalData(Scope scope)
{
    // Gives for example "{pabx-secret}user". It is authenticated but not part of the sealed bytes,
    // so text sealed for one scope does not open under the other, even with equal keys.
    return std::string(kSecretMarker) + (scope == Scope::Machine ? "machine" : "user");
}

std::string base64(const std::vector<unsigned char> &bytes)
{
    // 28 bytes (the sealed form of an empty value) give 4 * (30 / 3) = 40 characters; the extra
    // one takes the NUL that EVP_EncodeBlock() appends, and the resize drops it.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::vector<unsigned char>> fromBase64(std::string_view text)
{
    if (text.empty() || text.size() % 4 != 0)
        return std::nullopt;
    std::vector<unsigned char> out(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char *>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0)
        return std::nullopt;
    // EVP_DecodeBlock() counts padding as zero bytes: 40 characters ending in "==" give n = 30,
    // and taking off 2 leaves the 28 real bytes.
    std::size_t padding = 0;
    if (text.back() == '=')
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

} // namespace

std::filesystem::path keyFile(Scope scope) { return folderOf(scope) / kKeyFileName; }

bool isProtected(std::string_view stored) { return stored.starts_with(kSecretMarker); }

std::optional<std::string> protect(Scope scope, std::string_view value, std::string *error)
{
    std::string reason;
    const auto key = readOrMakeKey(scope, &reason);
    if (!key) {
        if (error)
            *error = reason;
        return std::nullopt;
    }
    // GCM cipher text is as long as the value: 5 bytes of text take 12 + 5 + 16 = 33, with the tag
    // starting at offset 17.
    std::vector<unsigned char> sealed(kNonceSize + value.size() + kTagSize);
    unsigned char *nonce = sealed.data();
    unsigned char *cipher = nonce + kNonceSize;
    unsigned char *tag = cipher + value.size();
    const std::string aad = additionalData(scope);
    CipherContext ctx(EVP_CIPHER_CTX_new());
    int n = 0;
    // The nonce is drawn anew for each call, because using one twice under the same key breaks
    // GCM; sealing a value twice therefore gives different texts. The update with a null output
    // feeds the additional data and has to come before the text.
    const bool ok =
        ctx && RAND_bytes(nonce, static_cast<int>(kNonceSize)) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) == 1 &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char *>(aad.data()),
                          static_cast<int>(aad.size())) == 1 &&
        EVP_EncryptUpdate(ctx.get(), cipher, &n, reinterpret_cast<const unsigned char *>(value.data()),
                          static_cast<int>(value.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), cipher + n, &n) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag) == 1;
    if (!ok) {
        if (error)
            *error = "sealing failed";
        return std::nullopt;
    }
    return std::string(kSecretMarker) + base64(sealed);
}

Unprotected unprotect(Scope scope, std::string_view stored)
{
    Unprotected result;
    if (!isProtected(stored)) {
        result.status = Status::NotProtected;
        result.value = std::string(stored);
        return result;
    }
    const auto sealed = fromBase64(stored.substr(kSecretMarker.size()));
    if (!sealed || sealed->size() < kNonceSize + kTagSize) {
        result.reason = "the stored text is damaged";
        return result;
    }
    const auto key = readKey(scope, &result.reason);
    if (!key)
        return result;
    const std::size_t length = sealed->size() - kNonceSize - kTagSize;
    const unsigned char *nonce = sealed->data();
    const unsigned char *cipher = nonce + kNonceSize;
    std::array<unsigned char, kTagSize> tag{};
    std::memcpy(tag.data(), cipher + length, kTagSize);
    std::string value(length, '\0');
    const std::string aad = additionalData(scope);
    CipherContext ctx(EVP_CIPHER_CTX_new());
    int n = 0;
    // The tag has to be set before EVP_DecryptFinal_ex(), which compares it. Until then value
    // holds unverified text, which is why a failure wipes it and leaves result.value empty.
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char *>(aad.data()),
                          static_cast<int>(aad.size())) == 1 &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(value.data()), &n, cipher,
                          static_cast<int>(length)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(value.data()) + n, &n) == 1;
    if (!ok) {
        OPENSSL_cleanse(value.data(), value.size());
        result.reason = "wrong key or changed value";
        return result;
    }
    result.status = Status::Ok;
    result.value = std::move(value);
    return result;
}

} // namespace platform::secrets
