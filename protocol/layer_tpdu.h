#pragma once
// The transport layer. When the layer below connects it sends the PI-TPDU naming the PABX
// service and passes IND_CONNECT up only when the PABX answers 03 01 xx 00; afterwards every
// message travels behind the data header 02 F0 80. The LinkUp parameter is the service byte
// (0x80, 0x90 for the KASTREL row).

#include "protocol/layer.h"

#include <array>

namespace protocol {

class CLayerPP_Tpdu : public CLayerPP {
public:
    explicit CLayerPP_Tpdu(LayerRegistry &registry);
    ~CLayerPP_Tpdu() override;

    const char *GetName() const override { return "CLayerPP_Tpdu"; }
    // Refuses a service byte of 0.
    int LinkUp(CLayerPP *upper, std::uintptr_t serviceByte) override;
    int Read(std::uint8_t *buffer, std::uint32_t size, std::int32_t unused = kUnused) override;
    int Write(const std::uint8_t *buffer, std::uint32_t length, std::int32_t unused = kUnused) override;
    void OnRx(std::uint32_t event, std::int32_t word1 = -1, std::uint32_t word2 = 0, std::uint32_t word3 = 0) override;

private:
    std::array<std::uint8_t, 4> m_connect{};
    std::array<std::uint8_t, 3> m_dataHeader{};
};

} // namespace protocol
