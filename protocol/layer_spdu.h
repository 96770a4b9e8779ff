#pragma once
// The session layer. When the layer below connects it logs in with the service number, user
// name and display text of its service string ("N|Name|Display") and passes IND_CONNECT up only
// when the PABX's state message accepts the login; a refusing state message disconnects. Data
// then travels as BCC data messages under the session reference the PABX chose, and an explicit
// Close of a connected session sends the logout.

#include "protocol/layer.h"

#include <string>

namespace protocol {

class CLayerPP_Spdu : public CLayerPP {
public:
    explicit CLayerPP_Spdu(LayerRegistry &registry);
    ~CLayerPP_Spdu() override;

    const char *GetName() const override { return "CLayerPP_Spdu"; }
    // The parameter is the address of the NUL-terminated service string.
    int LinkUp(CLayerPP *upper, std::uintptr_t serviceString) override;
    int LinkUp(CLayerPP *upper, const char *serviceString);
    int Close(std::int32_t unused = kUnused) override;
    int Read(std::uint8_t *buffer, std::uint32_t size, std::int32_t unused = kUnused) override;
    int Write(const std::uint8_t *buffer, std::uint32_t length, std::int32_t unused = kUnused) override;
    void OnRx(std::uint32_t event, std::int32_t word1 = -1, std::uint32_t word2 = 0, std::uint32_t word3 = 0) override;

    std::uint8_t SessionRef() const { return m_sessionRef; }
    std::uint8_t ServiceNumber() const { return m_service; }
    const std::string &UserName() const { return m_userName; }
    const std::string &DisplayText() const { return m_display; }

private:
    // Writes a whole session message straight to the layer below (login and logout go out
    // before and after this layer counts as connected).
    void WriteDown(const std::vector<std::uint8_t> &message);

    std::uint8_t m_sessionRef = 0;
    std::uint8_t m_service = 0;
    std::string m_userName;
    std::string m_display;
};

} // namespace protocol
