/*
 * Finds and makes the editor for an object id. The id's type and its list flag select a class name
 * from one of two tables, and the name then selects a maker from the registry. Makers have to be
 * registered before the first request, because an unknown name gives null just as an id without an
 * editor does. Internal subscribers go through CreateIntTlnSheet, which uses the same registry
 * under a fixed name.
 */
#include "config/editor/object_editor_factory.h"

#include <QWidget>

#include <map>

#include "data/object_id.h"

namespace {

// The map is built on first use, so a registration works however early it runs, even during static
// initialisation.
std::map<std::string, EditorMaker> &Makers() {
    static std::map<std::string, EditorMaker> makers;
    return makers;
}

// The empty name means that no record editor exists. EndPointInt falls there on purpose of the
// lookup order: callers then try CreateIntTlnSheet.
const char *RecordEditor(int type) {
    switch (type) {
    case ObjType::Modul: return "CDlgP_Modul";
    case ObjType::Global: return "CDlgP_Global";
    case ObjType::GlobalPay: return "CDlgP_GlobalPay";
    case ObjType::GlobalRma: return "CDlgP_GlobalRma";
    case ObjType::PortS0: return "CDlg_PortS0";
    case ObjType::PortAb: return "CDlg_PortAb";
    case ObjType::PortS0Page10: return "CDlg_MsnPmp";
    case ObjType::PortS0Page11: return "CDlg_MsnPp";
    case ObjType::EndPointExtS0: return "CDlg_MsnMap";
    case ObjType::TlnLstTeam: case ObjType::TlnLstSignal: case ObjType::TlnLstTeamExt: return "CDlg_TlnLst";
    case ObjType::SignalIn: return "CDlg_SignalIn";
    case ObjType::SignalOut: return "CDlg_SignalOut";
    case ObjType::TimerVariant: return "CDlg_TimerVariant";
    case ObjType::DialFilterDeny: case ObjType::DialFilterExcept: case ObjType::DialFilterEmergency:
    case ObjType::LcrExcept: return "CDlg_MsnExt";
    case ObjType::DirectCall: return "CDlg_DirectCall";
    case ObjType::DialInd: return "CDlg_DialInd";
    case ObjType::Aws: return "CDlg_Aws";
    case ObjType::LcrGlobal: return "CDlgP_LcrGlobal";
    case ObjType::LcrCarrier: return "CDlg_LcrCarrier";
    case ObjType::DialNameGlobal: return "CDlg_DialNameGlobal";
    case ObjType::DialName: return "CDlg_DialName";
    case ObjType::TransferPage: return "CDlgP_Transfer";
    case ObjType::PinDialog1: return "CDlg_PinEnter";
    case ObjType::PinDialog2: return "CDlg_PinChange";
    default: return "";
    }
}

// Never gives an empty name: a list type without a page of its own falls back to the generic list
// page.
const char *ListEditor(int type) {
    switch (type) {
    case ObjType::Port: case ObjType::PortS0: case ObjType::PortAb: return "CDlg_LstData_Port";
    case ObjType::PortS0Page9: return "CDlg_LstData_Msn";
    case ObjType::EndPointExtS0: return "CDlg_LstData_MsnMap";
    case ObjType::EndPointInt: return "CDlg_LstData_IntTln";
    case ObjType::TlnLstTeam: return "CDlg_LstData_AvaTeam";
    case ObjType::TlnLstSignal: return "CDlg_LstData_Tfe";
    case ObjType::DialName: return "CDlg_LstData_DialName";
    case ObjType::Display: return "CDlg_LstData_Display";
    default: return "CDlgP_LstData";
    }
}

} // namespace

// The same type leads to different editors: EndPointExtS0 gives CDlg_LstData_MsnMap for the list
// and CDlg_MsnMap for a record.
std::string EditorClassName(std::uint32_t id) {
    const int type = ObjectId::TypeOf(id);
    return ObjectId::IsList(id) ? ListEditor(type) : RecordEditor(type);
}

// Registering a name again replaces the earlier maker.
void RegisterEditor(const std::string &className, EditorMaker maker) { Makers()[className] = std::move(maker); }

// With a null parent nothing else deletes the widget, so the caller owns it.
QWidget *CreateObjectDialog(CData_All &data, std::uint32_t id, bool createWindow, const std::string &caption,
                          QWidget *parent) {
    std::string name = EditorClassName(id);
    if (name.empty())
        return nullptr;
    QWidget *editor = nullptr;
    if (auto it = Makers().find(name); it != Makers().end())
        editor = it->second(data, id, caption, parent);
    // A modal editor has a window of its own; a page joins its parent.
    if (editor && !createWindow)
        editor->setWindowFlag(Qt::Dialog);
    return editor;
}

QWidget *CreateIntTlnSheet(CData_All &data, std::uint32_t id, bool createWindow, const std::string &caption,
                         QWidget *parent) {
    if (ObjectId::IsList(id) || ObjectId::TypeOf(id) != ObjType::EndPointInt)
        return nullptr;
    // Searches with find, because operator[] would add an empty maker under this name, and calling
    // that would throw.
    auto it = Makers().find("CDlg_IntTln_Sheet");
    if (it == Makers().end())
        return nullptr;
    QWidget *sheet = it->second(data, id, caption, parent);
    if (sheet && !createWindow)
        sheet->setWindowFlag(Qt::Dialog);
    return sheet;
}
