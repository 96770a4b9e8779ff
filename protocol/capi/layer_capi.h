#pragma once
// CLayerPP_Capi: the bottom layer of a transfer over ISDN. It places a data call
// through CAPI 2.0, carries each block on the B channel behind the layer-3
// header 10 00 00, and turns the CAPI indications into layer events. No thread:
// the layer is woken on its loop when the driver has a message (the driver's
// descriptor, watched by the timer host) and takes every waiting one in order; its
// 100 ms tick takes them too, for a host or driver that offers no descriptor.
//
// The CAPI library is bound by every Open and let go by every Close, so each
// attempt registers anew. Messages are coded here (capi_message.h); every
// received one is parsed with bounds, and a malformed one is traced and dropped.

#include "platform/capi/capi_library.h"
#include "protocol/capi/capi_message.h"
#include "protocol/capi/que_ptr.h"
#include "protocol/layer.h"

#include <functional>
#include <memory>
#include <string>

namespace protocol {

class CLayerPP_Capi : public CLayerPP {
public:
    using NotifyCallback = std::function<void(std::uint32_t event, std::int32_t word)>;
    using Binder = std::function<std::unique_ptr<platform::capi::Api>(platform::capi::BindError *)>;

    static constexpr std::uint32_t kController = 1;
    static constexpr std::uint16_t kRequestNumber = 100;
    static constexpr std::size_t kQueueSlots = 4;
    static constexpr std::size_t kMaxText = 24;
    static constexpr std::uint32_t kPollMs = 100;

    // Texts longer than 24 characters leave their field empty. With `notify` set,
    // events go to it instead of up the stack. `binder` binds the CAPI library
    // (libcapi20 unless a test puts another in place).
    CLayerPP_Capi(LayerRegistry &registry, bool listen, std::string_view callingNumber,
                  std::string_view calledNumber, std::string_view callingSubaddress,
                  std::string_view calledSubaddress, std::uint16_t cip, bool headerFlag,
                  NotifyCallback notify = nullptr, Binder binder = DefaultBinder());
    ~CLayerPP_Capi() override;

    const char *GetName() const override { return "CLayerPP_Capi"; }
    int Open(std::int32_t unused = kUnused) override;
    int Close(std::int32_t unused = kUnused) override;
    int Read(std::uint8_t *buffer, std::uint32_t size, std::int32_t unused = kUnused) override;
    int Write(const std::uint8_t *buffer, std::uint32_t length, std::int32_t unused = kUnused) override;
    void OnRx(std::uint32_t event, std::int32_t word1 = -1, std::uint32_t word2 = 0, std::uint32_t word3 = 0) override;
    void OnTimer() override;
    void OnReadable() override;

    static Binder DefaultBinder();

    // What the driver reported after registering (informational only).
    const std::string &Manufacturer() const { return m_manufacturer; }
    const std::string &SerialNumber() const { return m_serialNumber; }
    const platform::capi::Version &Version() const { return m_version; }
    std::uint32_t ApplicationId() const { return m_applId; }
    std::uint32_t Plci() const { return m_plci; }
    std::uint32_t Ncci() const { return m_ncci; }
    const std::string &CallingSubaddress() const { return m_callingSubaddress; }
    const std::string &CalledNumber() const { return m_calledNumber; }

private:
    bool CAPI_OpenDll();
    void CAPI_CloseDll();
    // Takes the waiting messages in order.
    void TakeWaitingMessages();
    // One message taken and handled; false when none was waiting.
    bool TakeMessage();
    void Handle(const capi::ReceivedMessage &m, const platform::capi::Message &raw);
    void Raise(std::uint32_t event);
    // Puts the message built in the transmit buffer (plus B3 data for DATA_B3_REQ).
    unsigned Put(std::size_t length, std::span<const std::uint8_t> data = {});
    void Respond(std::uint8_t command, std::uint16_t number, std::uint32_t address);
    void SendConnectReq();
    void SendAddressed(std::uint8_t command, std::uint8_t subcommand, std::uint16_t number,
                       std::uint32_t address, int emptyStructs);

    bool m_listen;
    std::string m_callingNumber;
    std::string m_calledNumber;
    std::string m_callingSubaddress;
    std::string m_calledSubaddress;
    std::uint16_t m_cip;
    bool m_headerFlag;
    NotifyCallback m_notify;
    Binder m_binder;
    std::unique_ptr<platform::capi::Api> m_capi;
    std::uint32_t m_applId = 0;
    std::uint32_t m_plci = 0;
    std::uint32_t m_ncci = 0;
    bool m_watching = false;
    capi::CQue_Ptr m_queue{kQueueSlots};
    std::uint16_t m_rxDataHandle = 0;
    std::string m_manufacturer;
    std::string m_serialNumber;
    platform::capi::Version m_version;
};

} // namespace protocol
