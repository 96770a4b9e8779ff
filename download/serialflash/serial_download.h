#pragma once
// The download protocol of the serial download program, without any I/O: received
// bytes, timer expiries and the user's answers go in; frames, timer requests and
// dialog updates go out through the DownloadHost.
//
//   SerialDownload core(host, binaryImage, textImage);
//   core.SetPassword(storedPassword);  core.SetDataSettings("57600,8N2");
//   core.RequestVersion();             // "*90" CR, the reply is read after 2 s
//   // on kMsgCommNotify (0, 1): core.OnCommNotify(1);  on kMsgTimer: core.OnTimer(id);
//
// States: 0 login, 4 ready line awaited, 5 data rate, 7 start sent (binary), 1 start
// or range sent, 2 erase running, 3 blocks, 6 restart. At most one timer runs: every
// step kills all four first. The password never reaches a trace or debug line.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "download/protocol/download_frames.h"
#include "download/protocol/retry_limits.h"
#include "download/protocol/version_file.h"
#include "download/protocol/version_reply.h"
#include "download/serialflash/download_host.h"

class CChangeToBinary;
class CChangeToIntel;

namespace serialflash {

enum DownloadTimer : int {
    kReplyTimer = 666,      // 3000 ms, every reply
    kLongReplyTimer = 777,  // 20000 ms, the erase and the ready line
    kSleepTimer = 888,      // 6000 ms, before the data settings take effect
    kVersionTimer = 999,    // 2000 ms, the version reply
};
int TimerPeriodMs(int id); // 0 for any other id

// Five digits and three capital letters.
bool IsWellFormedPassword(std::string_view password);

class SerialDownload {
public:
    static constexpr std::uint32_t kBinaryBlockSize = 1016;
    static constexpr std::uint32_t kDefaultBlockSetting = 1024;
    static constexpr int kRetryLimit = download::kRetryLimit;

    SerialDownload(DownloadHost &host, CChangeToBinary &binaryImage, CChangeToIntel &textImage);

    void SetPassword(std::string password) { m_password = std::move(password); }
    // The data settings text: builds the data-rate frame.
    void SetDataSettings(std::string_view settingsText);
    // A setting that would give text frames over 1024 bytes or empty blocks reads as 1024.
    void SetBlockSetting(std::uint32_t setting);
    void SetBinaryMode(bool binary) { m_binary = binary; }
    void SetDebug(bool debug) { m_debug = debug; }
    // The file's fields, for the model check and the question.
    void SetVersionFile(const download::VersionFile &file) { m_file = file; }

    // Protocol operations.
    void OnCommNotify(std::int64_t lParam);
    void OnTimer(int id);
    void HandleFrame(std::string_view frame);
    void RequestVersion();
    void EvaluateVersionReply();
    void OnStart();
    bool SendFrame(std::string_view text);
    bool Send(std::span<const std::uint8_t> bytes);
    int SendData();
    int SendBinaryBlock();
    int CheckRetryLimits();
    void End();
    void StartTimer(int id);
    void StopTimer();
    // Empties the input of the port (one read, dropped).
    void DrainInput();

    // The protocol half of ResetValuesAndDialog; the dialog calls it.
    void ResetProtocol();

    int State() const { return m_state; }
    std::uint32_t BlockIndex() const { return m_blockIndex; }
    std::uint32_t BlockCount() const { return m_blockCount; }
    int Timeouts() const { return m_timeouts; }
    int Naks() const { return m_naks; }
    bool BinaryMode() const { return m_binary; }
    bool EraseStarted() const { return m_eraseStarted; }
    float Progress() const { return m_progress; }
    std::uint32_t BlockSetting() const { return m_blockSetting; }
    const std::string &DataRateFrame() const { return m_dataRateFrame; }
    const download::VersionReply &PabxVersion() const { return m_reply; }

private:
    bool WriteWithRepeats(std::span<const std::uint8_t> bytes, std::string_view shown, bool firstCounts);
    void Error(std::string_view frame);
    void CountTimeout(int restartTimer);
    bool CountNak();
    int SendBlock();
    void ShowValues();
    void TraceLine(std::string_view text);
    std::string Masked(std::string_view text) const;

    DownloadHost &m_host;
    CChangeToBinary &m_binaryImage;
    CChangeToIntel &m_textImage;

    std::string m_password;
    std::string m_dataRateFrame;
    std::uint32_t m_blockSetting = kDefaultBlockSetting;
    bool m_binary = false;
    bool m_debug = false;
    download::VersionFile m_file;
    download::VersionReply m_reply;

    int m_state = 0;
    std::uint32_t m_blockIndex = 0;
    std::uint32_t m_blockCount = 0;
    int m_timeouts = 0;
    int m_naks = 0;
    bool m_eraseStarted = false;
    float m_progress = 0;
    download::ReceiveBuffer m_received;
    std::array<std::uint8_t, 1024> m_frameBuffer{};
};

} // namespace serialflash
