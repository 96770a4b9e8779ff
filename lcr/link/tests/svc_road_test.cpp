// The service road end to end with real processes: a Tarifload stand-in binds the real
// libsvcclient.so through CInterfaceSvc; the library reaches Pabxsvc in the program folder's
// Remotesvc, which calls `pabxsim isdn` through the real Isdnport and libcapi20; the PABX's LCR
// side keeps what it is sent.

#include "link/linkdrv/tests/child_process.h"
#include "remote/svcclient/tests/service_road.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using linkdrv::testing::ChildProcess;
using linkdrv::testing::programFolder;
using svcclient::testing::ServiceRoad;
using svcclient::testing::WaitFor;

// Each test gets a freshly started road whose PABX side writes its store to the dump file, and
// runs the client as a separate process. What a client sent therefore reaches the assertions
// either through its printed lines or through that file.
class LcrOverTheServiceRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        svcclient::testing::KindValues kind;
        kind.userName = "abc";
        kind.password = "xy";
        kind.outCalled = "0301";
        // The kind is stored before the road starts, and its user name and password are the same
        // pair the PABX side gets with --login-as. Changing one without the other breaks the
        // login.
        ASSERT_TRUE(ServiceRoad::SetKind("LCR", kind));
        ASSERT_TRUE(road.Start({"--quiet", "--login-as", "abc:xy", "--lcr-dump", DumpPath()}));
    }
    std::vector<std::string> Client(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.end(), {"--road", "svc"});
        ChildProcess client(programFolder() + "/lcr_link_client", arguments);
        std::vector<std::string> lines;
        bool result = false;
        // An empty line ends the reading. Otherwise the loop stops at the first "doc " line that
        // follows a "result " line; a "doc " line before the result is collected and reading goes
        // on.
        for (std::string line = client.readLine(90000); !line.empty(); line = client.readLine(90000)) {
            lines.push_back(line);
            result = result || line.rfind("result ", 0) == 0;
            if (result && line.rfind("doc ", 0) == 0)
                break;
        }
        EXPECT_EQ(client.wait(), 0);
        return lines;
    }
    static std::string DumpPath() { return (std::filesystem::current_path() / "lcr-store.txt").string(); }
    static bool Has(const std::vector<std::string> &lines, const std::string &line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Gives the first line that begins with the prefix, or an empty string when there is none.
    static std::string StartingWith(const std::vector<std::string> &lines, const std::string &prefix)
    {
        for (const std::string &line : lines)
            if (line.rfind(prefix, 0) == 0)
                return line;
        return {};
    }
    std::string Dump() const
    {
        return svcclient::testing::ReadFile(DumpPath());
    }

    ServiceRoad road;
};

TEST_F(LcrOverTheServiceRoad, WhatIsSentIsStoredAndReadBackEqualInBothVariants)
{
    for (const bool router : {false, true}) {
        SCOPED_TRACE(router ? "router" : "ordinary");
        std::vector<std::string> send{"send", "--table", "1500"}, read{"read"};
        if (router)
            send.push_back("--router"), read.push_back("--router");
        // Both rounds share one road and one dump path, so the previous round's file has to go
        // before the wait below can show that this send wrote a new one.
        std::filesystem::remove(DumpPath());
        const auto sent = Client(send);
        EXPECT_TRUE(Has(sent, "end 1")) << ::testing::PrintToString(sent);
        EXPECT_TRUE(Has(sent, "result 1"));
        ASSERT_TRUE(WaitFor([] { return std::filesystem::exists(DumpPath()); }));
        EXPECT_NE(Dump().find("block 24 0503010A30313830353132333435"), std::string::npos) << Dump();
        if (router) {
            // The newline in the search text pins block 100 to the single byte 01; the other two
            // searches match the beginning of a longer block.
            EXPECT_NE(Dump().find("block 100 01\n"), std::string::npos) << Dump();
            EXPECT_NE(Dump().find("block 15 0300000361626300"), std::string::npos) << Dump();
        }

        const auto back = Client(read);
        EXPECT_TRUE(Has(back, "result 0")) << ::testing::PrintToString(back);
        // The read runs in a new client process, so an equal "doc " line has to come from what the
        // PABX side stored and not from the sender's memory.
        EXPECT_EQ(StartingWith(back, "doc "), StartingWith(sent, "doc "));
    }
}

TEST_F(LcrOverTheServiceRoad, ADownloadRequestCallsBackAndReadsTheServersTable)
{
    const auto lines = Client({"download"});
    EXPECT_TRUE(Has(lines, "title 2105")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(Has(lines, "result 0")) << ::testing::PrintToString(lines);
    // The colon closes the number, so a length such as 14100 would not match.
    EXPECT_NE(StartingWith(lines, "doc ").find("table=1410:"), std::string::npos) << ::testing::PrintToString(lines);
}

} // namespace
