#pragma once
// The serial object of libcomline.so on the serial download program's port class (CSio): the
// same line settings text, the same reader thread posting kMsgCommNotify. The port class is made
// through a factory so tests can watch the settings it is given.

#include "download/serial/csio.h"
#include "lcr/serial/comline_interface.h"

#include <functional>
#include <memory>
#include <string>

namespace comline {

class ComlineSio final : public CSioInterface {
public:
    using PortFactory = std::function<std::unique_ptr<CSio>()>;
    // `dialog` shows the settings dialog for the settings name (none: no dialog).
    using DialogRunner = std::function<int(platform::Handle owner, const std::string &settingsName)>;
    explicit ComlineSio(PortFactory factory = {}, DialogRunner dialog = {});
    ~ComlineSio();

    int Open() override;
    int Close() override;
    int Setup(platform::Handle window, std::uint32_t defaultPort, std::uint32_t reserved, std::uint32_t reserved2,
              std::uint32_t notify, const char *settingsName) override;
    int Write(const std::uint8_t *bytes, std::uint32_t length) override;
    int Read(std::uint8_t *buffer, std::uint32_t size) override;
    int ConfigDialog(platform::Handle owner, std::uint32_t standalone) override;
    int Release() override;

private:
    PortFactory m_factory;
    DialogRunner m_dialog;
    std::unique_ptr<CSio> m_port;
    platform::Handle m_window = 0;
    std::uint32_t m_defaultPort = 1;
    std::string m_settingsName;
    bool m_setUp = false;
};

} // namespace comline
