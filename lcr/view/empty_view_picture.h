#pragma once
// The picture the detail view shows while no page is: the program's emblem, a
// telephone exchange with its lines, drawn once and masked so that the view's
// background shows around it.

#include <QPixmap>

namespace lcr {

QPixmap MakeEmptyViewPicture();

} // namespace lcr
