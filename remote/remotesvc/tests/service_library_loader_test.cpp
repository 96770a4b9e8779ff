// Loading the service libraries the settings name, from the program folder only.
#include "remote/remotesvc/service_library_loader.h"
#include "remote/remotesvc/tests/manager_fixture.h"
#include "ui/prompter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace remotesvc::testing {
namespace {

// Runs InitServices against the test library and judges the outcome by the returned list, the
// prompter's questions and the log the library writes.
class ServiceLibraryLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test library appends to this file, whose path it reads from the environment. Lines
        // left by an earlier test would break the exact comparisons of LogText(), so the file is
        // removed first.
        m_log = std::string(std::getenv("PABX_TEST_ROOT") ? std::getenv("PABX_TEST_ROOT") : "/tmp") + "/testlib.log";
        std::remove(m_log.c_str());
        ::setenv("REMOTESVC_TESTLIB_LOG", m_log.c_str(), 1);
        ::unsetenv("REMOTESVC_TESTLIB_OPEN");
    }
    // The keys are the numbers InitServices asks for; a number absent from the map is answered
    // with nullopt.
    ServiceLibraries Load(std::map<int, std::string> values)
    {
        ServiceLibrarySetUp setUp;
        setUp.manager = 7;
        setUp.prompter = &prompter;
        setUp.openFailedFormat = "Die Dienstbibliothek %s kann nicht geöffnet werden.";
        setUp.folder = ROAD_DIR;
        return InitServices(setUp, f.trace, [&](int n) -> std::optional<std::string> {
            auto it = values.find(n);
            return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
    }
    std::string LogText()
    {
        std::ifstream in(m_log);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    ManagerFixture f;
    ui::ScriptedPrompter prompter;
    std::string m_log;
};

TEST_F(ServiceLibraryLoading, OnlyLibrariesOfTheProgramFolderWithEveryExportAreOpened)
{
    // Value 1 carries a folder, and 2 and 3 give no library either, so of the four values just the
    // last is expected to open.
    auto libraries = Load({{1, "/tmp/libsvctest.so"}, {2, "Missing.dll"}, {3, "svcclient"}, {4, "SVCTEST.DLL"}});
    ASSERT_EQ(libraries.size(), 1u);
    EXPECT_EQ(libraries[0]->Name(), "SVCTEST.DLL");
    EXPECT_EQ(LogText(), "Open\n");
    std::uint8_t subaddress[40] = {};
    OfferItems offers;
    // With an offer list and no REMOTESVC_TESTLIB_OFFER set, the library's Check returns -1.
    // Without a list it compares 0x81 with the code it serves and returns 0.
    EXPECT_EQ(libraries[0]->CheckCallAcceptance(&offers, "42", "0711", subaddress, 0), -1);
    EXPECT_EQ(libraries[0]->CheckCallAcceptance(nullptr, nullptr, nullptr, nullptr, 0x81), 0);
    DeinitServices(libraries);
    EXPECT_EQ(LogText(), "Open\nCheckCallAcceptanceEx list 42 0711 0x0\nCheckCallAcceptance none - - 0x81\nClose\n");
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST_F(ServiceLibraryLoading, ALibraryWhoseOpenFailsIsToldAndUnloaded)
{
    ::setenv("REMOTESVC_TESTLIB_OPEN", "5", 1);
    auto libraries = Load({{1, "SvcTest"}});
    EXPECT_TRUE(libraries.empty());
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, "Die Dienstbibliothek SvcTest kann nicht geöffnet werden.");
    ::unsetenv("REMOTESVC_TESTLIB_OPEN");
}

TEST_F(ServiceLibraryLoading, AnEmptyValueEndsTheList)
{
    // Number 2 is missing, so the search ends there and number 3 is not loaded: one library, not
    // two.
    auto libraries = Load({{1, "SvcTest"}, {3, "SvcTest"}});
    EXPECT_EQ(libraries.size(), 1u);
}

} // namespace
} // namespace remotesvc::testing
