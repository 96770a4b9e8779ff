/*
 * Moves bytes between a caller and a serial port without making the caller wait. Settings checks
 * and stores the line parameters, Open prepares the write buffer and starts the reader thread, and
 * Close ends that thread before the port goes. Write offers the bytes to the port once and leaves
 * the rest in the buffer, where the thread's loop picks them up. Both sides meet in the write
 * state under m_portLock, and interruptWait makes the thread look at it afresh.
 */
#include "download/serial/csio.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "data/trace.h"
#include "platform/messaging.h"
#include "platform/text.h"

namespace {

constexpr const char *kTag = "CSio";
constexpr platform::LParam kBytesReceived = 1;
constexpr platform::LParam kTransmitEmpty = 2;

// One character on the line is a start bit, the data bits, an optional parity bit and the stop
// bits: 8N2 gives 1 + 8 + 0 + 2 = 11.
int BitsPerCharacter(const platform::LineSettings &s)
{
    return 1 + s.dataBits + (s.parity == platform::Parity::None ? 0 : 1) +
           (s.stopBits == platform::StopBits::Two ? 2 : 1);
}

} // namespace

CSio::CSio()
{
    Trace("Constructor(");
    Com16_OpenDll();
}

CSio::~CSio()
{
    Trace("Destructor(");
    // The reader has to be joined before m_reader is destroyed, as a std::thread that is still
    // joinable terminates the program in its destructor.
    Close();
    Com16_CloseDll();
}

void CSio::Trace(std::string_view text) const { data::Trace(kTag, text); }

void CSio::SetPort(int number) { m_portNumber = number; }

int CSio::SetQueueSizes(int inputQueueSize, int writeBufferSize)
{
    m_inputQueueSize = inputQueueSize;
    m_writeBufferSize = writeBufferSize;
    return 1;
}

int CSio::Com16_OpenDll() { return 1; }
int CSio::Com16_CloseDll() { return 1; }

bool CSio::ConfigurePort(const platform::LineSettings &settings) { return m_port.configure(settings); }

int CSio::Settings(std::string_view text)
{
    Trace("Settings(" + std::string(text) + ")");
    // Cleared first, so that any refusal below bars the next Open even if an earlier text was
    // good.
    m_settingsValid = false;
    // The rate as atoi reads it: leading blanks and a sign are taken with it.
    const platform::LeadingInt rate = platform::parseLeadingInt(text, 10);
    if (rate.end < 3 || rate.end > 7) {
        Trace("Settings(baud) fails!");
        return 0;
    }
    // One separator that is not looked at, then byte size, parity and stop bits.
    const std::string_view line = text.substr(rate.end);
    // The length test comes first and keeps indexes 1 to 3 in range. For "57600,8N2" the line is
    // ",8N2"; characters after the stop bits are not looked at.
    if (line.size() < 4 || rate.value < 120 || line[1] < '5' || line[1] > '8' ||
        std::string_view("EeNnOo").find(line[2]) == std::string_view::npos || (line[3] != '1' && line[3] != '2')) {
        Trace("Settings(parity,bits) fails!");
        return 0;
    }
    platform::LineSettings settings;
    settings.baudRate = static_cast<std::uint32_t>(rate.value);
    settings.dataBits = line[1] - '0';
    switch (line[2] | 0x20) {
    case 'e': settings.parity = platform::Parity::Even; break;
    case 'o': settings.parity = platform::Parity::Odd; break;
    default: settings.parity = platform::Parity::None; break;
    }
    settings.stopBits = line[3] == '2' ? platform::StopBits::Two : platform::StopBits::One;
    // The reader thread reads the line parameters too (for the time a queue takes to drain).
    std::lock_guard lock(m_portLock);
    // On failure m_lineSettings keeps the old values, which DrainPollMsLocked goes on using. An
    // override of ConfigurePort runs under the lock here and must not call Read, Write or
    // Settings, which would take it again.
    if (m_port.isOpen() && !ConfigurePort(settings)) {
        Trace("Settings() fails!");
        return 0;
    }
    m_lineSettings = settings;
    m_settingsValid = true;
    return 1;
}

int CSio::Open(platform::Handle window)
{
    Trace("Open(");
    // Checked first: a write of the open port may be in flight from the write buffer.
    if (m_port.isOpen()) {
        Trace("Open(): port already open!");
        return 0;
    }
    if (!window || !m_settingsValid || m_portNumber < 1 || m_portNumber > 255) {
        Trace("Open(): no window, valid settings or port number!");
        return 0;
    }
    m_window = window;
    {
        std::lock_guard lock(m_portLock);
        m_writeBuffer.assign(static_cast<std::size_t>(std::max(m_writeBufferSize, 0)), 0);
        m_pendingOffset = m_pendingWrite = 0;
        m_writeFailed = m_awaitingEmpty = false;
    }
    const std::string name = "COM" + std::to_string(m_portNumber);
    if (!m_port.openPort(name)) {
        Trace("Open(" + name + ") fails! " + m_port.lastError());
        Close();
        return 0;
    }
    // Linux raises both lines on open; the PABX's download expects them off.
    m_port.setDtr(false);
    m_port.setRts(false);
    if (!ConfigurePort(m_lineSettings)) {
        Trace("Open(): line settings fail! " + m_port.lastError());
        Close();
        return 0;
    }
    m_port.purge();
    m_dataNotified = false;
    // Close leaves m_stop set, so it is cleared before the thread starts; otherwise the new reader
    // would end after its first wait.
    m_stop = false;
    try {
        m_reader = std::thread(SioReaderThread, this);
    } catch (const std::system_error &) {
        Trace("Open(): reader thread fails!");
        Close();
        return 0;
    }
    return 1;
}

void CSio::Close()
{
    Trace("Close(");
    if (m_reader.joinable()) {
        // The flag is set before the wake-up, so the reader finds it when its wait ends. The join
        // must not be made under m_portLock, which the reader may still need. A reader that ended
        // on an error is still joinable and is collected here too.
        m_stop = true;
        m_port.interruptWait();
        m_reader.join();
    }
    if (m_port.isOpen()) {
        m_port.purge();
        m_port.close();
    }
    std::lock_guard lock(m_portLock);
    m_pendingOffset = m_pendingWrite = 0;
    m_writeFailed = m_awaitingEmpty = false;
    m_writeBuffer.clear();
    m_writeBuffer.shrink_to_fit();
}

int CSio::Read(std::span<std::uint8_t> buffer)
{
    if (!m_port.isOpen() || buffer.empty())
        return 0;
    // Cleared before reading, so that bytes arriving from now on are told again.
    m_dataNotified = false;
    ssize_t n;
    {
        std::lock_guard lock(m_portLock);
        n = m_port.read(buffer);
    }
    m_port.interruptWait(); // the reader watches for bytes again
    return n > 0 ? static_cast<int>(n) : 0;
}

int CSio::Write(std::span<const std::uint8_t> bytes)
{
    if (!m_port.isOpen() || bytes.empty())
        return 0;
    std::lock_guard lock(m_portLock);
    if (m_pendingWrite > 0)
        return 0;
    if (m_writeFailed) {
        // The previous write moved fewer bytes than it took: this call reports it.
        m_writeFailed = false;
        return 0;
    }
    const std::size_t take = std::min(bytes.size(), m_writeBuffer.size());
    if (take == 0)
        return 0;
    std::copy_n(bytes.begin(), take, m_writeBuffer.begin());
    const ssize_t written = m_port.write({m_writeBuffer.data(), take});
    if (written < 0) {
        Trace("Write() fails! " + m_port.lastError());
        return 0;
    }
    // The result counts the bytes copied, not those the device has taken: if it takes 1500 of
    // 2048, the offset is 1500, 548 stay pending and 2048 is returned.
    m_pendingOffset = static_cast<std::size_t>(written);
    m_pendingWrite = take - m_pendingOffset;
    m_awaitingEmpty = true;
    m_port.interruptWait(); // the reader writes the rest and watches the queue
    return static_cast<int>(take);
}

bool CSio::ServeWriteLocked()
{
    if (m_pendingWrite > 0) {
        const ssize_t n = m_port.write({m_writeBuffer.data() + m_pendingOffset, m_pendingWrite});
        if (n < 0) {
            m_pendingWrite = 0;
            m_writeFailed = true;
            m_awaitingEmpty = false;
            return false;
        }
        m_pendingOffset += static_cast<std::size_t>(n);
        m_pendingWrite -= static_cast<std::size_t>(n);
        if (m_pendingWrite > 0)
            return false;
    }
    if (!m_awaitingEmpty)
        return false;
    // Without a queue length the queue counts as empty, so the notification is still given.
    const auto queued = m_port.outputQueued();
    if (queued && *queued > 0)
        return false;
    m_awaitingEmpty = false;
    return true;
}

int CSio::DrainPollMsLocked() const
{
    const auto queued = m_port.outputQueued().value_or(0);
    const std::uint64_t bits = std::uint64_t{queued} * static_cast<std::uint64_t>(BitsPerCharacter(m_lineSettings));
    // 2048 queued bytes at 57600,8N2 are 22528 bits, or 391 ms; at 9600 they come to 2346 ms, cut
    // to 1000. The lower bound of 1 keeps the loop from polling without a pause.
    const std::uint64_t ms = bits * 1000 / std::max<std::uint32_t>(m_lineSettings.baudRate, 1);
    return static_cast<int>(std::clamp<std::uint64_t>(ms, 1, 1000));
}

void CSio::SioReaderThread(CSio *sio)
{
    for (;;) {
        platform::Readiness wanted;
        int timeoutMs = -1;
        {
            std::lock_guard lock(sio->m_portLock);
            // Input is left out while a notification is outstanding, so that bytes still unread do
            // not wake the thread again and again.
            wanted.input = !sio->m_dataNotified;
            wanted.output = sio->m_pendingWrite > 0;
            // The device sends on its own: look at its queue again when it should be empty.
            if (sio->m_awaitingEmpty && !wanted.output)
                timeoutMs = sio->DrainPollMsLocked();
        }
        platform::Readiness ready;
        const platform::WaitResult result = sio->m_port.waitFor(wanted, timeoutMs, &ready);
        if (sio->m_stop || result == platform::WaitResult::Error)
            return;
        // The flag is tested and set in one step before the message is posted, so the Read that
        // answers the message clears it afterwards.
        if (result == platform::WaitResult::Ready && ready.input && !sio->m_dataNotified.exchange(true))
            platform::postMessage(sio->m_window, platform::kMsgCommNotify, 0, kBytesReceived);
        bool empty;
        {
            std::lock_guard lock(sio->m_portLock);
            empty = sio->ServeWriteLocked();
        }
        if (empty)
            platform::postMessage(sio->m_window, platform::kMsgCommNotify, 0, kTransmitEmpty);
    }
}
