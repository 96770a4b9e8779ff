// The link road end to end with real processes: a Tarifload stand-in binds the real liblinkdrv.so
// through CInterfaceCti, the library starts linkctl, which brings the link up against
// `pabxsim line --pabx` on a pseudo-terminal at the link's pace; the PABX's LCR side keeps what
// it is sent.

#include "link/linkdrv/tests/child_process.h"
#include "link/linkdrv/tests/simulated_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using linkdrv::testing::ChildProcess;
using linkdrv::testing::killLeftoverLinkControl;
using linkdrv::testing::programFolder;
using linkdrv::testing::startSimulatedLine;

class LcrOverTheLink : public ::testing::Test {
protected:
    void StartPabx(std::vector<std::string> faults = {})
    {
        std::vector<std::string> arguments{"line", "--pace", "--pabx", "420", "--quiet", "--lcr-dump", DumpPath()};
        arguments.insert(arguments.end(), faults.begin(), faults.end());
        std::string banner;
        ASSERT_NE(startSimulatedLine(m_sim, arguments, &banner), "") << banner;
    }
    void TearDown() override { killLeftoverLinkControl(); }

    // Runs the client to its end; its lines.
    std::vector<std::string> Client(std::vector<std::string> arguments)
    {
        ChildProcess client(programFolder() + "/lcr_link_client", arguments);
        // Its last line is the document after the result; the link control program it started
        // may keep its output open beyond it.
        std::vector<std::string> lines;
        bool result = false;
        for (std::string line = client.readLine(60000); !line.empty(); line = client.readLine(60000)) {
            lines.push_back(line);
            result = result || line.rfind("result ", 0) == 0;
            if (result && line.rfind("doc ", 0) == 0)
                break;
        }
        EXPECT_EQ(client.wait(), 0);
        return lines;
    }
    static std::string DumpPath() { return (std::filesystem::current_path() / "lcr-store.txt").string(); }
    static std::string Dump()
    {
        std::ifstream in(DumpPath());
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    static bool Has(const std::vector<std::string> &lines, const std::string &line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static std::string StartingWith(const std::vector<std::string> &lines, const std::string &prefix)
    {
        for (const std::string &line : lines)
            if (line.rfind(prefix, 0) == 0)
                return line;
        return {};
    }

    std::unique_ptr<ChildProcess> m_sim;
};

TEST_F(LcrOverTheLink, WhatIsSentIsStoredAndReadBackEqual)
{
    StartPabx();
    const auto sent = Client({"send", "--table", "1000"});
    EXPECT_TRUE(Has(sent, "end 1")) << ::testing::PrintToString(sent);
    // Without a download request nothing is read back: the send's own result is 1.
    EXPECT_TRUE(Has(sent, "result 1"));
    const std::string dump = Dump();
    EXPECT_NE(dump.find("block 24 0503010A30313830353132333435"), std::string::npos) << dump;
    EXPECT_NE(dump.find("provider 2 0630313030383800"), std::string::npos) << dump;

    const auto read = Client({"read"});
    EXPECT_TRUE(Has(read, "result 0")) << ::testing::PrintToString(read);
    EXPECT_EQ(StartingWith(read, "doc "), StartingWith(sent, "doc "));
}

TEST_F(LcrOverTheLink, ADownloadRequestBringsTheServersTableInto)
{
    StartPabx();
    const auto lines = Client({"download"});
    EXPECT_TRUE(Has(lines, "result 0")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(Has(lines, "title 2105"));
    EXPECT_EQ(StartingWith(lines, "doc ").find("table=1410:"), StartingWith(lines, "doc ").find("table="));

    // A send that asks for the download reads the server's table back.
    const auto sent = Client({"send", "--table", "600", "--pabx-download"});
    EXPECT_TRUE(Has(sent, "result 0")) << ::testing::PrintToString(sent);
}

TEST_F(LcrOverTheLink, EachFaultOfThePabxEndsInTheFailureText)
{
    struct Case {
        std::vector<std::string> faults;
        std::vector<std::string> job;
    } cases[] = {
        {{"--lcr-bad-status"}, {"send"}},
        {{"--lcr-refuse-part", "1"}, {"send"}},
        {{"--lcr-short-part", "0"}, {"download"}},
        {{"--short-at", "3"}, {"read"}},
        {{"--lying-at", "0"}, {"read"}},
        {{"--silent-at", "2"}, {"read"}},
        {{"--bad-login-answer"}, {"read"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.faults.front());
        StartPabx(c.faults);
        const auto lines = Client(c.job);
        EXPECT_NE(StartingWith(lines, "failure Fehler bei der Übertragung: "), "") << ::testing::PrintToString(lines);
        EXPECT_TRUE(Has(lines, "end 2"));
        EXPECT_TRUE(Has(lines, "result 1"));
        m_sim.reset();
        killLeftoverLinkControl();
    }
}

} // namespace
