// What the serial media and the PC's LCR take from outside, on any input: the answers to serial
// records, the serial link protocol's table parts, and the "ActiveProviderList" value.
// Invariants: the answer scan splits the input exactly (other bytes, the deciding byte, the rest);
// a part's bytes lie inside the message and are as many as its length byte says; the provider
// value decodes to one selected record per two bytes and encodes back to itself with the flags'
// two bits.
#include "lcr/link/portv24_messages.h"
#include "lcr/link/regfile_transfer.h"
#include "lcr/link/serial_records.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lcr;
    const ByteView input(data, size);

    const serial::ScannedAnswer scanned = serial::ScanAnswer(input);
    const std::size_t decided = scanned.answer == serial::RecordAnswer::None ? 0 : 1;
    if (scanned.other.size() + decided + scanned.rest.size() != size)
        std::abort();
    if (decided && input[scanned.other.size()] != (scanned.answer == serial::RecordAnswer::Accepted ? serial::kAck
                                                                                                     : serial::kNak))
        std::abort();
    serial::HoldsGreeting(input);
    serial::HoldsGoAhead(input);

    if (size >= 2) {
        if (const auto part = portv24msg::PartBytes(input, data[size > 1 ? 1 : 0])) {
            if (part->empty() || part->size() != data[2] || part->data() != data + 3)
                std::abort();
        }
    }

    const std::string value(reinterpret_cast<const char *>(data), size);
    const std::vector<ProviderRecord> records = DecodeActiveProviders(value);
    if (records.size() != size / 2)
        std::abort();
    std::string expected;
    for (std::size_t at = 0; at + 1 < size; at += 2) {
        expected += char(data[at]);
        expected += char((data[at + 1] & 0xF0) | (data[at + 1] & 0x03));
    }
    for (const ProviderRecord &r : records)
        if (!r.IsSelected() || !r.Name().empty())
            std::abort();
    if (EncodeActiveProviders(records, int(records.size())) != expected)
        std::abort();
    return 0;
}
