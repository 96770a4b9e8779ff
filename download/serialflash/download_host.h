#pragma once
// What the serial download's protocol core needs of its dialog and port. The dialog
// implements it over CSio, its window timers and its controls; a test implements it
// over a pseudo-terminal or a scripted PABX and a manual clock.

#include <cstdint>
#include <span>
#include <string>

namespace ui {
class Prompter;
}

namespace serialflash {

enum class PortSettings { Login = 0, Data = 1 };

class DownloadHost {
public:
    virtual ~DownloadHost() = default;

    // The port, never waiting: Read gives 0 when nothing is there, Write 0 when it
    // took nothing.
    virtual int Read(std::span<std::uint8_t> buffer) = 0;
    virtual int Write(std::span<const std::uint8_t> bytes) = 0;
    virtual bool PortOpen() const = 0;
    // Close, apply the settings, open.
    virtual void ReopenPort(PortSettings settings) = 0;
    // Apply the settings to the port as it is.
    virtual void ApplyPortSettings(PortSettings settings) = 0;

    // Window timers: setting a running one restarts it.
    virtual void SetTimer(int id, int periodMs) = 0;
    virtual void KillTimer(int id) = 0;

    virtual ui::Prompter &Prompter() = 0;
    // Stops everything and returns the dialog to idle (it resets the core too).
    virtual void ResetValuesAndDialog() = 0;
    // "Download"/"Active ": 1 while the PABX's flash may be half written.
    virtual void WriteActiveMarker(int value) = 0;

    // The dialog's controls.
    virtual void ShowStatus(const std::string &text) = 0;
    virtual void ShowValues(float progress, int timeouts, int naks) = 0;
    virtual void ShowTitlePercent(int percent) = 0;
    virtual void SetProgressRange(int maximum) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void StepProgress() = 0;
    virtual void ShowPabxVersion(const std::string &version, const std::string &date) = 0;
    virtual void CloseImageFile() = 0;

    // Lines already free of the password.
    virtual void DebugLine(const std::string &line) = 0;
    virtual void Trace(const std::string &line) = 0;
};

} // namespace serialflash
