#pragma once
// The serial I/O library Comline (libcomline.so): its export "QueryInterface"(1) hands out one
// serial object. The object's operations keep the order of their slots:
//   0 Open        opens the port of the settings; 0 opened
//   1 Close
//   2 Setup       (notification window, default port number, 0, 0, notify, settings name); 0 ready
//   3 Write       (bytes, length); the bytes written
//   4 Read        (buffer, at most n); the bytes read, never waiting
//   5 ConfigDialog(owner or 0, standalone); the settings dialog, modal
//   6 Release     the object goes
// With notify 1 the window gets kMsgCommNotify when characters have come (wParam 0, lParam 1;
// one until the next Read) and when the transmit queue has run empty (lParam 2).
//
// The port and its line come from the user's settings "Software\Dravo\<settings name>\Comline":
// "Port" ("COM2"; without it COM and the default port number) and "Settings" ("9600,8N1": rate,
// a separator, data bits, parity N, E or O, stop bits).

#include "platform/message.h"

#include <cstdint>

namespace comline {

inline constexpr std::uint32_t kSerialService = 1;
inline constexpr const char *kSettingsSection = "Comline";
inline constexpr const char *kPortEntry = "Port";
inline constexpr const char *kSettingsEntry = "Settings";
inline constexpr const char *kDefaultSettings = "9600,8N1";

class CSioInterface {
public:
    virtual int Open() = 0;
    virtual int Close() = 0;
    virtual int Setup(platform::Handle window, std::uint32_t defaultPort, std::uint32_t reserved,
                      std::uint32_t reserved2, std::uint32_t notify, const char *settingsName) = 0;
    virtual int Write(const std::uint8_t *bytes, std::uint32_t length) = 0;
    virtual int Read(std::uint8_t *buffer, std::uint32_t size) = 0;
    virtual int ConfigDialog(platform::Handle owner, std::uint32_t standalone) = 0;
    virtual int Release() = 0;

protected:
    ~CSioInterface() = default;
};

inline constexpr const char *kQueryInterfaceExport = "QueryInterface";
using QueryInterfaceFunction = CSioInterface *(*)(std::uint32_t service);

} // namespace comline
