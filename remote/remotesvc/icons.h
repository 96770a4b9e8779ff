#pragma once
// Remotesvc's icons, drawn by id: the tray's states, the lists' images.
#include <QIcon>

namespace remotesvc {
QIcon IconOf(int id);
}
