#pragma once
// A list page: the records of one list in a report list, with a button that edits the
// marked row, and the row count in the status pane.

#include <cstdint>
#include <string>

#include "config/editor/dlgp.h"

class CData_All;
class CData_LstData;
class CListCtrl_RepBar;
class QLabel;
class QPushButton;
namespace ui {
class DialogRunner;
}

class CDlgP_LstData : public CDlgP {
public:
    CDlgP_LstData(CData_All &data, std::uint32_t listId, const std::string &caption, QWidget *parent = nullptr);

    bool GetObject();
    bool MoveDialog(int mode) override;
    void ShowStatus() override;
    virtual bool GetInfoText(std::string *text);
    virtual void InitColumns();
    virtual void LayoutPage();
    virtual void EditEntry();

    CListCtrl_RepBar &List() { return *m_wndList; }
    // The status text for `rows` rows from the pane's "Anzahl 0000".
    static std::string StatusText(const std::string &paneTemplate, int rows);
    // Runs the row editors (a test gives its own).
    void SetDialogRunner(ui::DialogRunner *runner) { m_runner = runner; }

protected:
    void resizeEvent(class QResizeEvent *event) override;
    void keyPressEvent(class QKeyEvent *event) override;
    // Writes the shown rows' count to the status pane, after every reload; false when the
    // page is not on show.
    bool ShowCount();

    CData_All *m_pData;
    std::uint32_t m_idList;
    CData_LstData *m_pList = nullptr;
    CListCtrl_RepBar *m_wndList;
    QPushButton *m_button;
    QLabel *m_hint;
    QLabel *m_info;
    ui::DialogRunner *m_runner = nullptr;
};

// Makes the plain list page known to the editor factory, for the lists without a page of their own.
void RegisterGenericListPage();
