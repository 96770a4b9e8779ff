/*
 * Carries out the link driver's host calls on the platform layer. Lock, request event and trace
 * mask come from the SectionMapping, held only by reference, so it must outlive this object and be
 * open before calls that use it. The control program is found or started here, and identified by a
 * ProcessStamp read at that moment. That stamp then goes to processAlive, waitProcessEnd or
 * watchProcess, which compare start times so that a reused pid does not pass for the old process.
 * One Watch holds the single callback for a process end.
 */
#include "link/linkdrv/platform_link_host.h"

#include "link/core/link_trace.h"
#include "platform/event_loop.h"
#include "platform/folders.h"
#include "platform/messaging.h"
#include "platform/process.h"
#include "platform/registered_messages.h"
#include "platform/target_directory.h"

#include <cstdarg>
#include <sys/epoll.h>
#include <unistd.h>

namespace linkdrv {

namespace {

constexpr const char *kControlClass = "VEMU2ControlProg";
constexpr const char *kControlProgram = "linkctl";
constexpr int kCloseSendTimeoutMs = 3000;

void writeMasked(unsigned mask, unsigned level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    pabxlink::ProcessLinkTrace().vwriteMasked(mask, level, format, args);
    va_end(args);
}

} // namespace

// The one watch on the control program, served by the loop of the thread that set it.
struct PlatformLinkHost::Watch {
    platform::EventLoop *loop = nullptr;
    int watchId = -1;
    platform::ProcessHandle waiter;
    ProcessStamp process;
    std::function<void(const ProcessStamp &)> ended;

    // Unwatches before replacing the handle, because the watched descriptor belongs to waiter. The
    // callback in ended is left alone. Calling it again is harmless: loop is null by then.
    void stop()
    {
        if (loop && watchId >= 0 && platform::EventLoop::current() == loop)
            loop->unwatchFd(watchId);
        watchId = -1;
        loop = nullptr;
        waiter = platform::ProcessHandle();
    }
};

PlatformLinkHost::PlatformLinkHost(SectionMapping &mapping) : m_mapping(mapping), m_watch(std::make_unique<Watch>())
{
}

PlatformLinkHost::~PlatformLinkHost()
{
    m_watch->stop();
}

void PlatformLinkHost::lockSection()
{
    m_mapping.lock();
}

void PlatformLinkHost::unlockSection()
{
    m_mapping.unlock();
}

ProcessStamp PlatformLinkHost::currentProcess()
{
    return {static_cast<std::int32_t>(::getpid()), platform::ipc::ownStartTime()};
}

// A pid counts as alive only while its start time still matches: stamp {4711, 88000} is dead once
// pid 4711 shows start time 91000. A start time of 0 is refused up front, since it would otherwise
// match a lookup that also yields 0.
bool PlatformLinkHost::processAlive(const ProcessStamp &process)
{
    return !process.empty() && process.startTime != 0 &&
           platform::ipc::processStartTime(process.pid) == process.startTime;
}

std::uint32_t PlatformLinkHost::registerMessage(const char *name)
{
    return platform::registerMessage(name);
}

void PlatformLinkHost::post(std::uint32_t target, std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)
{
    platform::postMessage(target, message, wParam, lParam);
}

std::uint32_t PlatformLinkHost::findControlProgram()
{
    return platform::findTarget(kControlClass, std::nullopt);
}

// A target without a process gives an empty stamp, which processAlive reports as not alive.
ProcessStamp PlatformLinkHost::processOfTarget(std::uint32_t target)
{
    const pid_t pid = platform::targetProcessId(target);
    if (pid <= 0)
        return {};
    return {static_cast<std::int32_t>(pid), platform::ipc::processStartTime(pid)};
}

// The send result is dropped, so a return after at most the send time-out does not prove that the
// program has ended; waitProcessEnd answers that.
void PlatformLinkHost::sendClose(std::uint32_t target)
{
    platform::sendMessage(target, platform::kMsgClose, 0, 0, kCloseSendTimeoutMs);
}

std::uint32_t PlatformLinkHost::sendCopyData(std::uint32_t target, std::uint32_t sender, std::uint32_t dataWord,
                                             const void *bytes, std::size_t length)
{
    const platform::SendResult r = platform::sendCopyData(
        target, sender, dataWord, std::span<const std::uint8_t>(static_cast<const std::uint8_t *>(bytes), length));
    // 0 stands both for a failed delivery and for a receiver that answered 0; callers cannot tell
    // them apart.
    return r.delivered() ? static_cast<std::uint32_t>(r.result) : 0;
}

// True means the process is gone, including when it was gone before the call; false means it was
// not seen to exit within timeoutMs.
bool PlatformLinkHost::waitProcessEnd(const ProcessStamp &process, int timeoutMs)
{
    if (!processAlive(process))
        return true;
    platform::ProcessHandle waiter(process.pid);
    // The pid may have been reused between the check and the open.
    if (waiter.hasEnded() || !processAlive(process))
        return true;
    const bool ended = waiter.wait(timeoutMs) == platform::ProcessWait::Exited;
    waiter.exitCode(); // reaps it when we started it
    return ended;
}

namespace {

// Beside this library first, so that a program from elsewhere that binds it finds the
// control program too; then beside the calling program.
std::filesystem::path controlProgramFolder()
{
    // Static, so that its address lies inside this library's image; a local variable would lie on
    // the stack and belong to no library folder.
    static const char here = 0;
    const std::filesystem::path own = platform::folderOfCode(&here);
    if (!own.empty() && ::access((own / kControlProgram).c_str(), X_OK) == 0)
        return own;
    return platform::programFolder();
}

} // namespace

std::string PlatformLinkHost::controlProgramPath()
{
    return (controlProgramFolder() / kControlProgram).string();
}

// Writes started only on success, so after false the caller's stamp is unchanged.
bool PlatformLinkHost::startControlProgram(ProcessStamp &started)
{
    const std::optional<pid_t> pid = platform::startProgramIn(controlProgramFolder(), kControlProgram, {"-bgnd"});
    if (!pid)
        return false;
    started = {static_cast<std::int32_t>(*pid), platform::ipc::processStartTime(*pid)};
    return true;
}

void PlatformLinkHost::resetRequestEvent()
{
    m_mapping.resetEvent();
}

bool PlatformLinkHost::waitRequestEvent(int timeoutMs)
{
    return m_mapping.waitEvent(timeoutMs);
}

void PlatformLinkHost::signalRequestEvent()
{
    m_mapping.signalEvent();
}

// Replaces any earlier watch and calls ended at most once, from the loop of the calling thread.
// Without a loop the old watch stays. If the process is already gone, the old watch is stopped, no
// new one is set and ended is not called.
void PlatformLinkHost::watchProcess(const ProcessStamp &process, std::function<void(const ProcessStamp &)> ended)
{
    platform::EventLoop *loop = platform::EventLoop::current();
    if (!loop)
        return;
    m_watch->stop();
    platform::ProcessHandle waiter(process.pid);
    // Checked after the handle is open: a pid reused before the open then shows a different start
    // time and is rejected.
    if (waiter.fd() < 0 || !processAlive(process))
        return;
    Watch &w = *m_watch;
    w.waiter = std::move(waiter);
    w.process = process;
    w.ended = std::move(ended);
    w.loop = loop;
    w.watchId = loop->watchFd(w.waiter.fd(), EPOLLIN, [this](std::uint32_t) {
        Watch &watch = *m_watch;
        watch.waiter.exitCode(); // reaps it when we started it
        const ProcessStamp gone = watch.process;
        // The callback and stamp are moved or copied to locals and the watch is stopped before the
        // call. ended may therefore call watchProcess itself without its new watch being torn down
        // here.
        auto ended = std::move(watch.ended);
        watch.stop();
        if (ended)
            ended(gone);
    });
}

void PlatformLinkHost::trace(int level, const std::string &text)
{
    // The text goes in as an argument to "%s", so percent signs in it are not read as format
    // directives.
    writeMasked(m_mapping.section().traceMask, static_cast<unsigned>(level), "%s", text.c_str());
}

} // namespace linkdrv
