/*
 * Turns a table of ControlEntry rows into Qt widgets and moves values between them and bound
 * members. The constructor walks the table once and places each widget in a form layout; the Bind
 * calls then find widgets by id and record a load and a store function. Load and Store run these
 * in binding order, and Apply copies the flags of a PageState. While the form fills controls
 * itself, m_loading holds back the handlers given to OnClicked, OnChanged and OnFocused. Bound
 * members are captured by reference, so they must stay alive as long as the form is used.
 */
#include "config/editors/control_form.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <QButtonGroup>
#include <QEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "config/controls/filtered_edit.h"
#include "config/controls/spin_num.h"
#include "config/editor/combo_fill.h"
#include "config/editors/page_state.h"
#include "ui/pabx_text.h"

namespace editors {

namespace {
// Tells which kinds can take a label on their left and a Unit on their right. Checks, radios and
// buttons are left out because they show their caption themselves.
bool IsField(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Text:
    case ControlKind::Name:
    case ControlKind::Number:
    case ControlKind::Spin:
    case ControlKind::DropDown:
    case ControlKind::List:
        return true;
    default:
        return false;
    }
}

// Runs a handler when its control gets the focus.
class FocusWatch : public QObject {
public:
    FocusWatch(QObject *parent, std::function<void()> handler) : QObject(parent), m_handler(std::move(handler)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_handler();
        // The base class returns false, so the control still receives the focus event after the
        // handler has run.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

// Where the controls go: the page itself or the group box being filled.
struct Container {
    QWidget *widget = nullptr;
    QFormLayout *form = nullptr;
};

// The characters a field holds when it holds few: it is then as wide as they are, not as
// wide as the pane. Zero for a field that takes the room it is given.
int ShortFieldCharacters(const ControlEntry &row)
{
    // A spin field needs room for its widest bound or its leading zeros, whichever is more: 0..99
    // with digits 1 gives 2, and 0..9 with digits 3 gives 3.
    if (row.kind == ControlKind::Spin) {
        const int digits = static_cast<int>(std::to_string(std::max(std::abs(row.limit), std::abs(row.minimum))).size());
        return std::max(digits, row.digits);
    }
    // A limit of 4 on a drop-down returns 4, while limits of 0, 1 or 20 return 0 and leave the
    // width alone. A List is never narrowed, whatever its limit.
    const bool sized = row.kind == ControlKind::Text || row.kind == ControlKind::Name ||
                       row.kind == ControlKind::Number || row.kind == ControlKind::DropDown;
    return sized && row.limit >= 2 && row.limit <= 6 ? row.limit : 0;
}

// The width of a field for `characters` wide characters of its font, with the style's
// frame, margins and (for a drop-down or spin field) buttons.
int ShortFieldWidth(QWidget &field, int characters)
{
    const QFontMetrics metrics = field.fontMetrics();
    const int text = metrics.horizontalAdvance(QString(characters, QLatin1Char('0'))) + metrics.averageCharWidth();
    const QSize hint = field.sizeHint();
    if (auto *edit = qobject_cast<QLineEdit *>(&field)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        const QMargins margins = edit->textMargins();
        const QSize contents(text + 4 + margins.left() + margins.right(), hint.height());
        return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, edit).width();
    }
    if (auto *combo = qobject_cast<QComboBox *>(&field)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, hint.height()), combo).width();
    }
    // A spin field matches neither cast above, so its own size hint is the width and the character
    // count only decides that it is limited at all.
    return hint.width();
}

// Limits the width only when the row counts as short. The maximum never drops below the widget's
// minimum size hint, and the Fixed policy stops the form layout from stretching the field; the
// vertical policy stays as it was.
void SizeShortField(QWidget &field, const ControlEntry &row)
{
    if (const int characters = ShortFieldCharacters(row)) {
        field.setMaximumWidth(std::max(ShortFieldWidth(field, characters), field.minimumSizeHint().width()));
        field.setSizePolicy(QSizePolicy::Fixed, field.sizePolicy().verticalPolicy());
    }
}
} // namespace

// Each row either changes where the next controls go or adds a control to `current`, the page's
// column or the open group box. For the rows Label "Code", Number with an empty text, Unit "s",
// the label is held back, the number field claims it, and the unit is fetched by looking one row
// ahead, which gives one form row with all three.
ControlForm::ControlForm(QWidget &owner, QBoxLayout &layout, std::span<const ControlEntry> rows)
    : m_owner(owner), m_rows(rows.begin(), rows.end())
{
    auto *columns = new QHBoxLayout;
    layout.addLayout(columns);
    Container page{&owner, new QFormLayout};
    columns->addLayout(page.form);
    Container current = page;
    QLabel *pendingLabel = nullptr; // a Label waiting for its field
    auto flushLabel = [&] {
        if (pendingLabel)
            current.form->addRow(pendingLabel);
        pendingLabel = nullptr;
    };
    QHBoxLayout *groupRow = nullptr; // the row of the last group, for a group beside it
    bool besideNext = false;
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        const ControlEntry &row = m_rows[index];
        // A held label is claimed only by a field directly after it that has no text of its own.
        // The first character is read here, so a row without a caption must hold an empty string
        // and not a null pointer.
        const bool labelledField = pendingLabel && IsField(row.kind) && row.text[0] == '\0';
        // This has to come before the branches that change `current`, so that an unclaimed label
        // gets a row in the container it was listed in and not in the next one.
        if (!labelledField)
            flushLabel();
        if (row.kind == ControlKind::EndGroup) {
            current = page;
            continue;
        }
        if (row.kind == ControlKind::Beside) {
            // Without an earlier group in this column there is no row to join, so the request is
            // dropped and the next group starts its own row.
            besideNext = groupRow != nullptr;
            continue;
        }
        if (row.kind == ControlKind::Column) {
            // The next group must not be put beside one from the previous column, so the
            // remembered row is forgotten here.
            groupRow = nullptr;
            page.form = new QFormLayout;
            columns->addLayout(page.form);
            current = page;
            continue;
        }
        if (row.kind == ControlKind::Label) {
            pendingLabel = new QLabel(QString::fromUtf8(row.text), current.widget);
            m_controls[row.id] = pendingLabel;
            continue;
        }
        if (row.kind == ControlKind::Group) {
            // The box belongs to the page and its row goes into page.form even when another group
            // is still open, so groups follow one another and are never nested.
            auto *box = new QGroupBox(QString::fromUtf8(row.text), &owner);
            auto *form = new QFormLayout(box);
            if (besideNext) {
                groupRow->addWidget(box, 1, Qt::AlignTop);
            } else {
                groupRow = new QHBoxLayout;
                groupRow->addWidget(box, 1, Qt::AlignTop);
                page.form->addRow(groupRow);
            }
            besideNext = false;
            m_controls[row.id] = box;
            current = Container{box, form};
            continue;
        }
        // A Unit gets its widget only through the look-ahead below, so it must stand directly
        // after a field; elsewhere it produces no control and its id finds nothing.
        if (row.kind == ControlKind::Unit)
            continue; // placed with its field
        QWidget *control = MakeControl(*current.widget, row);
        m_controls[row.id] = control;
        SizeShortField(*control, row);
        // A unit text stands right of its field, on the field's row.
        QHBoxLayout *withUnit = nullptr;
        if (index + 1 < m_rows.size() && m_rows[index + 1].kind == ControlKind::Unit && IsField(row.kind)) {
            const ControlEntry &unit = m_rows[index + 1];
            auto *unitLabel = new QLabel(QString::fromUtf8(unit.text), current.widget);
            m_controls[unit.id] = unitLabel;
            withUnit = new QHBoxLayout;
            withUnit->addWidget(control);
            withUnit->addWidget(unitLabel);
            // The stretch takes the spare width of the row, which keeps the unit text close to its
            // field.
            withUnit->addStretch(1);
        }
        auto addField = [&](QWidget *label) {
            if (withUnit)
                current.form->addRow(label, withUnit);
            else
                current.form->addRow(label, control);
        };
        if (labelledField) {
            pendingLabel->setBuddy(control);
            addField(pendingLabel);
            pendingLabel = nullptr;
        } else if (IsField(row.kind) && row.text[0] != '\0') {
            auto *label = new QLabel(QString::fromUtf8(row.text), current.widget);
            label->setBuddy(control);
            m_labels[row.id] = label;
            addField(label);
        } else if (withUnit) {
            current.form->addRow(withUnit);
        } else {
            current.form->addRow(control);
        }
    }
    // A Label in the last row has no later row to trigger the flush.
    flushLabel();
}

// A watch is a child of its control, so it may already have been destroyed with it. The QPointer
// is then null and the delete does nothing; a watch that still exists is removed here, before its
// handler could use the destroyed form.
ControlForm::~ControlForm()
{
    for (const QPointer<QObject> &watch : m_focusWatches)
        delete watch.data();
}

// Makes one widget as a child of `parent` and leaves its layout to the constructor. The
// constructor handles Label, Column, Group, Beside, Unit and EndGroup before it gets here, so in
// practice the QLabel at the end serves Static rows.
QWidget *ControlForm::MakeControl(QWidget &parent, const ControlEntry &row)
{
    const QString text = QString::fromUtf8(row.text);
    switch (row.kind) {
    case ControlKind::Text: {
        auto *edit = new QLineEdit(&parent);
        // A limit of 0 means none was given and keeps Qt's default; passing it on would make the
        // field accept no text.
        if (row.limit > 0)
            edit->setMaxLength(row.limit);
        return edit;
    }
    case ControlKind::Name:
    case ControlKind::Number: {
        FilteredEdit *edit = row.kind == ControlKind::Name ? static_cast<FilteredEdit *>(new CEdit_Name(&parent))
                                                            : new CEdit_Num(&parent);
        if (row.limit > 0)
            edit->setMaxLength(row.limit);
        return edit;
    }
    case ControlKind::Spin: {
        auto *spin = new CSpinButtonCtrl_Num(&parent);
        spin->SetRangeDigits(row.minimum, row.limit, row.digits);
        return spin;
    }
    case ControlKind::Check:
        return new QCheckBox(text, &parent);
    case ControlKind::Radio:
        return new QRadioButton(text, &parent);
    case ControlKind::DropDown:
        return new QComboBox(&parent);
    case ControlKind::List:
        return new QListWidget(&parent);
    case ControlKind::Button:
        return new QPushButton(text, &parent);
    case ControlKind::Static:
    case ControlKind::Label:
    case ControlKind::Column:
    case ControlKind::Group:
    case ControlKind::Beside:
    case ControlKind::Unit:
    case ControlKind::EndGroup:
        break;
    }
    return new QLabel(text, &parent);
}

// Returns null for an id without a widget. Ids should be unique: with a repeated id the map keeps
// the later widget, whereas Entry finds the earlier row.
QWidget *ControlForm::Control(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

QComboBox *ControlForm::Combo(int id) const
{
    return ControlAs<QComboBox>(id);
}

// The text comes from the row itself, so a field labelled by a preceding Label row returns an
// empty string; that caption is found under the Label's id.
std::string ControlForm::Caption(int id) const
{
    const ControlEntry *row = Entry(id);
    return row ? row->text : std::string{};
}

std::vector<int> ControlForm::Ids() const
{
    std::vector<int> ids;
    for (const ControlEntry &row : m_rows)
        if (row.kind != ControlKind::EndGroup && row.kind != ControlKind::Column && row.kind != ControlKind::Beside)
            ids.push_back(row.id);
    return ids;
}

const ControlEntry *ControlForm::Entry(int id) const
{
    // Rows that only steer the layout are skipped because they have no control, and with the
    // default id of 0 they could otherwise be mistaken for a real entry.
    for (const ControlEntry &row : m_rows)
        if (row.id == id && row.kind != ControlKind::EndGroup && row.kind != ControlKind::Column &&
            row.kind != ControlKind::Beside)
            return &row;
    return nullptr;
}

// Picks the load and store pair by the widget's actual type. An unknown id or an unsupported type
// adds no binding, and `value` then stays untouched by Load and Store.
void ControlForm::BindText(int id, std::string &value)
{
    QWidget *control = Control(id);
    // This test comes before the plain QLineEdit one so that filtered fields use their own PABX
    // text conversion.
    if (auto *filtered = dynamic_cast<FilteredEdit *>(control)) {
        m_bindings.push_back({id, [filtered, &value] { filtered->SetPabxText(value); },
                              [filtered, &value] { value = filtered->PabxText(); }});
    } else if (auto *edit = dynamic_cast<QLineEdit *>(control)) {
        m_bindings.push_back({id, [edit, &value] { edit->setText(ui::QtText(value)); },
                              [edit, &value] { value = ui::PabxBytes(edit->text()); }});
    } else if (auto *combo = dynamic_cast<QComboBox *>(control)) {
        // The combo must be filled before loading. A text that is not among the rows selects row
        // -1, and for a combo that is not editable Store then writes an empty text to the member.
        m_bindings.push_back({id, [combo, &value] { combo->setCurrentIndex(combo->findText(ui::QtText(value))); },
                              [combo, &value] { value = ui::PabxBytes(combo->currentText()); }});
    } else if (auto *spin = dynamic_cast<CSpinButtonCtrl_Num *>(control)) {
        // Text that does not start with a number, an empty one included, is loaded as 0.
        m_bindings.push_back({id, [spin, &value] { spin->ShowValue(std::atoi(value.c_str())); },
                              [spin, &value] { value = std::to_string(spin->value()); }});
    } else if (auto *label = dynamic_cast<QLabel *>(control)) {
        // A label only displays the member, so its store function does nothing.
        m_bindings.push_back({id, [label, &value] { label->setText(ui::QtText(value)); }, [] {}});
    }
}

void ControlForm::BindInt(int id, int &value)
{
    QWidget *control = Control(id);
    if (auto *check = dynamic_cast<QCheckBox *>(control)) {
        // Any nonzero value shows as checked, but storing normalises it to 1: a member of 2 comes
        // back as 1.
        m_bindings.push_back({id, [check, &value] { check->setChecked(value != 0); },
                              [check, &value] { value = check->isChecked() ? 1 : 0; }});
    } else if (auto *combo = dynamic_cast<QComboBox *>(control)) {
        m_bindings.push_back({id, [combo, &value] { combo->setCurrentIndex(value); },
                              [combo, &value] { value = combo->currentIndex(); }});
    } else if (auto *list = dynamic_cast<QListWidget *>(control)) {
        m_bindings.push_back({id, [list, &value] { list->setCurrentRow(value); },
                              [list, &value] { value = list->currentRow(); }});
    } else if (auto *spin = dynamic_cast<CSpinButtonCtrl_Num *>(control)) {
        m_bindings.push_back({id, [spin, &value] { spin->ShowValue(value); }, [spin, &value] { value = spin->value(); }});
    }
}

// The load and store functions keep their own copy of the radio list but refer to the caller's
// `index`. The button group is a child of the owner widget and is destroyed with it.
void ControlForm::BindRadios(std::vector<int> ids, int &index)
{
    std::vector<QRadioButton *> radios;
    auto *group = new QButtonGroup(&m_owner);
    for (int id : ids)
        if (auto *radio = ControlAs<QRadioButton>(id)) {
            radios.push_back(radio);
            group->addButton(radio);
        }
    // The binding is filed under the first id alone, so LoadOne reaches these radios only through
    // that id.
    m_bindings.push_back({ids.empty() ? 0 : ids.front(), [radios, &index] {
                              for (std::size_t i = 0; i < radios.size(); ++i) {
                                  QButtonGroup *group = radios[i]->group();
                                  // An exclusive group cannot clear its last radio.
                                  if (group)
                                      group->setExclusive(false);
                                  // Each radio is set on its own. With index 2 of four, radios 0,
                                  // 1 and 3 are switched off and 2 on; with -1 all four end up
                                  // off.
                                  radios[i]->setChecked(static_cast<int>(i) == index);
                                  if (group)
                                      group->setExclusive(true);
                              }
                          },
                          [radios, &index] {
                              // Starting from -1 makes the result "none" when no radio is on.
                              index = -1;
                              for (std::size_t i = 0; i < radios.size(); ++i)
                                  if (radios[i]->isChecked())
                                      index = static_cast<int>(i);
                          }});
}

void ControlForm::SetItems(int id, const std::vector<std::string> &items)
{
    std::vector<QString> texts;
    for (const std::string &item : items)
        texts.push_back(ui::QtText(item));
    FillItems(id, texts);
}

void ControlForm::SetCaptionItems(int id, const std::vector<std::string> &items)
{
    std::vector<QString> texts;
    for (const std::string &item : items)
        texts.push_back(QString::fromStdString(item));
    FillItems(id, texts);
}

// Call Load or LoadOne afterwards: filling an empty combo makes Qt select its first row, and a
// Store before that would write this row to the member. When `selected` is out of range, such as
// -1, the member keeps its text.
void ControlForm::FillCombo(int id, const ComboContent &content, std::string &member)
{
    std::vector<QString> texts;
    for (const ComboEntry &entry : content.entries)
        texts.push_back(entry.text);
    FillItems(id, texts);
    if (content.selected >= 0 && content.selected < static_cast<int>(content.entries.size()))
        member = ui::PabxBytes(content.entries[content.selected].text);
}

// Replaces all rows of a combo or list; for other widgets it does nothing.
void ControlForm::FillItems(int id, const std::vector<QString> &items)
{
    // Clearing and adding rows can move the current row of a list, which would run its OnChanged
    // handler. The earlier flag is put back afterwards, so a call made during a load does not end
    // the muting too soon.
    const bool wasLoading = m_loading;
    m_loading = true;
    QWidget *control = Control(id);
    if (auto *combo = dynamic_cast<QComboBox *>(control)) {
        combo->clear();
        for (const QString &item : items)
            combo->addItem(item);
    } else if (auto *list = dynamic_cast<QListWidget *>(control)) {
        list->clear();
        for (const QString &item : items)
            list->addItem(item);
    }
    m_loading = wasLoading;
}

void ControlForm::Load()
{
    m_loading = true;
    for (const Binding &binding : m_bindings)
        binding.load();
    m_loading = false;
}

// All bindings are searched without stopping at a match, because one control may be bound to
// several members.
void ControlForm::LoadOne(int id)
{
    m_loading = true;
    for (const Binding &binding : m_bindings)
        if (binding.id == id)
            binding.load();
    m_loading = false;
}

// Writes all bound members without checking them, hidden and disabled controls included.
// FormEditor::Save relies on this and leaves the checks to the logic's save.
void ControlForm::Store()
{
    for (const Binding &binding : m_bindings)
        binding.store();
}

void ControlForm::Apply(const PageState &state)
{
    for (const auto &[id, control] : m_controls) {
        control->setVisible(state.IsVisible(id));
        control->setEnabled(state.IsEnabled(id));
        // m_labels holds only labels made from a field's own text, and these follow the field's
        // id. A label from a Label row is a control of its own and follows the flags of its own
        // id.
        if (const auto label = m_labels.find(id); label != m_labels.end()) {
            label->second->setVisible(state.IsVisible(id));
            label->second->setEnabled(state.IsEnabled(id));
        }
    }
}

// Does nothing when the id is not a button, check or radio. Setting a check or radio from code
// does not emit clicked, so Load does not trigger it.
void ControlForm::OnClicked(int id, std::function<void()> handler)
{
    if (auto *button = ControlAs<QAbstractButton>(id))
        QObject::connect(button, &QAbstractButton::clicked, &m_owner, [this, handler] {
            if (!m_loading)
                handler();
        });
}

void ControlForm::OnChanged(int id, std::function<void()> handler)
{
    auto guarded = [this, handler] {
        // Needed above all for lists and spin fields, whose signals also fire when code sets the
        // value. The signals used for edits and combos come only from the user.
        if (!m_loading)
            handler();
    };
    QWidget *control = Control(id);
    if (auto *edit = dynamic_cast<QLineEdit *>(control))
        QObject::connect(edit, &QLineEdit::textEdited, &m_owner, guarded);
    else if (auto *combo = dynamic_cast<QComboBox *>(control))
        QObject::connect(combo, &QComboBox::activated, &m_owner, guarded);
    else if (auto *list = dynamic_cast<QListWidget *>(control))
        QObject::connect(list, &QListWidget::currentRowChanged, &m_owner, guarded);
    else if (auto *spin = dynamic_cast<CSpinButtonCtrl_Num *>(control))
        QObject::connect(spin, &QSpinBox::valueChanged, &m_owner, guarded);
}

void ControlForm::OnFocused(int id, std::function<void()> handler)
{
    if (QWidget *control = Control(id)) {
        // The control owns the watch as its child, and the form keeps a QPointer to it as well, so
        // whichever of the two goes first ends the watch.
        auto *watch = new FocusWatch(control, [this, handler] {
            if (!m_loading)
                handler();
        });
        control->installEventFilter(watch);
        m_focusWatches.emplace_back(watch);
    }
}

// Changes only how many characters may be typed; the field width was set in the constructor from
// the table's limit and is not worked out again.
void ControlForm::SetMaxLength(int id, int limit)
{
    if (auto *edit = ControlAs<QLineEdit>(id))
        edit->setMaxLength(limit);
}

void ControlForm::Focus(int id)
{
    if (QWidget *control = Control(id))
        control->setFocus();
}

} // namespace editors
