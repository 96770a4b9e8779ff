#pragma once
// Test support: an ExchangeServer that the real libcapi20 of this process is
// pointed at, and a CAPI application that codes and decodes its messages with
// the library's own capiutils, a peer independent of both the exchange and the
// product's coding.

#include "platform/capi/capi_library.h"
#include "sim/isdn/exchange_server.h"

#include <capi20.h>

#include <memory>
#include <optional>

namespace sim::isdn::testing {

// Starts an exchange and writes the rc file into $HOME. Must run before the
// first libcapi20 call of the process, which is when the library reads it.
std::unique_ptr<ExchangeServer> startExchange(ExchangeOptions options, B3Peer *peer);

struct Received {
    _cmsg cmsg;
    Bytes bytes;  // the message as fetched
    Bytes data;   // B3 data of a DATA_B3_IND
};

// A registered application on the real library.
class CmsgApplication {
public:
    explicit CmsgApplication(unsigned maxBDataBlocks = 7);
    ~CmsgApplication();
    bool registered() const { return m_applId != 0; }
    unsigned applId() const { return m_applId; }
    platform::capi::Api &api() { return *m_api; }

    // Codes the message with capi_cmsg2message and puts it.
    unsigned put(_cmsg &cmsg, const Bytes &data = {});
    // The next message within timeoutMs, decoded with capi_message2cmsg.
    std::optional<Received> next(int timeoutMs = 2000);
    // Answers an indication with its response (same number and address).
    unsigned answer(const _cmsg &indication);

private:
    std::unique_ptr<platform::capi::Api> m_api;
    unsigned m_applId = 0;
};

} // namespace sim::isdn::testing
