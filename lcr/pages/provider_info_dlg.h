#pragma once
// CProviderInfoDlg, the detail page that shows one provider of the LCR table: its
// name large, its code, its info bits and its values.

#include <QFont>

#include "lcr/pages/provider_info.h"
#include "lcr/view/detail_page_dlg.h"

class QLabel;

namespace lcr {

class CProviderInfoDlg : public CDetailPageDlg {
public:
    CProviderInfoDlg(const PageContext &context, QWidget *parent);

    void OnUpdate(std::uint32_t hint) override;
    const ProviderInfoPage &Logic() const { return m_logic; }
    QString ControlText(int id) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PageServices m_services;
    ProviderInfoPage m_logic;
    QWidget *m_nameArea;  // control 1039: where the name is painted
    QLabel *m_code;       // 1040
    QLabel *m_info[3];    // 1043, 1042, 1041
    QLabel *m_values[2];  // 1070, 1071
    QString m_formats[2]; // their texts as the template gives them
    QFont m_nameFont;
    QString m_name;
};

} // namespace lcr
