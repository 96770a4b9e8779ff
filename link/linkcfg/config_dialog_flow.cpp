/*
 * Turns each refusal and a cancelled dialog into the same result, 0. The lock comes last of the
 * three checks, so an early return never leaves it taken and needs no release.
 */
#include "link/linkcfg/config_dialog_flow.h"

namespace linkcfg {

int runConfigDialog(ConfigDialogSurroundings &s, const LinkCfgTexts &texts)
{
    if (!s.haveApplication()) {
        s.trace(1, "Vemu2ConfigDialog: no widget application");
        return 0;
    }
    if (!s.componentsPresent()) {
        s.showInformation(texts.componentMissing, texts.caption);
        return 0;
    }
    if (!s.acquireDialogLock(kDialogLockWaitMs)) {
        s.showInformation(texts.inUseElsewhere, texts.caption);
        return 0;
    }
    const bool confirmed = s.runDialog();
    s.releaseDialogLock();
    s.trace(8, "Exiting Vemu2ConfigDialog");
    return confirmed ? 1 : 0;
}

} // namespace linkcfg
