/*
 * Replaces processes, messages and waiting with plain calls and records in one FakeWorld. Each
 * FakeHost acts on that shared world, so what one fake process does is visible to the others.
 * Nothing blocks: the control program's part is played inside waitRequestEvent and sendClose, by
 * calls to its own driver's linkInfo. lockDepth lets the fake check that posts, sends and waits
 * happen outside the section lock.
 */
#include "link/linkdrv/tests/fake_control_program.h"

#include <gtest/gtest.h>

#include <cstring>

namespace linkdrv::testing {

void FakeHost::lockSection()
{
    // A second lock is reported as a test failure instead of hanging.
    EXPECT_EQ(m_world.lockDepth, 0) << "section lock taken twice";
    ++m_world.lockDepth;
}

void FakeHost::unlockSection()
{
    EXPECT_EQ(m_world.lockDepth, 1);
    --m_world.lockDepth;
}

bool FakeHost::processAlive(const ProcessStamp &process)
{
    // Only the pid decides here; the start time is ignored. Tests end a process by putting its pid
    // in dead.
    return !process.empty() && !m_world.dead.count(process.pid);
}

std::uint32_t FakeHost::registerMessage(const char *name)
{
    EXPECT_STREQ(name, "CTI_LayerII_Event");
    return m_world.registerFails ? 0 : kMessageId;
}

void FakeHost::post(std::uint32_t target, std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)
{
    EXPECT_EQ(m_world.lockDepth, 0) << "posted while holding the section lock";
    m_world.posts.push_back({target, message, wParam, lParam});
}

std::uint32_t FakeHost::findControlProgram()
{
    return m_world.controlRunning ? kControlTarget : 0;
}

ProcessStamp FakeHost::processOfTarget(std::uint32_t target)
{
    // Start time 1 is used for the other stamps made here too, so stamps of the same pid compare
    // equal.
    return target == kControlTarget ? ProcessStamp{m_world.controlPid, 1} : ProcessStamp{};
}

void FakeHost::sendClose(std::uint32_t target)
{
    EXPECT_EQ(m_world.lockDepth, 0) << "sent while holding the section lock";
    m_world.closesSent.push_back(target);
    if (m_world.controlEndsOnClose && m_world.controlRunning) {
        // The link is released while the control program still counts as running and alive; only
        // then is it marked as ended.
        m_world.control().linkInfo(0);
        m_world.controlRunning = false;
        m_world.dead.insert(m_world.controlPid);
    }
}

std::uint32_t FakeHost::sendCopyData(std::uint32_t target, std::uint32_t sender, std::uint32_t dataWord,
                                     const void *bytes, std::size_t length)
{
    EXPECT_EQ(m_world.lockDepth, 0) << "sent while holding the section lock";
    const auto *b = static_cast<const std::uint8_t *>(bytes);
    m_world.copies.push_back({target, sender, dataWord, std::vector<std::uint8_t>(b, b + length)});
    return m_world.copyDataAnswer;
}

// Returns at once with the present state; the time-out is only recorded for the test to check.
bool FakeHost::waitProcessEnd(const ProcessStamp &process, int timeoutMs)
{
    EXPECT_EQ(m_world.lockDepth, 0) << "waited while holding the section lock";
    m_world.processWaits.push_back(timeoutMs);
    return process.empty() || m_world.dead.count(process.pid);
}

bool FakeHost::startControlProgram(ProcessStamp &started)
{
    if (m_world.behaviour == ControlBehaviour::CannotStart)
        return false;
    ++m_world.starts;
    // Each start gets a new pid, 901 for the first and 902 for the second, so a restarted control
    // program differs from the one before.
    m_world.controlPid = kControlPid + m_world.starts;
    m_world.dead.erase(m_world.controlPid);
    m_world.controlRunning = true;
    started = {m_world.controlPid, 1};
    return true;
}

void FakeHost::resetRequestEvent()
{
    m_world.eventSignalled = false;
}

// The test's hook runs first, then the scripted answer, then the event is read. The result is
// therefore true only if signalRequestEvent was called since the last reset or wait, be it before
// this wait or during it.
bool FakeHost::waitRequestEvent(int timeoutMs)
{
    EXPECT_EQ(m_world.lockDepth, 0) << "waited while holding the section lock";
    m_world.requestWaits.push_back(timeoutMs);
    if (m_world.duringRequestWait)
        m_world.duringRequestWait();
    switch (m_world.behaviour) {
    case ControlBehaviour::AnswersAndLinksUp:
        m_world.control().linkInfo(17);
        m_world.control().linkInfo(1);
        break;
    case ControlBehaviour::AnswersOnly:
        m_world.control().linkInfo(17);
        break;
    case ControlBehaviour::Refuses:
        m_world.control().linkInfo(18);
        break;
    default:
        break;
    }
    const bool signalled = m_world.eventSignalled;
    // Consumes the signal, as the automatically reset event of the real section does.
    m_world.eventSignalled = false;
    return signalled;
}

void FakeHost::signalRequestEvent()
{
    m_world.eventSignalled = true;
}

// Only stores the callback; a test plays the process end by calling watcher itself.
void FakeHost::watchProcess(const ProcessStamp &process, std::function<void(const ProcessStamp &)> ended)
{
    watched = process;
    watcher = std::move(ended);
}

void FakeHost::trace(int level, const std::string &text)
{
    m_world.traces.push_back(std::to_string(level) + " " + text);
}

// The driver is given the host, so host must stay declared before driver in the struct.
FakeProcess::FakeProcess(FakeWorld &world, std::int32_t pid) : host(world, pid), driver(world.section, host) {}

FakeWorld::FakeWorld()
{
    // Done before the first driver is built over the section.
    initialiseSection(section);
    m_control = std::make_unique<FakeProcess>(*this, kControlPid);
}

// Created on first use and then reused, so a pid keeps its driver's state across calls. The map
// holds pointers, so returned references stay valid as more processes are added.
FakeProcess &FakeWorld::process(std::int32_t pid)
{
    auto &p = m_processes[pid];
    if (!p)
        p = std::make_unique<FakeProcess>(*this, pid);
    return *p;
}

} // namespace linkdrv::testing
