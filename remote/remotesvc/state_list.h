#pragma once
// CStateList and CServiceList: the state window's list of connections and services
// and the main window's list of services, as the service libraries fill them.

#include "remote/include/isdnport_interface.h"
#include "remote/include/service_lists.h"
#include "remote/remotesvc/list_ctrl_row_sel.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace remotesvc {

class CStateList final : public CListCtrlRowSel, public remote::StateList {
public:
    explicit CStateList(QWidget *parent = nullptr);
    // Headers strings 30 to 34; the stored widths when the value fits, else the
    // headers'; the last column takes what is left.
    void SetUp(const std::vector<std::string> &headers, const std::optional<std::string> &storedWidths);
    std::vector<int> ColumnWidths() const;
    void SetPort(remote::CIsdnportWnd *port) { m_port = port; }
    std::function<void(int rows)> onRowsChanged;

    int AddRow(const std::string &text, int image, const remote::StateRowData &data) override;
    int FindRow(const remote::StateRowData &data) const override;
    void SetText(int row, int column, const std::string &text) override;
    void DeleteRow(int row) override;
    int RowCount() const override;

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    std::vector<remote::StateRowData> m_data;
    remote::CIsdnportWnd *m_port = nullptr;
};

class CServiceList final : public CListCtrlRowSel, public remote::ServiceList {
public:
    explicit CServiceList(const std::string &header, QWidget *parent = nullptr);
    int AddRow(const std::string &text, int image, platform::Handle window) override;
    int FindRow(platform::Handle window) const override;
    platform::Handle RowWindow(int row) const override;
    void DeleteRow(int row) override;
    int RowCount() const override;

private:
    std::vector<platform::Handle> m_windows;
};

} // namespace remotesvc
