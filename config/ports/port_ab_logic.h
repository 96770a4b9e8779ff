#pragma once
// The a/b port dialog (template 753, "Anschluß für analoge Endgeräte"): the kind of
// terminal, the dial method and the options. The terminal kinds a port can take follow
// the port's place and the capability table; after OK the port passes run.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "config/editors/page_state.h"

class CData_All;
class CData_PortAb;
struct Properties;

namespace editors {

class ConfigurationPasses;

class PortAbLogic {
public:
    static constexpr int kTypeCount = 12;
    enum Control : int {
        kFirstType = 7601, // the twelve type buttons, kFirstType + index
        kDialBox = 7615,   // "Wahlverfahren"
        kMfv = 7616,
        kIwv = 7617,
        kMoreBox = 7618, // "Weiteres"
        kPayInfo = 7619,
        kCallerId = 7620,
        kLongFlash = 7621,
    };
    // Radio index of the type buttons.
    static constexpr int kOff = 0;
    static constexpr int kPhone = 1;
    static constexpr int kCombined = 5;
    static constexpr int kAnnounce = 6;
    static constexpr int kVoiceMail = 7;
    static constexpr int kMoh = 8;
    static constexpr int kTfe123 = 9;
    static constexpr int kTfe4Wire = 10;
    static constexpr int kTfeDoorline = 11;
    // ePortAbType of each type button.
    static constexpr std::array<int, kTypeCount> kTypeValues = {0, 1, 2, 3, 4, 5, 10, 11, 6, 7, 8, 9};
    static constexpr const char *kTypeTexts[kTypeCount] = {
        "Nicht in Betrieb", "Telefon",      "Telefax Gruppe 3", "Anrufbeantworter",
        "Modem",            "Kombigerät",   "Ansagegerät",      "Voice Mail System",
        "MoH-Eingang",      "TFE (123D12)", "TFE (4-Draht)",    "TFE Doorline",
    };

    static int TypeIndexOf(int portAbType);
    static int TypeValueOf(int index);

    PortAbLogic(CData_All &data, std::uint32_t id, ConfigurationPasses &passes);

    // MoveDialog(2), the type-button rules, then the option rules.
    void Load(const Properties &caps);
    // A type button was clicked: the option rules again.
    void OnTypeClicked();
    // MoveDialog(0), the voice-mail settings of the port's subscriber, the passes.
    std::optional<SaveError> Save();

    const PageState &State() const { return m_state; }
    // The caption of "TFE (4-Draht)", which the derivative row names (Windows-1252).
    const std::string &Tfe4WireText() const { return m_tfe4WireText; }

    int m_iType = -1;
    int m_iDial = -1; // 0 MFV, 1 IWV
    int m_fPayInfo = 0;
    int m_fCallerId = 0;
    int m_fLongFlash = 0;

private:
    CData_PortAb *Port();
    void ApplyTypeRules(const Properties &caps, const CData_PortAb &port);
    void ApplyOptionRules();

    CData_All &m_data;
    std::uint32_t m_id;
    ConfigurationPasses &m_passes;
    PageState m_state;
    std::string m_tfe4WireText;
    int m_oldType = 0;
};

} // namespace editors
