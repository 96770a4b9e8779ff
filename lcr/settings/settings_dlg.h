#pragma once
// CSettingsDlg, the LCR settings page (page 0): the thin widget over SettingsPageLogic.

#include "lcr/settings/settings_logic.h"
#include "lcr/view/detail_page_dlg.h"

class QLineEdit;
class QSpinBox;
class QLabel;

namespace lcr {

// The data service's name until the user's settings name another ("Preferences"/"LCR Service Name").
inline constexpr const char *kDefaultServiceName = "LCR-Datendienst";
std::string ServiceName(const CTarifloadDoc &doc);

class CSettingsDlg : public CDetailPageDlg {
public:
    static constexpr int kTemplate = 148;
    CSettingsDlg(const PageContext &context, QWidget *parent);
    void OnUpdate(std::uint32_t hint) override;
    SettingsPageLogic &Logic() { return m_logic; }

private:
    void Build();
    void Show();
    int Number(int id) const;

    SettingsPageLogic m_logic;
    bool m_showing = false;
};

} // namespace lcr
