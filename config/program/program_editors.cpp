/*
 * Runs the program's editor registrations one after another, handing the send callback to the
 * configuration dialogs and the settings, page commands and service-layer query to the global
 * pages.
 */
#include "config/program/program_editors.h"

#include "config/dialogs/register_dialogs.h"
#include "config/editors/global_page_widgets.h"
#include "config/lists/register_lists.h"
#include "config/pin/pin_dialogs.h"
#include "config/ports/port_dialogs.h"
#include "config/subscriber/int_tln_sheet.h"

void RegisterProgramEditors(const ProgramEditorsEnvironment &environment) {
    RegisterPinDialogs();
    RegisterConfigDialogs(environment.sendAws);
    editors::RegisterPortDialogs();
    RegisterSubscriberSheet();
    editors::RegisterGlobalPages({environment.settings, environment.pageCommands, environment.serviceLayerPresent});
    RegisterListPages();
}
