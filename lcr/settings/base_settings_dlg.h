#pragma once
// CBaseSettingsDlg, the base settings page (page 1): the thin widget over BaseSettingsLogic,
// with its clock running while the page exists.

#include <QTimer>

#include "lcr/settings/base_settings_logic.h"
#include "lcr/view/detail_page_dlg.h"

namespace lcr {

class CBaseSettingsDlg : public CDetailPageDlg {
public:
    static constexpr int kTemplate = 167;
    CBaseSettingsDlg(const PageContext &context, QWidget *parent);
    void OnUpdate(std::uint32_t hint) override;
    BaseSettingsLogic &Logic() { return m_logic; }
    // The timer's step, for tests on the manual clock.
    void OnTimer();

private:
    void Build();
    void Show();

    BaseSettingsLogic m_logic;
    QTimer m_timer;
    bool m_showing = false;
};

// Registers pages 0, 1 and 3 (the data transfer page comes from the download library).
void RegisterSettingsPage(class DetailPageTable &table);

} // namespace lcr
