#pragma once
// The ISDN download protocol, without any I/O of its own: the service library's
// notifications, timer expiries and the user's answers go in; packets go out through
// the CSvcInterface, timer requests and dialog updates through the host.
//
//   IsdnDownload core(host, binaryImage, textImage);
//   core.Attach(interface);                    // the library's object, opened
//   core.OnConnect();                          // or SVC_CONNECT_IND from the PABX
//   // on the notification: core.OnNotify(wParam, lParam); on kMsgTimer: core.OnTimer(id);
//
// A run: SVC_CONNECTED sends the manufacturer query; its reply gives "Step" and the
// states go 0 start, 1 version information, 2 image chosen and confirmed, 5 range
// (binary only), 3 erase, 4 blocks, 6 restart, End; 7 is the abort's restart, after
// whose ACK the connection ends.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "download/isdnflash/isdn_download_host.h"
#include "download/protocol/retry_limits.h"
#include "download/protocol/version_file.h"
#include "platform/message.h"

class CChangeToBinary;
class CChangeToIntel;

namespace svc {
class CSvcInterface;
}

namespace isdnflash {

enum DownloadTimer : int {
    kReplyTimer = 666,     // 3000 ms
    kLongReplyTimer = 777, // 20000 ms, the erase
};

inline constexpr std::string_view kStepInput = "Step";

class IsdnDownload {
public:
    static constexpr std::uint32_t kBinaryBlockSize = 999;
    static constexpr std::uint32_t kDefaultBlockSetting = 1024;
    static constexpr std::uint32_t kTextBlockReserve = 25;
    static constexpr int kRetryLimit = download::kRetryLimit;

    IsdnDownload(IsdnDownloadHost &host, CChangeToBinary &binaryImage, CChangeToIntel &textImage);

    void Attach(svc::CSvcInterface *interface) { m_svc = interface; }
    // The user name and password handed to the library when the PABX calls.
    void SetLogin(std::string userName, std::string password);
    // A setting that would give text frames over 1024 bytes or empty blocks reads as 1024.
    void SetBlockSetting(std::uint32_t setting);
    void SetBinaryMode(bool binary) { m_binary = binary; }
    void SetDebug(bool debug) { m_debug = debug; }
    void SetVersionFile(const download::VersionFile &file) { m_file = file; }
    // The image is in: whatever comes now is no manufacturer reply.
    void ClearManufacturerQuery() { m_queryManufaction = false; }

    // The library's notification.
    void OnNotify(platform::WParam wParam, platform::LParam lParam);
    void OnTimer(int id);
    void OnConnect();
    void OnDisconnect();
    void OnStop();
    void OnClose();

    int QueryManufaction();
    void HandleFrame(std::string_view frame);
    int EvaluateVersionInfo(std::string_view text);
    bool SendFrame(std::string_view frame);
    bool Send(std::span<const std::uint8_t> bytes);
    int SendData();
    int SendBinaryBlock();
    int CheckRetryLimits();
    int End();
    void StartTimer(int id);
    void StopTimer();

    // The protocol half of ResetValuesAndDialog; the dialog calls it.
    void ResetProtocol();

    int State() const { return m_state; }
    std::uint32_t Connection() const { return m_connection; }
    bool AwaitingManufacturer() const { return m_queryManufaction; }
    std::uint32_t BlockIndex() const { return m_blockIndex; }
    std::uint32_t BlockCount() const { return m_blockCount; }
    int Timeouts() const { return m_timeouts; }
    int Naks() const { return m_naks; }
    bool BinaryMode() const { return m_binary; }
    const std::string &PabxModel() const { return m_pabxModel; }
    const std::string &PabxVersion() const { return m_versionPabx; }
    const std::string &PabxVersionShown() const { return m_versionPabxShow; }
    const std::string &PabxDate() const { return m_pabxDate; }
    const download::VersionFile &File() const { return m_file; }

private:
    void OnDataReceived();
    void ShowResult(int result);
    bool SendWithRepeats(std::span<const std::uint8_t> packet, std::string_view shown, int attempts);
    void Error(std::string_view frame);
    void CountTimeout();
    bool CountNak();
    void Abort();
    void SendAndTime(std::string_view frame, int timer);
    int SendBlock();
    void StepBlockProgress();
    void ShowValues();
    void List(const std::string &line) { m_host.DebugLine(line); }

    IsdnDownloadHost &m_host;
    CChangeToBinary &m_binaryImage;
    CChangeToIntel &m_textImage;
    svc::CSvcInterface *m_svc = nullptr;

    std::string m_userName = "User Name";
    std::string m_password;
    std::uint32_t m_blockSetting = kDefaultBlockSetting;
    bool m_binary = false;
    bool m_debug = false;
    download::VersionFile m_file;

    std::uint32_t m_connection = 0;
    bool m_queryManufaction = false;
    int m_state = 0;
    std::uint32_t m_blockIndex = 0;
    std::uint32_t m_blockCount = 0;
    int m_timeouts = 0;
    int m_naks = 0;
    bool m_restartAfterEot = false;
    float m_progress = 0;
    std::string m_pabxModel;
    bool m_operatorModel = false;
    std::string m_versionPabxShow;
    std::string m_versionPabx;
    std::string m_pabxDate;
    std::array<std::uint8_t, 1024> m_frameBuffer{};
};

} // namespace isdnflash
