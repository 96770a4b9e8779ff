#include "sim/pabx/golden_blocks.h"

namespace sim::pabx {

namespace {
Bytes Text(std::string_view text)
{
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
} // namespace

void LoadGolden(BlockStore &store, Firmware firmware, std::string_view accessPin)
{
    // Global block 0 starts with the version token, then checksum, country and the model byte.
    const std::string_view version = firmware == Firmware::V420 ? "V4.20 A" : "V3.90 A";
    store.Put({0x10, 0x00, 0x01}, Cat({{0x10, 0x00, 0x01}, Text(version), Text("1234"), Text("49"), {0x90}}));
    // The access PIN block (100 travels as code 0x1F).
    Bytes pin{0x1F, 0x00, 0x01, 0x00, static_cast<std::uint8_t>(accessPin.size())};
    pin.insert(pin.end(), accessPin.begin(), accessPin.end());
    pin.insert(pin.end(), {0x00, 0x00});
    store.Put({0x1F, 0x00, 0x01, 0x00}, pin);
}

} // namespace sim::pabx
