/*
 * Carries out the charge view's print, name and group commands on the document, context and
 * settings it holds by reference. Each print command makes a short-lived CGebViewPrinting, which
 * gets the displayed list through a callback into the document. Printing and preview share one
 * QPrinter object. The name and group commands touch the document only after their dialog was
 * accepted.
 */
#include "charges/print/view_commands.h"

#include <QPrinter>
#include <QWidget>

#include "charges/app/charge_settings.h"
#include "charges/dialogs/list_dialogs.h"
#include "charges/doc/geb_doc.h"
#include "charges/print/geb_view_print.h"
#include "charges/records/charge_context.h"
#include "data/trace.h"
#include "ui/dialog_runner.h"

namespace charges {

namespace {
constexpr const char *kTag = "CGebView";
constexpr int kSortByName = 5;
constexpr int kSummaryByGroups = 4;
} // namespace

ChargeViewCommands::ChargeViewCommands(CGebDoc &doc, ChargeContext &context, ChargeSettings &settings,
                                       QWidget *view)
    : m_doc(doc), m_context(context), m_settings(settings), m_view(view) {}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the
// complete type to delete it.
ChargeViewCommands::~ChargeViewCommands() = default;

// Made on first use and then kept, so later commands get the same object with its state.
QPrinter &ChargeViewCommands::Printer() {
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

// A direct print skips the dialog and uses the shared printer as it stands; a cancelled dialog
// prints nothing.
void ChargeViewCommands::OnFilePrint(bool direct) {
    data::Trace(kTag, "OnFilePrint()");
    CGebViewPrinting printing([this]() -> const CChargeRecList & { return m_doc.Displayed(); }, m_settings.print);
    if (!direct && !printing.OnPreparePrinting(Printer(), m_view))
        return;
    printing.PrintJob(Printer());
}

void ChargeViewCommands::OnFilePrintPreview(ui::DialogRunner &runner) {
    data::Trace(kTag, "OnFilePrintPreview()");
    CGebViewPrinting printing([this]() -> const CChargeRecList & { return m_doc.Displayed(); }, m_settings.print);
    printing.PrintPreview(Printer(), m_view, runner);
}

void ChargeViewCommands::OnPrintConfig(ui::DialogRunner &runner) {
    CGebViewPrinting printing([this]() -> const CChargeRecList & { return m_doc.Displayed(); }, m_settings.print);
    // The presence comes from the document's records, not from the displayed list the callback
    // gives.
    printing.OnPrintConfig(m_view, runner, m_doc.Records().Presence());
}

void ChargeViewCommands::OnNames(ui::DialogRunner &runner) {
    data::Trace(kTag, "OnNames()");
    CDlg_Names dialog(m_context, runner, m_view);
    if (runner.Run(dialog) != QDialog::Accepted)
        return;
    m_doc.UpdatePresence();
    // Changed names can alter the order only when the list is sorted by name; otherwise a repaint
    // is enough.
    if (m_settings.sortKey == kSortByName)
        m_doc.SortBy(-1);
    else if (m_view)
        m_view->update();
}

void ChargeViewCommands::OnGroups(ui::DialogRunner &runner) {
    data::Trace(kTag, "OnGroups()");
    CDlg_Groups dialog(m_context, m_view);
    if (runner.Run(dialog) != QDialog::Accepted)
        return;
    // A summary of another kind is left alone. The kind is set to 0 first, so SummarizeBy does not
    // start with the requested kind already in place.
    if (m_context.summaryKind == kSummaryByGroups) {
        m_context.summaryKind = 0;
        m_doc.SummarizeBy(kSummaryByGroups);
    }
}

} // namespace charges
