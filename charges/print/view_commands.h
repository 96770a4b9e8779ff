#pragma once
// What the charge view's print, name and group commands do: the view forwards each
// command here with the document, the program's tables and its dialog runner.

#include <memory>

class QPrinter;
class QWidget;

namespace ui {
class DialogRunner;
}

namespace charges {

class CGebDoc;
class ChargeContext;
struct ChargeSettings;
struct PrintSettings;

class ChargeViewCommands {
public:
    ChargeViewCommands(CGebDoc &doc, ChargeContext &context, ChargeSettings &settings, QWidget *view);
    ~ChargeViewCommands();

    // 57607 with the print dialog, 57608 straight to the printer.
    void OnFilePrint(bool direct);
    void OnFilePrintPreview(ui::DialogRunner &runner);
    void OnPrintConfig(ui::DialogRunner &runner);
    // After OK the read records' presence is recomputed; a name sort sorts again.
    void OnNames(ui::DialogRunner &runner);
    // After OK a summary by number groups is made anew.
    void OnGroups(ui::DialogRunner &runner);

    QPrinter &Printer();

private:
    CGebDoc &m_doc;
    ChargeContext &m_context;
    ChargeSettings &m_settings;
    QWidget *m_view;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace charges
