/*
 * Maps command ids to dialog makers; registering an id again replaces its maker.
 */
#include "config/frame/command_dialogs.h"

#include <map>

namespace {

// The local static is built on first use, so registering during static initialisation works in any
// order.
std::map<int, CommandDialogMaker> &Makers() {
    static std::map<int, CommandDialogMaker> makers;
    return makers;
}

} // namespace

void RegisterCommandDialog(int commandId, CommandDialogMaker maker) { Makers()[commandId] = std::move(maker); }

bool HasCommandDialog(int commandId) { return Makers().count(commandId) != 0; }

QDialog *CreateCommandDialog(int commandId, CData_All &data, QWidget *parent) {
    auto it = Makers().find(commandId);
    return it == Makers().end() ? nullptr : it->second(data, parent);
}
