/*
 * Keeps three things in step: the page's own fields, the document, and the map of disabled and
 * enabled controls. Load copies the document into the fields; from then on each entry handler
 * limits its input, stores it in the field and the document, and marks the document modified. The
 * handlers of the governing switches then call EnableSettingsControls, which reads lcrOff,
 * lcrMode2 and fallbackMode, so these must be assigned before the call. Date and time edits all
 * pass through StoreSchedule, which normalizes the five parts together.
 */
#include "lcr/settings/settings_logic.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <initializer_list>

#include "lcr/core/lcr_trace.h"
#include "lcr/core/tarifload_doc.h"

namespace lcr {

namespace {

// The controls each rule of enabling names.
constexpr int kUnlessOff[] = {IDC_SERVER_NUMBER, IDC_TOTAL_DEPTH,   IDC_TOTAL_SPIN,    IDC_CARRIER_DEPTH,
                              IDC_CARRIER_SPIN,  IDC_LCR_MODE_2,    IDC_FALLBACK_MODE0, IDC_FALLBACK_MODE1,
                              IDC_FALLBACK_MODE2};
// Needs two conditions at once, LCR on and fallback mode 2, and so stands apart from kUnlessOff.
constexpr int kSecondDepth[] = {IDC_TOTAL_DEPTH2, IDC_TOTAL_SPIN2};
// These need LCR on and lcrMode2 unset; switching LCR off disables them as well.
constexpr int kUnlessMode2[] = {IDC_LCR_MODE0, IDC_LCR_MODE1, IDC_LCR_MODE2, IDC_CARRIER_PREFIX,
                                IDC_HOUR,      IDC_MINUTE,    IDC_DAY,       IDC_MONTH,
                                IDC_YEAR,      IDC_SEPARATOR1, IDC_SEPARATOR2, IDC_SEPARATOR3};

} // namespace

LcrDateTime NormalizeDateTime(int year, int month, int day, int hour, int minute) {
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0, so April 2001 goes in as 101 and 3.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    // timegm accepts fields out of range and reads them as UTC; mktime would apply the local zone
    // and could move an hour that a clock change skips.
    const std::time_t time = timegm(&fields);
    std::tm valid{};
    // Read back as UTC too, so that the two conversions cancel out and only the rollover remains.
    gmtime_r(&time, &valid);
    LcrDateTime result;
    result.year = std::uint16_t(valid.tm_year + 1900);
    result.month = std::uint16_t(valid.tm_mon + 1);
    result.day = std::uint16_t(valid.tm_mday);
    result.hour = std::uint16_t(valid.tm_hour);
    result.minute = std::uint16_t(valid.tm_min);
    return result;
}

SettingsPageLogic::SettingsPageLogic(CTarifloadDoc &doc) : m_doc(doc) {}

// Assigns the fields directly instead of through the handlers, so loading neither clamps a value
// nor marks the document modified.
void SettingsPageLogic::Load() {
    serverNumber = m_doc.m_strServerNumber;
    carrierPrefix = m_doc.m_strCarrierPrefix;
    schedule = m_doc.m_dtSchedule;
    totalDepth = m_doc.m_nTotalFallbackDepth;
    carrierDepth = m_doc.m_nCarrierFallbackDepth;
    lcrMode = m_doc.m_nLcrMode;
    // Both total depth fields show the same document value; the handlers keep them equal in the
    // same way.
    totalDepth2 = m_doc.m_nTotalFallbackDepth;
    fallbackMode = m_doc.m_nFallbackMode;
    lcrMode2 = m_doc.m_bLcrMode2;
    lcrOff = !m_doc.m_bLcrEnabled;
    // All switches must be loaded by now. With LCR on and lcrMode2 set, this call disables the
    // mode-dependent controls and the next enables the others without touching them. With LCR off,
    // the next call disables all three lists, whatever this one did.
    EnableSettingsControls(IDC_LCR_MODE_2, !lcrMode2);
    EnableSettingsControls(IDC_LCR_OFF, !lcrOff);
    // Mode 2 needs no call here: if LCR is on, the enabling above has already covered the second
    // depth.
    if (fallbackMode != 2)
        EnableSettingsControls(IDC_FALLBACK_MODE2, false);
}

// A control without an entry counts as enabled, so controls in none of the lists, such as
// IDC_LCR_ON, stay usable.
bool SettingsPageLogic::Enabled(int control) const {
    const auto it = m_enabled.find(control);
    return it == m_enabled.end() || it->second;
}

// Enabling ignores which control asked and works out every list from the current switches;
// disabling touches only what the given control governs.
void SettingsPageLogic::EnableSettingsControls(int control, bool enable) {
    auto set = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            m_enabled[id] = on;
    };
    auto setAll = [this](const auto &ids, bool on) {
        for (int id : ids)
            m_enabled[id] = on;
    };
    if (enable) {
        // While LCR is off nothing may come back: clearing lcrMode2 then changes the switch but
        // leaves its controls disabled.
        if (lcrOff)
            return;
        setAll(kUnlessOff, true);
        if (fallbackMode == 2)
            setAll(kSecondDepth, true);
        if (!lcrMode2)
            setAll(kUnlessMode2, true);
        return;
    }
    switch (control) {
    case IDC_LCR_OFF:
        setAll(kUnlessOff, false);
        setAll(kSecondDepth, false);
        setAll(kUnlessMode2, false);
        break;
    case IDC_LCR_MODE_2:
        setAll(kUnlessMode2, false);
        break;
    case IDC_FALLBACK_MODE2:
        // The fallback mode governs only the second depth field.
        set({IDC_TOTAL_DEPTH2, IDC_TOTAL_SPIN2}, false);
        break;
    default:
        break;
    }
}

void SettingsPageLogic::Modified() {
    m_doc.SetModifiedFlag(true);
}

// Keeps at most 40 bytes. The number goes into the application's profile as well as into the
// document.
void SettingsPageLogic::ServerNumberLeft(const std::string &text) {
    serverNumber = text.substr(0, 40);
    m_doc.m_strServerNumber = serverNumber;
    platform::AppProfile::inRegistry("Dravo", m_doc.Environment().applicationName)
        .writeString("Preferences", "LCR Server Number", serverNumber);
    Modified();
}

void SettingsPageLogic::CarrierPrefixLeft(const std::string &text) {
    carrierPrefix = text.substr(0, 2);
    m_doc.m_strCarrierPrefix = carrierPrefix;
    Modified();
}

void SettingsPageLogic::LcrModeClicked(int index) {
    lcrMode = std::clamp(index, 0, 2);
    m_doc.m_nLcrMode = lcrMode;
    Modified();
}

// The enabling gets the inverse of the check mark, because a checked mode two takes the other mode
// controls and the schedule away.
void SettingsPageLogic::LcrMode2Clicked(bool checked) {
    lcrMode2 = checked;
    m_doc.m_bLcrMode2 = checked;
    Modified();
    EnableSettingsControls(IDC_LCR_MODE_2, !checked);
}

void SettingsPageLogic::LcrOffClicked(bool checked) {
    lcrOff = checked;
    m_doc.m_bLcrEnabled = !checked;
    Modified();
    EnableSettingsControls(IDC_LCR_OFF, !checked);
}

// The mirror image of LcrOffClicked: both write the same two values, and the enabling is asked for
// under IDC_LCR_OFF in both.
void SettingsPageLogic::LcrOnClicked(bool checked) {
    lcrOff = !checked;
    m_doc.m_bLcrEnabled = checked;
    Modified();
    EnableSettingsControls(IDC_LCR_OFF, checked);
}

void SettingsPageLogic::CarrierDepthEntered(int depth) {
    carrierDepth = std::clamp(depth, 1, 4);
    // The total may not be below the carrier depth, so it is raised: with total 2, entering 4
    // makes both 4.
    if (carrierDepth > totalDepth)
        totalDepth = carrierDepth;
    m_doc.m_nCarrierFallbackDepth = carrierDepth;
    m_doc.m_nTotalFallbackDepth = totalDepth;
    totalDepth2 = totalDepth;
    Modified();
}

void SettingsPageLogic::TotalDepthEntered(int depth) {
    const int entered = std::min(depth, 10);
    // The carrier depth is the lower bound: with carrier depth 4 an entry of 3 gives 4, and with
    // carrier depth 1 an entry of 15 gives 10.
    totalDepth = carrierDepth > entered ? carrierDepth : entered;
    m_doc.m_nTotalFallbackDepth = totalDepth;
    totalDepth2 = totalDepth;
    Modified();
}

void SettingsPageLogic::TotalDepth2Entered(int depth) {
    totalDepth2 = std::clamp(depth, 0, 10);
    totalDepth = totalDepth2;
    m_doc.m_nTotalFallbackDepth = totalDepth2;
    Modified();
}

void SettingsPageLogic::FallbackModeClicked(int index) {
    fallbackMode = std::clamp(index, 0, 2);
    m_doc.m_nFallbackMode = fallbackMode;
    Modified();
    EnableSettingsControls(IDC_FALLBACK_MODE2, fallbackMode == 2);
}

std::string SettingsPageLogic::QuotientText() const {
    if (carrierDepth <= 0)
        return {}; // only a damaged document holds it: nothing to divide by
    // Division rounded up: total 10 and carrier depth 3 give 12 / 3 = 4, where plain division
    // would give 3.
    return std::to_string((totalDepth + carrierDepth - 1) / carrierDepth);
}

std::string SettingsPageLogic::ReportedDateText() const {
    const LcrDateTime &r = m_doc.m_dtReported;
    if (r.day == 0)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, " %2d . %2d . %4d", r.day, r.month, r.year);
    return text;
}

std::string SettingsPageLogic::ReportedTimeText() const {
    const LcrDateTime &r = m_doc.m_dtReported;
    // The day decides here too, since hour 0 and minute 0 are a valid midnight.
    if (r.day == 0)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, " %2d : %2d", r.hour, r.minute);
    return text;
}

void SettingsPageLogic::StoreSchedule(int year, int month, int day, int hour, int minute) {
    // The field takes the normalized value as well, so the next edit of a single part starts from
    // a real date.
    schedule = NormalizeDateTime(year, month, day, hour, minute);
    m_doc.m_dtSchedule = schedule;
    Modified();
}

void SettingsPageLogic::DayLeft(int day) {
    // The clamp knows nothing of the month's length; day 31 in April passes it and becomes 1 May
    // in StoreSchedule.
    StoreSchedule(schedule.year, schedule.month, std::clamp(day, 1, 31), schedule.hour, schedule.minute);
}

void SettingsPageLogic::MonthLeft(int month) {
    StoreSchedule(schedule.year, std::clamp(month, 1, 12), schedule.day, schedule.hour, schedule.minute);
}

void SettingsPageLogic::YearLeft(int year) {
    StoreSchedule(std::clamp(year, 1998, 2999), schedule.month, schedule.day, schedule.hour, schedule.minute);
}

void SettingsPageLogic::TimeLeft(int hour, int minute) {
    // Hour and minute are not clamped but carried over, so 14:75 becomes 15:15 and a late hour can
    // move the date.
    StoreSchedule(schedule.year, schedule.month, schedule.day, hour, minute);
}

} // namespace lcr
