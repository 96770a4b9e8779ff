#pragma once
// The route dialog's widget (template 102): list 1008, count-down 1009, call 1010.

#include "remote/pabxsvc/route_dialog.h"

#include <memory>

namespace pabxsvc {

std::unique_ptr<RouteDialogView> MakeRouteDialogWidget(CRouteSvcDlg &dialog);

} // namespace pabxsvc
