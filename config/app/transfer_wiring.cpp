#include "config/app/transfer_wiring.h"

#include <QMenuBar>

#include <functional>

#include "config/app/app_transfer.h"
#include "config/app/ck97n_app.h"
#include "config/frame/ck97n_view.h"
#include "config/frame/main_frame.h"

namespace {

struct MenuCommand {
    int id;
    const char *text;
    int EditionSettings::*edition;
    bool (AppTransfer::*command)();
};

// The frame's transfer commands, each shown where its edition is on.
constexpr MenuCommand kCommands[] = {
    {32001, "Konfiguration auslesen", &EditionSettings::m_fEditionCfg, &AppTransfer::OnFileRxCfg},
    {32002, "Konfiguration senden", &EditionSettings::m_fEditionCfg, &AppTransfer::DoTxCfg},
    {32003, "Kurzwahl auslesen", &EditionSettings::m_fEditionDialInd, &AppTransfer::OnFileRxDialInd},
    {32004, "Kurzwahl senden", &EditionSettings::m_fEditionDialInd, &AppTransfer::OnFileTxDialInd},
    {32005, "Rufnummern auslesen", &EditionSettings::m_fEditionAws, &AppTransfer::DoRxAws},
    {32007, "Call by Call Daten auslesen", &EditionSettings::m_fEditionLcr, &AppTransfer::OnFileRxLcr},
    {32008, "Call by Call Daten senden", &EditionSettings::m_fEditionLcr, &AppTransfer::DoTxLcr},
    {32009, "Telefonbuch Daten auslesen", &EditionSettings::m_fEditionDialName, &AppTransfer::OnFileRxDialName},
    {32010, "Telefonbuch Daten senden", &EditionSettings::m_fEditionDialName, &AppTransfer::DoTxDialName},
};

} // namespace

void ConnectTransfer(AppTransfer &transfer, CMainFrame &frame) {
    transfer.views.saveModified = [&frame] { return frame.SaveModified(); };
    transfer.views.savePage = [&frame] { return frame.GetRightPane()->SavePage(); };
    transfer.views.reloadPage = [&frame] { frame.GetRightPane()->ReloadPage(); };
    transfer.views.mainWindow = &frame;

    const EditionSettings &edition = transfer.App().Edition();
    QMenu *menu = nullptr;
    for (const MenuCommand &c : kCommands) {
        if (!(edition.*c.edition))
            continue;
        if (!menu) {
            menu = new QMenu(QStringLiteral("Daten&übertragung"), &frame);
            QList<QAction *> menus = frame.menuBar()->actions();
            // Before the help menu, which stays last.
            frame.menuBar()->insertMenu(menus.isEmpty() ? nullptr : menus.back(), menu);
        }
        QAction *action = menu->addAction(QString::fromUtf8(c.text));
        action->setData(c.id);
        QObject::connect(action, &QAction::triggered, &frame, [&transfer, command = c.command] { (transfer.*command)(); });
    }
}
