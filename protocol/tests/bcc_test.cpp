/*
 * Feeds literal byte strings to the bcc helpers and to MaskPinBlocks and compares the results with
 * literal bytes. The cases sit in tables whose loops name the current row through SCOPED_TRACE, so
 * a failure points at its row. The tests share no state and run in any order. They follow the
 * message layers upwards: the service string supplies the login's fields, the state message
 * answers the login, the transport frames carry both, and the masking has to find a block under
 * each of these wrappings.
 */
#include "protocol/bcc.h"
#include "protocol/layer_trace.h"

#include "layer_fixtures.h"

#include <gtest/gtest.h>

namespace protocol::testing {
namespace {

// In a row with valid false, the last three fields are fillers, because the loop skips them.
struct ServiceStringCase {
    const char *text;
    bool valid;
    int service;
    const char *name;
    const char *display;
};

// The rows pin the limits from both sides. The service number may be empty, which gives 0, or have
// two digits, but not three. A name or display of 20 characters passes and one of 21 is refused.
// Only the first two bars separate, so "8|Tel_Buch|a|b" keeps "a|b" as its display.
TEST(ServiceString, ParsesAndRefusesByTheLimits)
{
    const ServiceStringCase cases[] = {
        {"6|Username|PC_Konfiguration", true, 6, "Username", "PC_Konfiguration"},
        {"1||Fernkonfiguration", true, 1, "", "Fernkonfiguration"},
        {"|x|y", true, 0, "x", "y"},
        {"42||", true, 42, "", ""},
        {"8|Tel_Buch|a|b", true, 8, "Tel_Buch", "a|b"},
        {"123|a|b", false, 0, "", ""},
        {"6|123456789012345678901|x", false, 0, "", ""},
        {"6|x|123456789012345678901", false, 0, "", ""},
        {"6|1234567890123456789|12345678901234567890", true, 6, "1234567890123456789", "12345678901234567890"},
        {"6|12345678901234567890|12345678901234567890", false, 0, "", ""}, // 44 characters
        {"6|Username", false, 0, "", ""},
        {"x6|a|b", false, 0, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = bcc::ParseServiceString(c.text);
        // ASSERT rather than EXPECT, because the lines below dereference the optional and must not
        // run on an empty one.
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(parsed->service, c.service);
        EXPECT_EQ(parsed->userName, c.name);
        EXPECT_EQ(parsed->display, c.display);
    }
    // 42 characters pass; 43 are refused although every field keeps its own limit.
    const std::string longest = "6|12345678901234567890|1234567890123456789";
    // Guards the literal itself: 1 + 1 + 20 + 1 + 19 = 42. Without it a miscounted string would
    // make the two checks below meaningless.
    ASSERT_EQ(longest.size(), 42u);
    EXPECT_TRUE(bcc::ParseServiceString(longest));
    EXPECT_FALSE(bcc::ParseServiceString("16|12345678901234567890|1234567890123456789"));
}

// A message opens with a big-endian length that does not count its own two bytes. Parameters
// follow as number, two-byte length and value, with text counted including its closing zero. For
// the first login that is 2 header bytes + 4 + (3 + 9) + (3 + 17) = 38 = 0x26.
TEST(SessionMessages, LoginAndLogoutAreByteExact)
{
    EXPECT_EQ(ToHex(bcc::BuildLogin(6, "Username", "PC_Konfiguration")),
              ToHex(Hex("00 26 01 00 05 00 01 06 01 00 09 55 73 65 72 6E 61 6D 65 00 02 00 11 50 43 5F 4B 6F 6E 66 69"
                        " 67 75 72 61 74 69 6F 6E 00")));
    // An empty name is sent as parameter 1 with length 0 and no closing zero, unlike a filled one.
    EXPECT_EQ(ToHex(bcc::BuildLogin(1, "", "Fernkonfiguration")),
              ToHex(Hex("00 1E 01 00 05 00 01 01 01 00 00 02 00 12 46 65 72 6E 6B 6F 6E 66 69 67 75 72 61 74 69 6F 6E 00")));
    EXPECT_EQ(ToHex(bcc::BuildLogin(8, "Tel_Buch", "Telefonbuch")),
              ToHex(Hex("00 21 01 00 05 00 01 08 01 00 09 54 65 6C 5F 42 75 63 68 00 02 00 0C 54 65 6C 65 66 6F 6E 62"
                        " 75 63 68 00")));
    // The logout carries session reference 7 in its second header byte and leaves the display out:
    // 2 + 4 + 12 = 18 = 0x12.
    EXPECT_EQ(ToHex(bcc::BuildLogout(7, 6, "Username")),
              ToHex(Hex("00 12 02 07 05 00 01 06 01 00 09 55 73 65 72 6E 61 6D 65 00")));
}

struct StateCase {
    const char *name;
    const char *bytes;
    bcc::StateAnswer::Verdict verdict;
};

// Refused needs a well-formed message for service 6 whose state byte is not 1. Damage of any kind
// tried here, or another service number, gives Ignored, so a stray message cannot end a login.
// Parameter 4 may have any length that fits: with two bytes in it the length field grows from 0x0D
// to 0x0F. A claimed length of FF FF must not lead the walk past the end.
TEST(SessionMessages, StateMessageChecksWalkWithinTheMessage)
{
    using V = bcc::StateAnswer;
    const StateCase cases[] = {
        {"accepted", "00 0D 04 07 03 00 01 01 04 00 00 05 00 01 06", V::Accepted},
        {"parameter 4 with a value", "00 0F 04 07 03 00 01 01 04 00 02 AA BB 05 00 01 06", V::Accepted},
        {"state 0 refuses", "00 0D 04 07 03 00 01 00 04 00 00 05 00 01 06", V::Refused},
        {"state 2 refuses", "00 0D 04 07 03 00 01 02 04 00 00 05 00 01 06", V::Refused},
        {"another service number", "00 0D 04 07 03 00 01 01 04 00 00 05 00 01 05", V::Ignored},
        {"length field off by one", "00 0C 04 07 03 00 01 01 04 00 00 05 00 01 06", V::Ignored},
        {"data type", "00 0D 03 07 03 00 01 01 04 00 00 05 00 01 06", V::Ignored},
        {"state parameter of length 2", "00 0E 04 07 03 00 02 01 00 04 00 00 05 00 01 06", V::Ignored},
        {"parameter 4 missing", "00 0A 04 07 03 00 01 01 05 00 01 06", V::Ignored},
        {"parameter 4 claims more than there is", "00 0D 04 07 03 00 01 01 04 FF FF 05 00 01 06", V::Ignored},
        {"parameter 5 cut short", "00 0B 04 07 03 00 01 01 04 00 00 05 00", V::Ignored},
        {"header only", "00 02 04 07", V::Ignored},
        {"three bytes", "00 01 04", V::Ignored},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = Hex(c.bytes);
        const auto answer = bcc::ParseStateMessage(bytes, 6);
        EXPECT_EQ(answer.verdict, c.verdict);
        // The reference is the fourth byte of the message, and is compared for accepted answers
        // alone.
        if (c.verdict == V::Accepted) {
            EXPECT_EQ(answer.sessionRef, 7);
        }
    }
}

// The value given to BuildConnect lands in the third byte. An answer is recognised whatever that
// byte holds, 5A here, but needs 01 in second place and its full four bytes. A data frame needs
// more than its leading 02.
TEST(TransportFrames, ConnectAnswerAndDataAreRecognised)
{
    EXPECT_EQ(ToHex(bcc::tpdu::BuildConnect(0x90)), "03 01 90 00");
    EXPECT_TRUE(bcc::tpdu::IsConnectAnswer(Hex("03 01 5A 00")));
    EXPECT_FALSE(bcc::tpdu::IsConnectAnswer(Hex("03 02 00 00")));
    EXPECT_FALSE(bcc::tpdu::IsConnectAnswer(Hex("03 01 00")));
    EXPECT_TRUE(bcc::tpdu::IsData(Hex("02 F0 80")));
    EXPECT_FALSE(bcc::tpdu::IsData(Hex("03 01 00 00")));
    EXPECT_FALSE(bcc::tpdu::IsData(Hex("02")));
}

// The block's first three bytes stay readable and what follows becomes 2A byte for byte, so the
// length fields still match. In the first row 0x0B = 11 bytes are 3 kept and 8 masked, including
// the text's length byte and the zero padding, which would otherwise tell how long the PIN is.
TEST(TraceMasking, PinBlocksAreMaskedInEveryWrapping)
{
    struct Case {
        const char *name;
        const char *in;
        const char *out;
    };
    // The block numbers in the names are decimal: 31, 17 and 32 appear as 1F, 11 and 20. The last
    // two rows guard against masking too much.
    const Case cases[] = {
        {"bare reply of block 31", "1C 00 0B 1F 00 01 00 04 31 32 33 34 00 00",
         "1C 00 0B 1F 00 01 2A 2A 2A 2A 2A 2A 2A 2A"},
        {"session data, block 17", "00 09 03 07 1D 00 05 11 00 01 39 39", "00 09 03 07 1D 00 05 11 00 01 2A 2A"},
        {"transport data, block 32", "02 F0 80 00 09 03 07 1D 00 05 20 00 01 39 39",
         "02 F0 80 00 09 03 07 1D 00 05 20 00 01 2A 2A"},
        {"behind the layer-3 header", "10 00 00 02 F0 80 00 09 03 07 1C 00 05 1F 00 01 35 36",
         "10 00 00 02 F0 80 00 09 03 07 1C 00 05 1F 00 01 2A 2A"},
        {"other blocks stay", "1C 00 05 10 00 01 41 42", "1C 00 05 10 00 01 41 42"},
        {"login stays", "00 26 01 00 05 00 01 06", "00 26 01 00 05 00 01 06"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToHex(MaskPinBlocks(Hex(c.in))), ToHex(Hex(c.out)));
    }
}

} // namespace
} // namespace protocol::testing
