// The master with real client processes: the programs it starts for accepted calls,
// and a foreign process that sends commands for registrations and windows not its own.
#include "remote/pabxsvc/tests/master_fixture.h"

#include "platform/process.h"
#include "remote/pabxsvc/app_chain.h"
#include "remote/pabxsvc/layer6.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace pabxsvc::testing {
namespace {

// Index of the kind in the service table, the same that CSvcMasterCharge takes.
constexpr std::size_t kCharge = 2;

class ClientStartTest : public MasterTest {
protected:
    // The variables are set before any program starts, since a child gets its copy of the
    // environment at its start. HOME must be set, and clearing the FOREIGN variable keeps a value
    // from another test out of the programs started here.
    ClientStartTest()
    {
        logPath = std::filesystem::path(std::getenv("HOME")) / "client.log";
        ::setenv("PABXSVC_CLIENT_LOG", logPath.c_str(), 1);
        ::unsetenv("PABXSVC_CLIENT_FOREIGN");
    }
    // Reads the file anew at each call, because other processes write it meanwhile. A log that
    // does not exist yet gives an empty list.
    std::vector<std::string> Log() const
    {
        std::vector<std::string> lines;
        std::ifstream in(logPath);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Serves the master's window until the log has the line (real processes: real time).
    bool WaitForLine(const std::string &line)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // The program waits for answers from the master's window, so the loop must be served
            // here or the line would not come.
            loop.pump();
            for (const std::string &got : Log())
                if (got == line)
                    return true;
            // Waits for the exit of the test's own process, which cannot happen here, so this is
            // simply a pause of 10 ms.
            platform::waitForProcessExit(::getpid(), 10);
        }
        return false;
    }
    static std::string Hex(platform::Handle handle) { return platform::formatHandle(handle); }

    std::filesystem::path logPath;
};

TEST_F(ClientStartTest, AStartedProgramSeesItsSectionRegistersAndGetsTheCall)
{
    Settings(kCharge).Set(kEntryApplication, KIND_CLIENT_PROGRAM);
    auto *first = new CLayer6(master->Context());
    CAppChain *registration = nullptr;
    // 17 tells that a client was found or started. The registration is there at once, while its
    // window is looked at only after the program has logged the call, as a started program has
    // none before it registers.
    EXPECT_EQ(master->Kind(kCharge)->Establish(first, &registration), 17);
    ASSERT_NE(registration, nullptr);
    ASSERT_TRUE(WaitForLine("connect-ind " + Hex(first->Window()))) << ::testing::PrintToString(Log());
    EXPECT_EQ(Log().front(), "argv Charge");
    EXPECT_NE(registration->Window(), 0u);
    // This one connection is what makes the client busy for the next call.
    EXPECT_EQ(registration->m_connections, 1u);

    // The single client is busy: the program is started again for the next call.
    auto *second = new CLayer6(master->Context());
    CAppChain *next = nullptr;
    EXPECT_EQ(master->Kind(kCharge)->Establish(second, &next), 17);
    EXPECT_NE(next, registration);
    ASSERT_TRUE(WaitForLine("connect-ind " + Hex(second->Window())));
    EXPECT_EQ(master->Kind(kCharge)->RegistrationCount(), 2u);
}

TEST_F(ClientStartTest, AProgramThatCannotBeStartedIsReportedWith33)
{
    // None of these can be started: one path is relative, another names a file that does not
    // exist. Each round must return 33, hand out no registration and ask the prompter, with the
    // kind's name and the program in the text.
    for (const char *application : {"bin/chargelog", "/nonexistent/chargelog", ""}) {
        Settings(kCharge).Set(kEntryApplication, application);
        auto *layer = new CLayer6(master->Context());
        CAppChain *registration = nullptr;
        EXPECT_EQ(master->Kind(kCharge)->Establish(layer, &registration), 33) << application;
        EXPECT_EQ(registration, nullptr);
        ASSERT_FALSE(prompter.Asked().empty());
        EXPECT_NE(prompter.Asked().back().text.find("Gebühren"), std::string::npos);
        EXPECT_NE(prompter.Asked().back().text.find(application), std::string::npos);
    }
    EXPECT_EQ(master->Kind(kCharge)->RegistrationCount(), 0u);
}

TEST_F(ClientStartTest, CommandsOfAForeignProcessChangeNothing)
{
    // A proper registration owned by the test process; the foreign program then aims its commands
    // at it.
    EXPECT_EQ(Command(remote::SVC_REGISTER, kCharge, client.handle()), 1);
    platform::SharedMemory area;
    // The client's receive area is opened beforehand, so that the last check can see whether a
    // command of the foreign process had anything written into it.
    ASSERT_TRUE(area.open("fmReceive" + platform::formatHandle(client.handle()), 4096));
    master->AcceptCall(remote::ConnectionId{0x101}, remote::DataPipeId{0x10101}, 0x00850085);
    const std::size_t forwardedBefore = forwarded.size();
    ::setenv("PABXSVC_CLIENT_FOREIGN", Hex(client.handle()).c_str(), 1);
    // Started by the test and not by the master, so no registration belongs to this process.
    ASSERT_TRUE(platform::startProgramAt(KIND_CLIENT_PROGRAM, {"pabxsvc_kind_client"}));
    ASSERT_TRUE(WaitForLine("result " + std::to_string(remote::SVC_LOCKREMOTESVC) + " 1"));
    // Each result line gives a command's number and then its answer. The log is compared whole, so
    // an additional line, such as a connect indication, would fail as well.
    const std::vector<std::string> expected = {
        "argv pabxsvc_kind_client", "result 1 1", "result 2 1", "result 3 20", "result 32 1", "result 256 1",
        "result 1280 1"};
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(forwarded.size(), forwardedBefore);
    EXPECT_NE(master->Kind(kCharge)->FindRegistration(client.handle()), nullptr);
    EXPECT_EQ(master->Kind(kCharge)->RegistrationCount(), 1u);
    EXPECT_EQ(master->ConnectionCount(), 1u);
    EXPECT_EQ(static_cast<unsigned char *>(area.data())[0], 0) << "no list written";
}

} // namespace
} // namespace pabxsvc::testing
