#pragma once
// The OK and "Abbrechen" buttons that every editing dialog ends with, wired to accept and reject.

#include <QDialogButtonBox>

class QDialog;

// Made as a child of `dialog`; the caller places it in its layout.
QDialogButtonBox *MakeOkCancelButtons(QDialog &dialog);
