#pragma once
// The widget side of every editor page and dialog: it makes the controls of a table,
// lays them out, copies values between them and the logic object's members, and copies
// the logic's show and enable flags onto them. Editors then hold no widget code of
// their own beyond their control table and a few bindings.

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <QPointer>
#include <QString>

class QBoxLayout;
class QFormLayout;
class QWidget;
class QComboBox;
struct ComboContent;

namespace editors {

class PageState;

enum class ControlKind {
    Text,     // a plain edit field
    Name,     // an edit that takes the PABX's name characters (CEdit_Name)
    Number,   // an edit that takes digits only (CEdit_Num)
    Spin,     // an integer edit with spin buttons (CSpinButtonCtrl_Num), range minimum..limit
    Check,
    Radio,    // BindRadios makes the radios of one member a group
    DropDown, // a combo box the user picks from
    List,     // a list box (one row picked)
    Button,
    Static,   // a text of its own
    Label,    // a text of its own that labels the field after it (one without a text of
              // its own), on that field's row; its id is its own for rules and texts
    Group,    // a titled box: the controls up to the next Group or EndGroup go into it
    Beside,   // the Group after it stands beside the group before, on the same row
    Unit,     // a text of its own that stands right of the field before it ("Einheiten")
    EndGroup,
    Column,   // the controls after it stand in a new column beside those before (ends a group)
};

struct ControlEntry {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    const char *text = ""; // UTF-8: the label beside a field, or the control's own caption
    int limit = 0;         // most characters of an edit (of a drop-down's texts); the maximum
                           // of a spin field. A field of 2 to 6 characters is only as wide
                           // as they are.
    int minimum = 0;       // the minimum of a spin field
    int digits = 1;        // the digits a spin field shows, with leading zeros
};

class ControlForm {
public:
    // Makes the controls of `rows` on `owner` and lays them out in `layout`.
    ControlForm(QWidget &owner, QBoxLayout &layout, std::span<const ControlEntry> rows);
    ~ControlForm();

    QWidget *Control(int id) const;
    template <class Widget>
    Widget *ControlAs(int id) const { return dynamic_cast<Widget *>(Control(id)); }
    QComboBox *Combo(int id) const;
    // The caption text of the control (its label for fields), UTF-8.
    std::string Caption(int id) const;
    std::vector<int> Ids() const;
    const ControlEntry *Entry(int id) const;

    // Members the data exchange moves. Texts are PABX (Windows-1252) bytes; an int is
    // a check's 0/1, a combo's or list's row (-1 for none) or a spin field's value.
    void BindText(int id, std::string &value);
    void BindInt(int id, int &value);
    // The index in `ids` of the radio that is on; -1 for none.
    void BindRadios(std::vector<int> ids, int &index);

    // The rows of a combo or list, as PABX bytes.
    void SetItems(int id, const std::vector<std::string> &items);
    // The same from texts of the program's own (UTF-8).
    void SetCaptionItems(int id, const std::vector<std::string> &items);
    // The entries of a combo fill; the member bound to the combo takes the text of the
    // entry the fill selects, so that loading shows it and saving keeps it.
    void FillCombo(int id, const ComboContent &content, std::string &member);

    // Members to controls, and back.
    void Load();
    // Only the member(s) bound to one control, so a rule's result reaches its control
    // without rewriting the field the user is typing in.
    void LoadOne(int id);
    void Store();
    // Shows, hides, enables and disables every control (and its label) as `state` says.
    void Apply(const PageState &state);

    // A click on a button, check or radio; a change the user makes in an edit, combo,
    // list or spin field. Not called while Load() fills the controls.
    void OnClicked(int id, std::function<void()> handler);
    void OnChanged(int id, std::function<void()> handler);
    // The control got the keyboard focus (a list that refills itself then).
    void OnFocused(int id, std::function<void()> handler);

    void Focus(int id);
    // A limit known only at run time (it depends on the edition or the record).
    void SetMaxLength(int id, int limit);

private:
    struct Binding {
        int id;
        std::function<void()> load;
        std::function<void()> store;
    };
    QWidget *MakeControl(QWidget &parent, const ControlEntry &row);
    void FillItems(int id, const std::vector<QString> &items);

    QWidget &m_owner;
    std::vector<ControlEntry> m_rows;
    std::map<int, QWidget *> m_controls;
    std::map<int, QWidget *> m_labels;
    std::vector<Binding> m_bindings;
    bool m_loading = false;
    // The focus handlers call into this form: they go with it.
    std::vector<QPointer<QObject>> m_focusWatches;
};

} // namespace editors
