/*
 * Seals a test password, opens it again, and then spoils either the stored text or the key to see
 * that opening fails cleanly. There are two scopes, user and machine, each with its own key file
 * that the first sealing creates. The cases therefore use sealing also as a way to bring a key
 * into being, and some of them depend on no key existing at their start.
 */
#include "platform/secret_store.h"

#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace platform::secrets;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPassword = "Geheim 4711";

fs::perms modeOf(const fs::path &p) { return fs::status(p).permissions() & fs::perms::all; }

// A failed sealing is recorded as a test failure and gives an empty text, so the caller goes on
// without reading a missing value.
std::string sealed(Scope scope)
{
    std::string error;
    auto text = protect(scope, kPassword, &error);
    EXPECT_TRUE(text.has_value()) << error;
    return text.value_or("");
}

// Unreadable has to come with an empty value and a reason. The reason may end up in front of
// people, so it must not repeat the password.
void expectUnreadable(Scope scope, const std::string &stored, const char *what)
{
    const auto read = unprotect(scope, stored);
    EXPECT_EQ(read.status, Status::Unreadable) << what;
    EXPECT_EQ(read.value, "") << what;
    EXPECT_FALSE(read.reason.empty()) << what;
    EXPECT_EQ(read.reason.find(kPassword), std::string::npos) << what;
}

} // namespace

TEST(SecretStore, ValuesRoundTripInBothScopesAndAreNeverStoredInClear)
{
    for (Scope scope : {Scope::CurrentUser, Scope::Machine}) {
        const std::string text = sealed(scope);
        EXPECT_TRUE(text.starts_with(kSecretMarker));
        EXPECT_EQ(text.find(kPassword), std::string::npos);
        // Equal texts would otherwise show that two stored secrets are the same.
        EXPECT_NE(text, sealed(scope)) << "every sealing takes a fresh nonce";
        const auto read = unprotect(scope, text);
        EXPECT_EQ(read.status, Status::Ok);
        EXPECT_EQ(read.value, kPassword);
    }
    EXPECT_EQ(unprotect(Scope::CurrentUser, *protect(Scope::CurrentUser, "")).value, "");
}

TEST(SecretStore, KeyFilesAreMadeOnFirstUseWithTheirScopesModes)
{
    // This has to come before the first sealing, which creates the files.
    EXPECT_FALSE(fs::exists(keyFile(Scope::CurrentUser)));
    EXPECT_FALSE(fs::exists(keyFile(Scope::Machine)));
    expectUnreadable(Scope::CurrentUser, std::string(kSecretMarker) + "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "no key yet");
    EXPECT_FALSE(fs::exists(keyFile(Scope::CurrentUser))) << "reading makes no key";
    sealed(Scope::CurrentUser);
    sealed(Scope::Machine);
    // The user's key is for its owner alone. The machine's key can be read by everyone but written
    // only by its owner, so that any account can open machine values.
    EXPECT_EQ(modeOf(keyFile(Scope::CurrentUser)), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(modeOf(keyFile(Scope::Machine)), fs::perms::owner_read | fs::perms::owner_write |
                                                   fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(fs::file_size(keyFile(Scope::Machine)), 32u);
}

TEST(SecretStore, MachineValuesReadWhoeverOwnsTheKey)
{
    const std::string text = sealed(Scope::Machine);
    // Only root may give a file to another owner. Under other accounts the case goes on with its
    // own key file.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(keyFile(Scope::Machine).c_str(), 65534, 65534), 0);
    }
    EXPECT_TRUE((fs::status(keyFile(Scope::Machine)).permissions() & fs::perms::others_read) != fs::perms::none);
    EXPECT_EQ(unprotect(Scope::Machine, text).value, kPassword);
}

TEST(SecretStore, AMissingOrWrongKeyOrAChangedValueReadsEmpty)
{
    const std::string text = sealed(Scope::CurrentUser);

    std::string changed = text;
    // One character in the middle of the sealed part is exchanged. The choice between 'A' and 'B'
    // makes sure that it really differs from the old one.
    changed[kSecretMarker.size() + 20] = changed[kSecretMarker.size() + 20] == 'A' ? 'B' : 'A';
    expectUnreadable(Scope::CurrentUser, changed, "changed value");
    // Four characters are one whole base64 group, so the rest still decodes and the loss has to be
    // noticed after decoding.
    expectUnreadable(Scope::CurrentUser, text.substr(0, text.size() - 4), "cut value");
    expectUnreadable(Scope::CurrentUser, std::string(kSecretMarker) + "not base64!", "damaged value");
    // Creates the machine key first, so that the read below fails because the key is a different
    // one and not because there is none.
    sealed(Scope::Machine);
    expectUnreadable(Scope::Machine, text, "sealed for the user, read for the machine");

    // From here on the key that sealed the text is gone, so these steps come last. The first
    // replacement has the right length of 32 bytes but the wrong content, the second is too short
    // to be a key.
    ASSERT_TRUE(platform::saveFileAtomically(keyFile(Scope::CurrentUser), std::string(32, 'k')));
    expectUnreadable(Scope::CurrentUser, text, "wrong key");
    ASSERT_TRUE(platform::saveFileAtomically(keyFile(Scope::CurrentUser), "short"));
    expectUnreadable(Scope::CurrentUser, text, "not a key");
    // A new key in its place would make every value sealed with the old one unreadable for good.
    EXPECT_FALSE(protect(Scope::CurrentUser, kPassword).has_value()) << "a damaged key is never replaced";
    fs::remove(keyFile(Scope::CurrentUser));
    expectUnreadable(Scope::CurrentUser, text, "missing key");
}

TEST(SecretStore, AValueWithoutTheMarkerIsReportedAsNotProtected)
{
    // The text comes back unchanged, so the status alone tells the caller that it was stored in
    // clear.
    const auto read = unprotect(Scope::CurrentUser, "written in clear");
    EXPECT_EQ(read.status, Status::NotProtected);
    EXPECT_EQ(read.value, "written in clear");
    EXPECT_FALSE(isProtected("written in clear"));
}
