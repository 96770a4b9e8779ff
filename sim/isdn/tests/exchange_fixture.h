/*
 * Runs the shared set-up of the exchange tests: a server whose far end is a scripted peer, and the
 * CAPI messages an application sends to it. A test normally calls start(), creates a
 * CmsgApplication, checks that it is registered, and then uses connect() or only connectReq().
 * connect() is built from connectReq() and expect(), and the NCCI it returns is the address
 * sendData() needs. expect() takes messages strictly in order of arrival, so a test must consume
 * whatever comes before the one it wants.
 */
#pragma once
// The exchange against the real, unmodified libcapi20 over TCP, with messages coded and decoded by
// the library's own capiutils: a scripted PC and a far end that echoes.
#include "sim/isdn/testing/capi_test_peer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace sim::isdn {

using testing::CmsgApplication;
using testing::Received;

// Answers every block with `repeat` copies of "echo:" + the block.
class CountingEchoPeer : public B3Peer {
public:
    // Zero makes the peer swallow blocks, so a test sees their confirmations and no echoes.
    int repeat = 1;
    std::atomic<int> up{0}, down{0};
    std::vector<Bytes> callUp() override
    {
        ++up;
        return greeting;
    }
    // Has to be filled before the call comes up, as callUp() hands it over then. Blocks go in
    // without the layer-3 header.
    std::vector<Bytes> greeting;
    void callDown() override { ++down; }
    // Message and reply are both without the layer-3 header: layer3("hi") from the application
    // arrives as "hi" and goes back to it as layer3("echo:hi").
    std::vector<Bytes> received(std::span<const std::uint8_t> message) override {
        Bytes reply = {'e', 'c', 'h', 'o', ':'};
        reply.insert(reply.end(), message.begin(), message.end());
        return std::vector<Bytes>(repeat, reply);
    }
};

// Puts the three bytes 10 00 00 before the text, so "hi" becomes 10 00 00 68 69.
inline Bytes layer3(const std::string &text) {
    Bytes b(3 + text.size(), 0);
    b[0] = 0x10;
    std::copy(text.begin(), text.end(), b.begin() + 3);
    return b;
}

inline ExchangeOptions fate(CallFate f) {
    ExchangeOptions o;
    o.fate = f;
    return o;
}

// The text leaves out the two leading bytes of the subaddress: "CF" is met by A0 D0 'C' 'F'.
inline ExchangeOptions wanting(const std::string &subaddress) {
    ExchangeOptions o;
    o.callingSubaddress = subaddress;
    return o;
}

inline ExchangeOptions hangingUpAfter(int blocks) {
    ExchangeOptions o;
    o.hangUpAfterBlocks = blocks;
    return o;
}

class ExchangeTest : public ::testing::Test {
protected:
    void start(ExchangeOptions options = {}) {
        server = testing::startExchange(std::move(options), &peer);
        ASSERT_TRUE(server);
    }

    // Looks at the very next message only. A mismatch is recorded and the message still returned;
    // if none arrives, the result is an empty Received.
    Received expect(CmsgApplication &app, std::uint8_t command, std::uint8_t subcommand) {
        auto r = app.next();
        EXPECT_TRUE(r) << "nothing arrived, expected " << capi_cmd2str(command, subcommand);
        if (!r) return {};
        EXPECT_EQ(r->cmsg.Command, command) << capi_cmsg2str(&r->cmsg);
        EXPECT_EQ(r->cmsg.Subcommand, subcommand) << capi_cmsg2str(&r->cmsg);
        // Moved, not copied: the decoded message points into its bytes.
        return std::move(*r);
    }

    // Only sends the request; the caller reads the confirmation and what follows.
    void connectReq(CmsgApplication &app, const Bytes &callingSubaddress, const std::string &number = "59",
                    unsigned controller = 1) {
        _cmsg m;
        capi_cmsg_header(&m, app.applId(), CAPI_CONNECT, CAPI_REQ, 100, controller);
        m.CIPValue = 2;
        // The length byte counts the 0x80 as well: "59" becomes 3, 0x80, '5', '9'.
        Bytes called = {std::uint8_t(number.size() + 1), 0x80};
        called.insert(called.end(), number.begin(), number.end());
        unsigned char calling[] = {4, 0x00, 0x80, '1', '1'};
        // An empty subaddress becomes a single zero byte, which is an empty CAPI struct.
        Bytes sub = {std::uint8_t(callingSubaddress.size())};
        sub.insert(sub.end(), callingSubaddress.begin(), callingSubaddress.end());
        // The message holds pointers, so these buffers must live until put() has coded it.
        m.CalledPartyNumber = called.data();
        m.CallingPartyNumber = calling;
        m.CallingPartySubaddress = sub.data();
        // Makes capiutils build the B protocol struct from the separate fields of m, which the
        // header call has set to zero.
        m.BProtocol = CAPI_COMPOSE;
        ASSERT_EQ(app.put(m), 0u);
    }

    // Places a call and brings the B channel up; returns the NCCI.
    std::uint32_t connect(CmsgApplication &app, const Bytes &callingSubaddress = {0xA0, 0xD0, 'C', 'F'},
                          const std::string &number = "59") {
        connectReq(app, callingSubaddress, number);
        auto conf = expect(app, CAPI_CONNECT, CAPI_CONF);
        EXPECT_EQ(conf.cmsg.Info, 0);
        EXPECT_EQ(conf.cmsg.Messagenumber, 100);
        auto active = expect(app, CAPI_CONNECT_ACTIVE, CAPI_IND);
        EXPECT_EQ(active.cmsg.adr.adrPLCI, conf.cmsg.adr.adrPLCI);
        app.answer(active.cmsg);
        _cmsg b3;
        // The B3 connection is requested on the PLCI from the confirmation; its own confirmation
        // then brings the NCCI.
        capi_cmsg_header(&b3, app.applId(), CAPI_CONNECT_B3, CAPI_REQ, 100, conf.cmsg.adr.adrPLCI);
        EXPECT_EQ(app.put(b3), 0u);
        auto b3conf = expect(app, CAPI_CONNECT_B3, CAPI_CONF);
        EXPECT_EQ(b3conf.cmsg.Info, 0);
        auto b3active = expect(app, CAPI_CONNECT_B3_ACTIVE, CAPI_IND);
        EXPECT_EQ(b3active.cmsg.adr.adrNCCI, b3conf.cmsg.adr.adrNCCI);
        app.answer(b3active.cmsg);
        return b3conf.cmsg.adr.adrNCCI;
    }

    // The default mask has bit 2 set, which stands for CIP value 2, the one connectReq() uses.
    void listen(CmsgApplication &app, unsigned controller, std::uint32_t cipMask = 0x4) {
        _cmsg m;
        capi_cmsg_header(&m, app.applId(), CAPI_LISTEN, CAPI_REQ, 7, controller);
        m.CIPmask = cipMask;
        ASSERT_EQ(app.put(m), 0u);
        auto conf = expect(app, CAPI_LISTEN, CAPI_CONF);
        EXPECT_EQ(conf.cmsg.Info, 0);
    }

    // A CONNECT_RESP or CONNECT_B3_RESP with this reject value.
    void answerWith(CmsgApplication &app, const _cmsg &indication, std::uint16_t reject) {
        _cmsg resp;
        // The addresses share a union, so adrController yields the PLCI or NCCI too. The message
        // number is repeated to tie the response to its indication.
        capi_cmsg_header(&resp, app.applId(), indication.Command, CAPI_RESP, indication.Messagenumber,
                         indication.adr.adrController);
        resp.Reject = reject;
        ASSERT_EQ(app.put(resp), 0u);
    }

    // Returns the result of put() instead of asserting, so that a test can also expect a refusal.
    // The length field has 16 bits, which limits data to 65535 bytes.
    unsigned sendData(CmsgApplication &app, std::uint32_t ncci, const Bytes &data, std::uint16_t handle) {
        _cmsg m;
        capi_cmsg_header(&m, app.applId(), CAPI_DATA_B3, CAPI_REQ, 100, ncci);
        m.Data = const_cast<std::uint8_t *>(data.data());
        m.DataLength = std::uint16_t(data.size());
        m.DataHandle = handle;
        return app.put(m, data);
    }

    // Declared before server, which is given its address: members are destroyed in reverse order,
    // so the server goes first.
    CountingEchoPeer peer;
    std::unique_ptr<ExchangeServer> server;
};

} // namespace sim::isdn
