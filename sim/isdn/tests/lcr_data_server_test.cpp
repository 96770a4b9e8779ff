// The LCR data server's answers to requests, and its faults.
#include "sim/isdn/lcr_data_server.h"

#include <gtest/gtest.h>

namespace sim::isdn {
namespace {

// Builds a request from 01, the text "AB", DD, the given pairs and a closing DD. Without pairs
// that is 01 41 42 DD DD.
Bytes request(std::initializer_list<std::uint8_t> pairs)
{
    Bytes r;
    r.reserve(5 + pairs.size());
    for (std::uint8_t b : {0x01, 0x41, 0x42, 0xDD}) r.push_back(b);
    for (std::uint8_t b : pairs) r.push_back(b);
    r.push_back(0xDD);
    return r;
}

std::size_t total(const std::vector<Bytes> &parts)
{
    std::size_t n = 0;
    for (const Bytes &p : parts) n += p.size();
    return n;
}

TEST(LcrDataServerTest, RequestsAreReadByTheirLayout)
{
    // A request without pairs is valid and yields an empty list, which differs from the empty
    // result for a malformed one.
    EXPECT_EQ(ParseDataServerRequest(request({})), std::vector<std::uint16_t>{});
    // The first byte of a pair is the low one, and the lowest bits of the second are dropped: 33
    // D1 reads as 0xD033.
    EXPECT_EQ(ParseDataServerRequest(request({0x33, 0xD1})), std::vector<std::uint16_t>{0xD033});
    // In turn: a wrong first byte, no text, half a pair, a byte after the closing DD, and 0x07
    // within the text.
    for (const Bytes &bad : {Bytes{0x02, 'A', 0xDD, 0xDD}, Bytes{0x01, 0xDD, 0xDD}, Bytes{0x01, 'A', 0xDD, 0x33, 0xDD},
                             Bytes{0x01, 'A', 0xDD, 0xDD, 0x00}, Bytes{0x01, 'A', 0x07, 0xDD, 0xDD}})
        EXPECT_FALSE(ParseDataServerRequest(bad)) << bad.size();
}

TEST(LcrDataServerTest, AnswersWithABlockPerWantedProviderAndClearsNormally)
{
    DataServerOptions options;
    options.partLength = 1000;
    LcrDataServer server(options);
    // The pairs read as 0xD010, 0xD011 and 0x7077; the last one adds no block to the answer.
    const auto parts = server.received(request({0x10, 0xD0, 0x11, 0xD2, 0x77, 0x70}));
    const Bytes image = DataServerImage(40, {0xD010, 0xD011});
    EXPECT_EQ(total(parts), image.size());
    // 1 + 480 + 1 + 15 + 2762 gives 3259 bytes, so parts of at most 1000 bytes need more than one
    // block.
    EXPECT_EQ(image.size(), 1 + 40 * 12 + 1 + 15 + 2 * 1381u);
    EXPECT_EQ(parts.front().size(), 1000u);
    EXPECT_EQ(server.clearsWith(), std::optional<std::uint16_t>(0x3490));
}

TEST(LcrDataServerTest, RequestInTwoBlocksIsTakenWhole)
{
    LcrDataServer server(DataServerOptions{});
    EXPECT_TRUE(server.received(Bytes{0x01, 'A', 'B'}).empty());
    // Until the request is complete there is neither an answer nor a reason for clearing.
    EXPECT_FALSE(server.clearsWith());
    EXPECT_FALSE(server.received(Bytes{0xDD, 0xDD}).empty());
    EXPECT_EQ(server.requests().front(), request({}));
}

TEST(LcrDataServerTest, FaultsChangeWhatComesAndHowTheCallEnds)
{
    const std::size_t whole = DataServerImage(40, {}).size();
    struct Row {
        DataServerFault fault;
        std::size_t bytes;
        std::uint16_t reason;
    } rows[] = {{DataServerFault::OtherReason, whole, 0x3495},
                {DataServerFault::NoData, 0, 0x3490},
                {DataServerFault::TooMuch, whole + 64 * 1024, 0x3490},
                {DataServerFault::HangUpMidway, whole / 2, 0x3490}};
    // Each row gets its own server, as the request and the clearing reason are kept in it.
    for (const Row &row : rows) {
        DataServerOptions options;
        options.fault = row.fault;
        LcrDataServer server(options);
        EXPECT_EQ(total(server.received(request({}))), row.bytes);
        EXPECT_EQ(server.clearsWith(), std::optional<std::uint16_t>(row.reason));
    }
    // Even with no fault set, a request with a wrong first byte gets no data and a reason other
    // than the normal 0x3490.
    LcrDataServer server(DataServerOptions{});
    EXPECT_TRUE(server.received(Bytes{0x05, 'A', 0xDD, 0xDD}).empty());
    EXPECT_EQ(server.clearsWith(), std::optional<std::uint16_t>(0x3495));
}

}  // namespace
}  // namespace sim::isdn
