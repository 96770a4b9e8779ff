/*
 * Builds the editor pages for a configuration's global objects and registers them by name. Each
 * page pairs a constant control table with a logic object: control ids are bound to the logic's
 * public fields, and the load and save hooks lead to its methods, as does the state hook where the
 * logic has a state. Values travel from record to logic to controls on loading and back on saving.
 * Pages over configuration records go through AttachFirst(), so the logic points at the current
 * record each time. The data exchange page works on the program's profile settings instead, and
 * its buttons store the form before they run a command.
 */
#include "config/editors/global_page_widgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include "config/app/profile_settings.h"
#include "config/editor/object_editor_factory.h"
#include "config/editors/configuration_adapters.h"
#include "config/editors/form_editor.h"
#include "config/editors/global_page.h"
#include "config/editors/global_pay_page.h"
#include "config/editors/global_rma_page.h"
#include "config/editors/lcr_global_page.h"
#include "config/editors/modul_page.h"
#include "config/editors/transfer_page.h"
#include "data/all/cdata_all.h"
#include "data/cdata_types.h"
#include "data/edition_context.h"

namespace editors {

namespace {
using K = ControlKind;

// Read anew on each call, so a load follows the edition in force at that moment and not the one at
// the page's construction.
const Properties &Capabilities() { return EditionContext::Current().props; }

// Blocks typing but leaves the controls free to be bound and filled by a load. An id without a
// QLineEdit behind it is skipped.
void MakeReadOnly(ControlForm &form, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (auto *edit = form.ControlAs<QLineEdit>(id))
            edit->setReadOnly(true);
}

// A page lives as long as the program, a configuration's records only until the next
// document or transfer replaces them: the page takes the current record before it
// loads or saves.
void AttachFirst(FormHooks &hooks, std::function<void()> attach)
{
    // The old hook is copied into the new one before the assignment replaces it. AttachFirst()
    // therefore has to be called after load and save are set: a hook assigned later would drop the
    // attach step and leave the logic on a replaced record.
    hooks.load = [load = hooks.load, attach] {
        attach();
        if (load)
            load();
    };
    // Without a save hook the result is std::nullopt, the same as after a successful save.
    hooks.save = [save = hooks.save, attach]() -> std::optional<SaveError> {
        attach();
        return save ? save() : std::nullopt;
    };
}

// --- data exchange ---------------------------------------------------------------------

constexpr ControlEntry kTransferControls[] = {
    {TransferPageLogic::kRead, K::Button, "Daten aus der TK-Anlage lesen"},
    {TransferPageLogic::kSend, K::Button, "Daten zur TK-Anlage senden"},
    {TransferPageLogic::kPinChange, K::Button, "Zugangs PIN ändern"},
    {5420, K::Group, "Verbindung zur TK-Anlage"},
    {5421, K::Radio, "TK-Link (serielle Schnittstelle)"},
    {5422, K::Radio, "Service Manager (ISDN)"},
    {5420, K::EndGroup},
    {TransferPageLogic::kLinkSettings, K::Button, "Einstellungen TK-Link"},
    {TransferPageLogic::kServiceSettings, K::Button, "Einstellungen Service Manager"},
    {5430, K::Check, ""},
};

// Works on a copy: m_settings stands between the profile and the logic, is filled on load and
// copied back by Keep(). It must stay declared before m_logic, whose constructor receives it. The
// page needs non-null settings and commands, which RegisterGlobalPages() checks before it
// registers the maker.
class CDlgP_Transfer final : public FormPage {
public:
    CDlgP_Transfer(std::uint32_t id, QWidget *parent, const GlobalPagesEnvironment &environment)
        : FormPage(id, kTransferControls, parent), m_profile(*environment.settings),
          m_logic(m_settings, EditionContext::Current().edition, *environment.commands),
          m_serviceLayerPresent(environment.serviceLayerPresent)
    {
        // The field holds the position in this list, not the control id: 5421 is 0 and 5422 is 1.
        // Reordering the ids would change what the stored values mean.
        Form().BindRadios({5421, 5422}, m_logic.m_iMedia);
        Form().BindInt(5430, m_logic.m_iSvcDlg);
        Hooks().load = [this] {
            // The profile is read on each load, before the logic runs, so a value changed
            // elsewhere since the last load is picked up.
            m_settings.m_iMedia = m_profile.m_iMedia;
            m_settings.m_iSvcDlg = m_profile.m_iSvcDlg;
            // An empty std::function would throw when called, so a missing query counts as no
            // service layer.
            m_logic.Load(m_serviceLayerPresent && m_serviceLayerPresent());
        };
        Hooks().save = [this]() -> std::optional<SaveError> {
            Keep();
            return std::nullopt;
        };
        Hooks().state = [this]() -> const PageState & { return m_logic.State(); };
        // Each handler captures its command by value, since the loop variable is gone when the
        // click comes.
        for (int command : {TransferPageLogic::kRead, TransferPageLogic::kSend, TransferPageLogic::kPinChange,
                            TransferPageLogic::kLinkSettings, TransferPageLogic::kServiceSettings})
            Form().OnClicked(command, [this, command] {
                // The transfer uses the medium shown, not the one of the last save.
                Form().Store();
                // The click also writes the choice to the profile, so it stays there even if the
                // page is not saved afterwards.
                Keep();
                m_logic.OnCommand(command);
            });
    }

private:
    // m_logic.Save() has to come first: it moves the fields into m_settings, from which the
    // profile is filled. In the reverse order the profile would get the previous values.
    void Keep()
    {
        m_logic.Save();
        m_profile.m_iMedia = m_settings.m_iMedia;
        m_profile.m_iSvcDlg = m_settings.m_iSvcDlg;
    }

    ProfileSettings &m_profile;
    TransferSettings m_settings;
    TransferPageLogic m_logic;
    std::function<bool()> m_serviceLayerPresent;
};

// --- system settings -------------------------------------------------------------------

constexpr ControlEntry kGlobalControls[] = {
    {3015, K::Group, "Music On Hold"},
    {3016, K::Radio, "keine"},
    {3017, K::Radio, "Melodie 1"},
    {3018, K::Radio, "Melodie 2"},
    {3019, K::Radio, "extern"},
    {3015, K::EndGroup},
    {3005, K::Group, "Datum und Uhrzeit"},
    {3007, K::Text, "Datum", 8},
    {3009, K::Text, "Uhrzeit", 5},
    {3005, K::EndGroup},
    {3010, K::Group, "Versionen der TK-Anlage"},
    {3011, K::Text, "Version"},
    {3012, K::Text, "Stand"},
    {3010, K::EndGroup},
    {3020, K::Group, "Systemzeiten (Sekunden)"},
    {3023, K::Number, "Anrufweiterschaltung nach Zeit", 2},
    {3024, K::Number, "Rufzeit", 2},
    {3020, K::EndGroup},
    {3001, K::Group, "Amtskennziffer"},
    {3002, K::DropDown, "", 2},
    {3001, K::EndGroup},
    {3136, K::Group, "Fernschalten"},
    {3135, K::Check, "Fernschalten der Anrufweiterschaltung erlaubt"},
    {3136, K::EndGroup},
    {3032, K::Number, "Externe PIN", 6},
    {3030, K::Group, "PIN zurücksetzen"},
    {3034, K::Check, "Zugangs PIN löschen"},
    {3033, K::Check, "Externe PIN löschen"},
    {3030, K::EndGroup},
    {3040, K::Group, "Ortsnetzkennzahl"},
    {3041, K::Number, "", 10},
    {3040, K::EndGroup},
};

// The member order matters: m_passes is built before m_logic, which keeps a reference to it, and
// m_timer goes first on destruction. The CData_All has to outlive the page, because the attach
// step keeps its address.
class CDlgP_Global final : public FormPage {
public:
    static constexpr int kTimerPeriodMs = GlobalPageLogic::kTimerPeriodMs;

    CDlgP_Global(CData_All &data, std::uint32_t id, QWidget *parent)
        : FormPage(id, kGlobalControls, parent), m_passes(data), m_logic(data.Global(), m_passes)
    {
        ControlForm &form = Form();
        // The empty entry at the front shifts the digits by one, as m_iDialPre expects: index 0 is
        // no code, digit 0 is index 1 and digit 7 is index 8.
        std::vector<std::string> trunkCodes{""};
        for (char digit = '0'; digit <= '9'; ++digit)
            trunkCodes.emplace_back(1, digit);
        form.SetItems(3002, trunkCodes);
        MakeReadOnly(form, {3007, 3009, 3011, 3012});
        // Password echo hides the digits on screen only; the edit's text remains what was typed.
        form.ControlAs<QLineEdit>(3032)->setEchoMode(QLineEdit::Password);
        form.BindRadios({3016, 3017, 3018, 3019}, m_logic.m_iMohSel);
        form.BindText(3007, m_logic.m_sDate);
        form.BindText(3009, m_logic.m_sTime);
        form.BindText(3011, m_logic.m_sVersion1);
        form.BindText(3012, m_logic.m_sVersion2);
        form.BindText(3023, m_logic.m_sTimerAws);
        form.BindText(3024, m_logic.m_sTimerCall);
        form.BindInt(3002, m_logic.m_iDialPre);
        form.BindInt(3135, m_logic.m_fFollowMeExt);
        form.BindText(3032, m_logic.m_sPinExt);
        form.BindInt(3034, m_logic.m_fPinMasterClr);
        form.BindInt(3033, m_logic.m_fPinExtClr);
        form.BindText(3041, m_logic.m_sMsnLocal);
        Hooks().load = [this] { m_logic.Load(Capabilities(), CData_Types::TimeNow()); };
        Hooks().save = [this] { return m_logic.Save(); };
        Hooks().state = [this]() -> const PageState & { return m_logic.State(); };
        // Captures the address of the CData_All and not of the record, so that Global() is asked
        // again at each load and save.
        AttachFirst(Hooks(), [this, all = &data] { m_logic.Attach(all->Global()); });
        // With 500 ms between ticks the shown time trails the PC's clock by about half a second at
        // most while the event loop is free. The timer runs from construction on, so ticks may
        // come before the first load.
        m_timer.setInterval(kTimerPeriodMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(CData_Types::TimeNow()); });
        m_timer.start();
    }

    // The PC's clock reaches the date and time fields.
    void OnTimer(std::int64_t nowMs)
    {
        // Only the two clock fields are reloaded. A full Form().Load() would overwrite input in
        // the other controls that has not been stored yet.
        if (m_logic.UpdateDateTime(nowMs)) {
            Form().LoadOne(3007);
            Form().LoadOne(3009);
        }
    }

private:
    AllPasses m_passes;
    GlobalPageLogic m_logic;
    QTimer m_timer;
};

// --- charges ---------------------------------------------------------------------------

constexpr ControlEntry kGlobalPayControls[] = {
    {3070, K::Group, "Gebührenerfassung"},
    {3071, K::Radio, "je Mandant"},
    {3072, K::Radio, "alle Gespräche"},
    {3070, K::EndGroup},
    {3080, K::Group, "Rufnummer verkürzen um Stellen"},
    {3082, K::DropDown, "abgehend", 4},
    {3084, K::DropDown, "ankommend", 4},
    {3080, K::EndGroup},
    {3090, K::Group, "Gebührenausdruck"},
    {3091, K::Radio, "Standard, eine Zeile"},
    {3092, K::Radio, "Standard, vier Zeilen"},
    {3093, K::Radio, "Einheiten"},
    {3094, K::Radio, "Währung"},
    {3090, K::EndGroup},
    {3050, K::Group, "Gebührenanzeige am internen S0"},
    {3051, K::Radio, "beide"},
    {3052, K::Radio, "Keypad"},
    {3053, K::Radio, "Funktional"},
    {3050, K::EndGroup},
    {3085, K::Group, "Gebührenfaktor"},
    {3086, K::Number, "Mantisse", 6},
    {3087, K::DropDown, "Exponent", 6},
    {3085, K::EndGroup},
    {3089, K::Group, "Währung"},
    {3088, K::Name, "", 6},
    {3089, K::EndGroup},
    {3060, K::Group, "Gebührenimpuls"},
    {3061, K::Radio, "12 kHz"},
    {3062, K::Radio, "16 kHz"},
    {3060, K::EndGroup},
};

class CDlgP_GlobalPay final : public FormPage {
public:
    CDlgP_GlobalPay(CData_All &data, std::uint32_t id, QWidget *parent)
        : FormPage(id, kGlobalPayControls, parent), m_logic(data.Global())
    {
        ControlForm &form = Form();
        std::vector<std::string> digits;
        for (char digit = '0'; digit <= '9'; ++digit)
            digits.emplace_back(1, digit);
        // Lands at index 10, after the ten digits, which is kMsnHideAllIndex; the logic stores 255
        // for it. An entry inserted before it would break that mapping.
        digits.emplace_back("alle");
        form.SetCaptionItems(3082, digits);
        form.SetCaptionItems(3084, digits);
        // The index is stored as ePayFactExp without conversion, 0 for 1/1000, 3 for 1 and 6 for
        // 1000, so the items must keep their order.
        form.SetCaptionItems(3087, {"1/1000", "1/100", "1/10", "1", "10", "100", "1000"});
        form.BindRadios({3071, 3072}, m_logic.m_iPayRecordType);
        form.BindInt(3082, m_logic.m_iMsnHideOut);
        form.BindInt(3084, m_logic.m_iMsnHideIn);
        form.BindRadios({3091, 3092, 3093, 3094}, m_logic.m_iPayRecordOut);
        form.BindRadios({3051, 3052, 3053}, m_logic.m_iIntS0Pay);
        form.BindText(3086, m_logic.m_sPayFactMant);
        form.BindInt(3087, m_logic.m_iPayFactExp);
        form.BindText(3088, m_logic.m_sPayStr);
        // The position is 0 or 1 here; the logic stores it as 1 or 2.
        form.BindRadios({3061, 3062}, m_logic.m_iPayFreq);
        Hooks().load = [this] { m_logic.Load(Capabilities()); };
        Hooks().save = [this] { return m_logic.Save(); };
        Hooks().state = [this]() -> const PageState & { return m_logic.State(); };
        AttachFirst(Hooks(), [this, all = &data] { m_logic.Attach(all->Global()); });
    }

private:
    GlobalPayPageLogic m_logic;
};

// --- remote maintenance ----------------------------------------------------------------

constexpr int kRmaNumberIds[] = {3122, 3124, 3126};

constexpr ControlEntry kGlobalRmaControls[] = {
    {3100, K::Group, "Fernwartung"},
    {3104, K::DropDown, "Dienst"},
    // The hour and minute edits carry their spin buttons (3108, 3111) in one control.
    {3107, K::Spin, "Stunde", 23, 0, 2},
    {3110, K::Spin, "Minute", 59, 0, 2},
    {3100, K::EndGroup},
    {3120, K::Group, "Externe Rufnummern"},
    {3122, K::Number, "Rufnummer 1", 20},
    {3124, K::Number, "Rufnummer 2", 20},
    {3126, K::Number, "Rufnummer 3", 20},
    {3127, K::Check, "immer aktiv"},
    {3120, K::EndGroup},
    {3130, K::Group, "Interne Servicerufnummer"},
    {3131, K::DropDown, "", 3},
    {3130, K::EndGroup},
};

// Besides loading and saving, the page reacts to each edit of an external number, because the
// always-active switch depends on whether one is entered.
class CDlgP_GlobalRma final : public FormPage {
public:
    CDlgP_GlobalRma(CData_All &data, std::uint32_t id, QWidget *parent)
        : FormPage(id, kGlobalRmaControls, parent), m_passes(data), m_logic(data.Global(), m_passes)
    {
        ControlForm &form = Form();
        form.SetCaptionItems(3104, GlobalRmaPageLogic::RmaTypeItems());
        form.BindInt(3104, m_logic.m_iRmaType);
        form.BindText(3107, m_logic.m_sHour);
        form.BindText(3110, m_logic.m_sMinute);
        // kRmaNumberIds runs parallel to m_sMsnExt: entry 0 is 3122 and entry 2 is 3126. The
        // logic's Save() relies on the same order to name the control with a wrong number.
        for (int i = 0; i < 3; ++i) {
            form.BindText(kRmaNumberIds[i], m_logic.m_sMsnExt[i]);
            form.OnChanged(kRmaNumberIds[i], [this] { OnNumberChanged(); });
        }
        form.BindInt(3127, m_logic.m_fAllways);
        form.BindText(3131, m_logic.m_sSvcMsnInt);
        Hooks().load = [this] {
            m_logic.Load(Capabilities());
            // The list is built by m_logic.Load() from the current service number, so it can be
            // set only afterwards.
            Form().SetItems(3131, m_logic.ServiceNumbers());
        };
        Hooks().save = [this] { return m_logic.Save(); };
        Hooks().state = [this]() -> const PageState & { return m_logic.State(); };
        AttachFirst(Hooks(), [this, all = &data] { m_logic.Attach(all->Global()); });
    }

private:
    // Store() brings the typed text into m_sMsnExt, which UpdateAllways() tests. If the last
    // number was just deleted, that clears m_fAllways, and LoadOne(3127) shows it without
    // rewriting the edit being typed in. Refresh() comes last because the enabled state is settled
    // only by then.
    void OnNumberChanged()
    {
        Form().Store();
        m_logic.UpdateAllways();
        Form().LoadOne(3127);
        Refresh();
    }

    AllPasses m_passes;
    GlobalRmaPageLogic m_logic;
};

// --- LCR global ------------------------------------------------------------------------

constexpr ControlEntry kLcrGlobalControls[] = {
    {2400, K::Check, "Call by Call"},
};

// Sets no state hook, since no rule here hides or disables the one control, and saving has no
// check that can fail.
class CDlgP_LcrGlobal final : public FormPage {
public:
    CDlgP_LcrGlobal(CData_All &data, std::uint32_t id, QWidget *parent)
        : FormPage(id, kLcrGlobalControls, parent), m_logic(data.LcrGlobal())
    {
        Form().BindInt(2400, m_logic.m_fCallByCall);
        Hooks().load = [this] { m_logic.Load(); };
        Hooks().save = [this]() -> std::optional<SaveError> {
            m_logic.Save();
            return std::nullopt;
        };
        AttachFirst(Hooks(), [this, all = &data] { m_logic.Attach(all->LcrGlobal()); });
    }

private:
    LcrGlobalPageLogic m_logic;
};

// --- modules ---------------------------------------------------------------------------

constexpr ControlEntry kModulControls[] = {
    {3150, K::Group, "TK-Anlage"},
    {3151, K::Radio, "K97N"},
    {3152, K::Radio, "K77N"},
    {3153, K::Radio, "K57N"},
    {3154, K::Radio, "K53WV"},
    {3155, K::Radio, "K53V"},
    {3156, K::Radio, "K51"},
    {3157, K::Radio, "K31"},
    {3150, K::EndGroup},
    {3160, K::Group, "Steckplatz 1 (links)"},
    {3161, K::Radio, "kein Modul"},
    {3162, K::Radio, "4 S0"},
    {3163, K::Radio, "2 S0"},
    {3164, K::Radio, "1 S0"},
    {3165, K::Radio, "4 a/b"},
    {3166, K::Radio, "8 a/b"},
    {3160, K::EndGroup},
    {0, K::Beside},
    {3170, K::Group, "Steckplatz 2 (rechts)"},
    {3171, K::Radio, "kein Modul"},
    {3172, K::Radio, "4 S0"},
    {3173, K::Radio, "2 S0"},
    {3174, K::Radio, "1 S0"},
    {3175, K::Radio, "4 a/b"},
    {3176, K::Radio, "8 a/b"},
    {3170, K::EndGroup},
    {3180, K::Static, "Die TK-Anlage lässt sich mit Modulen in zwei Steckplätzen erweitern."},
};

// Clicks go through the logic at once instead of waiting for the save, so choosing a model or
// module can change other selections on the page. The edition is taken once, at construction,
// unlike the capabilities that other pages read on each load.
class CDlgP_Modul final : public FormPage {
public:
    CDlgP_Modul(CData_All &data, std::uint32_t id, QWidget *parent)
        : FormPage(id, kModulControls, parent), m_passes(data),
          m_logic(data.Modul(), EditionContext::Current(), m_passes)
    {
        ControlForm &form = Form();
        form.BindRadios({3151, 3152, 3153, 3154, 3155, 3156, 3157}, m_logic.m_iModel);
        form.BindRadios({3161, 3162, 3163, 3164, 3165, 3166}, m_logic.m_iSlot[0]);
        form.BindRadios({3171, 3172, 3173, 3174, 3175, 3176}, m_logic.m_iSlot[1]);
        // One loop covers the model radios and both slots. It also passes ids that are no radios,
        // such as 3158 or the groups 3160 and 3170, so OnClicked() has to accept those.
        for (int control = 3151; control <= 3176; ++control)
            form.OnClicked(control, [this, control] {
                // The logic must have the new selection before OnClick() applies its rules, and
                // Load() then shows what these changed. Without Store() first, Load() would put
                // the old selection back.
                Form().Store();
                m_logic.OnClick(control);
                Form().Load();
                Refresh();
            });
        Hooks().load = [this] { m_logic.Load(); };
        Hooks().save = [this]() -> std::optional<SaveError> {
            m_logic.Save();
            return std::nullopt;
        };
        Hooks().state = [this]() -> const PageState & { return m_logic.State(); };
        AttachFirst(Hooks(), [this, all = &data] { m_logic.Attach(all->Modul()); });
    }

private:
    AllPasses m_passes;
    ModulPageLogic m_logic;
};

// Turns a page class into the factory's function type. Page needs a constructor taking data, id
// and parent; the string argument is not passed on.
template <class Page>
EditorMaker PageOfData()
{
    return [](CData_All &data, std::uint32_t id, const std::string &, QWidget *parent) -> QWidget * {
        return new Page(data, id, parent);
    };
}
} // namespace

// Has to run before a page is asked for by name, since the names given here are the factory's
// keys.
void RegisterGlobalPages(const GlobalPagesEnvironment &environment)
{
    RegisterEditor("CDlgP_Global", PageOfData<CDlgP_Global>());
    RegisterEditor("CDlgP_GlobalPay", PageOfData<CDlgP_GlobalPay>());
    RegisterEditor("CDlgP_GlobalRma", PageOfData<CDlgP_GlobalRma>());
    RegisterEditor("CDlgP_LcrGlobal", PageOfData<CDlgP_LcrGlobal>());
    RegisterEditor("CDlgP_Modul", PageOfData<CDlgP_Modul>());
    // Both pointers are dereferenced in the page's constructor, so neither may be null. The lambda
    // keeps its own copy of the environment, but the settings and commands it points to have to
    // outlive the pages.
    if (environment.settings && environment.commands)
        RegisterEditor("CDlgP_Transfer",
                       [environment](CData_All &, std::uint32_t id, const std::string &, QWidget *parent) -> QWidget * {
                           return new CDlgP_Transfer(id, parent, environment);
                       });
}

} // namespace editors
