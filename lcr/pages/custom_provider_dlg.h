#pragma once
// CCustomProviderDlg, the modal dialog in which the user builds the charges of a
// provider of his own, keeps them in "*.pcd" files and hands them to the document;
// and CZoneAssignDlg, its list of the international codes of one zone.

#include <array>
#include <memory>

#include <QDialog>

#include "lcr/lists/owner_drawn_list.h"
#include "lcr/pages/custom_provider_form.h"
#include "lcr/pages/zone_assignment.h"
#include "lcr/view/page_context.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QRadioButton;

namespace lcr {

class DigitEdit;

class CZoneAssignDlg : public QDialog {
public:
    CZoneAssignDlg(ZoneBytes &zones, const std::vector<InternationalCodeRow> &rows, QWidget *parent);
    // Shows the zone's codes ticked, at the point.
    void ShowZone(int zone, QPoint globalPoint);
    CRowListCtrl &List() { return *m_list; }
    const ZoneAssignment &Assignment() const { return m_assignment; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ZoneAssignment m_assignment;
    CRowListCtrl *m_list;
    QString m_captionFormat;
    bool m_settingTicks = false;
};

class CCustomProviderDlg : public QDialog {
public:
    CCustomProviderDlg(const PageContext &context, CCustomProvider *edited, QWidget *parent = nullptr);
    ~CCustomProviderDlg() override;

    CustomProviderForm &Form() { return m_form; }
    CCellListCtrl &Table(int table) { return *m_tables[std::size_t(table != 0)]; }
    CZoneAssignDlg &ZoneDialog() { return *m_zoneDialog; }
    DigitEdit &ValueText() { return *m_valueText; }
    QLineEdit &NameEdit() { return *m_name; }
    DigitEdit &CodeEdit() { return *m_code; }
    QCheckBox &SecondSetCheck() { return *m_secondSet; }
    QRadioButton &TableRadio(int table) { return *m_radios[std::size_t(table != 0)]; }
    // The menu's command, as the user picks it.
    void OnCommand(int command);
    QAction *CommandAction(int command) const;

    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildMenu();
    void PullFields();
    void PushFields();
    void ShowTables();
    void ShowCells(int table);
    void OnCellClicked(int table, const QModelIndex &index);
    void OnValueTextEdited(const QString &text);

    const PageContext &m_context;
    PageServices m_services;
    CustomProviderForm m_form;
    QMenu *m_menu = nullptr;
    QLineEdit *m_name;
    DigitEdit *m_code;
    std::array<QCheckBox *, 3> m_info{}; // 1074, 1075, 1076
    std::array<DigitEdit *, 3> m_numbers{}; // 1015, 1077, 1078
    QCheckBox *m_secondSet;
    std::array<QRadioButton *, 2> m_radios{};
    DigitEdit *m_valueText;
    std::array<CCellListCtrl *, 2> m_tables{};
    std::unique_ptr<CZoneAssignDlg> m_zoneDialog;
};

// Runs the dialog for the provider (or a new one) through the context's runner.
void RunCustomProviderDialog(const PageContext &context, CCustomProvider *provider, QWidget *parent);

} // namespace lcr
