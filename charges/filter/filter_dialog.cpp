/*
 * Builds the filter dialog's controls in code and moves values between them and the fields of the
 * logic object. On construction the logic fills its fields from the stored settings, ShowFields
 * puts them into the controls and UpdateEnabled greys out what its check box leaves unused. On OK,
 * TakeFields copies the controls back and the logic checks and stores them; a refusal keeps the
 * dialog open. Controls are found by numeric id through one map, so a control must be added there
 * before anything else can reach it.
 */
#include "charges/filter/filter_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "charges/filter/edit_digits.h"
#include "charges/records/charge_strings.h"
#include "ui/dialog_runner.h"
#include "ui/pabx_text.h"
#include "ui/prompter.h"

namespace charges {

namespace {

// The static lives inside the function, so it is built on first use and a registration made during
// program start-up finds it ready. It stays empty until RegisterFilterListDialogs runs, and
// OpenList then does nothing.
FilterListDialogFactory &CarrierFactory() {
    static FilterListDialogFactory factory;
    return factory;
}

FilterListDialogFactory &AreaCodeFactory() {
    static FilterListDialogFactory factory;
    return factory;
}

QString Text(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace

// Replaces both factories at once, so registering again drops the earlier pair. An empty function
// turns its list button into one without effect.
void RegisterFilterListDialogs(FilterListDialogFactory carriers, FilterListDialogFactory areaCodes) {
    CarrierFactory() = std::move(carriers);
    AreaCodeFactory() = std::move(areaCodes);
}

} // namespace charges

using namespace charges;

// The logic is built before the body runs because the body asks it which list the MSN group edits.
// A message prompter is created only when the caller passes none; m_ownPrompter is declared ahead
// of m_prompter, so the pointer taken from it is already set. A prompter or runner passed in is
// not owned and must outlive the dialog.
CDlg_Filter::CDlg_Filter(ChargeContext &context, std::uint32_t columnWord, QWidget *parent, ui::Prompter *prompter,
                         ui::DialogRunner *runner)
    : QDialog(parent), m_logic(context, columnWord),
      m_ownPrompter(prompter ? nullptr : std::make_unique<ui::QtPrompter>(this)),
      m_prompter(prompter ? prompter : m_ownPrompter.get()), m_runner(runner) {
    setWindowTitle(Text("Filter für Gebührendatensätze"));
    auto *layout = new QVBoxLayout(this);
    // Adds a titled box to the dialog's column and returns the grid inside it. Widgets put into
    // that grid become children of the box, although the Add functions create them with the dialog
    // as parent.
    auto group = [&](const QString &title) {
        auto *box = new QGroupBox(title, this);
        layout->addWidget(box);
        return new QGridLayout(box);
    };

    QGridLayout *dates = group(Text("Datumsbereich"));
    dates->addWidget(AddCheck(kCtlRangeCheck, "Nur Datensätze aus &Zeitintervall"), 0, 0, 1, 4);
    dates->addWidget(AddEdit(kCtlStartDate, "./-", 10), 1, 0);
    dates->addWidget(AddEdit(kCtlStartTime, ":.", 5), 1, 1);
    dates->addWidget(AddEdit(kCtlEndDate, "./-", 10), 1, 2);
    dates->addWidget(AddEdit(kCtlEndTime, ":.", 5), 1, 3);
    dates->addWidget(new QLabel(Text("(TT.MM.JJ)")), 2, 0);
    dates->addWidget(new QLabel(Text("(HH:mm)")), 2, 1);
    dates->addWidget(new QLabel(Text("(TT.MM.JJ)")), 2, 2);
    dates->addWidget(new QLabel(Text("(HH:mm)")), 2, 3);

    QGridLayout *subscribers = group(Text("Tei&lnehmer"));
    subscribers->addWidget(AddCheck(kCtlSubscriberCheck, "&Nur ausgewählte(r) Teilnehmer:"), 0, 0);
    subscribers->addWidget(AddEdit(kCtlSubscribers, ",;-", 100), 0, 1);
    subscribers->addWidget(new QLabel(Text("z. B.: 1,2,4-7")), 1, 1);

    // One group serves two purposes: with an MSN column it edits MSNs, otherwise with a client
    // column it edits client numbers under texts from the string table. The control ids are the
    // same in both cases.
    const bool clients = m_logic.Lists() == FilterDialogLogic::ListKind::Clients;
    const auto &texts = ChargeTexts();
    m_msnGroup = new QGroupBox(clients ? QString::fromStdString(texts.text(kTextClientGroup)) : Text("&MSN"), this);
    m_msnGroup->setObjectName(QString::number(kCtlMsnGroup));
    layout->addWidget(m_msnGroup);
    auto *msns = new QGridLayout(m_msnGroup);
    QCheckBox *msnCheck = AddCheck(kCtlMsnCheck, "Nur ausge&wählte MSN(s):");
    if (clients)
        msnCheck->setText(QString::fromStdString(texts.text(kTextClientCheck)));
    msns->addWidget(msnCheck, 0, 0);
    msns->addWidget(AddEdit(kCtlMsnList, ",;-", 32767), 0, 1);
    auto *msnHint = new QLabel(clients ? QString::fromStdString(texts.text(kTextClientHint)) : Text("z. B.: 3,5-7"));
    msnHint->setObjectName(QString::number(kCtlMsnHint));
    msns->addWidget(msnHint, 1, 1);
    // Without either column the whole group is disabled, and its check box and edit field with it.
    // TakeFields reads this state again, so the group must not be disabled for any other reason.
    m_msnGroup->setEnabled(m_logic.Lists() != FilterDialogLogic::ListKind::None);

    QGridLayout *numbers = group(Text("Externe &Rufnummer"));
    numbers->addWidget(AddCheck(kCtlNumberCheck, "Die&se Nummer(n) darstellen oder unterdrücken (-):"), 0, 0);
    numbers->addWidget(AddEdit(kCtlNumbers, ",;*-", 32767), 0, 1);
    numbers->addWidget(new QLabel(Text("z. B.: 0180,0190 oder -123")), 1, 1);

    QGridLayout *limit = group(Text("&Verbindungsdauer/Einheiten"));
    limit->addWidget(AddCheck(kCtlLimitCheck, "&Grenze verwenden:"), 0, 0);
    limit->addWidget(AddEdit(kCtlLimit, "", 32767), 0, 1);
    // Type and bound are two independent choices. All four radio buttons share one parent box, so
    // without separate button groups Qt would let only one of the four be checked.
    auto *what = new QButtonGroup(this);
    what->addButton(AddRadio(kCtlLimitDuration, "&Dauer (in s)"));
    what->addButton(AddRadio(kCtlLimitUnits, "Einhei&ten"));
    auto *bound = new QButtonGroup(this);
    bound->addButton(AddRadio(kCtlLimitMinimum, "M&inimum"));
    bound->addButton(AddRadio(kCtlLimitMaximum, "Ma&ximum"));
    limit->addWidget(Control(kCtlLimitDuration), 1, 0);
    limit->addWidget(Control(kCtlLimitUnits), 2, 0);
    limit->addWidget(Control(kCtlLimitMinimum), 1, 1);
    limit->addWidget(Control(kCtlLimitMaximum), 2, 1);

    QGridLayout *direction = group(Text("Gesprächsrichtung"));
    direction->addWidget(AddCheck(kCtlDirectionCheck, "Richtung unterscheiden:"), 0, 0);
    auto *directions = new QButtonGroup(this);
    directions->addButton(AddRadio(kCtlIncoming, "Kommend"));
    directions->addButton(AddRadio(kCtlOutgoing, "Gehend"));
    direction->addWidget(Control(kCtlIncoming), 0, 1);
    direction->addWidget(Control(kCtlOutgoing), 0, 2);

    QGridLayout *carriers = group(Text("Call-By-Call Anbieter filtern"));
    carriers->addWidget(AddCheck(kCtlCarrierCheck, "Filter aktivieren"), 0, 0);
    auto *carrierList = new QPushButton(Text("Anbieterliste anzeigen/editieren"), this);
    carrierList->setObjectName(QString::number(kCtlCarrierList));
    // The push buttons bypass the Add functions, so they are entered in the map by hand;
    // UpdateEnabled looks them up there and uses the result without a null test.
    m_controls[kCtlCarrierList] = carrierList;
    carriers->addWidget(carrierList, 0, 1);
    connect(carrierList, &QPushButton::clicked, this, [this] { OpenList(true); });

    QGridLayout *areas = group(Text("Nahbereichsfilter"));
    areas->addWidget(AddCheck(kCtlAreaCodeCheck, "Nahbereichsfilter verwenden"), 0, 0);
    auto *areaList = new QPushButton(Text("Nahbereichsliste anzeigen/editieren"), this);
    areaList->setObjectName(QString::number(kCtlAreaCodeList));
    m_controls[kCtlAreaCodeList] = areaList;
    areas->addWidget(areaList, 0, 1);
    connect(areaList, &QPushButton::clicked, this, [this] { OpenList(false); });
    auto *areaRadios = new QButtonGroup(this);
    areaRadios->addButton(AddRadio(kCtlAddAreaCodes, "Nahbereichsziffern ergänzen"));
    areaRadios->addButton(AddRadio(kCtlHideAreaCodes, "Nahbereichsziffern ausblenden"));
    areas->addWidget(Control(kCtlAddAreaCodes), 1, 0);
    areas->addWidget(Control(kCtlHideAreaCodes), 1, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(Text("Abbruch"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlg_Filter::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlg_Filter::reject);
    layout->addWidget(buttons);

    // These two groups are kept because their radio buttons can all be cleared, which SetRadios
    // does through the group. The two limit groups need no member, since one button of each pair
    // is always checked.
    m_directionRadios = directions;
    m_areaRadios = areaRadios;

    // The order matters: Open fills the fields, ShowFields displays them, and only then are the
    // check boxes connected, so that the initial filling does not run the handlers. The
    // UpdateEnabled call at the end makes up for the signals not handled.
    m_logic.Open();
    ShowFields();
    for (int id : {kCtlRangeCheck, kCtlSubscriberCheck, kCtlMsnCheck, kCtlNumberCheck, kCtlLimitCheck,
                   kCtlDirectionCheck, kCtlCarrierCheck, kCtlAreaCodeCheck})
        connect(static_cast<QCheckBox *>(Control(id)), &QCheckBox::toggled, this, [this, id](bool on) {
            // Unticking direction or area code also clears its radio pair, so TakeFields later
            // reads false for both buttons. Ticking the box again therefore starts with no choice
            // made.
            if (!on && id == kCtlDirectionCheck)
                SetRadios(m_directionRadios, 0);
            if (!on && id == kCtlAreaCodeCheck)
                SetRadios(m_areaRadios, 0);
            UpdateEnabled();
        });
    UpdateEnabled();
}

CDlg_Filter::~CDlg_Filter() = default;

// Returns null for an id that was never entered. That includes the MSN group and its hint, which
// carry their ids only as object names.
QWidget *CDlg_Filter::Control(int id) const {
    auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

// The dialog owns the field as its Qt parent; the returned pointer is only for placing it in a
// layout. The id is also set as the object name in decimal, so 1021 can be found as "1021".
CEdit_Digits *CDlg_Filter::AddEdit(int id, const char *extra, int maxLength) {
    auto *edit = new CEdit_Digits(this);
    edit->SetExtraChars(extra);
    edit->setMaxLength(maxLength);
    edit->setObjectName(QString::number(id));
    m_controls[id] = edit;
    return edit;
}

QCheckBox *CDlg_Filter::AddCheck(int id, const char *text) {
    auto *check = new QCheckBox(QString::fromUtf8(text), this);
    check->setObjectName(QString::number(id));
    m_controls[id] = check;
    return check;
}

QRadioButton *CDlg_Filter::AddRadio(int id, const char *text) {
    auto *radio = new QRadioButton(QString::fromUtf8(text), this);
    radio->setObjectName(QString::number(id));
    m_controls[id] = radio;
    return radio;
}

// Also runs after a refused OK, when it shows the texts as the checks left them. The casts are
// unchecked, so each id must belong to a control of the matching kind.
void CDlg_Filter::ShowFields() {
    const FilterDialogFields &f = m_logic.fields;
    auto check = [this](int id, bool on) { static_cast<QAbstractButton *>(Control(id))->setChecked(on); };
    auto edit = [this](int id, const std::string &text) { static_cast<CEdit_Digits *>(Control(id))->SetPabxText(text); };
    check(kCtlRangeCheck, f.rangeCheck);
    edit(kCtlStartDate, f.startDate);
    edit(kCtlStartTime, f.startTime);
    edit(kCtlEndDate, f.endDate);
    edit(kCtlEndTime, f.endTime);
    check(kCtlSubscriberCheck, f.subscriberCheck);
    edit(kCtlSubscribers, f.subscribers);
    check(kCtlMsnCheck, f.msnCheck);
    edit(kCtlMsnList, f.msnList);
    check(kCtlNumberCheck, f.numberCheck);
    edit(kCtlNumbers, f.numbers);
    check(kCtlLimitCheck, f.limitCheck);
    edit(kCtlLimit, f.limit);
    // Checking one button of the pair unchecks the other through their group, so only the wanted
    // one is set. With limitUnits and limitMaximum both true, the units and maximum buttons end up
    // checked.
    check(f.limitUnits ? kCtlLimitUnits : kCtlLimitDuration, true);
    check(f.limitMaximum ? kCtlLimitMaximum : kCtlLimitMinimum, true);
    check(kCtlDirectionCheck, f.directionCheck);
    // If both directions are set, incoming wins. The value 0 is no control's id and leaves both
    // buttons unchecked.
    SetRadios(m_directionRadios, f.incoming ? kCtlIncoming : f.outgoing ? kCtlOutgoing : 0);
    check(kCtlCarrierCheck, f.carrierFilter);
    check(kCtlAreaCodeCheck, f.areaCodeFilter);
    SetRadios(m_areaRadios, f.addAreaCodes ? kCtlAddAreaCodes : f.hideAreaCodes ? kCtlHideAreaCodes : 0);
}

void CDlg_Filter::SetRadios(QButtonGroup *radios, int checkedId) {
    // An exclusive group cannot clear its last checked button, so it is let go of
    // exclusiveness for the moment.
    radios->setExclusive(false);
    // An id without a control gives null, which equals no button, so passing 0 clears the whole
    // group.
    for (QAbstractButton *radio : radios->buttons())
        radio->setChecked(radio == Control(checkedId));
    radios->setExclusive(true);
}

// Copies the controls as they stand, including the texts of disabled fields, so a list whose check
// box is off is still kept. Nothing is validated here; that is left to the logic's Ok.
void CDlg_Filter::TakeFields() {
    FilterDialogFields &f = m_logic.fields;
    auto checked = [this](int id) { return static_cast<QAbstractButton *>(Control(id))->isChecked(); };
    auto text = [this](int id) { return static_cast<CEdit_Digits *>(Control(id))->PabxText(); };
    f.rangeCheck = checked(kCtlRangeCheck);
    f.startDate = text(kCtlStartDate);
    f.startTime = text(kCtlStartTime);
    f.endDate = text(kCtlEndDate);
    f.endTime = text(kCtlEndTime);
    f.subscriberCheck = checked(kCtlSubscriberCheck);
    f.subscribers = text(kCtlSubscribers);
    // A disabled group may still hold a ticked box, so its state counts only while the group is
    // enabled.
    f.msnCheck = m_msnGroup->isEnabled() && checked(kCtlMsnCheck);
    f.msnList = text(kCtlMsnList);
    f.numberCheck = checked(kCtlNumberCheck);
    f.numbers = text(kCtlNumbers);
    f.limitCheck = checked(kCtlLimitCheck);
    f.limit = text(kCtlLimit);
    f.limitUnits = checked(kCtlLimitUnits);
    f.limitMaximum = checked(kCtlLimitMaximum);
    f.directionCheck = checked(kCtlDirectionCheck);
    f.incoming = checked(kCtlIncoming);
    f.outgoing = checked(kCtlOutgoing);
    f.carrierFilter = checked(kCtlCarrierCheck);
    f.areaCodeFilter = checked(kCtlAreaCodeCheck);
    f.addAreaCodes = checked(kCtlAddAreaCodes);
    f.hideAreaCodes = checked(kCtlHideAreaCodes);
}

// Derives each enabled state from the check boxes alone and can be called at any time. The check
// boxes themselves are never disabled here, so a switched-off part can be switched on again.
void CDlg_Filter::UpdateEnabled() {
    auto checked = [this](int id) { return static_cast<QAbstractButton *>(Control(id))->isChecked(); };
    auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            Control(id)->setEnabled(on);
    };
    enable({kCtlStartDate, kCtlStartTime, kCtlEndDate, kCtlEndTime}, checked(kCtlRangeCheck));
    enable({kCtlSubscribers}, checked(kCtlSubscriberCheck));
    enable({kCtlMsnList}, checked(kCtlMsnCheck));
    enable({kCtlNumbers}, checked(kCtlNumberCheck));
    const bool limit = checked(kCtlLimitCheck);
    enable({kCtlLimit, kCtlLimitUnits, kCtlLimitMinimum, kCtlLimitMaximum}, limit);
    // Duration needs both the ticked limit and a duration column in the records. Without the
    // column, Open has already selected units, so the disabled button is not the checked one.
    enable({kCtlLimitDuration}, limit && m_logic.DurationLimitAllowed());
    enable({kCtlIncoming, kCtlOutgoing}, checked(kCtlDirectionCheck));
    enable({kCtlCarrierList}, checked(kCtlCarrierCheck));
    enable({kCtlAreaCodeList, kCtlAddAreaCodes, kCtlHideAreaCodes}, checked(kCtlAreaCodeCheck));
}

// Shows the carrier list for true and the area code list for false. A missing factory, or one that
// returns no dialog, ends the call silently.
void CDlg_Filter::OpenList(bool carriers) {
    const FilterListDialogFactory &factory = carriers ? CarrierFactory() : AreaCodeFactory();
    if (!factory)
        return;
    // The unique pointer deletes the list dialog when this function returns, before its parent
    // could do so.
    std::unique_ptr<QDialog> dialog = factory(this);
    if (!dialog)
        return;
    // The local runner is used only if the constructor was given none.
    ui::QtDialogRunner qtRunner;
    (m_runner ? *m_runner : static_cast<ui::DialogRunner &>(qtRunner)).Run(*dialog);
}

// Handles the OK button. The dialog closes only once the logic has stored the new filter.
void CDlg_Filter::accept() {
    TakeFields();
    if (auto refusal = m_logic.Ok()) {
        // The date and time checks receive their texts by pointer and may rewrite them, so the
        // controls are refreshed before the message appears.
        ShowFields();
        m_prompter->Tell(ChargeTexts().text(refusal->textId), ui::Severity::Error,
                         ChargeTexts().text(kTextError));
        // The focus moves after the message has been shown, so the user lands in the field to
        // correct.
        if (QWidget *control = Control(refusal->control))
            control->setFocus();
        return;
    }
    QDialog::accept();
}
