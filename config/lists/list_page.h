#pragma once
// The widget of every list page: the report list shows what the page's logic gives
// (columns, rows, item data, info text); editing a row is the generic page's.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/editor/dlgp_lstdata.h"
#include "config/editors/list_rows.h"
#include "config/lists/list_page_logic.h"
#include "config/lists/port_lists.h"
#include "config/lists/subscriber_lists.h"
#include "ui/dialog_runner.h"

class LogicListPage : public CDlgP_LstData {
public:
    LogicListPage(CData_All &data, std::uint32_t listId, const std::string &caption, QWidget *parent,
                  std::unique_ptr<lists::ListPageLogic> logic);

    bool GetInfoText(std::string *text) override;
    void InitColumns() override;
    bool MoveDialog(int mode) override;
    lists::ListPageLogic &Logic() { return *m_logic; }

protected:
    // The rows a load shows.
    virtual std::vector<editors::ListRow> PageRows() { return m_logic->Rows(); }
    void ShowRows(const std::vector<editors::ListRow> &rows);
    // The modal runs of the row editors: the test's runner when it set one.
    ui::DialogRunner &Runner() { return m_runner ? *m_runner : m_qtRunner; }

private:
    std::unique_ptr<lists::ListPageLogic> m_logic;
    ui::QtDialogRunner m_qtRunner;
};

// A list page whose logic is `PageLogic`.
template <class PageLogic>
class ListPageOf : public LogicListPage {
public:
    ListPageOf(CData_All &data, std::uint32_t listId, const std::string &caption, QWidget *parent = nullptr)
        : LogicListPage(data, listId, caption, parent, std::make_unique<PageLogic>(data, listId))
    {
    }
};

using CDlg_LstData_Port = ListPageOf<lists::PortListLogic>;
using CDlg_LstData_Msn = ListPageOf<lists::MsnListLogic>;
using CDlg_LstData_MsnMap = ListPageOf<lists::MsnMapListLogic>;
using CDlg_LstData_IntTln = ListPageOf<lists::IntTlnListLogic>;
using CDlg_LstData_AvaTeam = ListPageOf<lists::AvaTeamListLogic>;
using CDlg_LstData_Tfe = ListPageOf<lists::TfeListLogic>;
