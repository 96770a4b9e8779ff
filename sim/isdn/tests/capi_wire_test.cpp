/*
 * Checks the two layers of the wire format: FrameReader cuts a byte stream into bodies, and
 * parseBody and encodeBody turn bodies into messages and back. Fixed byte sequences pin the
 * layout, with truncated or impossible lengths as the failing cases.
 */
#include "sim/isdn/capi_wire.h"

#include <gtest/gtest.h>

namespace sim::isdn {
namespace {

TEST(FrameReader, SplitsAStreamIntoBodiesWhereverItIsCut) {
    // LISTEN_CONF then GET_PROFILE, as two frames in one stream.
    const Bytes stream = {0x00, 0x10, 0x0e, 0x00, 0x01, 0x00, 0x05, 0x81, 0x01, 0x00, 0x01, 0x00,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x0e, 0x00, 0x00, 0x00, 0x00, 0xe0, 0xff,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // Covers every split, including an empty first or second piece.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        FrameReader reader;
        std::vector<Bytes> bodies;
        reader.append(std::span(stream).first(cut));
        while (auto b = reader.next()) bodies.push_back(*b);
        reader.append(std::span(stream).subspan(cut));
        while (auto b = reader.next()) bodies.push_back(*b);
        ASSERT_EQ(bodies.size(), 2u) << "cut at " << cut;
        // The big-endian frame length counts its own two bytes: 0x0010 leaves 14 for the body and
        // 0x000e leaves 12.
        EXPECT_EQ(bodies[0].size(), 14u);
        EXPECT_EQ(bodies[1].size(), 12u);
        EXPECT_FALSE(reader.broken());
    }
}

// The second start, length 1, is too short even for the length field itself. Two bytes are enough
// to break the reader.
TEST(FrameReader, ALengthBeyondTheLibraryLimitBreaksTheStream) {
    // 0x110a is what the library sends when it overruns its own buffer.
    for (Bytes start : {Bytes{0x11, 0x0a}, Bytes{0x00, 0x01}}) {
        FrameReader reader;
        reader.append(start);
        EXPECT_FALSE(reader.next());
        EXPECT_TRUE(reader.broken());
    }
}

TEST(CapiMessageCoding, LibraryCommandsAndDataB3CarryTheirTrailingBytes) {
    // REGISTER as the library sends it: length field 0.
    const Bytes reg = {0x00, 0x00, 0x00, 0x00, 0xf2, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0x00, 0x08, 0x02, 0x00, 0x07, 0x00, 0x00, 0x08, 0x02};
    auto m = parseBody(reg);
    ASSERT_TRUE(m);
    // The body has 21 bytes; without the 8-byte header 13 remain, although the length field says
    // 0.
    EXPECT_EQ(m->params.size(), 13u);
    EXPECT_TRUE(m->data.empty());

    CapiMessage ind;
    ind.applId = 1;
    ind.command = cmd::DataB3;
    ind.subcommand = sub::Ind;
    ind.number = 0x0777;
    // These are 14 bytes, so the length field becomes 8 + 14 = 22 (0x16). The two data bytes
    // follow uncounted.
    ind.params = ParamWriter().u32(0x010101).u32(0).u16(2).u16(0x1234).u16(0).take();
    ind.data = {0x41, 0x42};
    const Bytes body = encodeBody(ind);
    EXPECT_EQ(body, (Bytes{0x16, 0x00, 0x01, 0x00, 0x86, 0x82, 0x77, 0x07, 0x01, 0x01, 0x01, 0x00,
                           0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x34, 0x12, 0x00, 0x00, 0x41, 0x42}));
    auto back = parseBody(body);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->params, ind.params);
    EXPECT_EQ(back->data, ind.data);
    EXPECT_FALSE(parseBody(Bytes{0x20, 0x00, 0x01, 0x00, 0x86, 0x82, 0x00, 0x00}));  // length past the end
}

TEST(CapiMessageCoding, ReadsStopAtTheEnd) {
    const Bytes params = {0x01, 0x00, 0x00, 0x00, 0x05, 0x41, 0x42};
    ParamReader r(params);
    EXPECT_EQ(r.u32(), 1u);
    EXPECT_TRUE(r.structure().empty());  // announces 5, only 2 left
    EXPECT_FALSE(r.ok());
    // Two bytes are still there, but a failed reader stays failed and yields 0.
    EXPECT_EQ(r.u16(), 0u);
}

} // namespace
} // namespace sim::isdn
