#pragma once
// The serial port of the serial download program. The window thread sets the line
// from a settings text ("57600,8N2"), opens "COMn" and reads and writes without ever
// waiting; one reader thread waits on the port and posts kMsgCommNotify to the
// window: (0, 1) when bytes have arrived, at most one such message until the next
// Read, and (0, 2) when the transmit queue has run empty.
//
//   theSio.SetPort(2);
//   theSio.SetQueueSizes(2048, 2048);
//   if (theSio.Settings("57600,8N2") && theSio.Open(window.handle())) ...
//   // on kMsgCommNotify (0, 1):   n = theSio.Read(buffer);
//   if (theSio.Write(frame) == 0) ...   // the previous frame is still on its way: retry
//
// One write is in flight at a time: Write hands what the line takes at once to the
// device and the reader thread writes the rest as the line takes it; a Write while
// that is pending takes nothing and returns 0. The line runs raw, without flow
// control, DTR and RTS cleared where the device has them.
//
// There is no Win32s here: the COM_UT32.DLL path does not exist and Com16_OpenDll
// and Com16_CloseDll only report success.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/message.h"
#include "platform/serial_port.h"

class CSio {
public:
    CSio();
    virtual ~CSio();
    CSio(const CSio &) = delete;
    CSio &operator=(const CSio &) = delete;

    // The port number (1 to 255) of the next Open.
    void SetPort(int number);
    // The size of the write buffer of the next Open; the input size is only kept (the
    // device keeps its own input queue, and the line has no XON/XOFF). Always 1.
    int SetQueueSizes(int inputQueueSize, int writeBufferSize);
    // 1 when the text is a valid setting (applied at once when the port is open),
    // else 0; Open needs a valid one.
    int Settings(std::string_view text);
    // 1 when the port is open and the reader thread runs, else 0. A port already
    // open stays as it is.
    int Open(platform::Handle window);
    // Stops the reader thread, then closes the port; harmless when nothing is open.
    void Close();
    // Bytes copied from what has arrived (0 when nothing has); never waits.
    int Read(std::span<std::uint8_t> buffer);
    // Bytes taken (at most the write buffer size), 0 while a write is pending or when
    // the write failed; never waits.
    int Write(std::span<const std::uint8_t> bytes);

    int Com16_OpenDll();
    int Com16_CloseDll();

protected:
    // The one way the line parameters reach the device.
    virtual bool ConfigurePort(const platform::LineSettings &settings);

private:
    static void SioReaderThread(CSio *sio);
    // Under m_portLock: writes on what is pending; true once the queue is empty.
    bool ServeWriteLocked();
    int DrainPollMsLocked() const;
    void Trace(std::string_view text) const;

    // Shared with the reader thread without a lock.
    std::atomic<bool> m_dataNotified{false};
    std::atomic<bool> m_stop{false};

    bool m_settingsValid = false;
    platform::LineSettings m_lineSettings;
    platform::SerialPort m_port;
    std::thread m_reader;
    int m_portNumber = -1;
    int m_inputQueueSize = 4096;
    int m_writeBufferSize = 4096;
    platform::Handle m_window = 0;

    // Both threads read and write the port and the write state under this lock,
    // each time only for one call that does not wait.
    std::mutex m_portLock;
    std::vector<std::uint8_t> m_writeBuffer;
    std::size_t m_pendingOffset = 0;
    std::size_t m_pendingWrite = 0;
    bool m_writeFailed = false;
    bool m_awaitingEmpty = false;
};
