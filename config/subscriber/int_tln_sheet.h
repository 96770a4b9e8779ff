#pragma once
// The property sheet of one internal subscriber: the features page and the numbers
// page over their logic objects, with OK and "Abbrechen". A page takes its values
// from the configuration when it is shown and writes them back when it is left or the
// sheet is closed with OK; a page that refuses a value keeps the user on it. What a
// left page wrote stays, even when the sheet is then cancelled.

#include <cstdint>
#include <memory>
#include <string>

#include <QDialog>

#include "config/editors/form_editor.h"
#include "config/subscriber/features_logic.h"
#include "config/subscriber/numbers_logic.h"

class CData_All;
class QTabWidget;

namespace editors {
class ConfigurationPasses;
}
namespace ui {
class Prompter;
}

// A page of the sheet: unlike a page of the page view it leaves Enter and Escape to
// the sheet, so they close it with OK and "Abbrechen".
class IntTlnSheetPage : public editors::FormPage {
public:
    using FormPage::FormPage;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class CDlg_IntTln_Page1 : public IntTlnSheetPage {
public:
    CDlg_IntTln_Page1(CData_All &data, std::uint32_t id, QWidget *parent, ui::Prompter *prompter);
    subscriber::IntTlnFeaturesLogic &Logic() { return m_logic; }

private:
    subscriber::IntTlnFeaturesLogic m_logic;
};

class CDlg_IntTln_Page2 : public IntTlnSheetPage {
public:
    CDlg_IntTln_Page2(CData_All &data, std::uint32_t id, editors::ConfigurationPasses &passes, QWidget *parent,
                      ui::Prompter *prompter);
    subscriber::IntTlnNumbersLogic &Logic() { return m_logic; }

private:
    subscriber::IntTlnNumbersLogic m_logic;
};

class CDlg_IntTln_Sheet : public QDialog {
public:
    // Without passes the sheet runs the configuration's own; without a prompter it
    // shows its messages in message boxes of its own.
    CDlg_IntTln_Sheet(CData_All &data, std::uint32_t id, const std::string &rowText, QWidget *parent,
                      ui::Prompter *prompter = nullptr, editors::ConfigurationPasses *passes = nullptr);
    ~CDlg_IntTln_Sheet() override;

    QTabWidget &Tabs() { return *m_tabs; }
    CDlg_IntTln_Page1 &Page1() { return *m_page1; }
    CDlg_IntTln_Page2 &Page2() { return *m_page2; }
    // Saves the page on show; closes only when it took every value.
    void accept() override;

private:
    CDlgP *PageAt(int index) const;
    void PageChanged(int index);

    std::unique_ptr<editors::ConfigurationPasses> m_ownPasses;
    QTabWidget *m_tabs = nullptr;
    CDlg_IntTln_Page1 *m_page1 = nullptr;
    CDlg_IntTln_Page2 *m_page2 = nullptr;
    int m_current = 0;
    bool m_turningBack = false;
};

// Makes the sheet known to the editor factory.
void RegisterSubscriberSheet();
