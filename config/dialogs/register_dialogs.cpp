/*
 * Tells the editor factory which dialog to build for each class name listed here, so a caller
 * needs only a name, a record id, a caption and a parent widget. Record dialogs go through
 * RegisterOnRecord, which finds the record and checks its type first; a small lambda per dialog
 * then passes on just the arguments its constructor takes. The call-forwarding and display-text
 * dialogs register directly because they work from the id itself rather than from a found record.
 */
#include "config/dialogs/register_dialogs.h"

#include <string>

#include "config/dialogs/aws_dialog.h"
#include "config/dialogs/direct_call_dialog.h"
#include "config/dialogs/display_list_dialog.h"
#include "config/dialogs/signal_in_dialog.h"
#include "config/dialogs/signal_out_dialog.h"
#include "config/dialogs/text_record_dialogs.h"
#include "config/dialogs/timer_variant_dialog.h"
#include "config/dialogs/tln_lst_dialog.h"
#include "config/editor/object_editor_factory.h"
#include "data/all/cdata_all.h"
#include "data/records/directories.h"
#include "data/records/lcr.h"
#include "data/records/number_records.h"
#include "data/records/signal_contacts.h"
#include "data/records/timer_variant.h"
#include "data/records/tln_lst.h"

namespace {

// A dialog made on the record its id names; none when the configuration has no such
// record, so the caller beeps instead of editing nothing.
template <class Record, class Make>
void RegisterOnRecord(const char *className, Make make)
{
    // The lambda keeps its own copy of make, as it runs when an editor is opened, after this
    // function has returned.
    RegisterEditor(className,
                   [make](CData_All &data, std::uint32_t id, const std::string &caption, QWidget *parent) -> QWidget * {
                       // The cast yields null both when the id finds nothing and when it finds a
                       // record of another type, so make can take the record by reference without
                       // a check.
                       auto *record = dynamic_cast<Record *>(data.GetData(id));
                       return record ? make(data, *record, caption, parent) : nullptr;
                   });
}

} // namespace

// No configuration is needed at this point: each lambda receives the one to edit when its dialog
// is opened.
void RegisterConfigDialogs(std::function<void(CData_All &)> sendAws)
{
    RegisterOnRecord<CData_TlnLst>("CDlg_TlnLst", [](CData_All &data, CData_TlnLst &r, const std::string &c,
                                                     QWidget *p) { return new CDlg_TlnLst(data, r, c, p); });
    RegisterOnRecord<CData_SignalIn>("CDlg_SignalIn", [](CData_All &data, CData_SignalIn &r, const std::string &c,
                                                         QWidget *p) { return new CDlg_SignalIn(data, r, c, p); });
    RegisterOnRecord<CData_SignalOut>("CDlg_SignalOut", [](CData_All &data, CData_SignalOut &r,
                                                           const std::string &c, QWidget *p) {
        return new CDlg_SignalOut(data, r, c, p);
    });
    // This dialog edits the record alone, so the configuration parameter stays unnamed; the lambda
    // must still accept it, as RegisterOnRecord passes the same four arguments to every make.
    RegisterOnRecord<CData_TimerVariant>("CDlg_TimerVariant", [](CData_All &, CData_TimerVariant &r,
                                                                 const std::string &c, QWidget *p) {
        return new CDlg_TimerVariant(r, c, p);
    });
    RegisterOnRecord<CData_DirectCall>("CDlg_DirectCall", [](CData_All &data, CData_DirectCall &r,
                                                             const std::string &c, QWidget *p) {
        return new CDlg_DirectCall(data, r, c, p);
    });
    RegisterOnRecord<CData_DialInd>("CDlg_DialInd", [](CData_All &, CData_DialInd &r, const std::string &c,
                                                       QWidget *p) { return new CDlg_DialInd(r, c, p); });
    RegisterOnRecord<CData_DialName>("CDlg_DialName", [](CData_All &, CData_DialName &r, const std::string &c,
                                                         QWidget *p) { return new CDlg_DialName(r, c, p); });
    RegisterOnRecord<CData_DialNameGlobal>("CDlg_DialNameGlobal", [](CData_All &, CData_DialNameGlobal &r,
                                                                     const std::string &c, QWidget *p) {
        return new CDlg_DialNameGlobal(r, c, p);
    });
    RegisterOnRecord<CData_LcrCarrier>("CDlg_LcrCarrier", [](CData_All &, CData_LcrCarrier &r,
                                                             const std::string &c, QWidget *p) {
        return new CDlg_LcrCarrier(r, c, p);
    });
    // The call-forwarding order is the configuration's one record, aimed at the number
    // in the id; the display texts take the caller's text for their OK button.
    RegisterEditor("CDlg_Aws", [sendAws](CData_All &data, std::uint32_t id, const std::string &caption,
                                         QWidget *parent) -> QWidget * {
        std::function<void()> send;
        // Wrapping an empty sendAws would give a send that looks set and throws
        // std::bad_function_call when run, so send stays empty instead. The wrapper holds data by
        // reference, so the configuration has to outlive the dialog.
        if (sendAws)
            send = [sendAws, &data] { sendAws(data); };
        return new CDlg_Aws(data, id, caption, parent, send);
    });
    RegisterEditor("CDlg_LstData_Display", [](CData_All &data, std::uint32_t id, const std::string &okText,
                                              QWidget *parent) -> QWidget * {
        return new CDlg_LstData_Display(data, id, okText, parent);
    });
}
