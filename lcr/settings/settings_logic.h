#pragma once
// The LCR settings page without widgets: what each control shows, the rules that hold each
// entry to its range, the date and time made valid, and which controls are enabled. Every
// change goes straight into the document and marks it modified.

#include <map>
#include <string>

#include "lcr/core/document_file.h"
#include "platform/app_profile.h"

namespace lcr {

class CTarifloadDoc;

enum SettingsControl : int {
    IDC_FALLBACK_MODE0 = 1000, IDC_FALLBACK_MODE1 = 1001, IDC_FALLBACK_MODE2 = 1002,
    IDC_LCR_ON = 1003, IDC_REPORTED_DATE = 1004, IDC_LCR_OFF = 1005, IDC_SERVER_NUMBER = 1006,
    IDC_SERVICE_NAME = 1007, IDC_CARRIER_PREFIX = 1008, IDC_REPORTED_TIME = 1009, IDC_QUOTIENT = 1012,
    IDC_LCR_MODE0 = 1021, IDC_LCR_MODE1 = 1022, IDC_LCR_MODE2 = 1023, IDC_LCR_MODE_2 = 1024,
    IDC_CARRIER_SPIN = 1047, IDC_CARRIER_DEPTH = 1048, IDC_TOTAL_SPIN = 1049, IDC_TOTAL_DEPTH = 1050,
    IDC_TOTAL_DEPTH2 = 1051, IDC_TOTAL_SPIN2 = 1052, IDC_HOUR = 1057, IDC_MINUTE = 1058,
    IDC_DAY = 1060, IDC_MONTH = 1061, IDC_YEAR = 1062, IDC_SEPARATOR1 = 1064, IDC_SEPARATOR2 = 1065,
    IDC_SEPARATOR3 = 1066,
};

// The five fields taken as a calendar time and read back, so that an overflow rolls over
// (31 April is 1 May, minute 75 the next hour's 15). Pure calendar arithmetic: no clock
// change of the local zone moves an hour.
LcrDateTime NormalizeDateTime(int year, int month, int day, int hour, int minute);

class SettingsPageLogic {
public:
    explicit SettingsPageLogic(CTarifloadDoc &doc);

    // OnInitDialog and OnUpdate: the fields from the document, the controls enabled.
    void Load();

    void ServerNumberLeft(const std::string &text);
    void CarrierPrefixLeft(const std::string &text);
    void LcrModeClicked(int index);
    void LcrMode2Clicked(bool checked);
    void LcrOffClicked(bool checked);
    void LcrOnClicked(bool checked);
    void CarrierDepthEntered(int depth);
    void TotalDepthEntered(int depth);
    void TotalDepth2Entered(int depth);
    void FallbackModeClicked(int index);
    void DayLeft(int day);
    void MonthLeft(int month);
    void YearLeft(int year);
    void TimeLeft(int hour, int minute);

    // What the page shows.
    std::string serverNumber, carrierPrefix;
    int lcrMode = 0;
    bool lcrMode2 = false, lcrOff = false;
    int totalDepth = 1, carrierDepth = 1, totalDepth2 = 1, fallbackMode = 0;
    LcrDateTime schedule;
    std::string QuotientText() const;     // 1012
    std::string ReportedDateText() const; // 1004
    std::string ReportedTimeText() const; // 1009
    bool Enabled(int control) const;

private:
    void EnableSettingsControls(int control, bool enable);
    void StoreSchedule(int year, int month, int day, int hour, int minute);
    void Modified();

    CTarifloadDoc &m_doc;
    std::map<int, bool> m_enabled;
};

} // namespace lcr
