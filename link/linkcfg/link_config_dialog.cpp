/*
 * Builds the port dialog from a PortSelection and hands the user's choice back to it. The
 * constructor loads the selection and fills the list in the order of its entries, so a list index
 * is also an entry index, and accept passes it to save unchanged. The selection and the texts are
 * held by reference and must outlive the dialog.
 */
#include "link/linkcfg/link_config_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace linkcfg {

namespace {

QString qt(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

LinkConfigDialog::LinkConfigDialog(PortSelection &selection, const LinkCfgTexts &texts, Inform inform,
                                   Trace trace, QWidget *parent)
    : QDialog(parent), m_selection(selection), m_texts(texts), m_inform(std::move(inform)),
      m_trace(std::move(trace))
{
    setObjectName("Vemu2ConfigDialog");
    setWindowTitle(qt(texts.dialogCaption));

    // The widgets and inner layouts are made without a parent; installing the layouts they are
    // added to gives them one, and the dialog then deletes them.
    auto *icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    auto *heading = new QVBoxLayout;
    heading->addWidget(new QLabel(qt(texts.product)));
    heading->addWidget(new QLabel(qt(texts.layer)));
    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(heading, 1);

    m_ports = new QComboBox;
    m_ports->setObjectName("port");
    // The load must come before the loop, as entries and selected are empty and -1 until then.
    m_selection.load();
    for (const PortEntry &entry : m_selection.entries())
        m_ports->addItem(qt(PortSelection::entryText(entry)));
    // Needed even for -1: a combo box selects its first item when filled, so without this call a
    // stored port outside the list would show as COM1 and OK would save that.
    m_ports->setCurrentIndex(m_selection.selected());

    auto *row = new QHBoxLayout;
    auto *label = new QLabel(qt(texts.portLabel));
    label->setBuddy(m_ports);
    row->addWidget(label);
    row->addWidget(m_ports, 1);
    auto *frame = new QGroupBox(qt(texts.frame));
    frame->setLayout(row);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(qt(texts.ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(qt(texts.cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &LinkConfigDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LinkConfigDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(frame);
    layout->addWidget(buttons);
}

// Reaches QDialog::accept only after a complete save, so exec returns Accepted only when the port
// was written. After a failure the list keeps its choice and the user can press OK again or
// cancel.
void LinkConfigDialog::accept()
{
    if (!m_selection.save(m_ports->currentIndex())) {
        m_inform(m_texts.saveFailed, m_texts.caption);
        return;
    }
    m_trace(8, "Exiting Vemu2Config IDOK");
    QDialog::accept();
}

// Qt also calls this for the Escape key and the window's close button, so those leave the same
// trace as Cancel.
void LinkConfigDialog::reject()
{
    m_trace(8, "Exiting Vemu2Config IDCANCEL");
    QDialog::reject();
}

} // namespace linkcfg
