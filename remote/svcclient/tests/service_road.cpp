#include "remote/svcclient/tests/service_road.h"

#include "platform/messaging.h"
#include "platform/registry.h"
#include "platform/secret_store.h"

#include "testing/pabxsim_process.h"

#include <cstdlib>

namespace svcclient::testing {

namespace {

using platform::RegistryRoot;
using platform::RegistryValue;

void Stop(std::optional<platform::ProcessHandle> &process)
{
    if (process)
        test_support::StopProcess(*process);
    process.reset();
}

void WriteUser(const char *key, const char *name, const RegistryValue &value)
{
    platform::registry::write(RegistryRoot::CurrentUser, key, name, value);
}

} // namespace

ServiceRoad::ServiceRoad() : m_control(test_support::Env("XDG_RUNTIME_DIR") + "/service-road-exchange.ctl")
{
    platform::registry::write(RegistryRoot::LocalMachine, "Software\\Dravo\\Marvik\\Services", "Service Library 1",
                              RegistryValue::string("Pabxsvc"));
    ConfirmIncomingCalls(false);
    // Calls to 42 are the PC's.
    WriteUser("Software\\Dravo\\Marvik\\Preferences", "Incoming check numbers", RegistryValue::number(1));
    WriteUser("Software\\Dravo\\Marvik\\Preferences", "Incoming called numbers",
              RegistryValue::binary(std::string("42\0", 3)));
}

ServiceRoad::~ServiceRoad()
{
    Stop(m_remotesvc);
    Stop(m_pabxsim);
}

bool ServiceRoad::SetKind(const std::string &section, const KindValues &values)
{
    const std::string key = "Software\\Dravo\\Services Zelko\\" + section;
    const auto put = [&](const char *name, const std::string &value) {
        WriteUser(key.c_str(), name, RegistryValue::string(value));
    };
    put("Application", values.application);
    put("User Name", values.userName);
    put("Out Called Number", values.outCalled);
    put("Out Calling Number", values.outCalling);
    put("In Called Number", values.inCalled);
    if (values.password.empty()) {
        put("Password", "");
        return true;
    }
    const auto sealed = platform::secrets::protect(platform::secrets::Scope::CurrentUser, values.password);
    if (!sealed)
        return false;
    put("Password", *sealed);
    return true;
}

void ServiceRoad::ConfirmIncomingCalls(bool confirm)
{
    WriteUser("Software\\Dravo\\Marvik\\Preferences", "Confirm incoming call", RegistryValue::number(confirm ? 1 : 0));
}

bool ServiceRoad::Start(const std::vector<std::string> &pabxsimSwitches, bool withRemotesvc)
{
    return StartPabxsim(pabxsimSwitches) && (!withRemotesvc || StartRemotesvc());
}

bool ServiceRoad::StartPabxsim(const std::vector<std::string> &switches)
{
    std::vector<std::string> all{"--pabx", "420"};
    all.insert(all.end(), switches.begin(), switches.end());
    m_pabxsim.emplace();
    return test_support::StartPabxsimIsdn(*m_pabxsim, PABXSIM_PROGRAM, m_control, all);
}

bool ServiceRoad::StartRemotesvc()
{
    auto pid = platform::startProgramAt(REMOTESVC_PROGRAM, {"remotesvc"});
    if (!pid)
        return false;
    m_remotesvc.emplace(*pid);
    return WaitFor([] { return platform::findTarget(std::nullopt, std::string_view("Master ZYN Zelko")) != 0; });
}

void ServiceRoad::StopRemotesvc() { Stop(m_remotesvc); }

std::string ServiceRoad::Control(const std::string &line) const { return ControlLine(m_control, line); }

int ServiceRoad::CallsUp() const
{
    const std::string answer = Control("calls");
    const auto at = answer.find("up=");
    return at == std::string::npos ? -1 : std::atoi(answer.c_str() + at + 3);
}

} // namespace svcclient::testing
