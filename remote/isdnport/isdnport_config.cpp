// Config: the configuration dialog, one tree that shows nothing yet; no setting is
// read or stored.
#include "remote/isdnport/isdnport_wnd.h"
#include "remote/isdnport/port_trace.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace remote::isdnport {

// Builds the dialog on the stack and runs it modally, so the call returns once the user has closed
// it. The window handle goes unused, and the dialog has no parent. Layout, tree and buttons are
// children of the dialog and are deleted with it.
int CIsdnportWnd::Config(Hwnd)
{
    Trace().StateTrace(1, "Config");
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("CAPI control"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *tree = new QTreeWidget(&dialog);
    tree->setObjectName(QStringLiteral("tree1000"));
    tree->setHeaderHidden(true);
    tree->setIconSize(QSize(16, 16));
    tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    layout->addWidget(tree);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
    // OK and Cancel give the same result.
    return 0;
}

} // namespace remote::isdnport
