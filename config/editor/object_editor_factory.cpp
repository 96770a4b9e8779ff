#include "config/editor/object_editor_factory.h"

#include <map>

#include "config/editor/dlgp_lstdata.h"

namespace {

std::map<std::string, EditorMaker> &Makers() {
    static std::map<std::string, EditorMaker> makers;
    return makers;
}

const char *RecordEditor(int type) {
    switch (type) {
    case 2: return "CDlgP_Modul";
    case 3: return "CDlgP_Global";
    case 4: return "CDlgP_GlobalPay";
    case 5: return "CDlgP_GlobalRma";
    case 7: return "CDlg_PortS0";
    case 8: return "CDlg_PortAb";
    case 10: return "CDlg_MsnPmp";
    case 11: return "CDlg_MsnPp";
    case 14: return "CDlg_MsnMap";
    case 16: case 17: case 18: return "CDlg_TlnLst";
    case 19: return "CDlg_SignalIn";
    case 20: return "CDlg_SignalOut";
    case 21: return "CDlg_TimerVariant";
    case 24: case 25: case 26: case 32: return "CDlg_MsnExt";
    case 27: return "CDlg_DirectCall";
    case 28: return "CDlg_DialInd";
    case 29: return "CDlg_Aws";
    case 30: return "CDlgP_LcrGlobal";
    case 31: return "CDlg_LcrCarrier";
    case 34: return "CDlg_DialNameGlobal";
    case 35: return "CDlg_DialName";
    case 113: return "CDlgP_Transfer";
    case 114: return "CDlg_PinEnter";
    case 115: return "CDlg_PinChange";
    default: return "";
    }
}

const char *ListEditor(int type) {
    switch (type) {
    case 6: case 7: case 8: return "CDlg_LstData_Port";
    case 9: return "CDlg_LstData_Msn";
    case 14: return "CDlg_LstData_MsnMap";
    case 15: return "CDlg_LstData_IntTln";
    case 16: return "CDlg_LstData_AvaTeam";
    case 17: return "CDlg_LstData_Tfe";
    case 35: return "CDlg_LstData_DialName";
    case 37: return "CDlg_LstData_Display";
    default: return "CDlgP_LstData";
    }
}

} // namespace

std::string EditorClassName(std::uint32_t id) {
    int type = static_cast<int>((id >> 24) & 0x7F);
    return (id & 0x80000000u) ? ListEditor(type) : RecordEditor(type);
}

void RegisterEditor(const std::string &className, EditorMaker maker) { Makers()[className] = std::move(maker); }

QWidget *CreateObjectDialog(CData_All &data, std::uint32_t id, bool createWindow, const std::string &caption,
                          QWidget *parent) {
    std::string name = EditorClassName(id);
    if (name.empty())
        return nullptr;
    QWidget *editor = nullptr;
    if (auto it = Makers().find(name); it != Makers().end())
        editor = it->second(data, id, caption, parent);
    else if (name == "CDlgP_LstData")
        editor = new CDlgP_LstData(data, id, caption, parent);
    // A modal editor has a window of its own; a page joins its parent.
    if (editor && !createWindow)
        editor->setWindowFlag(Qt::Dialog);
    return editor;
}

QWidget *CreateIntTlnSheet(CData_All &data, std::uint32_t id, bool createWindow, const std::string &caption,
                         QWidget *parent) {
    if ((id & 0x80000000u) || ((id >> 24) & 0x7F) != 15)
        return nullptr;
    auto it = Makers().find("CDlg_IntTln_Sheet");
    if (it == Makers().end())
        return nullptr;
    QWidget *sheet = it->second(data, id, caption, parent);
    if (sheet && !createWindow)
        sheet->setWindowFlag(Qt::Dialog);
    return sheet;
}
