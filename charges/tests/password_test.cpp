/*
 * Checks the password lock in two steps: the stored form by itself, then the application asking
 * for and changing the password. In the second step the dialogs are scripted: newPasswords feeds
 * the entry of a new password, passwords answers the questions, and passwordAsks counts them.
 */
#include <gtest/gtest.h>

#include "charges/app/password.h"
#include "charges/tests/charge_shell_fixture.h"

namespace charges {
namespace {

using namespace charges::testing;

TEST(PasswordStore, StoredFormIsFortyLettersAndTwoStoresDiffer) {
    const std::string first = ScramblePassword("geheim");
    const std::string second = ScramblePassword("geheim");
    ASSERT_EQ(first.size(), 40u);
    EXPECT_EQ(first.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    // The same password gives a different text each time, so stored forms must be compared through
    // PasswordMatches and not with each other.
    EXPECT_NE(first, second);
    EXPECT_TRUE(PasswordMatches("geheim", first));
    EXPECT_TRUE(PasswordMatches("geheim", second));
    EXPECT_FALSE(PasswordMatches("Geheim", first));
    // Three damaged forms: empty, one letter short, and the right length with a capital outside a
    // to z.
    for (const std::string &damaged : {std::string(), first.substr(1), first.substr(0, 39) + "A"})
        EXPECT_FALSE(PasswordMatches("geheim", damaged));
}

class PasswordLock : public ::testing::Test, public AppFixture {
protected:
    void SetUp() override { Start(); }
};

TEST_F(PasswordLock, SetCheckWrongAndRemove) {
    dialogs.newPasswords = {NewPasswordEntry{"1234"}};
    app->OnPassword(); // none set: nothing asked first
    EXPECT_EQ(dialogs.passwordAsks, 0);
    ASSERT_EQ(app->Settings().password.size(), 40u);

    readOut.results = {Lines({kCallA})};
    dialogs.passwords = {std::string("4321")};
    Doc().OnReadCharges();
    // The wrong password stops the command before the link is used, so the scripted result is
    // still there for the second try.
    EXPECT_TRUE(readOut.runs.empty());
    EXPECT_EQ(Asked().back(), "Falsches Paßwort.");

    dialogs.passwords = {std::string("1234")};
    Doc().OnReadCharges();
    EXPECT_EQ(Doc().Records().Count(), 1u);

    dialogs.passwords = {std::string("1234")};
    // An empty new password removes the lock, but only after the old one was given. The final
    // CheckPassword passes without asking, so the count stays at three.
    dialogs.newPasswords = {NewPasswordEntry{""}};
    app->OnPassword();
    EXPECT_TRUE(app->Settings().password.empty());
    EXPECT_TRUE(app->CheckPassword());
    EXPECT_EQ(dialogs.passwordAsks, 3);
}

TEST_F(PasswordLock, StoredPasswordSurvivesARestart) {
    dialogs.newPasswords = {NewPasswordEntry{"abc"}};
    app->OnPassword();
    const std::string stored = app->Settings().password;
    // Leaving the application writes the ini file, which the next Start reads.
    ASSERT_TRUE(app->ExitInstance());
    EXPECT_NE(FileText(ini).find("Password=" + stored), std::string::npos);
    Start();
    dialogs.passwords = {std::string("abc")};
    EXPECT_TRUE(app->CheckPassword());
    EXPECT_FALSE(app->CheckPassword()); // cancelled
}

} // namespace
} // namespace charges
