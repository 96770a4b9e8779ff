#pragma once
// The directory and LCR record dialogs: a speed-dial entry (template 761), a phonebook
// entry (764), the phonebook settings (768) and a call-by-call carrier (766).

#include <span>
#include <string>

#include "config/dialogs/record_dialog.h"
#include "config/dialogs/text_record_logic.h"

class CData_DialInd;
class CData_DialName;
class CData_DialNameGlobal;
class CData_LcrCarrier;

namespace dialogs {

// A record dialog whose controls are the logic's text fields, in the table's order.
class TextRecordDialog : public RecordDialog {
public:
    TextRecordDialog(const char *caption, const std::string &captionName, std::span<const editors::ControlEntry> controls,
                     TextRecordLogic logic, QWidget *parent, ui::Prompter *prompter);
    TextRecordLogic &Logic() { return m_logic; }

private:
    TextRecordLogic m_logic;
};

} // namespace dialogs

class CDlg_DialInd : public dialogs::TextRecordDialog {
public:
    enum Control : int { kMsnExt = 100, kNotice };
    CDlg_DialInd(CData_DialInd &entry, const std::string &captionName, QWidget *parent,
                 ui::Prompter *prompter = nullptr);
};

class CDlg_DialName : public dialogs::TextRecordDialog {
public:
    enum Control : int { kName = 100, kMsnExt };
    CDlg_DialName(CData_DialName &entry, const std::string &captionName, QWidget *parent,
                  ui::Prompter *prompter = nullptr);
};

class CDlg_DialNameGlobal : public dialogs::TextRecordDialog {
public:
    enum Control : int { kMsnLocal = 100 };
    CDlg_DialNameGlobal(CData_DialNameGlobal &settings, const std::string &captionName, QWidget *parent,
                        ui::Prompter *prompter = nullptr);
};

class CDlg_LcrCarrier : public dialogs::TextRecordDialog {
public:
    enum Control : int { kMsn = 100, kName };
    CDlg_LcrCarrier(CData_LcrCarrier &carrier, const std::string &captionName, QWidget *parent,
                    ui::Prompter *prompter = nullptr);
};
