#pragma once
// The LCR data server: the far end that the tariff loader dials for its table image. It reads
// one request (01, the equipment's name, DD, two bytes per wanted provider, DD), answers with an
// image that holds every provider it knows and a charge block for each wanted one it knows, in
// parts, and clears the call. The faults a test asks for: another clearing reason, clearing
// without data, more data than any request asks for, hanging up halfway.
//
// Its coding is its own, from the image's layout, not the program's classes.

#include "sim/isdn/far_end.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim::isdn {

enum class DataServerFault { None, OtherReason, NoData, TooMuch, HangUpMidway };

struct DataServerOptions {
    std::string number;           // empty: no data server on the exchange
    int providers = 40;           // the providers it knows: codes 0x10+i, 0xD0
    Bytes image;                  // served as it stands when not empty
    DataServerFault fault = DataServerFault::None;
    std::uint16_t otherReason = 0x3495;
    std::size_t partLength = 2048;
};

// Takes the data server's switch at argv[i] (and its value); false when it is none of them,
// `bad` when its value is missing or wrong.
bool TakeDataServerOption(int argc, char **argv, int &i, DataServerOptions &options, bool &bad);
const char *DataServerUsage();

// The image for the providers of `wanted` (masked codes): the provider section of all
// `providers`, the three sections, then one charge block per wanted known provider.
Bytes DataServerImage(int providers, const std::vector<std::uint16_t> &wanted);

class LcrDataServer final : public B3Peer {
public:
    static constexpr std::uint16_t NormalClearing = 0x3490;
    static constexpr std::uint16_t BadRequestReason = 0x3495;
    explicit LcrDataServer(DataServerOptions options) : m_options(std::move(options)) {}

    std::vector<Bytes> received(std::span<const std::uint8_t> message) override;
    std::optional<std::uint16_t> clearsWith() override { return m_clear; }

    // The requests read so far, and whether the last one was whole.
    const std::vector<Bytes> &requests() const { return m_requests; }

    // The far end that plays it on the exchange.
    static FarEnd farEnd(const DataServerOptions &options);

private:
    std::vector<Bytes> answer(const std::vector<std::uint16_t> &wanted);
    std::vector<Bytes> inParts(const Bytes &bytes) const;

    DataServerOptions m_options;
    Bytes m_pending;  // a request may come in several blocks
    std::vector<Bytes> m_requests;
    std::optional<std::uint16_t> m_clear;
};

// The request's wanted providers, or nothing when it is not a request: 01, a name of 1 to 32
// printable characters, DD, pairs, DD, and nothing behind.
std::optional<std::vector<std::uint16_t>> ParseDataServerRequest(std::span<const std::uint8_t> request);

} // namespace sim::isdn
