#pragma once
// CSvcMaster: one service kind of Pabxsvc. It keeps the kind's client programs
// (registered, or started and not registered yet), decides which calls the kind
// accepts by code or by its number filters, starts or tells a client for an
// accepted call, makes the service layer of a client's outgoing connection, and
// owns the hidden window "SvcMaster" that Remotesvc's service list names for the
// kind's configuration dialog. The seven kinds differ only in their table entry.

#include "platform/message_target.h"
#include "remote/include/service_kinds.h"
#include "remote/pabxsvc/kind_settings.h"
#include "remote/pabxsvc/service_kind.h"

#include <array>
#include <functional>
#include <memory>

namespace remote {
class CChainLink;
class OfferList;
class ServiceList;
class StateList;
}

namespace pabxsvc {

class CSvcApp;
struct LayerContext;

class CSvcMaster : public ServiceKind {
public:
    // Shows the configuration dialog of the kind, modal.
    using ConfigDialog = std::function<void(CSvcMaster &kind)>;

    CSvcMaster(LayerContext &context, CSvcApp &app, const remote::ServiceKindEntry &entry);
    ~CSvcMaster() override;
    CSvcMaster(const CSvcMaster &) = delete;
    CSvcMaster &operator=(const CSvcMaster &) = delete;

    void Init(remote::ServiceList *serviceList, remote::StateList *stateList);
    int RegisterApp(platform::Handle clientWindow, bool multiple);
    int UnregisterApp(platform::Handle clientWindow);
    int Connect(platform::Handle connectionWindow);
    int CheckCallAcceptance(remote::OfferList *list, const std::string &called, const std::string &calling,
                            std::uint32_t serviceCode);
    int CheckInCallNumbers(const char *numbers, std::size_t size);
    platform::LResult OnSvcNotify(const platform::Message &message);

    // ServiceKind
    std::string Name() const override { return m_name; }
    std::uint16_t UserId() const override { return m_entry.userId; }
    const std::uint8_t *CallingSubaddress() const override { return m_subaddress.data(); }
    platform::Handle Window() const override { return m_window->handle(); }
    int CheckCallAcceptance(const std::string &called, const std::string &calling, std::uint32_t serviceCode) override
    {
        return CheckCallAcceptance(nullptr, called, calling, serviceCode);
    }
    int Establish(CLayer6 *layer, CAppChain **registration) override;

    const remote::ServiceKindEntry &Entry() const { return m_entry; }
    const std::string &Section() const { return m_settings.Section(); }
    KindSettings &Settings() { return m_settings; }
    CSvcApp &App() { return m_app; }
    // The registration of this window, or none.
    CAppChain *FindRegistration(platform::Handle window) const;
    // Whether a registration of the kind (registered or started) belongs to the process.
    bool HasClientProcess(pid_t process) const;
    std::size_t RegistrationCount() const;

    ConfigDialog showConfigDialog;

private:
    void Trace(const char *operation) const;
    bool IsRegistration(const CAppChain *registration) const;
    void Remove(CAppChain *registration);

    LayerContext &m_context;
    CSvcApp &m_app;
    const remote::ServiceKindEntry &m_entry;
    std::string m_name;
    std::array<std::uint8_t, 5> m_subaddress;
    KindSettings m_settings;
    remote::ServiceList *m_serviceList = nullptr;
    remote::StateList *m_stateList = nullptr;
    remote::CChainLink *m_clients = nullptr;
    std::unique_ptr<platform::CallbackTarget> m_window;
};

// The seven kinds, by service index.
class CSvcMasterConfig final : public CSvcMaster {
public:
    CSvcMasterConfig(LayerContext &c, CSvcApp &a) : CSvcMaster(c, a, remote::kServiceKinds[0]) {}
};
class CSvcMasterDownload final : public CSvcMaster {
public:
    CSvcMasterDownload(LayerContext &c, CSvcApp &a) : CSvcMaster(c, a, remote::kServiceKinds[1]) {}
};
class CSvcMasterCharge final : public CSvcMaster {
public:
    CSvcMasterCharge(LayerContext &c, CSvcApp &a) : CSvcMaster(c, a, remote::kServiceKinds[2]) {}
};
class CSvcMasterLCR final : public CSvcMaster {
public:
    CSvcMasterLCR(LayerContext &c, CSvcApp &a) : CSvcMaster(c, a, remote::kServiceKinds[3]) {}
};
class CSvcMasterMaintenance final : public CSvcMaster {
public:
    CSvcMasterMaintenance(LayerContext &c, CSvcApp &a) : CSvcMaster(c, a, remote::kServiceKinds[4]) {}
};
class CSvcMasterTelemetric final : public CSvcMaster {
public:
    CSvcMasterTelemetric(LayerContext &c, CSvcApp &a) : CSvcMaster(c, a, remote::kServiceKinds[5]) {}
};
class CSvcMasterPhoneBook final : public CSvcMaster {
public:
    CSvcMasterPhoneBook(LayerContext &c, CSvcApp &a) : CSvcMaster(c, a, remote::kServiceKinds[6]) {}
};

} // namespace pabxsvc
