/*
 * Builds the smaller settings dialogs and moves values between their widgets and public members.
 * Constructors create the widgets under numeric ids, by which Control looks them up. Where a
 * dialog has a starting value, showEvent puts it into the widgets, so callers set it before
 * showing. OK runs the dialog's accept, which takes the input back and closes through
 * QDialog::accept; where input is checked, a refusal returns early and leaves the dialog open.
 */
#include "charges/dialogs/settings_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "charges/records/charge_context.h"
#include "charges/records/charge_strings.h"
#include "data/trace.h"
#include "ui/beeper.h"
#include "ui/pabx_text.h"
#include "ui/prompter.h"

namespace charges {

namespace {

// Literals in this code hold umlauts as UTF-8. Text the user edits goes through ui::QtText and
// ui::PabxBytes instead.
QString Text(const char *utf8) { return QString::fromUtf8(utf8); }

QDialogButtonBox *OkCancel(QDialog *dialog, const char *cancel = "Abbrechen") {
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(Text(cancel), QDialogButtonBox::RejectRole);
    // accept is virtual, so a click on OK reaches the override of the dialog's own class, although
    // the connection names QDialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QLineEdit *MaskedEdit(QWidget *parent, int limit) {
    auto *edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(limit);
    return edit;
}

void CheckRadio(QButtonGroup *radios, int index) {
    // An index without a button, such as -1, gives null and leaves the radios as they are.
    if (QAbstractButton *button = radios->button(index))
        button->setChecked(true);
}

constexpr int kPasswordLimit = 20;

} // namespace

// Without a prompter from the caller the dialog makes its own. m_ownPrompter must be initialised
// before m_prompter, which takes its address, so keep the two members in this order. A prompter
// passed in is not owned and must outlive the dialog.
ChargeDialogBase::ChargeDialogBase(const char *captionUtf8, QWidget *parent, ui::Prompter *prompter)
    : QDialog(parent), m_ownPrompter(prompter ? nullptr : std::make_unique<ui::QtPrompter>(this)),
      m_prompter(prompter ? prompter : m_ownPrompter.get()) {
    setWindowTitle(Text(captionUtf8));
}

// Destroying the unique_ptr needs the complete prompter type, which ui/prompter.h provides here.
ChargeDialogBase::~ChargeDialogBase() = default;

// The "&" in the text makes a shortcut key that moves the focus to the buddy, so the buddy widget
// has to exist first.
QLabel *ChargeDialogBase::BuddyLabel(const char *textUtf8, QWidget *buddy) {
    auto *label = new QLabel(Text(textUtf8), this);
    label->setBuddy(buddy);
    return label;
}

// Returns null for an id that was not registered, so callers must check before use.
QWidget *ChargeDialogBase::Control(int id) const {
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

} // namespace charges

using namespace charges;

// --- line configuration ---

CDlg_LineConfig::CDlg_LineConfig(bool serviceMediumAvailable, LineConfigActions actions, QWidget *parent,
                                 ui::Beeper *beeper)
    : ChargeDialogBase("Anschlußkonfiguration", parent, nullptr), m_actions(std::move(actions)),
      m_beeper(beeper ? beeper : &ui::DefaultBeeper()), m_radios(new QButtonGroup(this)) {
    auto *layout = new QVBoxLayout(this);
    auto *medium = Keep(1095, new QGroupBox(Text("Medium"), this));
    auto *mediumLayout = new QVBoxLayout(medium);
    auto *link = Keep(1093, new QRadioButton(Text("COM-Anschluß"), medium));
    auto *service = Keep(1094, new QRadioButton(Text("Service Manager (ISDN)"), medium));
    // The ids 0 and 1 are the values m_iMedium takes: showEvent selects by them and accept reads
    // them back.
    m_radios->addButton(link, 0);
    m_radios->addButton(service, 1);
    mediumLayout->addWidget(link);
    mediumLayout->addWidget(service);
    layout->addWidget(medium);
    auto *linkSettings = Keep(1096, new QPushButton(Text("COM-Einstellungen"), this));
    auto *serviceSettings = Keep(1097, new QPushButton(Text("Service Manager Einstellungen"), this));
    layout->addWidget(linkSettings);
    layout->addWidget(serviceSettings);
    layout->addWidget(OkCancel(this));
    connect(linkSettings, &QPushButton::clicked, this, [this] { OnLinkSettings(); });
    connect(serviceSettings, &QPushButton::clicked, this, [this] { OnServiceSettings(); });
    // Worked out once, at construction; the dialog does not notice if the service medium becomes
    // available later.
    const LineConfigControls enabled = LineConfigEnabled(serviceMediumAvailable);
    medium->setEnabled(enabled.medium);
    link->setEnabled(enabled.medium);
    service->setEnabled(enabled.medium);
    serviceSettings->setEnabled(enabled.serviceSettings);
    linkSettings->setEnabled(enabled.linkSettings);
}

void CDlg_LineConfig::showEvent(QShowEvent *event) {
    CheckRadio(m_radios, m_iMedium);
    QDialog::showEvent(event);
}

void CDlg_LineConfig::OnLinkSettings() {
    data::Trace("CDlg_LineConfig", "OnLinkSettings()");
    // A missing action and one that returns 0 both end in a beep. The dialog stays open either
    // way.
    if (!m_actions.linkSettings || m_actions.linkSettings() == 0)
        m_beeper->Beep();
}

void CDlg_LineConfig::OnServiceSettings() {
    data::Trace("CDlg_LineConfig", "OnServiceSettings()");
    // Unlike the link settings, a missing action here is passed over silently.
    if (m_actions.serviceSettings)
        m_actions.serviceSettings();
}

void CDlg_LineConfig::accept() {
    // checkedId is -1 when no radio is selected, and that value is stored as it is.
    m_iMedium = m_radios->checkedId();
    QDialog::accept();
}

// --- charge unit ---

CDlg_ChargeUnit::CDlg_ChargeUnit(QWidget *parent, ui::Prompter *prompter)
    : ChargeDialogBase("Gebühreneinheit einstellen", parent, prompter) {
    auto *layout = new QGridLayout(this);
    m_cost = Keep(1000, new QLineEdit(this));
    m_cost->setMaxLength(ChargeUnitLogic::kCostLimit);
    m_euro = Keep(1114, new QCheckBox(Text("Ausgabe auch in Euro"), this));
    m_euroLabel = Keep(1119, new QLabel(Text("1 Euro ="), this));
    m_rate = Keep(1118, new QLabel(this));
    m_country = Keep(1117, new QComboBox(this));
    // The items follow the order of kEuroRates, so a combo index serves directly as countryIndex
    // and as the argument of RateText.
    for (const EuroRate &rate : kEuroRates)
        m_country->addItem(Text(rate.country));
    layout->addWidget(new QLabel(Text("Kosten einer Gebühreneinheit:"), this), 0, 0, 1, 3);
    layout->addWidget(m_cost, 1, 0, 1, 3);
    layout->addWidget(m_euro, 2, 0, 1, 3);
    layout->addWidget(m_euroLabel, 3, 0);
    layout->addWidget(m_rate, 3, 1);
    layout->addWidget(m_country, 3, 2);
    layout->addWidget(OkCancel(this), 4, 0, 1, 3);
    connect(m_euro, &QCheckBox::toggled, this, [this](bool on) {
        m_fields.euro = on;
        EnableEuro(on);
    });
    // Connected after the items are added, because the first addItem already moves the current
    // index from -1 to 0. showEvent fills the rate label instead.
    connect(m_country, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_rate->setText(QString::fromStdString(ChargeUnitLogic::RateText(index)));
    });
}

void CDlg_ChargeUnit::showEvent(QShowEvent *event) {
    m_cost->setText(ui::QtText(m_fields.costText));
    m_euro->setChecked(m_fields.euro);
    m_country->setCurrentIndex(m_fields.countryIndex);
    // Rate and enabling are set by hand because Qt signals only real changes: if the box is
    // already unchecked or the index already 0, the handlers do not run and the label would stay
    // empty.
    m_rate->setText(QString::fromStdString(ChargeUnitLogic::RateText(m_fields.countryIndex)));
    EnableEuro(m_fields.euro);
    QDialog::showEvent(event);
}

void CDlg_ChargeUnit::EnableEuro(bool on) {
    m_euroLabel->setEnabled(on);
    m_rate->setEnabled(on);
    m_country->setEnabled(on);
}

void CDlg_ChargeUnit::accept() {
    // Input is collected in a copy and checked there, so a refused cost text does not replace the
    // stored one. With no country selected the stored index is kept.
    ChargeUnitFields taken{ui::PabxBytes(m_cost->text()), m_euro->isChecked(),
                           m_country->currentIndex() < 0 ? m_fields.countryIndex : m_country->currentIndex()};
    if (!ChargeUnitLogic::Accepts(taken)) {
        const auto &texts = ChargeTexts();
        Prompter().Tell(texts.text(44405), ui::Severity::Warning, texts.text(kTextError));
        // After the message the cursor returns to the cost field, so the user can correct the
        // input at once.
        m_cost->setFocus();
        return;
    }
    m_fields = taken;
    QDialog::accept();
}

// --- passwords ---

CDlg_NewPassword::CDlg_NewPassword(QWidget *parent, ui::Prompter *prompter)
    : ChargeDialogBase("Neues Paßwort eingeben", parent, prompter) {
    auto *layout = new QGridLayout(this);
    m_password = Keep(1000, MaskedEdit(this, kPasswordLimit));
    m_confirmation = Keep(1001, MaskedEdit(this, kPasswordLimit));
    layout->addWidget(BuddyLabel("&Paßwort:", m_password), 0, 0);
    layout->addWidget(m_password, 0, 1);
    layout->addWidget(BuddyLabel("&Bestätigung:", m_confirmation), 1, 0);
    layout->addWidget(m_confirmation, 1, 1);
    layout->addWidget(OkCancel(this), 2, 0, 1, 2);
}

// Reads the field directly, so the caller can still fetch the password after the dialog has
// closed, as long as the object exists.
std::string CDlg_NewPassword::Password() const { return ui::PabxBytes(m_password->text()); }

void CDlg_NewPassword::accept() {
    // Only Close ends the dialog. The other outcomes return with both fields unchanged, one moving
    // the focus to the confirmation and the other showing a warning.
    switch (CheckNewPassword(Password(), ui::PabxBytes(m_confirmation->text()))) {
    case NewPasswordOutcome::Close:
        QDialog::accept();
        return;
    case NewPasswordOutcome::FocusConfirmation:
        m_confirmation->setFocus();
        return;
    case NewPasswordOutcome::Mismatch:
        Prompter().Tell(ChargeTexts().text(44418), ui::Severity::Warning, ChargeTexts().text(kTextError));
        return;
    }
}

// Has no accept of its own: OK closes with whatever was typed, even nothing, so the caller has to
// judge the password.
CDlg_Password::CDlg_Password(QWidget *parent) : ChargeDialogBase("Paßwort eingeben", parent, nullptr) {
    auto *layout = new QVBoxLayout(this);
    m_password = Keep(1003, MaskedEdit(this, kPasswordLimit));
    layout->addWidget(BuddyLabel("&Paßwort:", m_password));
    layout->addWidget(m_password);
    layout->addWidget(OkCancel(this));
}

std::string CDlg_Password::Password() const { return ui::PabxBytes(m_password->text()); }

// --- read-out target ---

CDlg_ReadOutTarget::CDlg_ReadOutTarget(QWidget *parent)
    : ChargeDialogBase("Auslesen", parent, nullptr), m_radios(new QButtonGroup(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Text("Es ist bereits eine Datei geöffnet. Sollen"), this));
    auto *append = Keep(1036, new QRadioButton(Text("&die neuen Daten an die vorhandenen angefügt werden"), this));
    auto *fresh = Keep(1037, new QRadioButton(Text("&eine neue Datei erzeugt werden?"), this));
    m_radios->addButton(append, 0);
    m_radios->addButton(fresh, 1);
    layout->addWidget(append);
    layout->addWidget(fresh);
    layout->addWidget(OkCancel(this));
}

void CDlg_ReadOutTarget::showEvent(QShowEvent *event) {
    CheckRadio(m_radios, m_iChoice);
    QDialog::showEvent(event);
}

void CDlg_ReadOutTarget::accept() {
    // With no radio selected the choice becomes 0, which means append; the line configuration
    // would store -1 here.
    m_iChoice = m_radios->checkedId() < 0 ? 0 : m_radios->checkedId();
    QDialog::accept();
}

// --- file exists ---

CDlg_FileExists::CDlg_FileExists(QWidget *parent, BitmapResources bitmaps)
    : ChargeDialogBase("Datei existiert bereits", parent, nullptr), m_bitmap(std::move(bitmaps)) {
    auto *layout = new QGridLayout(this);
    // Column 0 holds no widget. Its minimum width keeps a strip free on the left for the bitmap
    // that paintEvent draws.
    layout->setColumnMinimumWidth(0, 64);
    layout->setRowMinimumHeight(0, 48);
    layout->addWidget(new QLabel(Text("Die Datei existiert bereits."), this), 0, 1, 1, 3);
    auto button = [&](int id, const char *text, int column) {
        auto *push = Keep(id, new QPushButton(Text(text), this));
        layout->addWidget(push, 1, column);
        return push;
    };
    // The button's id becomes the dialog's result. Cancel goes through reject and gives 0, so
    // neither kOverwrite nor kAppend may be 0.
    connect(button(kOverwrite, "Über&schreiben", 1), &QPushButton::clicked, this, [this] { done(kOverwrite); });
    connect(button(kAppend, "An&hängen", 2), &QPushButton::clicked, this, [this] { done(kAppend); });
    connect(button(2, "&Abbruch", 3), &QPushButton::clicked, this, &QDialog::reject);
}

void CDlg_FileExists::paintEvent(QPaintEvent *event) {
    // The base class paints first so that the bitmap ends up on top.
    QDialog::paintEvent(event);
    QPainter painter(this);
    QRect size;
    // If the bitmap's size cannot be found, the dialog simply appears without it.
    if (!m_bitmap.GetSize(&size, 131))
        return;
    // Places the bitmap near the top left, by a share of the free space: a dialog 336 wide with a
    // bitmap 32 wide gives x = 304 / 16 = 19.
    m_bitmap.Draw(painter, (width() - size.width()) / 16, (height() - size.height()) / 4, 131);
}
