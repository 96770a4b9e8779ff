#pragma once
// Dialog 101, the link's port settings: a frame with the port list (each COMn with
// its device), OK and Cancel. OK saves the chosen port; when that fails the user is
// told so and the dialog stays open.

#include "link/linkcfg/linkcfg_texts.h"
#include "link/linkcfg/port_selection.h"

#include <QDialog>

#include <functional>

class QComboBox;

namespace linkcfg {

class LinkConfigDialog : public QDialog {
    Q_OBJECT
public:
    // Shows an information message; a seam so tests need no message box.
    using Inform = std::function<void(const std::string &text, const std::string &caption)>;
    using Trace = std::function<void(int level, const std::string &text)>;

    LinkConfigDialog(PortSelection &selection, const LinkCfgTexts &texts, Inform inform, Trace trace,
                     QWidget *parent = nullptr);

    QComboBox *portList() const { return m_ports; }

    void accept() override;
    void reject() override;

private:
    PortSelection &m_selection;
    const LinkCfgTexts &m_texts;
    Inform m_inform;
    Trace m_trace;
    QComboBox *m_ports = nullptr;
};

} // namespace linkcfg
