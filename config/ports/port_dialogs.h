#pragma once
// The port and number dialogs as widgets over their logic: each is a modal OK /
// "Abbrechen" dialog that loads its record when made and saves it on OK.

#include <cstdint>
#include <memory>
#include <string>

#include "config/editors/configuration_passes.h"
#include "config/editors/form_editor.h"
#include "config/ports/msn_map_logic.h"
#include "config/ports/msn_numbers_logic.h"
#include "config/ports/port_ab_logic.h"
#include "config/ports/port_s0_logic.h"

class CData_All;

namespace ui {
class Beeper;
class DialogRunner;
class Prompter;
}

namespace editors {


class CDlg_PortS0 final : public FormDialog {
public:
    CDlg_PortS0(CData_All &data, std::uint32_t id, const std::string &captionName, QWidget *parent,
                ConfigurationPasses *passes = nullptr, ui::Prompter *prompter = nullptr);
    PortS0Logic &Logic() { return m_logic; }

private:
    // The passes after OK: the configuration's own unless a test gives its.
    std::unique_ptr<ConfigurationPasses> m_ownPasses;
    PortS0Logic m_logic;
};

class CDlg_PortAb final : public FormDialog {
public:
    CDlg_PortAb(CData_All &data, std::uint32_t id, const std::string &captionName, QWidget *parent,
                ConfigurationPasses *passes = nullptr, ui::Prompter *prompter = nullptr);
    PortAbLogic &Logic() { return m_logic; }

private:
    std::unique_ptr<ConfigurationPasses> m_ownPasses;
    PortAbLogic m_logic;
};

class CDlg_MsnMap final : public FormDialog {
public:
    // Without a runner or beeper the call distribution runs as a Qt modal dialog and a
    // missing one beeps the program's beeper.
    CDlg_MsnMap(CData_All &data, std::uint32_t id, const std::string &captionName, QWidget *parent,
                ui::DialogRunner *runner = nullptr, ui::Beeper *beeper = nullptr, ui::Prompter *prompter = nullptr);
    MsnMapLogic &Logic() { return m_logic; }
    // "Tag" (0) or "Nacht" (1).
    void OpenDistribution(int variant);

private:
    CData_All &m_data;
    MsnMapLogic m_logic;
    ui::DialogRunner *m_runner;
    ui::Beeper *m_beeper;
};

class CDlg_MsnPmp final : public FormDialog {
public:
    CDlg_MsnPmp(CData_All &data, std::uint32_t id, const std::string &captionName, QWidget *parent,
                ui::Prompter *prompter = nullptr);
    MsnPmpLogic &Logic() { return m_logic; }

private:
    MsnPmpLogic m_logic;
};

class CDlg_MsnPp final : public FormDialog {
public:
    CDlg_MsnPp(CData_All &data, std::uint32_t id, const std::string &captionName, QWidget *parent,
               ui::Prompter *prompter = nullptr);
    MsnPpLogic &Logic() { return m_logic; }

private:
    MsnPpLogic m_logic;
};

class CDlg_MsnExt final : public FormDialog {
public:
    CDlg_MsnExt(CData_All &data, std::uint32_t id, const std::string &captionName, QWidget *parent,
                ui::Prompter *prompter = nullptr);
    MsnExtLogic &Logic() { return m_logic; }

private:
    MsnExtLogic m_logic;
};

// Makes the port and number dialogs known to the editor factory.
void RegisterPortDialogs();

} // namespace editors
