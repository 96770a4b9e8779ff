/*
 * Keeps the process-wide beeper, a replaceable pointer.
 */
#include "ui/beeper.h"

#include <QApplication>

namespace ui {

void QtBeeper::Beep() { QApplication::beep(); }

namespace {
QtBeeper g_qtBeeper;
Beeper *g_beeper = &g_qtBeeper;
} // namespace

Beeper &DefaultBeeper() { return *g_beeper; }
// Null restores the Qt beeper. The pointer is not owned.
void SetDefaultBeeper(Beeper *beeper) { g_beeper = beeper ? beeper : &g_qtBeeper; }

} // namespace ui
