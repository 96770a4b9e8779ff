/*
 * Ties each list page class to the name under which the editor factory finds it. The template
 * makes one creating function per class, so a page only needs a constructor with the same four
 * arguments.
 */
#include "config/lists/register_lists.h"

#include "config/editor/dlgp_lstdata.h"
#include "config/editor/object_editor_factory.h"
#include "config/lists/dialname_page.h"
#include "config/lists/list_page.h"

namespace {
template <class Page>
void Register(const char *className)
{
    RegisterEditor(className, [](CData_All &data, std::uint32_t id, const std::string &caption,
                                 QWidget *parent) -> QWidget * { return new Page(data, id, caption, parent); });
}
} // namespace

void RegisterListPages()
{
    RegisterGenericListPage();
    // The string is the lookup key and is not derived from the type, so renaming a class does not
    // change it.
    Register<CDlg_LstData_Port>("CDlg_LstData_Port");
    Register<CDlg_LstData_Msn>("CDlg_LstData_Msn");
    Register<CDlg_LstData_MsnMap>("CDlg_LstData_MsnMap");
    Register<CDlg_LstData_IntTln>("CDlg_LstData_IntTln");
    Register<CDlg_LstData_AvaTeam>("CDlg_LstData_AvaTeam");
    Register<CDlg_LstData_Tfe>("CDlg_LstData_Tfe");
    Register<CDlg_LstData_DialName>("CDlg_LstData_DialName");
}
