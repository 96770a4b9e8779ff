/*
 * Shows one provider's name, code, info bits and values. The constructor builds the labels, and
 * OnUpdate fills them from the page logic's content once that reports a new block. The name has no
 * label: it is kept in m_name and painted into the area reserved at the top.
 */
#include "lcr/pages/provider_info_dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include "lcr/pages/page_texts.h"
#include "lcr/pages/page_widgets.h"

namespace lcr {

namespace {

// The template's texts of the two value lines.
constexpr const char *kFirstFormat = "Kennziffer: %d%d%d";
// Pads to two digits, so 7 and 12 read "07 / 12".
constexpr const char *kSecondFormat = "Werte: %02d / %02d";
constexpr int kNameHeight = 32;

} // namespace

CProviderInfoDlg::CProviderInfoDlg(const PageContext &context, QWidget *parent)
    : CDetailPageDlg(146, context, parent), m_services(context.document, nullptr, &context.prompter),
      m_logic(m_services) {
    auto *grid = new QGridLayout(this);
    m_nameArea = new QWidget(this);
    // The area is as high as the name font's pixel size, so both use the same constant.
    m_nameArea->setFixedHeight(kNameHeight);
    m_nameArea->setMinimumWidth(300);
    grid->addWidget(m_nameArea, 0, 0, 1, 2);
    auto addRow = [&](int row, const QString &caption, QLabel *&label, int id) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        label = new QLabel(this);
        // The control id becomes the object name, by which ControlText finds the label again.
        label->setObjectName(QString::number(id));
        grid->addWidget(label, row, 1);
    };
    addRow(1, QStringLiteral("Vorwahl:"), m_code, 1040);
    // The captions count down from + 4 to + 2 so that m_info[i] belongs to infoTexts[i] of the
    // content.
    addRow(2, Text(kTextProviderColumns + 4) + ':', m_info[0], 1043);
    addRow(3, Text(kTextProviderColumns + 3) + ':', m_info[1], 1042);
    addRow(4, Text(kTextProviderColumns + 2) + ':', m_info[2], 1041);
    for (int i = 0; i < 2; ++i) {
        // The format is kept apart from the label, whose text is overwritten with the filled-in
        // values on each new block.
        m_formats[i] = QString::fromUtf8(i == 0 ? kFirstFormat : kSecondFormat);
        m_values[i] = new QLabel(m_formats[i], this);
        m_values[i]->setObjectName(QString::number(1070 + i));
        grid->addWidget(m_values[i], 5 + i, 0, 1, 2);
    }
    grid->setRowStretch(7, 1);
    m_nameFont = QFont(QStringLiteral("Times New Roman"));
    m_nameFont.setPixelSize(kNameHeight);
    m_nameFont.setWeight(QFont::Bold);
    m_nameFont.setItalic(true);
    OnInitDialog();
}

void CProviderInfoDlg::OnUpdate(std::uint32_t hint) {
    // False means the same item or none, and the page keeps what it shows.
    if (!m_logic.OnUpdate(std::int64_t(hint)))
        return;
    const ProviderInfoContent &c = m_logic.Content();
    m_name = Utf8(c.name);
    for (int i = 0; i < 3; ++i)
        m_info[i]->setText(Text(c.infoTexts[std::size_t(i)]));
    m_values[0]->setText(Utf8(FormatValues(m_formats[0].toStdString(), c.firstValues.data(), 3)));
    m_values[1]->setText(Utf8(FormatValues(m_formats[1].toStdString(), c.secondValues.data(), 2)));
    m_code->setText(Utf8(c.code));
    // Setting a label's text repaints the label, but the painted name needs this call.
    update();
}

// 1039 is the painted name area and has no label to ask; an id without a label gives an empty
// text.
QString CProviderInfoDlg::ControlText(int id) const {
    if (id == 1039)
        return m_name;
    const auto *label = findChild<QLabel *>(QString::number(id));
    return label ? label->text() : QString();
}

void CProviderInfoDlg::paintEvent(QPaintEvent *event) {
    // The base class paints first, so that the name ends up on top.
    CDetailPageDlg::paintEvent(event);
    QPainter painter(this);
    painter.setFont(m_nameFont);
    painter.setPen(QColor(128, 0, 0));
    painter.drawText(m_nameArea->geometry(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_name);
}

} // namespace lcr
