/*
 * Keeps a copy of the document's base settings for the page to show. Load fills the copy, and each
 * user action writes the copy and the document together and marks the document modified. The time
 * is not copied: Tick stores it in the document, and the two text methods format it from there.
 */
#include "lcr/settings/base_settings_logic.h"

#include <algorithm>
#include <cstdio>

#include "lcr/core/tarifload_doc.h"
#include "platform/clock.h"

namespace lcr {

void BaseSettingsLogic::Load() {
    baseMode = m_doc.m_nBaseMode;
    baseMode2 = m_doc.m_nBaseMode2;
    option1 = m_doc.m_bBaseOption1;
    option2 = m_doc.m_bBaseOption2;
    rmaEnabled = m_doc.m_bRmaEnabled;
    rma1 = m_doc.m_strRma1;
    rma2 = m_doc.m_strRma2;
    rma3 = m_doc.m_strRma3;
}

void BaseSettingsLogic::BaseModeClicked(int index) {
    // An index outside the two choices is pulled to the nearer one, so 5 becomes 1 and -1 becomes
    // 0.
    baseMode = m_doc.m_nBaseMode = std::clamp(index, 0, 1);
    m_doc.SetModifiedFlag(true);
}

void BaseSettingsLogic::BaseMode2Clicked(int index) {
    baseMode2 = m_doc.m_nBaseMode2 = std::clamp(index, 0, 1);
    m_doc.SetModifiedFlag(true);
}

void BaseSettingsLogic::Option1Clicked(bool checked) {
    option1 = m_doc.m_bBaseOption1 = checked;
    m_doc.SetModifiedFlag(true);
}

void BaseSettingsLogic::Option2Clicked(bool checked) {
    option2 = m_doc.m_bBaseOption2 = checked;
    m_doc.SetModifiedFlag(true);
}

void BaseSettingsLogic::RmaClicked(bool checked) {
    rmaEnabled = m_doc.m_bRmaEnabled = checked;
    m_doc.SetModifiedFlag(true);
}

void BaseSettingsLogic::RmaTextsLeft(const std::string &first, const std::string &second, const std::string &third) {
    m_doc.m_strRma1 = rma1 = first;
    m_doc.m_strRma2 = rma2 = second;
    m_doc.m_strRma3 = rma3 = third;
    m_doc.SetModifiedFlag(true);
}

// Leaves the modified flag alone, so the running clock does not make the document look edited.
void BaseSettingsLogic::Tick() {
    const platform::WallTime now = m_clock.localNow();
    // The minute comes before the hour in this initializer.
    m_doc.m_dtNow = {std::uint16_t(now.day), std::uint16_t(now.month), std::uint16_t(now.year),
                     std::uint16_t(now.minute), std::uint16_t(now.hour)};
}

std::string BaseSettingsLogic::DateText() const {
    char text[32];
    // Zero-padded, for example 05.03.2024.
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", m_doc.m_dtNow.day, m_doc.m_dtNow.month, m_doc.m_dtNow.year);
    return text;
}

std::string BaseSettingsLogic::TimeText() const {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", m_doc.m_dtNow.hour, m_doc.m_dtNow.minute);
    return text;
}

} // namespace lcr
