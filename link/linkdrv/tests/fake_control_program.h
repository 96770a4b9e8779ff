#pragma once
// A fake world for the interface library's rules: one shared section, processes that
// each hold their own LinkDriver over it, and a scripted control program that answers
// the request, takes blocks and ends on close, without any real process or message.

#include "link/linkdrv/link_driver.h"
#include "link/linkdrv/link_driver_host.h"
#include "link/linkdrv/shared_section.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace linkdrv::testing {

constexpr std::uint32_t kMessageId = 0xC0DE;
constexpr std::uint32_t kControlTarget = 0x00A1B2C3;
constexpr std::int32_t kControlPid = 900;

struct Posted {
    std::uint32_t target, message, wParam, lParam;
    friend bool operator==(const Posted &, const Posted &) = default;
};

struct CopyData {
    std::uint32_t target, sender, dataWord;
    std::vector<std::uint8_t> bytes;
};

enum class ControlBehaviour { AnswersAndLinksUp, AnswersOnly, Refuses, Silent, CannotStart };

class FakeWorld;

class FakeHost final : public LinkDriverHost {
public:
    FakeHost(FakeWorld &world, std::int32_t pid) : m_world(world), m_pid(pid) {}

    void lockSection() override;
    void unlockSection() override;
    ProcessStamp currentProcess() override { return {m_pid, 1}; }
    bool processAlive(const ProcessStamp &process) override;
    std::uint32_t registerMessage(const char *name) override;
    void post(std::uint32_t target, std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) override;
    std::uint32_t findControlProgram() override;
    ProcessStamp processOfTarget(std::uint32_t target) override;
    void sendClose(std::uint32_t target) override;
    std::uint32_t sendCopyData(std::uint32_t target, std::uint32_t sender, std::uint32_t dataWord,
                               const void *bytes, std::size_t length) override;
    bool waitProcessEnd(const ProcessStamp &process, int timeoutMs) override;
    std::string controlProgramPath() override { return "/opt/pabx/bin/linkctl"; }
    bool startControlProgram(ProcessStamp &started) override;
    void resetRequestEvent() override;
    bool waitRequestEvent(int timeoutMs) override;
    void signalRequestEvent() override;
    void watchProcess(const ProcessStamp &process, std::function<void(const ProcessStamp &)> ended) override;
    void trace(int level, const std::string &text) override;

    std::function<void(const ProcessStamp &)> watcher;
    ProcessStamp watched;

private:
    FakeWorld &m_world;
    std::int32_t m_pid;
};

// A client process: its host and its own LinkDriver over the world's section.
struct FakeProcess {
    FakeProcess(FakeWorld &world, std::int32_t pid);
    FakeHost host;
    LinkDriver driver;
};

class FakeWorld {
public:
    FakeWorld();

    FakeProcess &process(std::int32_t pid);
    // The control program's own view of the library, as linkctl has it.
    LinkDriver &control() { return m_control->driver; }

    LinkSharedSection section{};
    ControlBehaviour behaviour = ControlBehaviour::AnswersAndLinksUp;
    bool controlRunning = false;
    bool controlEndsOnClose = true;   // releases the link (LinkInfo 0) and exits
    std::uint32_t copyDataAnswer = 1;
    bool registerFails = false;
    std::int32_t controlPid = kControlPid;

    std::set<std::int32_t> dead;
    std::vector<Posted> posts;
    std::vector<CopyData> copies;
    std::vector<std::uint32_t> closesSent;
    std::vector<int> requestWaits;   // time-outs asked of the request event
    std::vector<int> processWaits;   // time-outs asked of process ends
    int starts = 0;
    bool eventSignalled = false;
    std::vector<std::string> traces;
    // Runs inside the opener's wait for the answer, as another process would meanwhile.
    std::function<void()> duringRequestWait;

    int lockDepth = 0;

private:
    std::map<std::int32_t, std::unique_ptr<FakeProcess>> m_processes;
    std::unique_ptr<FakeProcess> m_control;
};

} // namespace linkdrv::testing
