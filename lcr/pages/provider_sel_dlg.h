#pragma once
// CProviderSelDlg, the detail page on which the user ticks the providers the PABX
// may use, chooses the preselected one and sets the option bit.

#include "lcr/lists/owner_drawn_list.h"
#include "lcr/pages/page_widgets.h"
#include "lcr/pages/provider_selection.h"
#include "lcr/view/detail_page_dlg.h"

class QMenu;

namespace lcr {

class CProviderSelDlg : public CDetailPageDlg {
public:
    CProviderSelDlg(const PageContext &context, QWidget *parent);
    ~CProviderSelDlg() override;

    void OnUpdate(std::uint32_t hint) override;
    bool OnCommand(int commandId) override;

    CRowListCtrl &List() { return *m_list; }
    ProviderSelectionPage &Logic() { return m_logic; }
    // The popup of a right click on a row's cell, built as it is shown (null: none).
    std::unique_ptr<QMenu> MenuFor(int row, int column);

private:
    void SyncRows();
    void OnRClickProviderList(const QPoint &point);

    WindowStatusBar m_status;
    PageServices m_services;
    ProviderSelectionPage m_logic;
    CRowListCtrl *m_list;
};

} // namespace lcr
