#pragma once
// The dialogs that frame commands run modally and that come with their own classes
// (the import dialogs): each class registers its maker under the command id once at
// start. A command without a registered dialog stays disabled.

#include <functional>

class CData_All;
class QDialog;
class QWidget;

using CommandDialogMaker = std::function<QDialog *(CData_All &data, QWidget *parent)>;

void RegisterCommandDialog(int commandId, CommandDialogMaker maker);
bool HasCommandDialog(int commandId);
// The dialog of a command for one modal run (the caller owns it); null when none.
QDialog *CreateCommandDialog(int commandId, CData_All &data, QWidget *parent);
