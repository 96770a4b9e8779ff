#pragma once
// The configuration dialog's widget (template 101), modal, over CSvcConfigDlg.

class QDialog;
class QWidget;

namespace pabxsvc {

class CSvcConfigDlg;
class CSvcMaster;

// Builds the widget over the logic (after OnInitDialog); OK writes through OnOK.
QDialog *MakeConfigDialogWidget(CSvcConfigDlg &logic, QWidget *parent = nullptr);
// SVC_CONFIGDLG: the kind's dialog, modal.
void ShowConfigDialog(CSvcMaster &kind);

} // namespace pabxsvc
