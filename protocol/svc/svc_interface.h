#pragma once
// CSvcInterface: the client service library as every program of the suite calls it (the
// configuration program's service bottom layer, Tarifload, Chargelog, Isdnflash). The library
// (libsvcclient.so, whatever name the caller uses; see svc_library.h) exports
// "QueryInterface"(service index) which hands out one object of this class, or null.
//
// Every operation runs on the caller's loop thread and returns 0 for success, except
// ReceiveData, which returns the number of bytes copied (negative on failure). The library
// reports what happens on a connection with its notification message, posted to the window
// given to Open (or to Connect): the code in the low 16 bits of wParam, with SVC_DATARECEIVED the
// waiting length in the high 16 bits, and the connection handle in lParam. Notifications are
// always posted, never delivered inside a call, so a caller may call the library again from its
// handler. Release is the last call: the object is gone afterwards.
//
//   svc::SvcLibrary library;                       // svc_library.h
//   if (library.Bind("SVCZELKO.DLL", svc::kServiceCharges) == svc::BindResult::Bound) {
//       svc::CSvcInterface *s = library.Interface();
//       std::uint32_t message = 0, connection = 0;
//       if (s->Open(window, &message, 0) == 0 &&
//           s->Connect(&connection, 0, nullptr, nullptr, 0, 0, window, 1) == 0) ...
//   }

#include "platform/message.h"

#include <cstddef>
#include <cstdint>

namespace svc {

// The notification codes (low word of wParam).
inline constexpr std::uint16_t SVC_CONNECT = 3;
inline constexpr std::uint16_t SVC_DISCONNECT = 4;
inline constexpr std::uint16_t SVC_CONNECTED = 5;
inline constexpr std::uint16_t SVC_DATASENT = 8;
inline constexpr std::uint16_t SVC_DATARECEIVED = 9;
inline constexpr std::uint16_t SVC_CONNECT_IND = 13;
inline constexpr std::uint16_t SVC_DISCONNECT_IND = 15;

// The service indices of "QueryInterface".
inline constexpr std::uint32_t kServiceConfiguration = 0;
inline constexpr std::uint32_t kServiceDownload = 1;
inline constexpr std::uint32_t kServiceCharges = 2;
inline constexpr std::uint32_t kServiceLcr = 3;
inline constexpr std::uint32_t kServicePhoneBook = 6;

// The size of each buffer GetConnectionNumbers fills (text and its zero byte).
inline constexpr std::size_t kConnectionNumberSize = 40;

class CSvcInterface {
public:
    virtual int Release() = 0;
    // Writes the id of the notification message into *messageId.
    virtual int Open(platform::Handle notifyWindow, std::uint32_t *messageId, std::uint32_t reserved) = 0;
    virtual int Close() = 0;
    // Begins the set-up of a connection and writes its handle; SVC_CONNECTED follows (or
    // SVC_DISCONNECT when it fails). The numbers are those of GetConnectionNumbers for a call-back
    // (flag 0), or null. Notifications of this connection go to `window` when it is not 0.
    virtual int Connect(std::uint32_t *connection, std::uint32_t reserved, const char *numberA, const char *numberB,
                        std::uint32_t reserved2, std::uint32_t reserved3, platform::Handle window,
                        std::uint32_t flag) = 0;
    // flag 1 after a confirmed download request, else 0.
    virtual int Disconnect(std::uint32_t connection, std::uint32_t flag) = 0;
    // The answer to SVC_CONNECT_IND (and SVC_CONNECT): accept 1 takes the call, 0 refuses it.
    virtual int ConnectResp(std::uint32_t connection, std::uint32_t reserved, std::uint32_t accept,
                            const char *userName, const char *text, std::uint32_t reserved2) = 0;
    virtual int SendData(std::uint32_t connection, const std::uint8_t *data, std::uint32_t length,
                         std::uint32_t reserved) = 0;
    // Copies at most `size` bytes of the waiting data; what it leaves waits for the next call.
    virtual int ReceiveData(std::uint32_t connection, std::uint8_t *buffer, std::uint32_t size,
                            std::uint32_t reserved) = 0;
    virtual int ConfigDialog(platform::Handle parent) = 0;
    // Fills two buffers of kConnectionNumberSize bytes with the numbers a call-back dials.
    virtual int GetConnectionNumbers(std::uint32_t connection, char *numberA, char *numberB, std::uint32_t reserved,
                                     std::uint32_t reserved2) = 0;

protected:
    // Only the library ends the object, through Release.
    virtual ~CSvcInterface() = default;
};

// The library's export "QueryInterface".
inline constexpr const char *kQueryInterfaceExport = "QueryInterface";
using QueryInterfaceFunction = CSvcInterface *(*)(std::uint32_t serviceIndex);

// wParam of a notification.
constexpr platform::WParam NotificationWord(std::uint16_t code, std::uint16_t length = 0)
{
    return static_cast<platform::WParam>(code) | (static_cast<platform::WParam>(length) << 16);
}

} // namespace svc
