/*
 * Checks what the program takes in before a download: its start arguments and the stored password.
 * The arguments go through CDownloadApp::FromArguments, which is a pure mapping from strings to
 * fields. The password tests write to the profile and read it back through ReadDownloadPassword,
 * where an empty string means that no usable password exists. The last test runs the install
 * script as a child process against the same profile, so both sides must agree on the place and
 * the sealed form.
 */
#include "download/serialflash/download_app.h"
#include "download/serialflash/download_password.h"
#include "download/serialflash/serial_download.h"
#include "platform/app_profile.h"
#include "platform/secret_store.h"

#include <gtest/gtest.h>

#include <cstdlib>

using serialflash::CDownloadApp;

namespace {

// A switch must match a whole argument, while a value option is known by its beginning.
TEST(StartOptions, SwitchesAreWholeArgumentsAndValuesArePrefixes)
{
    const auto app = CDownloadApp::FromArguments(
        {"/FILE:/home/u/debug/binary/fw.ms", "/Debug", "/savebinary", "/COM:0", "/X:10", "/Y:20"});
    EXPECT_EQ(app.imageFile, "/home/u/debug/binary/fw.ms");
    EXPECT_TRUE(app.debug);
    EXPECT_FALSE(app.binary); // "/binary" inside the path switches nothing
    EXPECT_TRUE(app.saveBinary);
    // "/COM:0" selects port 10, since the option takes a single digit.
    EXPECT_EQ(app.comPort, 10);
    EXPECT_EQ(app.x, 10);
    EXPECT_EQ(app.y, 20);
    EXPECT_TRUE(app.unknown.empty());
}

TEST(StartOptions, TableOfArguments)
{
    // A com of 0 means that no port was given.
    struct Row {
        std::string argument;
        bool debug, binary;
        int com;
        bool unknown;
    };
    // The edges: "/Debug" and "/debug" are accepted but "/DEBUG" is not, "/COM:12" has a digit too
    // many, and a switch in the middle of an argument does not count.
    for (const Row &row : {Row{"/debug", true, false, 0, false}, Row{"/binary", false, true, 0, false},
                           Row{"/Binary", false, true, 0, false}, Row{"/DEBUG", false, false, 0, true},
                           Row{"/COM:3", false, false, 3, false}, Row{"/COM:", false, false, 0, true},
                           Row{"/COM:12", false, false, 0, true}, Row{"/X:abc", false, false, 0, true},
                           Row{"x/debug", false, false, 0, true}}) {
        const auto app = CDownloadApp::FromArguments({row.argument});
        EXPECT_EQ(app.debug, row.debug) << row.argument;
        EXPECT_EQ(app.binary, row.binary) << row.argument;
        EXPECT_EQ(app.comPort, row.com) << row.argument;
        EXPECT_EQ(!app.unknown.empty(), row.unknown) << row.argument;
    }
    EXPECT_EQ(CDownloadApp::FromArguments({}).x, -1);
}

TEST(DownloadPassword, OnlyASealedWellFormedPasswordIsTaken)
{
    auto profile = platform::AppProfile::inRegistry("Dravo", "ISDN-Telefonanlagen Download");
    EXPECT_EQ(serialflash::ReadDownloadPassword(profile), "");
    profile.writeString("Download", "Password", "12345ABC"); // in clear: not taken
    EXPECT_EQ(serialflash::ReadDownloadPassword(profile), "");
    // Sealing alone is not enough: the form is checked after opening, so lower-case letters and
    // four digits with four letters both read as empty.
    for (auto [value, taken] : {std::pair{"12345ABC", true}, {"12345abc", false}, {"1234ABCD", false}}) {
        profile.writeString("Download", "Password",
                            *platform::secrets::protect(platform::secrets::Scope::CurrentUser, value));
        EXPECT_EQ(serialflash::ReadDownloadPassword(profile), taken ? value : "") << value;
    }
    // The marker makes the value look sealed, yet it cannot be opened; the result is an empty
    // password, not an exception.
    profile.writeString("Download", "Password", std::string(platform::secrets::kSecretMarker) + "garbage");
    EXPECT_EQ(serialflash::ReadDownloadPassword(profile), "");
}

} // namespace

namespace {

// The install step: the script seals what it reads where the program looks.
TEST(SetDownloadPassword, StoresAWellFormedPasswordSealedAndRefusesOthers)
{
    const std::string script = std::string(PABX_SOURCE_DIR) + "/scripts/set-download-password";
    // The build's own binaries come first in PATH, so the script finds those of this build.
    const std::string env = "PATH=" + std::string(PABX_BIN_DIR) + ":/usr/bin:/bin ";
    auto profile = platform::AppProfile::inRegistry("Dravo", "ISDN-Telefonanlagen Download");
    // One digit short, so the script must fail; its error output is dropped because the failure is
    // expected.
    EXPECT_NE(std::system(("printf '1234ABC\\n' | " + env + script + " 2>/dev/null").c_str()), 0);
    EXPECT_EQ(profile.getString("Download", "Password"), "");
    ASSERT_EQ(std::system(("printf '55555XYZ\\n' | " + env + script).c_str()), 0);
    const std::string stored = profile.getString("Download", "Password");
    EXPECT_TRUE(platform::secrets::isProtected(stored));
    // The stored value must not contain the password in clear.
    EXPECT_EQ(stored.find("55555XYZ"), std::string::npos);
    EXPECT_EQ(serialflash::ReadDownloadPassword(profile), "55555XYZ");
}

} // namespace
