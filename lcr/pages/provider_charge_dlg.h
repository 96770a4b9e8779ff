#pragma once
// CProviderChargeDlg, the detail page of one provider's charges by hour and zone,
// with a popup per international zone that lists its countries.

#include <array>
#include <memory>

#include <QDialog>

#include "lcr/lists/owner_drawn_list.h"
#include "lcr/pages/charge_table.h"
#include "lcr/pages/page_widgets.h"
#include "lcr/view/detail_page_dlg.h"

class QListWidget;

namespace lcr {

// A small pale yellow list of texts, shown at the cursor, gone when it loses the focus.
class CZonePopupDlg : public QDialog {
public:
    explicit CZonePopupDlg(QWidget *parent);
    QListWidget &List() { return *m_list; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QListWidget *m_list;
};

// The pale yellow of the zone popups.
void PaintPaleYellow(QWidget *widget);

class CProviderChargeDlg : public CDetailPageDlg {
public:
    CProviderChargeDlg(const PageContext &context, QWidget *parent);
    ~CProviderChargeDlg() override;

    void OnUpdate(std::uint32_t hint) override;
    CRowListCtrl &List() { return *m_list; }
    CZonePopupDlg &Popup(int zone) { return *m_popups[std::size_t(zone)]; }
    int ColumnCount() const { return m_columnCount; }
    // A right click on a column: the popup of an international zone.
    void OnRClick(int column, QPoint globalPoint);

private:
    void SetColumnCount(int count);

    PageServices m_services;
    ProviderChargePage m_logic;
    CRowListCtrl *m_list;
    std::array<std::unique_ptr<CZonePopupDlg>, kInternationalZones> m_popups;
    ChargeColumnWidths m_widths;
    int m_columnCount = kChargeColumns;
};

} // namespace lcr
