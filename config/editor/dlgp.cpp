/*
 * Accepts Enter and Escape so that no parent widget acts on them, and calls the page's own
 * ShowStatus whenever it appears.
 */
#include "config/editor/dlgp.h"

#include <QKeyEvent>

void CDlgP::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CDlgP::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    ShowStatus();
}
