#pragma once
// The external number assignment dialog (template 754, "Extern Anschluß"): where a
// call to one external number goes (the operator's call distribution, a team or one
// internal number), and the way to that call distribution for day and night.

#include <cstdint>
#include <optional>
#include <string>

#include "config/editors/page_state.h"

class CData_All;
class CData_EndPointExtS0;

namespace editors {

class MsnMapLogic {
public:
    enum Control : int {
        kMapBox = 7700, // "Zuordnung"
        kAva = 7701,
        kTeam = 7702,
        kIntern = 7703,
        kTeamBox = 7704,
        kTeamList = 7705,
        kMsnInt = 7706,
        kNumberLabel = 7707,
        kNumber = 7708,
        kDistributionBox = 7709, // "AVA/Team Rufverteilung bearbeiten"
        kDay = 7710,
        kNight = 7711,
    };
    enum Map : int { kMapAva = 0, kMapTeam = 1, kMapIntern = 2 };
    static constexpr int kTeamLength = 3;
    static constexpr int kMsnIntLength = 3;

    MsnMapLogic(CData_All &data, std::uint32_t id);

    // MoveDialog(2), the shown number, then the rules.
    void Load();
    // "AVA", "Team" or "Intern" was clicked.
    void OnMapClicked() { ApplyRules(); }
    // The call distribution "Tag" (variant 0) or "Nacht" (1) opens for the current
    // choice, with the caption name its list record gives; nothing for "Intern".
    std::optional<std::uint32_t> DistributionId(int variant) const;
    std::string DistributionCaption(std::uint32_t distributionId) const;
    // Writes the choice, the team and the internal number; the number stays.
    std::optional<SaveError> Save();

    const PageState &State() const { return m_state; }

    int m_iMap = -1;
    std::string m_sTeam;
    std::string m_sMsnInt;
    std::string m_sNumber; // shown only

private:
    CData_EndPointExtS0 *Assignment() const;
    void ApplyRules();

    CData_All &m_data;
    std::uint32_t m_id;
    PageState m_state;
    bool m_mapChangeable = false;
};

} // namespace editors
