/*
 * Collects one of three operations on phone numbers with its values and hands them back as a
 * request. The controls are bound to the logic's fields, and those fields decide which inputs are
 * enabled. Numbers stay text in the fields until Request() converts them. RunNumberPrefixDialog()
 * loads the form before running it and gives nothing unless the dialog was accepted.
 */
#include "config/lists/number_prefix_dialog.h"

#include <cstdlib>

#include "ui/dialog_runner.h"

namespace lists {

namespace {
using editors::ControlKind;
using L = NumberPrefixLogic;

constexpr int kLongestPrefix = 24;
const editors::ControlEntry kControls[] = {
    {L::kInsert, ControlKind::Radio, "Rufnummern Prefix einfügen"},
    {L::kDeletePrefix, ControlKind::Radio, "Rufnummern Prefix löschen"},
    {L::kDeleteLeading, ControlKind::Radio, "Führende Ziffern löschen"},
    {L::kPrefix, ControlKind::Number, "Prefix", kLongestPrefix},
    {L::kDeleteCount, ControlKind::DropDown, "Anzahl zu löschender Ziffern"},
    {L::kLongerThan, ControlKind::DropDown, "Nur bei Rufnummern länger als"},
    {L::kShorterThan, ControlKind::DropDown, "und bei Rufnummern kürzer als"},
};
} // namespace

NumberPrefixLogic::NumberPrefixLogic(int shortest, int longest) : m_shortest(shortest), m_longest(longest) {}

std::vector<std::string> NumberPrefixLogic::LengthItems() const
{
    std::vector<std::string> items;
    for (int v = m_shortest; v <= m_longest; ++v)
        items.push_back(std::to_string(v));
    return items;
}

std::vector<std::string> NumberPrefixLogic::DeleteCountItems() const
{
    std::vector<std::string> items;
    // With the bounds 0 and 24 this gives "1" to "24", one item fewer than LengthItems().
    for (int v = m_shortest; v <= m_longest; ++v)
        if (v != 0)
            items.push_back(std::to_string(v));
    return items;
}

editors::PageState NumberPrefixLogic::State() const
{
    // The operation numbers are 0 for inserting, 1 for deleting a prefix and 2 for deleting
    // leading digits. Inserting uses both length bounds, deleting digits only the lower one, and
    // deleting a prefix neither.
    editors::PageState state;
    state.Enable({kPrefix}, m_iOperation == 0 || m_iOperation == 1);
    state.Enable({kDeleteCount}, m_iOperation == 2);
    state.Enable({kLongerThan}, m_iOperation == 0 || m_iOperation == 2);
    state.Enable({kShorterThan}, m_iOperation == 0);
    return state;
}

std::optional<editors::SaveError> NumberPrefixLogic::Save() const
{
    if (std::string message = editors::CheckText(m_sPrefix, m_longest, true); !message.empty())
        return editors::SaveError{kPrefix, message};
    return std::nullopt;
}

editors::PrefixRequest NumberPrefixLogic::Request() const
{
    // atoi() gives 0 for an empty text, so the conversion has no failure path. All values are
    // passed on whatever the operation, including those of disabled inputs.
    return {m_iOperation, m_sPrefix, std::atoi(m_sDeleteCount.c_str()), std::atoi(m_sLongerThan.c_str()),
            std::atoi(m_sShorterThan.c_str())};
}

CDlg_MsnPrefix::CDlg_MsnPrefix(const std::string &captionName, QWidget *parent, int shortest, int longest,
                               ui::Prompter *prompter)
    : FormDialog(editors::EditorCaption("Rufnummern Prefix", captionName), kControls, parent, prompter),
      m_logic(shortest, longest)
{
    editors::ControlForm &form = Form();
    form.SetItems(L::kDeleteCount, m_logic.DeleteCountItems());
    form.SetItems(L::kLongerThan, m_logic.LengthItems());
    form.SetItems(L::kShorterThan, m_logic.LengthItems());
    form.BindRadios({L::kInsert, L::kDeletePrefix, L::kDeleteLeading}, m_logic.m_iOperation);
    form.BindText(L::kPrefix, m_logic.m_sPrefix);
    form.BindText(L::kDeleteCount, m_logic.m_sDeleteCount);
    form.BindText(L::kLongerThan, m_logic.m_sLongerThan);
    form.BindText(L::kShorterThan, m_logic.m_sShorterThan);
    for (int id : {L::kInsert, L::kDeletePrefix, L::kDeleteLeading})
        form.OnClicked(id, [this] {
            // Store() has to come first: State() reads m_iOperation, which holds the previous
            // choice until the form is stored.
            Form().Store();
            Refresh();
        });
    Hooks().state = [this]() -> const editors::PageState & {
        // The hook returns a reference, so the state is kept in a member that outlives the call; a
        // reference to the temporary would dangle.
        m_state = m_logic.State();
        return m_state;
    };
    Hooks().save = [this] { return m_logic.Save(); };
}

std::optional<editors::PrefixRequest> RunNumberPrefixDialog(ui::DialogRunner &runner)
{
    CDlg_MsnPrefix dialog({}, nullptr, 0, kLongestPrefix);
    dialog.Load();
    if (runner.Run(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Logic().Request();
}

} // namespace lists
