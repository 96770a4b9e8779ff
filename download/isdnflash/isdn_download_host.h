#pragma once
// What the ISDN download's protocol core needs of its dialog: timers, the user, the
// image chooser and the controls. The dialog implements it over its window; a test
// over a manual clock and scripted answers. The service library itself is handed to
// the core as a CSvcInterface.

#include <string>

namespace ui {
class Prompter;
}

namespace isdnflash {

class IsdnDownloadHost {
public:
    virtual ~IsdnDownloadHost() = default;

    // Window timers: setting a running one restarts it.
    virtual void SetTimer(int id, int periodMs) = 0;
    virtual void KillTimer(int id) = 0;

    virtual ui::Prompter &Prompter() = 0;
    // Stops everything and returns the dialog to idle (it resets the core too); the
    // connection stays.
    virtual void ResetValuesAndDialog() = 0;
    // Lets the user choose an image, reads its version file (handing it to the core),
    // checks the model and converts it: 1 loaded, 0 not.
    virtual int LoadSoftware() = 0;
    // "Download"/"Active ".
    virtual void WriteActiveMarker(int value) = 0;

    // The dialog's controls.
    virtual void ShowServiceResult(int result) = 0;
    virtual void ShowStatus(const std::string &text) = 0;
    virtual void ShowValues(float progress, int timeouts, int naks) = 0;
    virtual void ShowTitlePercent(int percent) = 0;
    virtual void SetProgressRange(int maximum) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void StepProgress() = 0;
    virtual void ShowPabxVersion(const std::string &version, const std::string &date) = 0;
    // File/Open and "Verbindung unterbrechen" usable, "Verbinden mit Anlage" grey.
    virtual void ShowConnected(bool connected) = 0;
    virtual void EnableFileOpen(bool enabled) = 0;

    // The Show Time window.
    virtual void ShowTimeStart() = 0;
    virtual void ShowTimeUpdate() = 0;
    virtual void ShowTimeStop() = 0;
    virtual void ShowTimeClear() = 0;

    virtual void DebugLine(const std::string &line) = 0;
    virtual void Trace(const std::string &line) = 0;
};

} // namespace isdnflash
