/*
 * Builds the LCR settings page in Qt and connects it to SettingsPageLogic. Each user action is
 * passed to the logic, and Show then rewrites the whole page from it, including which controls are
 * enabled. OnUpdate reloads the logic from the document and redraws in the same way. Because
 * filling the controls sets off some of their signals, m_showing must be true for as long as Show
 * runs. The service name is the exception to this path: it is read from the application's profile
 * and only displayed.
 */
#include "lcr/settings/settings_dlg.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "lcr/core/lcr_trace.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/view/page_controls.h"
#include "platform/text.h"

namespace lcr {

using namespace controls;

namespace {
// The logic holds its texts as Windows-1252 bytes, while Qt is given UTF-8.
QString FromBytes(const std::string &bytes) { return QString::fromStdString(platform::cp1252ToUtf8(bytes)); }
// Used for the server number and carrier prefix before they reach the logic; the redraw then shows
// the text as stored.
std::string ToBytes(const QString &text) { return platform::utf8ToCp1252Dropping(text.toStdString()); }
} // namespace

// Looks in the profile of the application named by the document's environment, and returns the
// default when the entry is missing. Nothing is cached, so a changed entry appears at the next
// Show.
std::string ServiceName(const CTarifloadDoc &doc) {
    return platform::AppProfile::inRegistry("Dravo", doc.Environment().applicationName)
        .getString("Preferences", "LCR Service Name", kDefaultServiceName);
}

// Build has to come first because Show finds the controls by id, and Load before Show so that the
// document's values are the ones displayed.
CSettingsDlg::CSettingsDlg(const PageContext &context, QWidget *parent)
    : CDetailPageDlg(kTemplate, context, parent), m_logic(context.document) {
    Build();
    m_logic.Load();
    Show();
    OnInitDialog();
}

void CSettingsDlg::Build() {
    auto *layout = new QVBoxLayout(this);
    auto *onOff = new QGroupBox(QStringLiteral("Least Cost Routing"), this);
    auto *onOffLayout = new QHBoxLayout(onOff);
    // These two radio buttons need no button group: Qt makes radio buttons with the same parent
    // exclude each other.
    onOffLayout->addWidget(Radio(onOff, IDC_LCR_ON, QStringLiteral("LCR ein")));
    onOffLayout->addWidget(Radio(onOff, IDC_LCR_OFF, QStringLiteral("LCR aus")));
    layout->addWidget(onOff);

    auto *server = new QGroupBox(QStringLiteral("LCR-Server"), this);
    auto *serverForm = new QFormLayout(server);
    serverForm->addRow(QStringLiteral("Rufnummer:"), Edit(server, IDC_SERVER_NUMBER, 40));
    serverForm->addRow(QStringLiteral("Datendienst:"), Label(server, IDC_SERVICE_NAME));
    serverForm->addRow(QStringLiteral("Carrier-Vorwahl:"), Edit(server, IDC_CARRIER_PREFIX, 2));
    layout->addWidget(server);

    auto *mode = new QGroupBox(QStringLiteral("LCR-Modus"), this);
    auto *modeLayout = new QVBoxLayout(mode);
    // Numbers the buttons 0 to 2 by position, so that the logic receives a mode and not a control
    // id.
    auto *modes = new QButtonGroup(this);
    int index = 0;
    // Only the first entry names std::pair; it fixes the type, and the braces after it follow.
    for (auto [id, text] : {std::pair{IDC_LCR_MODE0, "Modus 0"}, {IDC_LCR_MODE1, "Modus 1"}, {IDC_LCR_MODE2, "Modus 2"}}) {
        auto *radio = Radio(mode, id, QString::fromUtf8(text));
        modes->addButton(radio, index++);
        modeLayout->addWidget(radio);
    }
    modeLayout->addWidget(Check(mode, IDC_LCR_MODE_2, QStringLiteral("Daten von der TK-Anlage holen lassen")));
    layout->addWidget(mode);

    auto *depth = new QGroupBox(QStringLiteral("Ausweichtiefe"), this);
    auto *depthForm = new QFormLayout(depth);
    depthForm->addRow(QStringLiteral("Gesamt:"), Spin(depth, IDC_TOTAL_DEPTH, 0, 99));
    depthForm->addRow(QStringLiteral("Je Carrier:"), Spin(depth, IDC_CARRIER_DEPTH, 0, 99));
    depthForm->addRow(QStringLiteral("Carrier:"), Label(depth, IDC_QUOTIENT));
    auto *fallbacks = new QButtonGroup(this);
    // Numbering starts again, since the fallback choices are also reported to the logic as 0 to 2.
    index = 0;
    for (auto [id, text] : {std::pair{IDC_FALLBACK_MODE0, "Kein Ausweichen"}, {IDC_FALLBACK_MODE1, "Ausweichen"},
                            {IDC_FALLBACK_MODE2, "Ausweichen mit fester Tiefe:"}}) {
        auto *radio = Radio(depth, id, QString::fromUtf8(text));
        fallbacks->addButton(radio, index++);
        depthForm->addRow(radio);
    }
    // Placed directly below the third choice, whose caption ends in a colon and leads into this
    // number.
    depthForm->addRow(QString(), Spin(depth, IDC_TOTAL_DEPTH2, 0, 99));
    layout->addWidget(depth);

    auto *schedule = new QGroupBox(QStringLiteral("Zeitpunkt"), this);
    auto *row = new QHBoxLayout(schedule);
    row->setSpacing(0);
    row->addWidget(Edit(schedule, IDC_DAY, 2));
    row->addWidget(Label(schedule, IDC_SEPARATOR1, QStringLiteral(".")));
    row->addWidget(Edit(schedule, IDC_MONTH, 2));
    row->addWidget(Label(schedule, IDC_SEPARATOR2, QStringLiteral(".")));
    row->addWidget(Edit(schedule, IDC_YEAR, 4));
    row->addSpacing(12);
    row->addWidget(Edit(schedule, IDC_HOUR, 2));
    row->addWidget(Label(schedule, IDC_SEPARATOR3, QStringLiteral(":")));
    row->addWidget(Edit(schedule, IDC_MINUTE, 2));
    layout->addWidget(schedule);
    for (int id : {IDC_SEPARATOR1, IDC_SEPARATOR2, IDC_SEPARATOR3}) {
        // Drawn on the edits' background, so that date and time read as one field each.
        auto *separator = Find<QLabel>(this, id);
        separator->setAutoFillBackground(true);
        separator->setBackgroundRole(QPalette::Base);
    }

    auto *reported = new QGroupBox(QStringLiteral("Letzte Meldung der TK-Anlage"), this);
    auto *reportedRow = new QHBoxLayout(reported);
    reportedRow->addWidget(Label(reported, IDC_REPORTED_DATE));
    reportedRow->addWidget(Label(reported, IDC_REPORTED_TIME));
    layout->addWidget(reported);
    layout->addStretch();

    // Runs an action only when the page is not being filled, then redraws. Without the test, a
    // redraw that changes a spin box would emit valueChanged, call the logic again and start
    // another Show inside the first.
    auto guarded = [this](auto action) {
        return [this, action](auto &&...args) {
            if (!m_showing) {
                action(args...);
                Show();
            }
        };
    };
    // Captured by copy in the handlers below, because it is a local that is gone when they run.
    auto edit = [this](int id) { return Find<QLineEdit>(this, id); };
    // editingFinished comes on Enter or on loss of focus, so the logic sees finished entries and
    // the redraw does not disturb typing in this edit.
    connect(edit(IDC_SERVER_NUMBER), &QLineEdit::editingFinished, this,
            guarded([this, edit] { m_logic.ServerNumberLeft(ToBytes(edit(IDC_SERVER_NUMBER)->text())); }));
    connect(edit(IDC_CARRIER_PREFIX), &QLineEdit::editingFinished, this,
            guarded([this, edit] { m_logic.CarrierPrefixLeft(ToBytes(edit(IDC_CARRIER_PREFIX)->text())); }));
    connect(modes, &QButtonGroup::idClicked, this, guarded([this](int i) { m_logic.LcrModeClicked(i); }));
    connect(fallbacks, &QButtonGroup::idClicked, this, guarded([this](int i) { m_logic.FallbackModeClicked(i); }));
    connect(Find<QCheckBox>(this, IDC_LCR_MODE_2), &QCheckBox::clicked, this,
            guarded([this](bool on) { m_logic.LcrMode2Clicked(on); }));
    // The two buttons have separate handlers. A click on a radio button leaves it checked, so each
    // handler is given true.
    connect(Find<QRadioButton>(this, IDC_LCR_OFF), &QRadioButton::clicked, this,
            guarded([this](bool on) { m_logic.LcrOffClicked(on); }));
    connect(Find<QRadioButton>(this, IDC_LCR_ON), &QRadioButton::clicked, this,
            guarded([this](bool on) { m_logic.LcrOnClicked(on); }));
    // Unlike clicked, valueChanged is also emitted when the program sets a new value, so the three
    // spin boxes are the ones that depend on the guard.
    connect(Find<QSpinBox>(this, IDC_CARRIER_DEPTH), &QSpinBox::valueChanged, this,
            guarded([this](int v) { m_logic.CarrierDepthEntered(v); }));
    connect(Find<QSpinBox>(this, IDC_TOTAL_DEPTH), &QSpinBox::valueChanged, this,
            guarded([this](int v) { m_logic.TotalDepthEntered(v); }));
    connect(Find<QSpinBox>(this, IDC_TOTAL_DEPTH2), &QSpinBox::valueChanged, this,
            guarded([this](int v) { m_logic.TotalDepth2Entered(v); }));
    // Day, month and year are handed over one at a time, each when its own edit is left.
    connect(edit(IDC_DAY), &QLineEdit::editingFinished, this, guarded([this] { m_logic.DayLeft(Number(IDC_DAY)); }));
    connect(edit(IDC_MONTH), &QLineEdit::editingFinished, this,
            guarded([this] { m_logic.MonthLeft(Number(IDC_MONTH)); }));
    connect(edit(IDC_YEAR), &QLineEdit::editingFinished, this, guarded([this] { m_logic.YearLeft(Number(IDC_YEAR)); }));
    // Hour and minute go together: leaving either edit sends the current content of both.
    for (int id : {IDC_HOUR, IDC_MINUTE})
        connect(edit(id), &QLineEdit::editingFinished, this,
                guarded([this] { m_logic.TimeLeft(Number(IDC_HOUR), Number(IDC_MINUTE)); }));
}

// Serves the date and time edits, whose text the logic takes as int. Show writes the stored
// numbers back without padding, so a stored 7 appears as 7 and not as 07.
int CSettingsDlg::Number(int id) const {
    return platform::atoiSaturated(Find<QLineEdit>(this, id)->text().toStdString());
}

// Values come from the document again, so an entry still being typed is replaced by the stored
// one.
void CSettingsDlg::OnUpdate(std::uint32_t hint) {
    Trace(1, "CSettingsDlg::OnUpdate " + std::to_string(hint));
    m_logic.Load();
    Show();
}

// Rewrites every value on the page and not just the changed one, because one entry can affect
// other fields, such as the quotient or what is enabled.
void CSettingsDlg::Show() {
    m_showing = true;
    const SettingsPageLogic &l = m_logic;
    Find<QLineEdit>(this, IDC_SERVER_NUMBER)->setText(FromBytes(l.serverNumber));
    Find<QLineEdit>(this, IDC_CARRIER_PREFIX)->setText(FromBytes(l.carrierPrefix));
    Find<QLabel>(this, IDC_SERVICE_NAME)->setText(QString::fromStdString(ServiceName(Document())));
    // Both buttons are set from the one flag, so exactly one of them ends up checked.
    Find<QRadioButton>(this, IDC_LCR_ON)->setChecked(!l.lcrOff);
    Find<QRadioButton>(this, IDC_LCR_OFF)->setChecked(l.lcrOff);
    // The mode is added to the first id, so mode 2 selects IDC_LCR_MODE2. The three ids must be
    // consecutive, and the same holds for the fallback modes below.
    Find<QRadioButton>(this, IDC_LCR_MODE0 + l.lcrMode)->setChecked(true);
    // IDC_LCR_MODE_2 is the check box with its own flag, not to be confused with IDC_LCR_MODE2,
    // the third radio button.
    Find<QCheckBox>(this, IDC_LCR_MODE_2)->setChecked(l.lcrMode2);
    Find<QSpinBox>(this, IDC_TOTAL_DEPTH)->setValue(l.totalDepth);
    Find<QSpinBox>(this, IDC_CARRIER_DEPTH)->setValue(l.carrierDepth);
    Find<QSpinBox>(this, IDC_TOTAL_DEPTH2)->setValue(l.totalDepth2);
    // Asked of the logic on each redraw, so it follows the depths just shown.
    Find<QLabel>(this, IDC_QUOTIENT)->setText(QString::fromStdString(l.QuotientText()));
    Find<QRadioButton>(this, IDC_FALLBACK_MODE0 + l.fallbackMode)->setChecked(true);
    Find<QLineEdit>(this, IDC_DAY)->setText(QString::number(l.schedule.day));
    Find<QLineEdit>(this, IDC_MONTH)->setText(QString::number(l.schedule.month));
    Find<QLineEdit>(this, IDC_YEAR)->setText(QString::number(l.schedule.year));
    Find<QLineEdit>(this, IDC_HOUR)->setText(QString::number(l.schedule.hour));
    Find<QLineEdit>(this, IDC_MINUTE)->setText(QString::number(l.schedule.minute));
    Find<QLabel>(this, IDC_REPORTED_DATE)->setText(QString::fromStdString(l.ReportedDateText()));
    Find<QLabel>(this, IDC_REPORTED_TIME)->setText(QString::fromStdString(l.ReportedTimeText()));
    // The logic decides for each id whether its control can be used; an id without a widget is
    // skipped. The on and off buttons are not in this list, so this loop does not disable the way
    // to switch LCR back on.
    for (int id : {IDC_FALLBACK_MODE0, IDC_FALLBACK_MODE1, IDC_FALLBACK_MODE2, IDC_SERVER_NUMBER, IDC_CARRIER_PREFIX,
                   IDC_LCR_MODE0, IDC_LCR_MODE1, IDC_LCR_MODE2, IDC_LCR_MODE_2, IDC_CARRIER_DEPTH, IDC_TOTAL_DEPTH,
                   IDC_TOTAL_DEPTH2, IDC_HOUR, IDC_MINUTE, IDC_DAY, IDC_MONTH, IDC_YEAR, IDC_SEPARATOR1,
                   IDC_SEPARATOR2, IDC_SEPARATOR3})
        if (QWidget *control = Find(this, id))
            control->setEnabled(l.Enabled(id));
    // Cleared last, after all setters have run, so that user input counts again.
    m_showing = false;
}

} // namespace lcr
