/*
 * Builds the base settings page in Qt and ties its controls to BaseSettingsLogic. A user's action
 * goes to the logic, which stores it in the document, and Show then redraws the page from the
 * logic. OnUpdate takes the other direction, reloading the logic from the document before
 * redrawing. A timer refreshes only the clock labels. While Show fills the controls, m_showing
 * keeps their signals from being taken for user input. The page and CSettingsDlg are entered in
 * the page table at the end.
 */
#include "lcr/settings/base_settings_dlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "lcr/core/lcr_trace.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/settings/settings_dlg.h"
#include "lcr/view/detail_page_table.h"
#include "lcr/view/item_data.h"
#include "lcr/view/page_controls.h"
#include "platform/text.h"

namespace lcr {

using namespace controls;

namespace {
// Prefers the clock of the document's environment, which lets tests set the time, and otherwise
// takes the system clock. The logic keeps the returned reference, so the clock must outlive the
// page.
const platform::Clock &ClockOf(const CTarifloadDoc &doc) {
    return doc.Environment().clock ? *doc.Environment().clock : platform::SystemClock::instance();
}
// The document's texts are Windows-1252 bytes; they pass through UTF-8 on the way to Qt.
QString FromBytes(const std::string &bytes) { return QString::fromStdString(platform::cp1252ToUtf8(bytes)); }
// The way back. Show writes the stored text into the edit afterwards, so the user sees what the
// conversion kept.
std::string ToBytes(const QString &text) { return platform::utf8ToCp1252Dropping(text.toStdString()); }
} // namespace

// The order matters: Show looks controls up by id, so Build must have made them, and Load must
// have filled the logic with the values to show.
CBaseSettingsDlg::CBaseSettingsDlg(const PageContext &context, QWidget *parent)
    : CDetailPageDlg(kTemplate, context, parent), m_logic(context.document, ClockOf(context.document)) {
    Build();
    m_logic.Load();
    Show();
    OnInitDialog();
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    // Until the first tick, a second from now, the labels show the time already held in the
    // document.
    m_timer.start(BaseSettingsLogic::kClockMs);
}

void CBaseSettingsDlg::Build() {
    auto *layout = new QVBoxLayout(this);
    // Makes a box with two radio buttons whose control ids are first and first + 1. In the button
    // group they are numbered 0 and 1, and that number is what idClicked passes on to the logic.
    auto group = [this, layout](const char *title, int first, const char *a, const char *b) {
        auto *box = new QGroupBox(QString::fromUtf8(title), this);
        auto *row = new QHBoxLayout(box);
        auto *buttons = new QButtonGroup(this);
        buttons->addButton(Radio(box, first, QString::fromUtf8(a)), 0);
        buttons->addButton(Radio(box, first + 1, QString::fromUtf8(b)), 1);
        row->addWidget(buttons->button(0));
        row->addWidget(buttons->button(1));
        layout->addWidget(box);
        return buttons;
    };
    auto *modes = group("Verbindung zur TK-Anlage", IDC_BASE_MODE0, "Direkt", "Über Router");
    auto *modes2 = group("Wählverfahren", IDC_BASE_MODE2_0, "Blockwahl", "Einzelwahl");
    layout->addWidget(Check(this, IDC_BASE_OPTION1, QStringLiteral("Provider automatisch aktualisieren")));
    layout->addWidget(Check(this, IDC_BASE_OPTION2, QStringLiteral("Gebühren anzeigen")));
    auto *rma = new QGroupBox(QStringLiteral("RMA"), this);
    auto *rmaLayout = new QVBoxLayout(rma);
    rmaLayout->addWidget(Check(rma, IDC_RMA_ENABLED, QStringLiteral("RMA eingeschaltet")));
    for (int id : {IDC_RMA1, IDC_RMA2, IDC_RMA3})
        rmaLayout->addWidget(Edit(rma, id, 254));
    layout->addWidget(rma);
    auto *clock = new QGroupBox(QStringLiteral("Uhrzeit des PCs"), this);
    auto *clockRow = new QHBoxLayout(clock);
    clockRow->addWidget(Label(clock, IDC_NOW_DATE));
    clockRow->addWidget(Label(clock, IDC_NOW_TIME));
    layout->addWidget(clock);
    layout->addStretch();

    // Wraps a handler so that it does nothing during Show and is otherwise followed by a full
    // redraw, which brings dependent controls into line. The action is captured by value because
    // these lambdas outlive Build.
    auto guarded = [this](auto action) {
        return [this, action](auto &&...args) {
            if (!m_showing) {
                action(args...);
                Show();
            }
        };
    };
    connect(modes, &QButtonGroup::idClicked, this, guarded([this](int i) { m_logic.BaseModeClicked(i); }));
    connect(modes2, &QButtonGroup::idClicked, this, guarded([this](int i) { m_logic.BaseMode2Clicked(i); }));
    connect(Find<QCheckBox>(this, IDC_BASE_OPTION1), &QCheckBox::clicked, this,
            guarded([this](bool on) { m_logic.Option1Clicked(on); }));
    connect(Find<QCheckBox>(this, IDC_BASE_OPTION2), &QCheckBox::clicked, this,
            guarded([this](bool on) { m_logic.Option2Clicked(on); }));
    connect(Find<QCheckBox>(this, IDC_RMA_ENABLED), &QCheckBox::clicked, this,
            guarded([this](bool on) { m_logic.RmaClicked(on); }));
    // Leaving any one edit sends all three texts, since RmaTextsLeft replaces them together.
    for (int id : {IDC_RMA1, IDC_RMA2, IDC_RMA3})
        connect(Find<QLineEdit>(this, id), &QLineEdit::editingFinished, this, guarded([this] {
                    m_logic.RmaTextsLeft(ToBytes(Find<QLineEdit>(this, IDC_RMA1)->text()),
                                         ToBytes(Find<QLineEdit>(this, IDC_RMA2)->text()),
                                         ToBytes(Find<QLineEdit>(this, IDC_RMA3)->text()));
                }));
}

// The redraw also replaces text that was typed into an edit but not yet left.
void CBaseSettingsDlg::OnUpdate(std::uint32_t hint) {
    Trace(1, "CBaseSettingsDlg::OnUpdate " + std::to_string(hint));
    m_logic.Load();
    Show();
}

// Sets the two labels instead of calling Show, which would overwrite a half-typed RMA text every
// second.
void CBaseSettingsDlg::OnTimer() {
    m_logic.Tick();
    Find<QLabel>(this, IDC_NOW_DATE)->setText(QString::fromStdString(m_logic.DateText()));
    Find<QLabel>(this, IDC_NOW_TIME)->setText(QString::fromStdString(m_logic.TimeText()));
}

void CBaseSettingsDlg::Show() {
    m_showing = true;
    // The mode is used as an offset: mode 1 gives 1087 + 1 = 1088, IDC_BASE_MODE1. This needs
    // consecutive ids and a mode of 0 or 1.
    Find<QRadioButton>(this, IDC_BASE_MODE0 + m_logic.baseMode)->setChecked(true);
    Find<QRadioButton>(this, IDC_BASE_MODE2_0 + m_logic.baseMode2)->setChecked(true);
    Find<QCheckBox>(this, IDC_BASE_OPTION1)->setChecked(m_logic.option1);
    Find<QCheckBox>(this, IDC_BASE_OPTION2)->setChecked(m_logic.option2);
    Find<QCheckBox>(this, IDC_RMA_ENABLED)->setChecked(m_logic.rmaEnabled);
    const std::string *texts[] = {&m_logic.rma1, &m_logic.rma2, &m_logic.rma3};
    // Relies on IDC_RMA1 to IDC_RMA3 being consecutive and in the order of the texts array.
    for (int i = 0; i < 3; ++i) {
        auto *edit = Find<QLineEdit>(this, IDC_RMA1 + i);
        edit->setText(FromBytes(*texts[i]));
        // With RMA switched off the texts stay visible but cannot be edited.
        edit->setEnabled(m_logic.RmaEditsEnabled());
    }
    Find<QLabel>(this, IDC_NOW_DATE)->setText(QString::fromStdString(m_logic.DateText()));
    Find<QLabel>(this, IDC_NOW_TIME)->setText(QString::fromStdString(m_logic.TimeText()));
    m_showing = false;
}

// The table receives factories, not pages; each call of one builds a new dialog for the given
// context and parent.
void RegisterSettingsPage(DetailPageTable &table) {
    table.Register(kPageSettings, [](const PageContext &context, QWidget *parent) {
        return std::make_unique<CSettingsDlg>(context, parent);
    });
    table.Register(kPageBaseSettings, [](const PageContext &context, QWidget *parent) {
        return std::make_unique<CBaseSettingsDlg>(context, parent);
    });
}

} // namespace lcr
