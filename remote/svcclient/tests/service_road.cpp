/*
 * Writes the registry settings a service call depends on, runs the exchange and the manager as
 * child processes and talks to the exchange over a Unix socket. The settings come first: the
 * constructor writes the common ones and SetKind those of one kind, before Start launches
 * anything. Both start steps poll through WaitFor until the program can be used, with Control
 * serving as the probe for the exchange. The two optional process handles are the shared state: a
 * start fills one, Stop empties it, and the destructor ends whatever still runs.
 */
#include "remote/svcclient/tests/service_road.h"

#include "platform/messaging.h"
#include "platform/registry.h"
#include "platform/secret_store.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace svcclient::testing {

namespace {

using platform::RegistryRoot;
using platform::RegistryValue;

// An unset variable gives an empty text, since a std::string must not be built from null.
std::string Env(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// A handle without a positive pid is left alone: kill with 0 would signal the test's own process
// group, with -1 nearly every process of the user.
void Stop(std::optional<platform::ProcessHandle> &process)
{
    if (!process || process->pid() <= 0)
        return;
    ::kill(process->pid(), SIGTERM);
    // The program has 15 s to end by itself before it is killed; the second wait collects the
    // killed process. The reset makes a further Stop do nothing, as when the destructor follows
    // StopRemotesvc.
    if (process->wait(15000) != platform::ProcessWait::Exited) {
        ::kill(process->pid(), SIGKILL);
        process->wait(5000);
    }
    process.reset();
}

void WriteUser(const char *key, const char *name, const RegistryValue &value)
{
    platform::registry::write(RegistryRoot::CurrentUser, key, name, value);
}

} // namespace

bool WaitFor(const std::function<bool()> &done)
{
    for (int i = 0; i < 1000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A file that is not there reads as empty, so callers can poll for one that a program has yet to
// write.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ServiceRoad::ServiceRoad() : m_control(Env("XDG_RUNTIME_DIR") + "/service-road-exchange.ctl")
{
    platform::registry::write(RegistryRoot::LocalMachine, "Software\\Dravo\\Marvik\\Services", "Service Library 1",
                              RegistryValue::string("Pabxsvc"));
    ConfirmIncomingCalls(false);
    // Calls to 42 are the PC's.
    WriteUser("Software\\Dravo\\Marvik\\Preferences", "Incoming check numbers", RegistryValue::number(1));
    // The length of 3 is given because the value includes the closing zero byte; built from the
    // literal alone, the string would end at "42".
    WriteUser("Software\\Dravo\\Marvik\\Preferences", "Incoming called numbers",
              RegistryValue::binary(std::string("42\0", 3)));
}

ServiceRoad::~ServiceRoad()
{
    // The manager goes first, while the exchange it is connected to still runs.
    Stop(m_remotesvc);
    Stop(m_pabxsim);
}

// False means that the password could not be sealed; the other values are written by then and the
// stored password stays as it was.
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
    // No password is stored as an empty text, not as a sealed empty one.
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
    // The manager is started only after the exchange has proved ready; a failure there leaves it
    // unstarted.
    return StartPabxsim(pabxsimSwitches) && (!withRemotesvc || StartRemotesvc());
}

bool ServiceRoad::StartPabxsim(const std::vector<std::string> &switches)
{
    const std::string home = Env("HOME");
    std::vector<std::string> argv{"pabxsim", "isdn", "--rc-home", home, "--control", m_control, "--pabx", "420"};
    argv.insert(argv.end(), switches.begin(), switches.end());
    auto pid = platform::startProgramAt(PABXSIM_PROGRAM, argv);
    if (!pid)
        return false;
    // The handle is kept before the wait, so the destructor ends the program even if it never gets
    // ready.
    m_pabxsim.emplace(*pid);
    return WaitFor([&] {
        // The file may be caught half written, hence the test for its line end; back() is reached
        // only if the text was found, so never on an empty string. The exchange must also answer
        // on its control socket.
        const std::string rc = ReadFile(home + "/.capi20rc");
        return rc.find("REMOTE rcapi 127.0.0.1 ") != std::string::npos && rc.back() == '\n' &&
               Control("calls").rfind("ok", 0) == 0;
    });
}

bool ServiceRoad::StartRemotesvc()
{
    auto pid = platform::startProgramAt(REMOTESVC_PROGRAM, {"remotesvc"});
    if (!pid)
        return false;
    m_remotesvc.emplace(*pid);
    // The manager counts as ready once a message target with its master title can be found.
    return WaitFor([] { return platform::findTarget(std::nullopt, std::string_view("Master ZYN Zelko")) != 0; });
}

void ServiceRoad::StopRemotesvc() { Stop(m_remotesvc); }

std::string ServiceRoad::Control(const std::string &line) const
{
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the structure was zeroed, so the path
    // stays terminated.
    m_control.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(s);
        // Does not start with "ok", so StartPabxsim goes on polling while the socket is not there
        // yet.
        return "no socket";
    }
    const std::string command = line + "\n";
    [[maybe_unused]] auto written = ::write(s, command.data(), command.size());
    std::string answer;
    char c = 0;
    // Reads up to the line end, which is not part of the answer, or until the exchange closes the
    // connection. Each command has a connection of its own.
    while (::read(s, &c, 1) == 1 && c != '\n')
        answer += c;
    ::close(s);
    return answer;
}

int ServiceRoad::CallsUp() const
{
    const std::string answer = Control("calls");
    const auto at = answer.find("up=");
    // Skips the three characters of "up=", so an answer holding "up=2" gives 2; without that field
    // the result is -1, distinct from no calls.
    return at == std::string::npos ? -1 : std::atoi(answer.c_str() + at + 3);
}

} // namespace svcclient::testing
