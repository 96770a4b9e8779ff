#pragma once
// CIsdnportWnd: CAPI 2.0 behind one object. It registers one application with
// room for every B channel of every controller, listens for data calls on every
// controller, and owns a hidden target titled "CAPI control" that its polling
// thread wakes with "CAPI trigger" whenever CAPI has a message (and every 50 ms);
// each wake takes every waiting message in order. Users hold only CONNECTION and
// DATAPIPE ids and hear of everything through "CAPI notification".
//
// Everything but the polling thread runs on the thread that called Construct.
//
//   auto *port = remote::isdnport::CIsdnportWnd::Create();   // count 1
//   if (port->Construct(listener, 0, 1) == 1) port->Connect(...);
//   port->Release();

#include "platform/capi/capi_library.h"
#include "platform/clock.h"
#include "platform/message_target.h"
#include "remote/include/isdnport_interface.h"
#include "remote/isdnport/port_records.h"
#include "remote/resources/resource_library.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ui {
class Prompter;
}

namespace remote::isdnport {

class CCapiThread;

// What the object takes from its surroundings; tests put their own in place.
struct PortEnvironment {
    // Loads the CAPI library (null with the reason when it cannot, or when a
    // required function is missing).
    std::function<std::unique_ptr<platform::capi::Api>(platform::capi::BindError *)> bindCapi;
    ui::Prompter *prompter = nullptr;           // null: Qt message boxes
    const platform::Clock *clock = nullptr;     // null: the system clock
    std::string applicationName;                // empty: the host program's
};

class CIsdnportWnd final : public remote::CIsdnportWnd {
public:
    // Every object of the class is made and freed through these (traced).
    static void *operator new(std::size_t size);
    static void *operator new(std::size_t size, const char *file, int line);
    static void operator delete(void *memory);

    CIsdnportWnd();
    explicit CIsdnportWnd(PortEnvironment environment);

    long AddRef() override;
    long Release() override;
    int Construct(Hwnd listener, Hwnd parent, int showErrors) override;
    int Config(Hwnd window) override;
    std::uint32_t Alert(ConnectionId connection) override;
    std::uint32_t AnswerConnect(ConnectionId connection, std::uint16_t reject, Hwnd window, std::uintptr_t parameter,
                                char *connectedNumber, std::uint32_t type) override;
    std::uint32_t Connect(Hwnd window, std::uintptr_t parameter, ConnectionId *out, char *calledNumber,
                          char *callingNumber, std::uint8_t *calledSubaddress, std::uint8_t *callingSubaddress,
                          std::uint32_t type) override;
    std::uint32_t GetInfo(ConnectionId connection) override;
    std::uint32_t SelectBProtocol(ConnectionId connection, std::uint32_t type) override;
    std::uint32_t DisConnect(ConnectionId connection) override;
    std::uint32_t OpenDataPipe(ConnectionId connection, DataPipeId *out, Hwnd window,
                               std::uintptr_t parameter) override;
    std::uint32_t AnswerDataPipeOpen(DataPipeId pipe, std::uint16_t reject, Hwnd window,
                                     std::uintptr_t parameter) override;
    std::uint32_t FacilityRequest(std::uint32_t address, std::uint16_t selector, std::uint8_t *parameter) override;
    std::uint32_t ResetDataPipe(DataPipeId pipe) override;
    std::uint32_t CloseDataPipe(DataPipeId pipe) override;
    std::uint32_t SendData(DataPipeId pipe, const void *data, std::uint16_t length, std::uint16_t dataHandle,
                           std::uint16_t flags) override;
    int GetCapiErrorText(std::uint16_t info, char *text) override;
    std::uint32_t GetCallingNumber(ConnectionId connection, char *text) override;
    std::uint32_t GetCalledNumber(ConnectionId connection, char *text) override;
    std::uint32_t GetConnectedNumber(ConnectionId connection, char *text) override;
    std::uint32_t GetConnectionType(ConnectionId connection, std::uint32_t *type) override;
    std::uint32_t SetParameter(DataPipeId pipe, Hwnd window, std::uintptr_t parameter) override;
    std::uint32_t SetParameter(ConnectionId connection, Hwnd window, std::uintptr_t parameter) override;
    std::uint32_t GetMsgParameter(DataPipeId pipe, std::uintptr_t *parameter) override;
    std::uint32_t GetMsgParameter(ConnectionId connection, std::uintptr_t *parameter) override;
    std::uint32_t GetCalledSubAddress(ConnectionId connection, std::uint8_t *buffer, std::uint32_t size) override;
    std::uint32_t GetCallingSubAddress(ConnectionId connection, std::uint8_t *buffer, std::uint32_t size) override;

    // The handler of "CAPI trigger": takes every waiting message in order.
    void OnCapiNotify();
    // The listening requests for a CIP selection (kCipMaskDigital in Construct).
    unsigned InitListen(std::uint32_t cipMask);
    // The first "MSN n" of the controller (0-based) that no connection uses as
    // its calling number; empty when none.
    std::string FindFreeMsn(int controller) const;

    // For tests and the hosts' diagnostics.
    Hwnd WindowHandle() const;
    unsigned ApplicationId() const { return m_applId; }
    int FreeBChannels(int controller) const;
    const PortRecords &Records() const { return m_records; }

protected:
    ~CIsdnportWnd() override;

private:
    class Window;
    friend class Window;

    // Set-up steps.
    int LoadResourceLibrary();
    void ReadProfiles();
    const platform::Clock &Clock() const;
    std::string ApplicationName() const;
    void ErrorBox(unsigned id, const std::string &extra = {});
    void ErrorTrace(unsigned info);
    std::string CapiText(unsigned info, bool *found = nullptr) const;

    // Puts the message built in the buffer (and B3 data beside it); the CAPI
    // result, error-traced when not 0.
    unsigned Put(std::size_t length, std::span<const std::uint8_t> data = {});
    std::span<std::uint8_t> Buffer() { return m_messageBuffer; }

    // Teardown.
    void CloseConnections();
    bool TakeWaitingMessage();

    // The dispatcher.
    void Dispatch(const platform::capi::Message &message);
    void OnConnectConf(const std::vector<std::uint8_t> &m, std::uint16_t number);
    void OnConnectInd(const std::vector<std::uint8_t> &m, std::uint16_t number, std::uint32_t plci);
    void OnConnectActiveInd(const std::vector<std::uint8_t> &m, Connection &c, std::uint16_t number);
    void OnDisconnectConf(std::uint16_t info, Connection &c);
    void OnDisconnectInd(const std::vector<std::uint8_t> &m, Connection *c, std::uint16_t number,
                         std::uint32_t plci);
    void OnDataB3Ind(const platform::capi::Message &message, DataPipe *pipe, std::uint16_t number,
                     std::uint32_t ncci);

    // Events and records.
    void PostCapiNotification(const Connection &c, CapiEvent event, unsigned value);
    void PostCapiNotification(const DataPipe &p, CapiEvent event, unsigned value);
    void SendDataEvent(const DataPipe &p, CapiEvent event, unsigned value);
    void DeleteConnection(Connection &c);
    void DeleteDataPipe(DataPipe &p);
    Connection *ValidConnection(ConnectionId id);
    DataPipe *ValidDataPipe(DataPipeId id);

    unsigned Respond(std::uint8_t command, std::uint16_t number, std::uint32_t address);

    PortEnvironment m_env;
    long m_refCount = 0;
    std::optional<remote::ResourceLibrary> m_resources;
    std::unique_ptr<platform::capi::Api> m_capi;
    Hwnd m_listener = 0;
    std::string m_serialNumber, m_manufacturer;
    platform::capi::Version m_version;
    std::uint8_t m_profile[64] = {};
    unsigned m_applId = 0;
    std::vector<int> m_freeBChannels;
    std::vector<std::uint32_t> m_globalOptions;
    int m_controllers = 0;
    int m_totalBChannels = 0;
    int m_showErrors = 1;
    int m_descriptor = -1;
    std::array<std::uint8_t, 1024> m_messageBuffer{};
    PortRecords m_records;
    DataPipeReceiveRecord m_receiveRecord;
    std::array<std::uint8_t, 2048> m_receiveBuffer{};
    std::unique_ptr<CCapiThread> m_thread;
    std::unique_ptr<Window> m_window;
};

// "QueryInterface": a new object for the id 1, null for any other.
extern "C" remote::CIsdnportWnd *QueryInterface(std::uint32_t id);

} // namespace remote::isdnport
