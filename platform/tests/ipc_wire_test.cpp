/*
 * Encodes a packet to bytes and decodes it again, then checks that decoding refuses six damaged
 * forms. Each damaged form is a copy of one valid packet with a single change, so a refusal can be
 * put down to that change.
 */
#include "platform/ipc_wire.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ipc;

TEST(IpcWire, PacketSurvivesTheTripWithFullWidthFields)
{
    Packet p;
    p.kind = PacketKind::Send;
    p.target = 0xDEADBEEF;
    p.message = 0xC123;
    // Uses more than 32 bits, so a field cut to that width would come back as 0x89ABCDEF; the
    // negative lParam below likewise shows that the sign survives.
    p.wParam = 0x0123456789ABCDEFull;
    p.lParam = -2;
    p.data = {0x16, 0x16, 0x00, 0x40};
    const auto bytes = encode(p);
    ASSERT_EQ(bytes.size(), kHeaderSize + 4);
    auto back = decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, PacketKind::Send);
    EXPECT_EQ(back->target, 0xDEADBEEFu);
    EXPECT_EQ(back->message, 0xC123u);
    EXPECT_EQ(back->wParam, 0x0123456789ABCDEFull);
    EXPECT_EQ(back->lParam, -2);
    EXPECT_EQ(back->data, p.data);
}

TEST(IpcWire, RefusesDamagedPackets)
{
    Packet p;
    p.data = {1, 2, 3};
    const auto good = encode(p);
    struct Case {
        const char *what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"short header", {good.begin(), good.begin() + 10}});
    cases.push_back({"cut payload", {good.begin(), good.end() - 1}});
    auto extra = good;
    extra.push_back(0);
    // The sizes must match exactly: a single byte beyond the announced length is enough for a
    // refusal.
    cases.push_back({"trailing byte", extra});
    auto magic = good;
    magic[0] ^= 0xFF;
    cases.push_back({"wrong magic", magic});
    auto kind = good;
    kind[4] = 9;
    cases.push_back({"unknown kind", kind});
    auto huge = good;
    huge[35] = 0x7F; // announces far more than the limit
    cases.push_back({"oversized length", huge});
    for (const auto &c : cases)
        EXPECT_FALSE(decode(c.bytes)) << c.what;
}
