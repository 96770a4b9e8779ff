/*
 * Holds the layer's CAPI coder and parser against libcapi20's own, in both directions. CONNECT_REQ
 * messages coded here are compared octet by octet and decoded with capi_message2cmsg, while
 * confirmations and indications built with capi_cmsg2message go through ParseMessage. Messages
 * that end too soon must be refused, and message names must agree with the library's. The tests
 * share no state, only the small helpers that code a message and cut it to its length.
 */
#include "protocol/capi/capi_message.h"

#include "layer_fixtures.h"

#include <capi20.h>
#include <gtest/gtest.h>

namespace protocol::capi {
namespace {

using protocol::testing::Bytes;
using protocol::testing::Hex;
using protocol::testing::ToHex;

// The buffer starts larger than needed and is cut to the length CodeConnectReq returns, so a
// request that could not be coded (length 0) comes back empty. Application 7 and message number
// 100 appear in the header as 07 00 and 64 00.
Bytes CodeConnect(std::uint16_t cip, std::string_view calledSubaddress = "")
{
    ConnectParameters p;
    p.cip = cip;
    p.calledNumber = "59";
    p.callingNumber = "11";
    p.calledSubaddress = calledSubaddress;
    p.callingSubaddress = "KF";
    Bytes buffer(256);
    buffer.resize(CodeConnectReq(buffer, 7, 100, p));
    return buffer;
}

// A CAPI structure carries its length in its first octet: 03 80 35 39 gives "80 35 39". A null
// pointer prints as "null", so it can't pass for an empty structure.
std::string Struct(const _cstruct s)
{
    return s ? ToHex(Bytes(s + 1, s + 1 + s[0])) : "null";
}

TEST(CapiConnectReq, CodesTheConfigurationCallAsLibcapi20ReadsIt)
{
    // The length 2C is 44: 8 octets of header, 4 of controller, 2 of CIP, 4+5+2+5 for numbers and
    // subaddresses, 10 for the B protocol and 4 empty structures.
    const Bytes m = CodeConnect(2);
    EXPECT_EQ(ToHex(m), "2C 00 07 00 02 80 64 00 "
                        "01 00 00 00 02 00 03 80 35 39 04 00 80 31 31 01 80 04 A0 D0 4B 46 "
                        "09 00 00 00 00 00 00 00 00 00 00 00 00 00");

    _cmsg cmsg;
    // The decoded structures point into m, so m must outlive every check on cmsg.
    ASSERT_EQ(capi_message2cmsg(&cmsg, const_cast<std::uint8_t *>(m.data())), 0u);
    EXPECT_EQ(cmsg.Command, CAPI_CONNECT);
    EXPECT_EQ(cmsg.Subcommand, CAPI_REQ);
    EXPECT_EQ(cmsg.Messagenumber, 100);
    EXPECT_EQ(cmsg.adr.adrController, 1u);
    EXPECT_EQ(cmsg.CIPValue, 2);
    EXPECT_EQ(Struct(cmsg.CalledPartyNumber), "80 35 39");
    EXPECT_EQ(Struct(cmsg.CallingPartyNumber), "00 80 31 31");
    EXPECT_EQ(Struct(cmsg.CalledPartySubaddress), "80"); // the empty one keeps its type octet
    EXPECT_EQ(Struct(cmsg.CallingPartySubaddress), "A0 D0 4B 46");
    EXPECT_EQ(cmsg.BProtocol, CAPI_COMPOSE);
    EXPECT_EQ(cmsg.B1protocol, 0);
    EXPECT_EQ(cmsg.B2protocol, 0);
    EXPECT_EQ(cmsg.B3protocol, 0);
}

TEST(CapiConnectReq, TheBProtocolFollowsTheCip)
{
    struct Case {
        std::uint16_t cip;
        int b1, b2;
    };
    // CIP 1, 4 and 16 select protocol 1 on B1 and B2; 0, 2 and 3 leave both at 0.
    for (Case c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{2, 0, 0}, Case{3, 0, 0}, Case{4, 1, 1}, Case{16, 1, 1}}) {
        const Bytes m = CodeConnect(c.cip);
        _cmsg cmsg;
        ASSERT_EQ(capi_message2cmsg(&cmsg, const_cast<std::uint8_t *>(m.data())), 0u);
        EXPECT_EQ(cmsg.B1protocol, c.b1) << "CIP " << c.cip;
        EXPECT_EQ(cmsg.B2protocol, c.b2) << "CIP " << c.cip;
        EXPECT_EQ(cmsg.B3protocol, 0) << "CIP " << c.cip;
    }
    EXPECT_NE(ToHex(CodeConnect(1)).find("09 01 00 01 00 00 00 00 00 00"), std::string::npos);
}

TEST(CapiConnectReq, AnEmptyCallingNumberIsTheEmptyStructure)
{
    ConnectParameters p;
    p.cip = 2;
    Bytes buffer(256);
    buffer.resize(CodeConnectReq(buffer, 1, 100, p));
    // Offset 14 follows header, controller and CIP. Without digits the called number keeps its
    // type octet (01 80), but the calling number shrinks to a lone 00.
    EXPECT_EQ(ToHex(Bytes(buffer.begin() + 14, buffer.begin() + 21)), "01 80 00 01 80 02 A0");
    EXPECT_EQ(CodeConnectReq(std::span<std::uint8_t>(buffer).first(20), 1, 100, p), 0u); // does not fit
}

// Messages as libcapi20's coder builds them, read by the layer's parser.
Bytes CodedByCapiutils(_cmsg &cmsg)
{
    Bytes out(256);
    capi_cmsg2message(&cmsg, out.data());
    // The total length stands in the first two octets, low one first.
    out.resize(out[0] | (out[1] << 8));
    return out;
}

TEST(CapiParse, ReadsWhatLibcapi20Codes)
{
    _cmsg c;
    capi_cmsg_header(&c, 3, CAPI_CONNECT, CAPI_CONF, 100, 0x0201);
    c.Info = 0x2003;
    auto m = ParseMessage(CodedByCapiutils(c));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->address, 0x0201u);
    EXPECT_EQ(m->info, 0x2003);
    EXPECT_EQ(m->number, 100);

    capi_cmsg_header(&c, 3, CAPI_DATA_B3, CAPI_CONF, 101, 0x010201);
    c.DataHandle = 3;
    c.Info = 0x1234;
    m = ParseMessage(CodedByCapiutils(c));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->dataHandle, 3);
    EXPECT_EQ(m->info, 0x1234);

    capi_cmsg_header(&c, 3, CAPI_DATA_B3, CAPI_IND, 0x777, 0x010201);
    std::uint8_t data[] = {0x10, 0x00, 0x00, 0x41};
    // Length 4, handle 9 and number 0x777 all differ, so a field read from the wrong offset shows
    // up.
    c.Data = data;
    c.DataLength = 4;
    c.DataHandle = 9;
    m = ParseMessage(CodedByCapiutils(c));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->address, 0x010201u);
    EXPECT_EQ(m->dataLength, 4);
    EXPECT_EQ(m->dataHandle, 9);
    EXPECT_EQ(m->number, 0x777);

    capi_cmsg_header(&c, 3, CAPI_DISCONNECT, CAPI_IND, 5, 0x0201);
    c.Reason = 0x3491;
    m = ParseMessage(CodedByCapiutils(c));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->reason, 0x3491);
}

TEST(CapiParse, DropsMessagesThatEndTooSoon)
{
    // The first claims 12 octets but has 10; the third claims 6, less than the 8 of a header.
    for (const char *bad : {"0C 00 01 00 04 82 05 00 01 02", // length field beyond the bytes
                            "0A 00 01 00 04 82 05 00 01 02",  // no room for the reason
                            "06 00 01 00 04 82 05 00",       // length below a header
                            "10 00 01 00 86 81 05 00 01 01 01 00 03 00"}) { // CONF without info
        EXPECT_FALSE(ParseMessage(Hex(bad))) << bad;
    }
    // The same command with room for everything, 8 + 4 + 2 = 14 octets, is accepted, so the
    // command itself is not the reason for a refusal.
    EXPECT_TRUE(ParseMessage(Hex("0E 00 01 00 04 82 05 00 01 02 00 00 90 34")));
}

TEST(CapiNames, NamesEveryPairTheLayerHandles)
{
    EXPECT_STREQ(MessageName(0x83, 0x82), "CONNECT_B3_ACTIVE_IND");
    EXPECT_STREQ(MessageName(0x00, 0x00), "CAPI_IDLE");
    EXPECT_STREQ(MessageName(0x88, 0x83), "CONNECT_B3_T90_ACTIVE_RESP");
    EXPECT_EQ(MessageName(0x05, 0x82), nullptr); // LISTEN has no indication
    for (std::uint8_t cmd : {0x02, 0x03, 0x04, 0x82, 0x83, 0x84, 0x86}) {
        for (std::uint8_t sub : {0x80, 0x81, 0x82, 0x83}) {
            const char *name = MessageName(cmd, sub);
            // Pairs without a name are passed over; the loop only checks that a name, where given,
            // is the library's.
            if (name) {
                EXPECT_STREQ(name, capi_cmd2str(cmd, sub));
            }
        }
    }
}

} // namespace
} // namespace protocol::capi
