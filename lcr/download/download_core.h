#pragma once
// What the download dialog does, without its widgets: it calls the LCR data server through
// Isdnport, sends the request, collects the image and hands it to the document. The dialog
// feeds it Isdnport's notifications, its 100 ms timer and the buttons; it answers through
// DownloadView. Times come from the clock, so a test runs the time-outs on a manual one.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/message.h"
#include "remote/include/isdnport_interface.h"

namespace platform {
class StringTable;
}

namespace lcr {

class CTarifloadDoc;

enum DownloadState {
    DOWNLOAD_FROMFILE = 0,
    DOWNLOAD_CONNECT = 1,
    DOWNLOAD_SEND = 2,
    DOWNLOAD_RECEIVE = 3,
    DOWNLOAD_DISCONNECT = 4,
};

enum DownloadKeyMode { kKeyModeNormal = 0, kKeyModeReadFile = 1, kKeyModeSaveFile = 2 };

// The texts of the download.
enum DownloadText : unsigned {
    kTextEquipmentName = 1001,
    kTextCalling = 1002,
    kTextConnected = 1003,
    kTextSendingRequest = 1004,
    kTextReceiving = 1005,
    kTextCannotCall = 1006,
    kTextTimeOut = 1007,
};
// The main frame's status icons: not connected, connected.
inline constexpr int kIconIdle = 107;
inline constexpr int kIconConnected = 108;
inline constexpr const char *kLcrImageFile = "lcr.bin";

class DownloadView {
public:
    virtual ~DownloadView() = default;
    virtual void SetStatusText(const std::string &utf8) = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void ShowRetry(bool shown) = 0;
    virtual void PlayAnimation(bool playing) = 0;
    virtual void StartTimer(int intervalMs) = 0;
    virtual void StopTimer() = 0;
    // Pane 2 of the main frame's status bar.
    virtual void SetStatusIcon(int iconId) = 0;
    // 1: the document took the image; 2: it did not.
    virtual void EndDialog(int result) = 0;
};

class DownloadCore {
public:
    // The receive buffer holds this many times the document's estimate.
    static constexpr std::uint32_t kBufferFactor = 2;
    static constexpr std::int64_t kConnectTimeoutMs = 30000;
    static constexpr std::int64_t kTransferTimeoutMs = 10000;
    static constexpr std::int64_t kHangUpDelayMs = 5000;
    static constexpr int kTickMs = 100;
    static constexpr int kFileTickMs = 1000;

    DownloadCore(CTarifloadDoc &doc, remote::CIsdnportWnd *port, remote::Hwnd window, int keyMode,
                 const platform::StringTable &texts, const platform::Clock &clock, DownloadView &view);

    void OnInitDialog();
    // "CAPI notification"; always 1.
    platform::LResult OnCapiNotify(platform::WParam wParam, platform::LParam lParam);
    void OnTimer();
    void OnRetry();
    void OnCancel();

    int State() const { return m_nState; }
    const std::vector<std::uint8_t> &Request() const { return m_pRequest; }
    std::size_t Received() const { return m_nReceived; }
    std::size_t Expected() const { return m_nExpected; }
    std::size_t BufferSize() const { return m_bufferSize; }
    bool HasCall() const { return m_hConnection != remote::kNoConnection; }

private:
    static const char *StateName(int state);
    void Connect();
    void Fail(const std::string &statusText);
    void TimeOut();
    void Disconnected(std::uint16_t reason);
    void Receive(const remote::DataPipeReceiveRecord &record);
    void NewState(int state);
    void TakeImage(std::vector<std::uint8_t> image);
    std::string Text(unsigned id) const;

    CTarifloadDoc &m_doc;
    remote::CIsdnportWnd *m_pIsdnport;
    remote::Hwnd m_window;
    int m_nKeyMode;
    const platform::StringTable &m_texts;
    const platform::Clock &m_clock;
    DownloadView &m_view;

    std::vector<std::uint8_t> m_pRequest;
    std::vector<std::uint8_t> m_pReceived;
    std::size_t m_nReceived = 0;
    std::size_t m_nExpected = 0;
    std::size_t m_bufferSize = 0;
    bool m_bOverflow = false;
    int m_nState = DOWNLOAD_CONNECT;
    std::int64_t m_dwStateTime = 0;
    bool m_bTimer = false;
    remote::ConnectionId m_hConnection = remote::kNoConnection;
    remote::DataPipeId m_hDataPipe = remote::kNoDataPipe;
};

} // namespace lcr
