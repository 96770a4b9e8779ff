#pragma once
// The base settings page without widgets (the variant that reaches the PABX through a
// router): two choices, two options, the RMA texts, and the PC's clock shown each second.

#include <string>

namespace platform {
class Clock;
}

namespace lcr {

class CTarifloadDoc;

enum BaseSettingsControl : int {
    IDC_RMA_ENABLED = 1001, IDC_RMA1 = 1002, IDC_RMA2 = 1003, IDC_RMA3 = 1004, IDC_NOW_DATE = 1015,
    IDC_BASE_MODE0 = 1087, IDC_BASE_MODE1 = 1088, IDC_BASE_MODE2_0 = 1089, IDC_BASE_MODE2_1 = 1090,
    IDC_BASE_OPTION1 = 1091, IDC_BASE_OPTION2 = 1092, IDC_NOW_TIME = 1093,
};

class BaseSettingsLogic {
public:
    static constexpr int kClockMs = 1000;
    BaseSettingsLogic(CTarifloadDoc &doc, const platform::Clock &clock) : m_doc(doc), m_clock(clock) {}

    void Load();
    void BaseModeClicked(int index);
    void BaseMode2Clicked(int index);
    void Option1Clicked(bool checked);
    void Option2Clicked(bool checked);
    void RmaClicked(bool checked);
    // Any of the three edits left: all three go to the document (Windows-1252 bytes).
    void RmaTextsLeft(const std::string &first, const std::string &second, const std::string &third);
    // The one-second timer: the document's "now" from the local time.
    void Tick();

    bool RmaEditsEnabled() const { return rmaEnabled; }
    std::string DateText() const; // 1015
    std::string TimeText() const; // 1093

    int baseMode = 0, baseMode2 = 0;
    bool option1 = false, option2 = false, rmaEnabled = false;
    std::string rma1, rma2, rma3;

private:
    CTarifloadDoc &m_doc;
    const platform::Clock &m_clock;
};

} // namespace lcr
