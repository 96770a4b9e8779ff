#pragma once
// The road of an ISDN service call as real processes, for tests: `pabxsim isdn` playing
// the exchange and the PABX (libcapi20 of this test's HOME pointed at it), and the
// program folder's `remotesvc` with Pabxsvc as its service library. A test sets a kind's
// settings, then starts the road and drives the PABX through the exchange's control socket.
//
//   ServiceRoad road;
//   road.SetKind("Configuration", {.application = CLIENT, .userName = "abc", .password = "xy"});
//   ASSERT_TRUE(road.Start({"--login-as", "abc:xy"}));
//   road.Control("call called=42 calling=123 subaddress=KF");   // "ok plci=0x0101"

#include "platform/process.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace svcclient::testing {

struct KindValues {
    std::string application;
    std::string userName;
    std::string password; // stored sealed, as Pabxsvc's dialog stores it
    std::string outCalled;
    std::string outCalling;
    std::string inCalled;
};

class ServiceRoad {
public:
    ServiceRoad();
    ~ServiceRoad(); // ends both programs

    // The kind's user settings under Pabxsvc's key.
    static bool SetKind(const std::string &section, const KindValues &values);
    // Remotesvc's confirmation of incoming calls (off unless set).
    static void ConfirmIncomingCalls(bool confirm);

    // pabxsim with these switches after "--pabx 420", then remotesvc once its master is there.
    bool Start(const std::vector<std::string> &pabxsimSwitches = {}, bool withRemotesvc = true);
    bool StartPabxsim(const std::vector<std::string> &switches);
    bool StartRemotesvc();
    void StopRemotesvc();

    // One command to the exchange and its answer line.
    std::string Control(const std::string &line) const;
    // The number of calls the exchange has up.
    int CallsUp() const;

    pid_t RemotesvcPid() const { return m_remotesvc ? m_remotesvc->pid() : 0; }

private:
    std::optional<platform::ProcessHandle> m_pabxsim;
    std::optional<platform::ProcessHandle> m_remotesvc;
    std::string m_control;
};

// Polls every 10 ms for up to 10 s.
bool WaitFor(const std::function<bool()> &done);
std::string ReadFile(const std::string &path);

} // namespace svcclient::testing
