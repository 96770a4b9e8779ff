#include "charges/app/qt_charge_dialogs.h"

#include "charges/filter/filter_dialog.h"
#include "ui/dialog_runner.h"

namespace charges {

bool QtChargeDialogs::RunFilter(std::uint32_t columnWord) {
    CDlg_Filter dialog(m_context, columnWord, m_parent, &m_prompter, &m_runner);
    return m_runner.Run(dialog) == QDialog::Accepted;
}

} // namespace charges
