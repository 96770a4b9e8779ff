// The serial roads and the PC's LCR end to end with real processes: a Tarifload stand-in sends
// through the real libcomline.so or libportv24.so on a pseudo-terminal to `pabxsim lcr-serial`
// (at the line's pace), and stores into and reads from its own registry and data folder.

#include "link/linkdrv/tests/child_process.h"
#include "platform/folders.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using linkdrv::testing::ChildProcess;
using linkdrv::testing::programFolder;

std::string FileText(const std::filesystem::path &path)
{
    // Binary mode keeps the table's bytes unchanged. A file that can't be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// "N:FNV" of bytes, as the client shows a table.
std::string TableOf(const std::string &bytes)
{
    // FNV-1a with 32 bits; the multiplication is meant to wrap around. No bytes at all give
    // "0:811C9DC5". Count and format have to match the client's output, since the tests compare
    // the texts.
    std::uint32_t h = 2166136261u;
    for (unsigned char b : bytes)
        h = (h ^ b) * 16777619u;
    char text[32];
    std::snprintf(text, sizeof text, "%zu:%08X", bytes.size(), h);
    return text;
}

class SerialRoads : public ::testing::Test {
protected:
    void StartPabx(std::vector<std::string> options)
    {
        // Ends the previous simulator before the new one starts, as both use the same link and
        // dump paths.
        m_sim.reset();
        std::vector<std::string> arguments{"lcr-serial", "--pace", "--link", Tty(), "--dump", DumpPath()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        m_sim = std::make_unique<ChildProcess>(programFolder() + "/pabxsim", arguments);
        // The banner shows that the simulator is up, so no client starts before it. A failed
        // ASSERT leaves only this helper, and the test goes on.
        const std::string banner = m_sim->readLine(10000);
        ASSERT_EQ(banner.rfind("pabxsim lcr-serial on ", 0), 0u) << banner;
        ASSERT_TRUE(platform::ensureFolder(platform::machineFolder()));
        // Maps COM2 to the simulator's pseudo-terminal, by which the client's serial library finds
        // it.
        ASSERT_TRUE(platform::writeProfileString(platform::machineFolder() / "serialports.ini", "Ports", "COM2", Tty()));
    }
    std::vector<std::string> Client(std::vector<std::string> arguments)
    {
        ChildProcess client(programFolder() + "/lcr_link_client", arguments);
        std::vector<std::string> lines;
        bool result = false;
        // Reads until a "doc " line that follows a "result " line; a "doc " line before the result
        // is kept but doesn't end the loop. An empty line ends it as well, and wait() then checks
        // the exit code.
        for (std::string line = client.readLine(60000); !line.empty(); line = client.readLine(60000)) {
            lines.push_back(line);
            result = result || line.rfind("result ", 0) == 0;
            if (result && line.rfind("doc ", 0) == 0)
                break;
        }
        EXPECT_EQ(client.wait(), 0);
        return lines;
    }
    static std::string Tty() { return (std::filesystem::current_path() / "ttyLCR").string(); }
    static std::string DumpPath() { return (std::filesystem::current_path() / "lcr-serial.bin").string(); }
    static bool Has(const std::vector<std::string> &lines, const std::string &line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static std::string Field(const std::vector<std::string> &lines, const std::string &prefix, const char *field)
    {
        for (const std::string &line : lines)
            if (line.rfind(prefix, 0) == 0) {
                const auto at = line.find(field);
                // The text runs from the field's name to the next blank, so the name is part of
                // it: "table=600:..." and not just the value. For the last field of a line find
                // gives npos, and substr then stops at the line's end.
                return at == std::string::npos ? "" : line.substr(at, line.find(' ', at) - at);
            }
        return {};
    }

    std::unique_ptr<ChildProcess> m_sim;
};

TEST_F(SerialRoads, SerialRecordsThroughComlineAreStored)
{
    StartPabx({});
    const auto sent = Client({"send", "--road", "v24", "--table", "1000"});
    EXPECT_TRUE(Has(sent, "end 1")) << ::testing::PrintToString(sent);
    EXPECT_TRUE(Has(sent, "result 1"));
    // Waiting for this line makes sure that the table has been stored before the dump is read.
    EXPECT_EQ(m_sim->readLine(5000), "lcr-serial stored switch=1 mode=1 depth=0 table=1000");
    EXPECT_EQ("table=" + TableOf(FileText(DumpPath())), Field(sent, "doc ", "table="));
}

TEST_F(SerialRoads, TheSerialLinkProtocolStoresAndReadsBackTheSameTable)
{
    StartPabx({"--protocol", "portv24"});
    const auto sent = Client({"send", "--road", "portv24", "--table", "600"});
    EXPECT_TRUE(Has(sent, "end 1")) << ::testing::PrintToString(sent);
    // The depth is 0 although the sample document sets 3, because the settings message carries a
    // depth with mode 2 only.
    EXPECT_EQ(m_sim->readLine(5000), "lcr-serial stored switch=1 mode=1 depth=0 table=600");
    EXPECT_EQ("table=" + TableOf(FileText(DumpPath())), Field(sent, "doc ", "table="));
    // A second process with an empty memory of the first, while the simulator keeps running: the
    // table can come only from what the PABX stored.
    const auto read = Client({"read", "--road", "portv24"});
    EXPECT_TRUE(Has(read, "result 0")) << ::testing::PrintToString(read);
    EXPECT_EQ(Field(read, "doc ", "table="), Field(sent, "doc ", "table="));
}

TEST_F(SerialRoads, EachFaultOfThePabxEndsInTheFailureText)
{
    // The link protocol sends a refused part once more, so its refusal has to come twice ("--times
    // 2") to end in a failure.
    struct Case {
        std::vector<std::string> options;
        const char *road;
    } const cases[] = {
        {{"--nak-at", "4"}, "v24"},
        {{"--silent-at", "2"}, "v24"},
        {{"--protocol", "portv24", "--nak-at", "2", "--times", "2"}, "portv24"},
        {{"--protocol", "portv24", "--short-at", "3"}, "portv24"},
        {{"--protocol", "portv24", "--lying-at", "1"}, "portv24"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        // A new simulator for each case, so no fault setting or stored table carries over.
        StartPabx(c.options);
        const auto lines = Client({"send", "--road", c.road, "--table", "200"});
        EXPECT_NE(Field(lines, "failure ", "Fehler"), "") << ::testing::PrintToString(lines);
        EXPECT_TRUE(Has(lines, "end 2"));
        EXPECT_TRUE(Has(lines, "result 2"));
    }
}

TEST_F(SerialRoads, ThePcLcrKeepsWhatIsSentAndGivesItBack)
{
    // No simulator is needed here. Send and read are separate processes, so only the registry and
    // the data file can carry the values from one to the other.
    const auto sent = Client({"send", "--road", "regfile", "--table", "3000", "--providers", "5"});
    EXPECT_TRUE(Has(sent, "result 1")) << ::testing::PrintToString(sent);
    const auto read = Client({"read", "--road", "regfile"});
    EXPECT_TRUE(Has(read, "result 0")) << ::testing::PrintToString(read);
    EXPECT_EQ(Field(read, "doc ", "table="), Field(sent, "doc ", "table="));
    EXPECT_EQ(Field(read, "doc ", "providers="), Field(sent, "doc ", "providers="));
    EXPECT_EQ(Field(read, "doc ", "depth="), Field(sent, "doc ", "depth="));
    EXPECT_TRUE(std::filesystem::exists(platform::dataFolder() / "Drivers"));
}

} // namespace
