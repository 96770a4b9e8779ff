/*
 * Wraps the real CAPI library for tests: structured messages are encoded on the way out and
 * decoded on the way in, under one application id.
 */
#include "sim/isdn/testing/capi_test_peer.h"

#include <cstdlib>
#include <cstring>

namespace sim::isdn::testing {

std::unique_ptr<ExchangeServer> startExchange(ExchangeOptions options, B3Peer *peer) {
    auto server = std::make_unique<ExchangeServer>(std::move(options), peer);
    const char *home = std::getenv("HOME");
    // The rc file is written only after the server has started; a failure at either step yields
    // null.
    if (!home || !server->start() || !server->writeRcFile(home)) return nullptr;
    return server;
}

CmsgApplication::CmsgApplication(unsigned maxBDataBlocks) {
    m_api = platform::capi::bindLibrary(nullptr);
    // Id 0 marks a failed registration and keeps the destructor from releasing anything.
    if (m_api && m_api->registerApplication(2, maxBDataBlocks, 2048, &m_applId) != 0) m_applId = 0;
}

CmsgApplication::~CmsgApplication() {
    if (m_applId) m_api->release(m_applId);
}

unsigned CmsgApplication::put(_cmsg &cmsg, const Bytes &data) {
    cmsg.ApplId = m_applId;
    unsigned char message[256] = {};
    capi_cmsg2message(&cmsg, message);
    // The message's own length field, low byte first, tells how much of the buffer to send.
    const std::size_t length = message[0] | (message[1] << 8);
    return m_api->putMessage(m_applId, std::span(message, length), data);
}

std::optional<Received> CmsgApplication::next(int timeoutMs) {
    if (m_api->waitForMessage(m_applId, timeoutMs) != 0) return std::nullopt;
    platform::capi::Message m;
    if (m_api->getMessage(m_applId, &m) != 0) return std::nullopt;
    Received r{};
    r.bytes = m.bytes;
    r.data = m.data;
    // Decoded structures point into r.bytes, so they are valid only while that buffer lives.
    if (capi_message2cmsg(&r.cmsg, r.bytes.data()) != 0) return std::nullopt;
    return r;
}

unsigned CmsgApplication::answer(const _cmsg &indication) {
    _cmsg resp;
    capi_cmsg_header(&resp, m_applId, indication.Command, CAPI_RESP, indication.Messagenumber,
                     indication.adr.adrController);
    resp.DataHandle = indication.DataHandle;  // DATA_B3_RESP gives the block back
    return put(resp);
}

} // namespace sim::isdn::testing
