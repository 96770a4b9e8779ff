/*
 * Edits the call-forwarding order in a window built from a control table. The constructor first
 * aims the order at the number in the id, then binds the logic's fields to the controls, installs
 * the hooks and loads. OnSend takes the values over through SaveValues before it calls the
 * transfer callback.
 */
#include "config/dialogs/aws_dialog.h"

#include "data/all/cdata_all.h"
#include "data/object_id.h"
#include "data/records/aws.h"

using editors::ControlKind;
using editors::ControlEntry;

namespace {
using L = dialogs::AwsLogic;
// The nine service radios have consecutive ids, 101 to 109. The constructor counts through the
// same ids, so a service added here also needs a higher limit in that loop.
constexpr ControlEntry kControls[] = {
    {L::kServiceBox, ControlKind::Group, "Dienste"},
    {L::kAllServices + 0, ControlKind::Radio, "Alle Dienste"},
    {L::kAllServices + 1, ControlKind::Radio, "Fernsprechen"},
    {L::kAllServices + 2, ControlKind::Radio, "Telefax Gruppe 2/3/4"},
    {L::kAllServices + 3, ControlKind::Radio, "Datenübertragung"},
    {L::kAllServices + 4, ControlKind::Radio, "Speech"},
    {L::kAllServices + 5, ControlKind::Radio, "Audio 3k1Hz"},
    {L::kAllServices + 6, ControlKind::Radio, "Telephonie 3k1Hz"},
    {L::kAllServices + 7, ControlKind::Radio, "Telefax Gruppe 2/3"},
    {L::kAllServices + 8, ControlKind::Radio, "Telefax Gruppe 4"},
    {0, ControlKind::Column},
    {L::kTypeBox, ControlKind::Group, "Variante"},
    {L::kImmediately, ControlKind::Radio, "sofort"},
    {L::kAfterTime, ControlKind::Radio, "nach Zeit"},
    {L::kWhenBusy, ControlKind::Radio, "nach Besetzt"},
    {0, ControlKind::EndGroup},
    {L::kMsnExt, ControlKind::Number, "Zielrufnummer", 20},
    {L::kDelete, ControlKind::Check, "Löschen"},
    {L::kCompletePort, ControlKind::Check, "Alle MSN's"},
    {L::kSend, ControlKind::Button, "Senden"},
};

// The order names the external number in the index bytes of its id.
CData_Aws &AimedOrder(CData_All &data, std::uint32_t id)
{
    CData_Aws &order = data.Aws();
    // This runs while the logic member is being initialised, so the first Load() already finds the
    // new id in the order and looks up the port that belongs to it.
    order.SetId(static_cast<std::uint32_t>(ObjectId::Entry(id)));
    order.SetName("Aws");
    return order;
}
} // namespace

CDlg_Aws::CDlg_Aws(CData_All &data, std::uint32_t id, const std::string &captionName, QWidget *parent,
                   std::function<void()> send, ui::Prompter *prompter)
    : RecordDialog("Anrufweiterschaltung ", captionName, kControls, parent, prompter),
      m_logic(data, AimedOrder(data, id)), m_send(std::move(send))
{
    editors::ControlForm &form = Form();
    std::vector<int> services;
    for (int service = 0; service < 9; ++service)
        services.push_back(L::kAllServices + service);
    form.BindRadios(services, m_logic.m_eAwsService);
    form.BindRadios({L::kImmediately, L::kAfterTime, L::kWhenBusy}, m_logic.m_eAwsType);
    form.BindText(L::kMsnExt, m_logic.m_sMsnExt);
    form.BindInt(L::kDelete, m_logic.m_fDelete);
    form.BindInt(L::kCompletePort, m_logic.m_fCompletePort);
    form.OnClicked(L::kSend, [this] { OnSend(); });
    Hooks().load = [this] { m_logic.Load(); };
    Hooks().save = [this] { return m_logic.Save(); };
    Hooks().state = [this]() -> const editors::PageState & { return m_logic.State(); };
    // Comes last, when the controls are bound and the hooks are set.
    Load();
}

void CDlg_Aws::OnSend()
{
    // The order of the tests matters: the values are taken even without a callback, and a false
    // result from SaveValues starts no transfer.
    if (SaveValues() && m_send)
        m_send();
}
