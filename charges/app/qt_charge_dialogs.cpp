/*
 * Builds each dialog on the stack, lets the runner show it and turns its result into the plain
 * values the application works with. A dialog that is not accepted gives an empty optional, false
 * or a Cancel value, so callers can tell it from an accepted empty entry.
 */
#include "charges/app/qt_charge_dialogs.h"

#include "charges/dialogs/dib_bitmap.h"
#include "charges/filter/filter_dialog.h"
#include "ui/about_box.h"
#include "ui/dialog_runner.h"

#include <QPainter>
#include <QRect>

namespace charges {
namespace {

constexpr int kAboutBitmap = 131; // the program's own picture

// The picture of the About box, painted by the bitmap class; none when it cannot load.
QPixmap AboutPicture() {
    const CDIBmp bitmap;
    QRect size;
    if (!bitmap.GetSize(&size, kAboutBitmap))
        return {};
    QPixmap picture(size.size());
    // A new pixmap has undefined content, and Draw() leaves out the pixels of the bitmap's
    // transparent colour, so the ground must be cleared first.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    bitmap.Draw(painter, 0, 0, kAboutBitmap);
    return picture;
}

} // namespace

void QtChargeDialogs::ShowAbout() {
    ui::AboutBoxContent content;
    content.title = QStringLiteral("Chargelog");
    content.version = {CHARGELOG_VERSION};
    content.picture = AboutPicture();
    ui::AboutBox box(content, m_parent);
    m_runner.Run(box);
}

bool QtChargeDialogs::RunFilter(std::uint32_t columnWord) {
    CDlg_Filter dialog(m_context, columnWord, m_parent, &m_prompter, &m_runner);
    return m_runner.Run(dialog) == QDialog::Accepted;
}

std::optional<std::string> QtChargeDialogs::AskPassword() {
    CDlg_Password dialog(m_parent);
    if (m_runner.Run(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Password();
}

// An accepted empty password is passed on as such: CGebApp::OnPassword() takes it as the wish to
// remove the lock.
std::optional<NewPasswordEntry> QtChargeDialogs::AskNewPassword() {
    CDlg_NewPassword dialog(m_parent, &m_prompter);
    if (m_runner.Run(dialog) != QDialog::Accepted)
        return std::nullopt;
    return NewPasswordEntry{dialog.Password()};
}

ReadOutTarget QtChargeDialogs::AskReadOutTarget() {
    CDlg_ReadOutTarget dialog(m_parent);
    if (m_runner.Run(dialog) != QDialog::Accepted)
        return ReadOutTarget::Cancel;
    // Only choice 1 means a new file; any other accepted value appends.
    return dialog.m_iChoice == 1 ? ReadOutTarget::NewFile : ReadOutTarget::Append;
}

FileExistsChoice QtChargeDialogs::AskFileExists(const std::string &) {
    CDlg_FileExists dialog(m_parent);
    // The dialog ends with its own result codes instead of Accepted; any other result, such as a
    // rejected dialog, counts as Cancel.
    switch (m_runner.Run(dialog)) {
    case CDlg_FileExists::kOverwrite: return FileExistsChoice::Overwrite;
    case CDlg_FileExists::kAppend: return FileExistsChoice::Append;
    default: return FileExistsChoice::Cancel;
    }
}

std::optional<ChargeUnitChoice> QtChargeDialogs::AskChargeUnit(const ChargeUnitChoice &current) {
    CDlg_ChargeUnit dialog(m_parent, &m_prompter);
    dialog.m_fields = {current.unitText, current.showEuro != 0, current.euroIndex};
    if (m_runner.Run(dialog) != QDialog::Accepted)
        return std::nullopt;
    // The country index is returned unchecked; CGebApp::OnChargeUnit() limits it to the rate
    // table.
    return ChargeUnitChoice{dialog.m_fields.costText, dialog.m_fields.euro ? 1 : 0, dialog.m_fields.countryIndex};
}

std::optional<int> QtChargeDialogs::AskMedium(int media) {
    // The availability is asked anew for each dialog, and without a callback the service counts as
    // not available.
    CDlg_LineConfig dialog(m_serviceAvailable && m_serviceAvailable(), m_lineActions, m_parent);
    dialog.m_iMedium = media;
    if (m_runner.Run(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.m_iMedium;
}

} // namespace charges
