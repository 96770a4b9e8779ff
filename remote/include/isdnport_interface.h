#pragma once
// CIsdnportWnd as its users see it: the CAPI 2.0 control object that Remotesvc owns
// and hands to the service libraries. The operations are in the order of the
// object's slots. Window handles are message-target handles; connections and data
// pipes are the 32-bit ids of capi_notification.h. A message parameter is the
// caller's own pointer-sized value (an address will do): the port hands it back
// unchanged in notifications and never lets it leave the process.
//
// Results: 0 for success, one of the negative check codes below, or the CAPI info
// value with which CAPI refused the request.
//
//   auto query = library.symbol<remote::IsdnportQueryInterface>("QueryInterface");
//   remote::CIsdnportWnd *port = query(1);
//   if (port && port->Construct(listener, parent, 1) == 1) ...
//   port->Release();

#include "platform/message.h"
#include "remote/include/capi_notification.h"

#include <cstddef>
#include <cstdint>

namespace remote {

inline constexpr std::int32_t kIsdnNoFreeBChannel = -1;
inline constexpr std::int32_t kIsdnBadConnection = -17;
inline constexpr std::int32_t kIsdnNotAWindow = -18;
inline constexpr std::int32_t kIsdnWrongState = -20;
inline constexpr std::int32_t kIsdnBadDataPipe = -21;
inline constexpr std::int32_t kIsdnPipeExists = -22;
inline constexpr std::int32_t kIsdnSevenBlocksInFlight = -23;
inline constexpr std::int32_t kIsdnBProtocolNotSupported = -24;
inline constexpr std::int32_t kIsdnBufferTooSmall = -25;

// Sizes of the text buffers the operations fill.
inline constexpr std::size_t kIsdnNumberSize = 40;     // numbers and subaddresses
inline constexpr std::size_t kCapiErrorTextSize = 255; // GetCapiErrorText

using Hwnd = platform::Handle;

class CIsdnportWnd {
public:
    virtual long AddRef() = 0;
    virtual long Release() = 0;
    // 1 ready, 0 failed, -1 CAPI not installed.
    virtual int Construct(Hwnd listener, Hwnd parent, int showErrors) = 0;
    virtual int Config(Hwnd window) = 0;
    virtual std::uint32_t Alert(ConnectionId connection) = 0;
    virtual std::uint32_t AnswerConnect(ConnectionId connection, std::uint16_t reject, Hwnd window,
                                        std::uintptr_t parameter, char *connectedNumber, std::uint32_t type) = 0;
    virtual std::uint32_t Connect(Hwnd window, std::uintptr_t parameter, ConnectionId *out, char *calledNumber,
                                  char *callingNumber, std::uint8_t *calledSubaddress,
                                  std::uint8_t *callingSubaddress, std::uint32_t type) = 0;
    virtual std::uint32_t GetInfo(ConnectionId connection) = 0;
    virtual std::uint32_t SelectBProtocol(ConnectionId connection, std::uint32_t type) = 0;
    virtual std::uint32_t DisConnect(ConnectionId connection) = 0;
    virtual std::uint32_t OpenDataPipe(ConnectionId connection, DataPipeId *out, Hwnd window,
                                       std::uintptr_t parameter) = 0;
    virtual std::uint32_t AnswerDataPipeOpen(DataPipeId pipe, std::uint16_t reject, Hwnd window,
                                             std::uintptr_t parameter) = 0;
    virtual std::uint32_t FacilityRequest(std::uint32_t address, std::uint16_t selector,
                                          std::uint8_t *parameter) = 0;
    virtual std::uint32_t ResetDataPipe(DataPipeId pipe) = 0;
    virtual std::uint32_t CloseDataPipe(DataPipeId pipe) = 0;
    virtual std::uint32_t SendData(DataPipeId pipe, const void *data, std::uint16_t length,
                                   std::uint16_t dataHandle, std::uint16_t flags) = 0;
    // text: kCapiErrorTextSize bytes. 1 when the value has a text of its own.
    virtual int GetCapiErrorText(std::uint16_t info, char *text) = 0;
    // text: kIsdnNumberSize bytes each.
    virtual std::uint32_t GetCallingNumber(ConnectionId connection, char *text) = 0;
    virtual std::uint32_t GetCalledNumber(ConnectionId connection, char *text) = 0;
    virtual std::uint32_t GetConnectedNumber(ConnectionId connection, char *text) = 0;
    virtual std::uint32_t GetConnectionType(ConnectionId connection, std::uint32_t *type) = 0;
    virtual std::uint32_t SetParameter(DataPipeId pipe, Hwnd window, std::uintptr_t parameter) = 0;
    virtual std::uint32_t SetParameter(ConnectionId connection, Hwnd window, std::uintptr_t parameter) = 0;
    virtual std::uint32_t GetMsgParameter(DataPipeId pipe, std::uintptr_t *parameter) = 0;
    virtual std::uint32_t GetMsgParameter(ConnectionId connection, std::uintptr_t *parameter) = 0;
    virtual std::uint32_t GetCalledSubAddress(ConnectionId connection, std::uint8_t *buffer,
                                              std::uint32_t size) = 0;
    virtual std::uint32_t GetCallingSubAddress(ConnectionId connection, std::uint8_t *buffer,
                                               std::uint32_t size) = 0;

protected:
    // Only Release ends an object.
    virtual ~CIsdnportWnd() = default;
};

// The export "QueryInterface" of the Isdnport library: a new object with the count 1
// for the id 1, null for any other id.
extern "C" {
using IsdnportQueryInterface = CIsdnportWnd *(*)(std::uint32_t id);
}

} // namespace remote
