/*
 * Keeps the service slots, the link state and the control program's identity in a section shared
 * between processes, and changes them under the host's lock. The first open starts the control
 * program and waits until linkInfo, called from that program's process, stores an answer and
 * signals the event; the last close ends the program. Received blocks enter a slot's queue through
 * copyRecData and leave it through receiveData. Functions ending in Locked need the lock held by
 * the caller. Notices gathered under the lock are posted after its release, and closing or waiting
 * for a program also happens without it.
 */
#include "link/linkdrv/link_driver.h"

#include "link/linkdrv/linkdrv.h"
#include "link/linkdrv/receive_queue.h"

#include <cstdarg>
#include <cstdio>

namespace linkdrv {

namespace {

constexpr std::uint32_t kServiceOfSlot[kSlotCount] = {0, 0x20, 0x30, 0x40, 0x42, 0x80};
constexpr int kStaleControlWaitMs = 3000;
constexpr int kRequestWaitMs = 3100;
constexpr int kCloseWaitMs = 3000;
constexpr std::uint32_t kCopyDataBlock = 0x10000;

constexpr int kTraceError = 1;
constexpr int kTraceEvent = 4;
constexpr int kTraceDetail = 8;

unsigned long asLong(const void *p)
{
    return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p));
}

} // namespace

// Holds the section lock for a scope. unlock() may be called early, and m_held keeps the
// destructor from unlocking a second time.
class LinkDriver::SectionLock {
public:
    explicit SectionLock(LinkDriverHost &host) : m_host(host) { m_host.lockSection(); }
    ~SectionLock() { unlock(); }
    void unlock()
    {
        if (m_held)
            m_host.unlockSection();
        m_held = false;
    }
    SectionLock(const SectionLock &) = delete;
    SectionLock &operator=(const SectionLock &) = delete;

private:
    LinkDriverHost &m_host;
    bool m_held = true;
};

LinkDriver::LinkDriver(LinkSharedSection &section, LinkDriverHost &host)
    : m_section(section), m_host(host)
{
}

void LinkDriver::trace(int level, const char *format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_host.trace(level, text);
}

void LinkDriver::postAll(const std::vector<Notice> &notices)
{
    const std::uint32_t message = m_section.messageId;
    for (const Notice &n : notices)
        m_host.post(n.target, message, n.service, n.event);
}

// Leaves openCount to the caller: closeConnection lowers it by one, while a release or a failed
// start sets it to 0. The notice copies the target before the slot is reset.
void LinkDriver::closeSlotLocked(int slot, std::uint32_t service, std::vector<Notice> &notices)
{
    ServiceSlot &s = m_section.slots[slot];
    if (s.notifyOn) {
        notices.push_back({s.notifyTarget, service, VEMU2_DISCONNECT_IND});
        trace(kTraceEvent, "VEMU2_DISCONNECT_IND to %lx", static_cast<unsigned long>(s.notifyTarget));
    }
    resetSlot(s);
}

// Clearing controlTarget makes sends fail until a new program is recorded, and clearing
// controlProcess makes a later controlProgramEnded for the same process return without doing
// anything.
void LinkDriver::releaseAllLocked(std::vector<Notice> &notices)
{
    m_section.linkState = kLinkReleased;
    for (int slot = 1; slot < kSlotCount; ++slot)
        if (m_section.slots[slot].opened)
            closeSlotLocked(slot, kServiceOfSlot[slot], notices);
    m_section.controlTarget = 0;
    m_section.openCount = 0;
    m_section.controlProcess = {};
}

// A service whose process has died would otherwise stay open until the next release.
void LinkDriver::freeDeadOwnersLocked()
{
    for (int slot = 1; slot < kSlotCount; ++slot) {
        ServiceSlot &s = m_section.slots[slot];
        if (!s.opened || m_host.processAlive(s.owner))
            continue;
        resetSlot(s);
        // A count below 0 would make the next openConnection see a non-zero value and skip
        // starting the control program.
        if (--m_section.openCount < 0)
            m_section.openCount = 0;
    }
}

// A failed start leaves no service open: those opened while it ran have no link either.
void LinkDriver::failFirstOpenLocked(std::vector<Notice> &notices)
{
    for (int slot = 1; slot < kSlotCount; ++slot)
        if (m_section.slots[slot].opened)
            closeSlotLocked(slot, kServiceOfSlot[slot], notices);
    m_section.openCount = 0;
    m_section.controlProcess = {};
}

std::int32_t LinkDriver::openConnection(std::uint32_t service)
{
    trace(kTraceEvent, "VEMU2_OpenConnection (0x%x)", service);
    const int slot = slotOf(service);
    if (slot == 0)
        return 0;

    SectionLock lock(m_host);
    // Done before the tests, so a service held by a dead process can be opened again and openCount
    // is right when it decides who is first.
    freeDeadOwnersLocked();
    ServiceSlot &s = m_section.slots[slot];
    if (s.opened)
        return 0;
    // Marked open at once, so a second process asking meanwhile is refused.
    s.opened = 1;
    s.owner = m_host.currentProcess();
    clearQueue(s);
    // The old value decides: 0 makes this caller start the control program, while 1 or more
    // returns 1 at once, even if the first opener's start is still running.
    if (m_section.openCount++ != 0) {
        lock.unlock();
        watchControlProgram();
        return 1;
    }
    m_section.linkState = kLinkRequestPending;
    const ProcessStamp stale = m_section.controlProcess;
    // The lock must be free during the waits below: linkInfo takes it in the control program's
    // process and could not report its answer otherwise.
    lock.unlock();

    if (const std::uint32_t running = m_host.findControlProgram()) {
        trace(kTraceDetail, "VEMU2 BgndApplikation gefunden:  Handle  %X", running);
        ProcessStamp process = m_host.processOfTarget(running);
        if (process.empty())
            process = stale;
        m_host.sendClose(running);
        m_host.waitProcessEnd(process, kStaleControlWaitMs);
    }

    trace(kTraceDetail, "Create %s", m_host.controlProgramPath().c_str());
    // Reset before the start: an old signal would end the wait early, and a reset after the start
    // could wipe out the new program's answer.
    m_host.resetRequestEvent();
    ProcessStamp started;
    {
        SectionLock relock(m_host);
        // Set again because the old program may have reported a state while it was closing, which
        // the check after the wait would take for the new one's answer.
        m_section.linkState = kLinkRequestPending;
        // With no process named here, a late end of the old program no longer matches in
        // controlProgramEnded and releases nothing.
        m_section.controlProcess = {};
    }
    if (!m_host.startControlProgram(started)) {
        trace(kTraceError, "Create VEMU2 Process failed");
        std::vector<Notice> notices;
        {
            SectionLock relock(m_host);
            failFirstOpenLocked(notices);
        }
        postAll(notices);
        return 0;
    }
    {
        SectionLock relock(m_host);
        m_section.controlProcess = started;
    }

    // The wait's result is not used, as the stored state decides. A report of link up sets that
    // state without signalling the event.
    m_host.waitRequestEvent(kRequestWaitMs);

    std::uint32_t state;
    {
        SectionLock relock(m_host);
        state = m_section.linkState;
    }
    if (state != kLinkServiceAnswered && state != kLinkUp) {
        std::vector<Notice> notices;
        {
            SectionLock relock(m_host);
            failFirstOpenLocked(notices);
        }
        postAll(notices);
        trace(kTraceError, "VEMU2 LinkRequest failed");
        if (const std::uint32_t control = m_host.findControlProgram())
            m_host.sendClose(control);
        return 0;
    }
    const std::uint32_t control = m_host.findControlProgram();
    {
        SectionLock relock(m_host);
        m_section.controlTarget = control;
    }
    trace(kTraceDetail, "VEMU2 BgndApplikation gestartet:  Handle  %X", control);
    watchControlProgram();
    return 1;
}

std::int32_t LinkDriver::closeConnection(std::uint32_t service)
{
    trace(kTraceEvent, "VEMU2_CloseConnection (0x%x)", service);
    const int slot = slotOf(service);
    if (slot == 0)
        return 0;

    std::vector<Notice> notices;
    ProcessStamp control;
    bool last;
    {
        SectionLock lock(m_host);
        // A release has already closed the slots, so a client closing its service afterwards gets
        // 1 here, not the 0 for a service that is not open.
        if (m_section.linkState == kLinkReleased)
            return 1;
        if (!m_section.slots[slot].opened)
            return 0;
        // A client that died holding a service must not keep the control program running.
        freeDeadOwnersLocked();
        // Tested again because the call above may have freed this very slot and counted it off.
        // With two services open and the other one's owner dead, openCount goes from 2 to 1 there
        // and to 0 here, so this close is the last.
        if (m_section.slots[slot].opened) {
            --m_section.openCount;
            closeSlotLocked(slot, service, notices);
        }
        last = m_section.openCount <= 0;
        if (last)
            m_section.openCount = 0;
        control = m_section.controlProcess;
    }
    postAll(notices);

    if (last) {
        if (const std::uint32_t target = m_host.findControlProgram()) {
            trace(kTraceDetail, "WM_CLOSE");
            ProcessStamp process = m_host.processOfTarget(target);
            if (process.empty())
                process = control;
            // Sent without the lock, since the closing program may report its release through
            // linkInfo, which needs it.
            m_host.sendClose(target);
            m_host.waitProcessEnd(process, kCloseWaitMs);
            trace(kTraceDetail, "VEMU2 BgndApplikation closed");
        }
    }
    return 1;
}

std::uint32_t LinkDriver::enableNotification(std::uint32_t service, std::uint32_t target)
{
    trace(kTraceEvent, "VEMU2_EnableNotification 0x%x ,0x%lx", service,
          static_cast<unsigned long>(target));
    const std::uint32_t message = m_host.registerMessage(kNotificationName);
    if (message == 0)
        return 0;
    const int slot = slotOf(service);
    if (slot == 0)
        return 0;

    std::vector<Notice> notices;
    {
        SectionLock lock(m_host);
        m_section.messageId = message;
        ServiceSlot &s = m_section.slots[slot];
        if (!s.opened)
            return 0;
        s.notifyTarget = target;
        s.notifyOn = 1;
        // When the link came up before the client registered, linkInfo had no target to tell, so
        // the connect notice is sent from here.
        if (m_section.linkState == kLinkUp) {
            notices.push_back({target, service, VEMU2_CONNECT_IND});
            trace(kTraceEvent, "VEMU2_CONNECT_IND to %lx", static_cast<unsigned long>(target));
        }
    }
    postAll(notices);
    watchControlProgram();
    return message;
}

std::int32_t LinkDriver::sendData(std::uint32_t service, const void *bytes, std::int32_t length)
{
    trace(kTraceEvent, "VEMU2_SendData (0x%x,0x%lx,%i)", service, asLong(bytes), length);
    const int slot = slotOf(service);
    if (slot == 0)
        return VEMU2_ERR_SEND;

    std::uint32_t control;
    std::uint32_t sender;
    {
        SectionLock lock(m_host);
        const ServiceSlot &s = m_section.slots[slot];
        // Tested before the block itself, so a closed service gives VEMU2_ERR_NOT_OPEN even for a
        // null or oversized block.
        if (!s.opened)
            return VEMU2_ERR_NOT_OPEN;
        control = m_section.controlTarget;
        sender = s.notifyTarget;
    }
    // A block longer than one frame holds would never reach the line.
    if (bytes == nullptr || length <= 0 || length > kMaxSendBytes)
        return VEMU2_ERR_SEND;
    trace(kTraceDetail, "SendData Service 0x%x Length %i Address 0x%lx", service, length, asLong(bytes));
    if (control == 0)
        return VEMU2_ERR_SEND;
    // The lock is already released, as this call blocks until the control program has answered.
    // The data word joins service and flag: 0x20 becomes 0x10020.
    const std::uint32_t answer = m_host.sendCopyData(control, sender, service | kCopyDataBlock, bytes,
                                                     static_cast<std::size_t>(length));
    return answer != 0 ? 1 : VEMU2_ERR_SEND;
}

// A result of 0 covers a bad argument, a service that is not open and an empty queue alike;
// getState tells the last two apart.
std::int32_t LinkDriver::receiveData(std::uint32_t service, void *buffer, std::int32_t size)
{
    trace(kTraceEvent, "VEMU2_ReceiveData (0x%x,0x%lx,%i)", service, asLong(buffer), size);
    const int slot = slotOf(service);
    if (slot == 0 || buffer == nullptr || size <= 0)
        return 0;

    SectionLock lock(m_host);
    ServiceSlot &s = m_section.slots[slot];
    if (!s.opened)
        return 0;
    const std::size_t count = popEntry(s, static_cast<std::uint8_t *>(buffer), static_cast<std::size_t>(size));
    if (count == 0)
        return 0;
    trace(kTraceDetail, "ReceiveData %i %lx", static_cast<int>(count), asLong(buffer));
    return static_cast<std::int32_t>(count);
}

// Fills four words: open flag, 0, number of entries waiting and length of the oldest. A service
// that is unknown or not open gives four zeros.
void LinkDriver::getState(std::uint32_t service, std::uint16_t *words)
{
    trace(kTraceEvent, "VEMU2_GetState (0x%x,0x%lx)", service, asLong(words));
    if (words == nullptr)
        return;
    const int slot = slotOf(service);
    SectionLock lock(m_host);
    const ServiceSlot &s = m_section.slots[slot];
    const bool open = slot != 0 && s.opened;
    words[0] = open ? 1 : 0;
    words[1] = 0;
    words[2] = open ? static_cast<std::uint16_t>(waitingEntries(s)) : 0;
    words[3] = open ? static_cast<std::uint16_t>(oldestLength(s)) : 0;
    trace(kTraceDetail, "GetState State %x Service:%x, RecQueue %x, Length %i", words[0], service,
          words[2], words[3]);
}

std::int32_t LinkDriver::copyRecData(std::uint32_t service, const void *bytes, std::int32_t length)
{
    const int slot = slotOf(service);
    std::vector<Notice> notices;
    {
        SectionLock lock(m_host);
        ServiceSlot &s = m_section.slots[slot];
        if (slot == 0 || !s.opened || length < 0 || length > kEntryBytes || (length > 0 && bytes == nullptr))
            return -1;
        // An empty entry would stop the queue for good: the reader takes it for "nothing waits".
        if (length == 0)
            return 1;
        // A refused entry returns -1 without a notice, so VEMU2_DATA_IND is posted only for
        // entries that went into the queue.
        if (!pushEntry(s, static_cast<const std::uint8_t *>(bytes), static_cast<std::size_t>(length)))
            return -1;
        trace(kTraceDetail, "CopyRecData Service: %x, RecQueue %x, Length %i, Data * %lx", service,
              waitingEntries(s), length, asLong(bytes));
        if (s.notifyOn) {
            trace(kTraceEvent, "VEMU2_DATA_IND to 0x%lx", static_cast<unsigned long>(s.notifyTarget));
            notices.push_back({s.notifyTarget, service, VEMU2_DATA_IND});
        }
    }
    postAll(notices);
    return 1;
}

std::int32_t LinkDriver::linkInfo(std::uint32_t kind)
{
    trace(kTraceDetail, "VEMU2_Linkinfo (0x%x)", kind);
    std::vector<Notice> notices;
    switch (kind) {
    case VEMU2_LINK_RELEASED: {
        SectionLock lock(m_host);
        // While a first open starts a new control program, a release can only come from
        // the old one it closed: it must not close what the new start is opening.
        if (m_section.linkState == kLinkRequestPending)
            return 1;
        releaseAllLocked(notices);
        break;
    }
    case VEMU2_LINK_UP: {
        SectionLock lock(m_host);
        m_section.linkState = kLinkUp;
        // Open services without notification are skipped; enableNotification gives them their
        // notice if they register while the link is up.
        for (int slot = 1; slot < kSlotCount; ++slot) {
            const ServiceSlot &s = m_section.slots[slot];
            if (s.opened && s.notifyOn) {
                notices.push_back({s.notifyTarget, kServiceOfSlot[slot], VEMU2_CONNECT_IND});
                trace(kTraceEvent, "VEMU2_CONNECT_IND to %lx", static_cast<unsigned long>(s.notifyTarget));
            }
        }
        break;
    }
    case VEMU2_LINK_ACK:
    case VEMU2_LINK_NACK: {
        trace(kTraceDetail, kind == VEMU2_LINK_ACK ? "Vemu ACK" : "Vemu NACK");
        {
            SectionLock lock(m_host);
            // Stored before the event is signalled, because the opener reads the state as soon as
            // it wakes.
            m_section.linkState = kind;
        }
        m_host.signalRequestEvent();
        return 1;
    }
    default:
        return 0;
    }
    postAll(notices);
    return 1;
}

void LinkDriver::controlProgramEnded(const ProcessStamp &process)
{
    std::vector<Notice> notices;
    {
        SectionLock lock(m_host);
        // The stamp must match, since the ended process may already have been replaced by a newer
        // control program.
        if (process.empty() || !(m_section.controlProcess == process))
            return;
        releaseAllLocked(notices);
    }
    postAll(notices);
}

void LinkDriver::watchControlProgram()
{
    ProcessStamp control;
    {
        SectionLock lock(m_host);
        control = m_section.controlProcess;
    }
    if (control.empty() || control == m_watched)
        return;
    m_watched = control;
    // The callback captures this object, which must therefore outlive the watch. It clears
    // m_watched only if that still names the ended process, as a later watch may have replaced it.
    m_host.watchProcess(control, [this](const ProcessStamp &ended) {
        if (ended == m_watched)
            m_watched = {};
        controlProgramEnded(ended);
    });
}

} // namespace linkdrv
