/*
 * Builds the modal forms for ports and their phone numbers and joins them to separate logic
 * objects. Each constructor hands a control table to FormDialog, ties control ids to members of
 * its logic object, sets the load, save and state hooks, and ends with Load(), so the record is
 * read only once the bindings exist. A click on a choice stores the controls into those members,
 * lets the logic apply its rules and then refreshes the page from the resulting PageState. The
 * external number form can also open a further editor through the object editor factory, the same
 * factory that RegisterPortDialogs() feeds.
 */
#include "config/ports/port_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "config/editor/combo_fill.h"
#include "config/editor/object_editor_factory.h"
#include "config/editors/configuration_adapters.h"
#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/records/ports.h"
#include "ui/beeper.h"
#include "ui/dialog_runner.h"
#include "ui/pabx_text.h"

namespace editors {

namespace {
using K = ControlKind;

// Asked for at every load instead of being kept, so a dialog that loads again works with the
// edition that is current then.
const Properties &Capabilities() { return EditionContext::Current().props; }

// Creates passes only when the caller gave none. A null result is never dereferenced, because the
// constructors take *passes whenever it is set.
std::unique_ptr<ConfigurationPasses> OwnPasses(CData_All &data, ConfigurationPasses *given)
{
    return given ? nullptr : std::make_unique<AllPasses>(data);
}

// --- S0 port ---------------------------------------------------------------------------

using S0 = PortS0Logic;
// Group and EndGroup carry the same id and enclose the controls of one box. The last value of a
// row is its text limit: one digit for the length list, whose entries are "0" to "3", and
// kDialDirectLength for the number, the limit that Save() checks again.
constexpr ControlEntry kPortS0Controls[] = {
    {S0::kSideBox, K::Group, "Amt/Teilnehmer"},
    {S0::kExtern, K::Radio, "Amt (extern)"},
    {S0::kIntern, K::Radio, "Teilnehmer (intern)"},
    {S0::kSideBox, K::EndGroup},
    {S0::kAccessBox, K::Group, "Anschlußkonfiguration"},
    {S0::kMultiDevice, K::Radio, "Mehrgeräteanschluß"},
    {S0::kSystemAccess, K::Radio, "Anlagenanschluß"},
    {S0::kAccessBox, K::EndGroup},
    {S0::kCableBox, K::Group, "ISDN intern"},
    {S0::kLongCable, K::Radio, "Erweiterter S0 Bus intern"},
    {S0::kShortCable, K::Radio, "S0 Bus intern"},
    {S0::kCableBox, K::EndGroup},
    {S0::kDefaultBox, K::Group, "Default Rufnummer"},
    {S0::kMsnIntDef, K::DropDown, "Interne Rufnummer"},
    {S0::kDefaultBox, K::EndGroup},
    {S0::kPpBox, K::Group, "Anlagenanschluß"},
    {S0::kPpLen, K::DropDown, "Länge der Durchwahlnummern", 1},
    {S0::kDialDirect, K::Number, "Gehende Durchwahlsignalisierung", S0::kDialDirectLength},
    {S0::kPpBox, K::EndGroup},
    {S0::kWarning, K::Static,
     "Einige Anschlüsse für ISDN sind extern \r\nund intern nutzbar. \r\nBei Änderungen müssen auch Steckbrücken "
     "gesetzt oder gezogen werden!"},
};

// --- a/b port --------------------------------------------------------------------------

using Ab = PortAbLogic;
// Id and caption come from one index: type 4 gets id kFirstType + 4 and text kTypeTexts[4]. The
// constructor derives the same ids from kTypeCount, so a new type needs both a row in the table
// and a higher count.
constexpr ControlEntry TypeButton(int index) { return {Ab::kFirstType + index, K::Radio, Ab::kTypeTexts[index]}; }
constexpr ControlEntry kPortAbControls[] = {
    TypeButton(0), TypeButton(1), TypeButton(2), TypeButton(3), TypeButton(4), TypeButton(5),
    TypeButton(6), TypeButton(7), TypeButton(8), TypeButton(9), TypeButton(10), TypeButton(11),
    {Ab::kDialBox, K::Group, "Wahlverfahren"},
    {Ab::kMfv, K::Radio, "Mehrfrequenzwahlverfahren MFV"},
    {Ab::kIwv, K::Radio, "Impulswahlverfahren IWV"},
    {Ab::kDialBox, K::EndGroup},
    {Ab::kMoreBox, K::Group, "Weiteres"},
    {Ab::kPayInfo, K::Check, "Gebührenimpuls"},
    {Ab::kCallerId, K::Check, "Rufnummern Anzeige (CLIP)"},
    {Ab::kMoreBox, K::EndGroup},
    // Outside the box: it stays available for an announcement device, which greys the box.
    {Ab::kLongFlash, K::Check, "Langes Flash"},
};

// --- external number assignment --------------------------------------------------------

using Map = MsnMapLogic;
// The number itself is a static text with an empty caption. Its content arrives through the
// binding to m_sNumber, so the user sees it but cannot edit it.
constexpr ControlEntry kMsnMapControls[] = {
    {Map::kNumberLabel, K::Static, "Rufnummer:"},
    {Map::kNumber, K::Static, ""},
    {Map::kMapBox, K::Group, "Zuordnung"},
    {Map::kAva, K::Radio, "AVA"},
    {Map::kTeam, K::Radio, "Team"},
    {Map::kIntern, K::Radio, "Intern"},
    {Map::kMapBox, K::EndGroup},
    {Map::kTeamBox, K::Group, "Team"},
    {Map::kTeamList, K::DropDown, "", Map::kTeamLength},
    {Map::kTeamBox, K::EndGroup},
    {Map::kMsnInt, K::DropDown, "Interne Zuordnung", Map::kMsnIntLength},
    {Map::kDistributionBox, K::Group, "AVA/Team Rufverteilung bearbeiten"},
    {Map::kDay, K::Button, "Tag"},
    {Map::kNight, K::Button, "Nacht"},
    {Map::kDistributionBox, K::EndGroup},
};

// --- numbers ---------------------------------------------------------------------------

constexpr ControlEntry NumberEdit(int id, const char *text, int limit) { return {id, K::Number, text, limit}; }

constexpr int kPmpLength = MsnPmpLogic::kNumberLength;
constexpr int kPmp = MsnPmpLogic::kFirstNumber;
// The ids must follow each other without a gap, because BindNumbers() finds number k at
// kFirstNumber + k. "MSN 7" therefore edits m_sMsnExt[7].
constexpr ControlEntry kMsnPmpControls[] = {
    NumberEdit(kPmp + 0, "MSN 0", kPmpLength), NumberEdit(kPmp + 1, "MSN 1", kPmpLength),
    NumberEdit(kPmp + 2, "MSN 2", kPmpLength), NumberEdit(kPmp + 3, "MSN 3", kPmpLength),
    NumberEdit(kPmp + 4, "MSN 4", kPmpLength), NumberEdit(kPmp + 5, "MSN 5", kPmpLength),
    NumberEdit(kPmp + 6, "MSN 6", kPmpLength), NumberEdit(kPmp + 7, "MSN 7", kPmpLength),
    NumberEdit(kPmp + 8, "MSN 8", kPmpLength), NumberEdit(kPmp + 9, "MSN 9", kPmpLength),
};

// The direct-dial edits' limit follows the port; the table gives the widest.
constexpr int kPp = MsnPpLogic::kFirstNumber;
constexpr ControlEntry kMsnPpControls[] = {
    {MsnPpLogic::kSystemBox, K::Group, "Anlagenrufnummer und Durchwahl"},
    NumberEdit(MsnPpLogic::kSystemNumber, "", MsnPpLogic::kSystemNumberLength),
    {MsnPpLogic::kSystemBox, K::EndGroup},
    NumberEdit(kPp + 0, "Durchwahl 0", 3), NumberEdit(kPp + 1, "Durchwahl 1", 3),
    NumberEdit(kPp + 2, "Durchwahl 2", 3), NumberEdit(kPp + 3, "Durchwahl 3", 3),
    NumberEdit(kPp + 4, "Durchwahl 4", 3), NumberEdit(kPp + 5, "Durchwahl 5", 3),
    NumberEdit(kPp + 6, "Durchwahl 6", 3), NumberEdit(kPp + 7, "Durchwahl 7", 3),
    NumberEdit(kPp + 8, "Durchwahl 8", 3), NumberEdit(kPp + 9, "Durchwahl 9", 3),
};

// The limit of 20 holds only until the constructor sets the one that fits the record.
constexpr ControlEntry kMsnExtControls[] = {
    {MsnExtLogic::kNumber, K::Number, "Rufnummer", 20},
};

// The hooks keep a reference to the logic, so it has to live as long as they can be called; here
// it is a member of the same dialog. The written return type matters: without it the lambda would
// deduce PageState and return a copy instead of the logic's own state.
template <class Logic>
void BindHooks(FormDialog &dialog, Logic &logic)
{
    dialog.Hooks().save = [&logic] { return logic.Save(); };
    dialog.Hooks().state = [&logic]() -> const PageState & { return logic.State(); };
}

// N is taken from the array, so the number of bound edits cannot differ from the number of
// strings. The control table must offer an id for each of them.
template <std::size_t N>
void BindNumbers(ControlForm &form, int firstId, std::array<std::string, N> &numbers)
{
    for (std::size_t k = 0; k < N; ++k)
        form.BindText(firstId + static_cast<int>(k), numbers[k]);
}
} // namespace

// m_logic is given *m_ownPasses when no passes come in, so m_ownPasses must stay declared before
// m_logic in the class. Members are initialised in the order of declaration, and swapping them
// would dereference a pointer that is not yet constructed.
CDlg_PortS0::CDlg_PortS0(CData_All &data, std::uint32_t id, const std::string &captionName, QWidget *parent,
                         ConfigurationPasses *passes, ui::Prompter *prompter)
    : FormDialog(EditorCaption("Anschluß für ISDN", captionName), kPortS0Controls, parent, prompter),
      m_ownPasses(OwnPasses(data, passes)), m_logic(data, id, passes ? *passes : *m_ownPasses)
{
    ControlForm &form = Form();
    form.SetItems(S0::kPpLen, {std::begin(S0::kPpLengths), std::end(S0::kPpLengths)});
    form.BindRadios({S0::kLongCable, S0::kShortCable}, m_logic.m_iCable);
    form.BindRadios({S0::kExtern, S0::kIntern}, m_logic.m_iSide);
    form.BindRadios({S0::kMultiDevice, S0::kSystemAccess}, m_logic.m_iAccess);
    form.BindText(S0::kPpLen, m_logic.m_sPpLen);
    form.BindText(S0::kMsnIntDef, m_logic.m_sMsnIntDef);
    form.BindText(S0::kDialDirect, m_logic.m_sMsnDialDirect);
    // The logic loads first because the list is filled around m_sMsnIntDef, which is both the
    // number to select and the text to show. If the id has no record, the list is left alone.
    Hooks().load = [this, &data, id] {
        m_logic.Load(Capabilities());
        if (const CData *port = data.GetData(id))
            Form().FillCombo(S0::kMsnIntDef, ComboFillPortMsnInt(data, m_logic.m_sMsnIntDef, *port),
                             m_logic.m_sMsnIntDef);
    };
    BindHooks(*this, m_logic);
    // Makes the click handler for one rule. Store() has to run first, since the rule reads the
    // members and not the widgets. Example: with "Anlagenanschluß" chosen, a click on "Teilnehmer
    // (intern)" stores side 1 and access 1, and the rule turns access into 0. LoadOne() then moves
    // the radio button to match; otherwise the next Store() would bring the 1 back. The rule is
    // captured by value, so the handler outlives this local lambda.
    auto rerun = [this](void (PortS0Logic::*rule)()) {
        return [this, rule] {
            Form().Store();
            (m_logic.*rule)();
            // A rule may force "Mehrgeräteanschluß".
            Form().LoadOne(S0::kMultiDevice);
            Refresh();
        };
    };
    // Both radios of a pair get the handler, because a change of side can start from either of
    // them.
    for (int radio : {S0::kExtern, S0::kIntern})
        form.OnClicked(radio, rerun(&PortS0Logic::OnSideClicked));
    for (int radio : {S0::kMultiDevice, S0::kSystemAccess})
        form.OnClicked(radio, rerun(&PortS0Logic::OnAccessClicked));
    Load();
}

// As in the S0 dialog, m_ownPasses must be declared before m_logic, which may take its reference
// from it.
CDlg_PortAb::CDlg_PortAb(CData_All &data, std::uint32_t id, const std::string &captionName, QWidget *parent,
                         ConfigurationPasses *passes, ui::Prompter *prompter)
    : FormDialog(EditorCaption("Anschluß für analoge Endgeräte", captionName), kPortAbControls, parent, prompter),
      m_ownPasses(OwnPasses(data, passes)), m_logic(data, id, passes ? *passes : *m_ownPasses)
{
    ControlForm &form = Form();
    std::vector<int> types;
    for (int index = 0; index < Ab::kTypeCount; ++index)
        types.push_back(Ab::kFirstType + index);
    // The position in the list is the value stored in m_iType, so the ids have to be added in
    // index order.
    form.BindRadios(types, m_logic.m_iType);
    form.BindRadios({Ab::kMfv, Ab::kIwv}, m_logic.m_iDial);
    form.BindInt(Ab::kPayInfo, m_logic.m_fPayInfo);
    form.BindInt(Ab::kCallerId, m_logic.m_fCallerId);
    form.BindInt(Ab::kLongFlash, m_logic.m_fLongFlash);
    // One type button takes its caption from the logic instead of the table. It is set after
    // Load() and again on every reload, so text and loaded state stay together.
    Hooks().load = [this] {
        m_logic.Load(Capabilities());
        Form().ControlAs<QRadioButton>(Ab::kFirstType + Ab::kTfe4Wire)->setText(ui::QtText(m_logic.Tfe4WireText()));
    };
    BindHooks(*this, m_logic);
    for (int type : types)
        form.OnClicked(type, [this] {
            // The rule needs the newly clicked type, so the controls are stored first. Only the
            // controls that the rule may change are written back before the page is refreshed.
            Form().Store();
            m_logic.OnTypeClicked();
            // A voice mail system sets MFV and clears the charge pulse and CLIP.
            for (int id : {Ab::kMfv, Ab::kPayInfo, Ab::kCallerId})
                Form().LoadOne(id);
            Refresh();
        });
    Load();
}

// The runner and beeper are kept as plain pointers and not owned: whoever passes them must keep
// them alive as long as the dialog. Null is allowed and replaced at the time of use. The data is
// kept too, because OpenDistribution() needs it after construction.
CDlg_MsnMap::CDlg_MsnMap(CData_All &data, std::uint32_t id, const std::string &captionName, QWidget *parent,
                         ui::DialogRunner *runner, ui::Beeper *beeper, ui::Prompter *prompter)
    : FormDialog(EditorCaption("Extern Anschluß", captionName), kMsnMapControls, parent, prompter), m_data(data),
      m_logic(data, id), m_runner(runner), m_beeper(beeper)
{
    ControlForm &form = Form();
    form.BindRadios({Map::kAva, Map::kTeam, Map::kIntern}, m_logic.m_iMap);
    form.BindText(Map::kTeamList, m_logic.m_sTeam);
    form.BindText(Map::kMsnInt, m_logic.m_sMsnInt);
    form.BindText(Map::kNumber, m_logic.m_sNumber);
    // Both lists are filled after the logic has loaded, since the current team and internal number
    // decide what they show as selected.
    Hooks().load = [this] {
        m_logic.Load();
        Form().FillCombo(Map::kMsnInt, ComboFillMsnInt(m_data, m_logic.m_sMsnInt, 2), m_logic.m_sMsnInt);
        Form().FillCombo(Map::kTeamList, ComboFillTeam(m_data, m_logic.m_sTeam), m_logic.m_sTeam);
    };
    BindHooks(*this, m_logic);
    for (int radio : {Map::kAva, Map::kTeam, Map::kIntern})
        form.OnClicked(radio, [this] {
            // Without this the rule would still see the previous m_iMap and enable the controls of
            // the old choice.
            Form().Store();
            m_logic.OnMapClicked();
            Refresh();
        });
    form.OnClicked(Map::kDay, [this] { OpenDistribution(0); });
    form.OnClicked(Map::kNight, [this] { OpenDistribution(1); });
    Load();
}

// Opens the call distribution that belongs to the choice on the page, saved or not: the controls
// are stored before the logic is asked for the id. With team "05" and variant 1 that id is
// 0x12000501. The choice "Intern" has no distribution, so the result is a beep and no dialog.
void CDlg_MsnMap::OpenDistribution(int variant)
{
    Form().Store();
    ui::Beeper &beeper = m_beeper ? *m_beeper : ui::DefaultBeeper();
    const std::optional<std::uint32_t> id = m_logic.DistributionId(variant);
    if (!id) {
        beeper.Beep();
        return;
    }
    // The new editor has this dialog as its Qt parent and is also held by a unique_ptr. That does
    // not delete it twice: a QObject destroyed early removes itself from its parent's children.
    std::unique_ptr<QWidget> editor(
        CreateObjectDialog(m_data, *id, false, m_logic.DistributionCaption(*id), this));
    // The cast gives null both when the factory made nothing and when it made a widget that is no
    // dialog, so one test covers both cases.
    auto *dialog = qobject_cast<QDialog *>(editor.get());
    if (!dialog) {
        beeper.Beep();
        return;
    }
    // The local runner is the fallback and must live until Run() returns. The page is loaded again
    // only after OK; a cancelled distribution leaves it as it is.
    ui::QtDialogRunner qtRunner;
    if ((m_runner ? *m_runner : qtRunner).Run(*dialog) == QDialog::Accepted)
        Load();
}

CDlg_MsnPmp::CDlg_MsnPmp(CData_All &data, std::uint32_t id, const std::string &captionName, QWidget *parent,
                         ui::Prompter *prompter)
    : FormDialog(EditorCaption("Externe Rufnummern", captionName), kMsnPmpControls, parent, prompter),
      m_logic(data, id)
{
    BindNumbers(Form(), MsnPmpLogic::kFirstNumber, m_logic.m_sMsnExt);
    Hooks().load = [this] { m_logic.Load(); };
    BindHooks(*this, m_logic);
    Load();
}

CDlg_MsnPp::CDlg_MsnPp(CData_All &data, std::uint32_t id, const std::string &captionName, QWidget *parent,
                       ui::Prompter *prompter)
    : FormDialog(EditorCaption("Externe Rufnummern", captionName), kMsnPpControls, parent, prompter),
      m_logic(data, id)
{
    ControlForm &form = Form();
    form.BindText(MsnPpLogic::kSystemNumber, m_logic.m_sPpMsnExt);
    BindNumbers(form, MsnPpLogic::kFirstNumber, m_logic.m_sMsnExt);
    // The limit of the direct-dial edits is known only after loading, as it follows the port: a
    // length of 2 allows two digits per number. Setting it in the hook repeats this on every load.
    // The system number keeps the limit from the table.
    Hooks().load = [this] {
        m_logic.Load();
        for (int k = 0; k < AssignmentNumbers::kCount; ++k)
            Form().SetMaxLength(MsnPpLogic::kFirstNumber + k, m_logic.DirectDialLength());
    };
    BindHooks(*this, m_logic);
    Load();
}

CDlg_MsnExt::CDlg_MsnExt(CData_All &data, std::uint32_t id, const std::string &captionName, QWidget *parent,
                         ui::Prompter *prompter)
    : FormDialog(EditorCaption("Rufnummer", captionName), kMsnExtControls, parent, prompter), m_logic(data, id)
{
    // The logic can name the limit before Load(), so it is set once here and not in the load hook.
    Form().SetMaxLength(MsnExtLogic::kNumber, m_logic.MaxLength());
    Form().BindText(MsnExtLogic::kNumber, m_logic.m_sMsnExt);
    Hooks().load = [this] { m_logic.Load(); };
    BindHooks(*this, m_logic);
    Load();
}

namespace {
// The class name is the key under which the factory finds the dialog. The lambda captures nothing
// and passes four arguments, so a dialog opened this way uses the defaults for the rest: its own
// passes, the Qt runner and the program's beeper.
template <class Dialog>
void Register(const char *className)
{
    RegisterEditor(className, [](CData_All &data, std::uint32_t id, const std::string &caption, QWidget *parent) {
        return new Dialog(data, id, caption, parent);
    });
}
} // namespace

// Has to run before the factory is asked for one of these dialogs. A new port dialog needs its own
// line here, with the name the factory will be asked for.
void RegisterPortDialogs()
{
    Register<CDlg_PortS0>("CDlg_PortS0");
    Register<CDlg_PortAb>("CDlg_PortAb");
    Register<CDlg_MsnMap>("CDlg_MsnMap");
    Register<CDlg_MsnPmp>("CDlg_MsnPmp");
    Register<CDlg_MsnPp>("CDlg_MsnPp");
    Register<CDlg_MsnExt>("CDlg_MsnExt");
}

} // namespace editors
