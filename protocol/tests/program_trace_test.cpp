/*
 * Sends one message through a session layer that uses the program's own trace, then reads the
 * resulting log file back from the current directory. The checks cover the line framing, the
 * masking of PIN digits and the trace of a refused write.
 */
#include "protocol/layer_spdu.h"

#include "data/tracelog/tracelog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace protocol {
namespace {

// The layers' lines reach the program's trace log in its framing, PIN blocks masked.
TEST(ProgramTrace, LayerLinesReachTheTraceLog)
{
    namespace fs = std::filesystem;
    std::ofstream("##Trace.###").put('x');
    tracelog::resetForTest();
    platform::ManualClock clock;
    {
        LayerRegistry registry(clock); // the program's trace by default
        CLayerPP_Spdu spdu(registry);
        // The log must keep the first six bytes and show the other eight as 2a, the code of '*'.
        // Masking starts at 00 04, ahead of the digits, so the four digits and the bytes around
        // them are all hidden.
        const std::uint8_t pinReply[] = {0x1C, 0x00, 0x0B, 0x1F, 0x00, 0x01, 0x00, 0x04, '1', '2', '3', '4', 0, 0};
        spdu.Write(pinReply, sizeof pinReply); // traced, then refused: not connected
    }
    tracelog::resetForTest();
    std::string log;
    for (const auto &entry : fs::directory_iterator(fs::current_path())) {
        if (entry.path().extension() == ".Lg") {
            // Binary mode keeps the \r\n line ends that the checks below look for.
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            log = text.str();
        }
    }
    EXPECT_NE(log.find("] CLayerPP_Spdu: Constructor().\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("CLayerPP_Spdu: Write().{ 1c 00 0b 1f 00 01 2a 2a 2a 2a 2a 2a 2a 2a }\r\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("CLayerPP_Spdu: Write() Not connected!\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("31 32 33 34"), std::string::npos);
}

} // namespace
} // namespace protocol
