/*
 * Builds the editor for a custom provider and the small tool window that assigns countries to an
 * international zone. The widgets hold no rules: edits go to m_form, and the dialog reads the
 * outcome back to show it. Name, code, info ticks and numbers are collected by PullFields just
 * before a command or OK needs them, whereas cell values, selection and the choice of table reach
 * the form at once. PushFields goes the other way after the data has been replaced.
 */
#include "lcr/pages/custom_provider_dlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "lcr/core/lcr_trace.h"
#include "lcr/pages/charge_table.h"
#include "lcr/pages/column_setting.h"
#include "lcr/pages/digit_edit.h"
#include "lcr/pages/page_texts.h"
#include "lcr/pages/page_widgets.h"
#include "lcr/pages/provider_charge_dlg.h"
#include "platform/text.h"
#include "ui/dialog_runner.h"

namespace lcr {

namespace {

constexpr const char *kCaption = "Eigener Provider";
constexpr const char *kZoneCaption = "Auslandszone %d";
// State images 2 and 1 in bits 12 to 15 of a row's state word.
constexpr unsigned kTicked = 0x2000, kUnticked = 0x1000;

} // namespace

// ---- zone assignment ----

CZoneAssignDlg::CZoneAssignDlg(ZoneBytes &zones, const std::vector<InternationalCodeRow> &rows, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_assignment(zones), m_list(new CRowListCtrl(this)),
      m_captionFormat(QString::fromUtf8(kZoneCaption)) {
    m_list->setObjectName(QStringLiteral("list1000"));
    PaintPaleYellow(m_list);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    resize(260, 300);
    // The first column has room for seven average characters plus a margin; the second takes what
    // the scroll bar leaves, but at least 40 pixels.
    const int first = 7 * m_list->fontMetrics().averageCharWidth() + 16;
    const int rest = m_list->viewport()->width() - first - m_list->verticalScrollBar()->sizeHint().width();
    m_list->SetColumns({QString(), QString()}, {first, std::max(rest, 40)});
    m_list->setHeaderHidden(true);
    m_list->SetRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        m_list->SetText(r, 0, Utf8(rows[std::size_t(r)].code));
        m_list->SetText(r, 1, FromCp1252(rows[std::size_t(r)].name));
        // These first ticks are set before the callback below is attached, so they do not reach
        // the assignment; ShowZone puts in the real ones.
        m_list->SetState(r, kTicked);
    }
    // The mask 0x7000 drops bit 0x8000, so 0xA000 would count as ticked just like 0x2000. Changes
    // made while m_settingTicks is set come from ShowZone and must not be taken for the user's.
    m_list->onStateImageChanged = [this](int row, unsigned, unsigned newState) {
        if (!m_settingTicks)
            m_assignment.OnTickChanged(row, (newState & 0x7000) == kTicked);
    };
    m_list->installEventFilter(this);
}

// Points the one tool window at a zone, so it can be reused for every zone column. The zone has to
// go to the assignment before the user can click, because OnTickChanged passes on just a row and a
// tick.
void CZoneAssignDlg::ShowZone(int zone, QPoint globalPoint) {
    setWindowTitle(Utf8(ZoneAssignment::Caption(m_captionFormat.toStdString(), zone)));
    const std::vector<bool> ticks = m_assignment.Show(zone);
    m_settingTicks = true;
    // Stops at the shorter of the two, so a difference between the number of rows and of ticks
    // does no harm.
    for (int r = 0; r < m_list->RowCount() && r < int(ticks.size()); ++r)
        m_list->SetState(r, ticks[std::size_t(r)] ? kTicked : kUnticked);
    m_settingTicks = false;
    ShowAtPoint(this, globalPoint);
    // The list needs the focus, since losing it is what closes the window.
    m_list->setFocus();
}

// Hides the window as soon as its list loses the focus, for example on a click into the dialog
// behind it. The event itself is passed on, so the list still handles its own loss of focus.
bool CZoneAssignDlg::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_list && event->type() == QEvent::FocusOut && isVisible())
        hide();
    return QDialog::eventFilter(watched, event);
}

void CZoneAssignDlg::keyPressEvent(QKeyEvent *event) {
    // Ticks take effect when clicked, so there is nothing to confirm or cancel and all three keys
    // just hide the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- custom provider dialog ----

CCustomProviderDlg::CCustomProviderDlg(const PageContext &context, CCustomProvider *edited, QWidget *parent)
    : QDialog(parent), m_context(context), m_services(context.document, nullptr, &context.prompter),
      m_form(m_services, kCaption) {
    setObjectName(QStringLiteral("dialog165"));
    setWindowTitle(QString::fromUtf8(kCaption));
    auto *top = new QVBoxLayout(this);
    auto *menuBar = new QMenuBar(this);
    m_menu = menuBar->addMenu(QStringLiteral("&Datei"));
    top->setMenuBar(menuBar);

    auto *fields = new QGridLayout;
    m_name = new QLineEdit(this);
    m_code = new DigitEdit(kCodeDigits, this);
    fields->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 0);
    fields->addWidget(m_name, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Vorwahl:"), this), 1, 0);
    fields->addWidget(m_code, 1, 1);
    const char *infoCaptions[] = {"Info 1", "Info 2", "Info 3"};
    for (int i = 0; i < 3; ++i) {
        m_info[std::size_t(i)] = new QCheckBox(QString::fromUtf8(infoCaptions[i]), this);
        fields->addWidget(m_info[std::size_t(i)], 0, 2 + i);
    }
    const int digits[] = {kValue1015Digits, kValue1077Digits, kValue1077Digits};
    const char *numberCaptions[] = {"Wert 1:", "Wert 2:", "Wert 3:"};
    auto *numbers = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_numbers[std::size_t(i)] = new DigitEdit(digits[i], this);
        m_numbers[std::size_t(i)]->setMaximumWidth(60);
        numbers->addWidget(new QLabel(QString::fromUtf8(numberCaptions[i]), this));
        numbers->addWidget(m_numbers[std::size_t(i)]);
    }
    fields->addLayout(numbers, 1, 2, 1, 3);
    top->addLayout(fields);

    auto *sets = new QHBoxLayout;
    m_secondSet = new QCheckBox(QStringLiteral("Zweiter Gebührensatz"), this);
    m_radios[0] = new QRadioButton(QStringLiteral("Satz 1"), this);
    m_radios[1] = new QRadioButton(QStringLiteral("Satz 2"), this);
    m_valueText = new DigitEdit(kValueTextDigits, this);
    m_valueText->setObjectName(QStringLiteral("edit1083"));
    m_valueText->setMaximumWidth(60);
    sets->addWidget(m_secondSet);
    sets->addWidget(m_radios[0]);
    sets->addWidget(m_radios[1]);
    sets->addStretch();
    sets->addWidget(new QLabel(QStringLiteral("Gebühr:"), this));
    sets->addWidget(m_valueText);
    top->addLayout(sets);

    const QStringList titles = Titles(m_services, kTextChargeColumns, kChargeColumns);
    // One table per charge set, with the same rows and columns; ShowTables makes one of them
    // visible at a time.
    for (int t = 0; t < 2; ++t) {
        auto *table = new CCellListCtrl(this);
        table->setObjectName(QStringLiteral("list%1").arg(1063 + t));
        m_tables[std::size_t(t)] = table;
        // The first table takes the stored widths and the second copies them from it, so this
        // order matters and both start out alike.
        if (t == 0)
            table->SetColumns(titles, StoredColumnWidths(m_services, *table, titles, kProviderChargeColumns),
                              Qt::AlignHCenter);
        else
            table->SetColumns(titles, m_tables[0]->ColumnWidths(), Qt::AlignHCenter);
        table->SetRowCount(kChargeHours);
        for (int h = 0; h < kChargeHours; ++h)
            table->SetText(h, 0, Utf8(HourTitle(h)));
        table->setContextMenuPolicy(Qt::CustomContextMenu);
        table->installEventFilter(this);
        connect(table, &QAbstractItemView::pressed, this,
                [this, t](const QModelIndex &index) { OnCellClicked(t, index); });
        // Selections also change without a mouse press, for instance by keyboard, so the form is
        // told here as well as in OnCellClicked.
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, t] { m_form.SetSelectedRows(t, m_tables[std::size_t(t)]->SelectedRows()); });
        // The cell under the pointer becomes the current one before its zone list opens. A column
        // for which the form names no zone opens nothing, and neither does a point outside the
        // cells.
        connect(table, &QWidget::customContextMenuRequested, this, [this, table](const QPoint &point) {
            const QModelIndex index = table->indexAt(point);
            if (!index.isValid())
                return;
            // The comparison gives the table number: false is 0, true is 1.
            OnCellClicked(table == m_tables[1], index);
            if (const auto zone = m_form.ZoneOfColumn(index.column()))
                m_zoneDialog->ShowZone(*zone, table->viewport()->mapToGlobal(point));
        });
        top->addWidget(table, 1);
    }
    resize(900, 560);

    // textEdited fires for the user's typing but not for setText, so the dialog can refresh this
    // field without feeding its own text back to the form.
    connect(m_valueText, &QLineEdit::textEdited, this, [this](const QString &text) { OnValueTextEdited(text); });
    connect(m_secondSet, &QCheckBox::toggled, this, [this](bool on) {
        m_form.SetSecondSet(on);
        ShowTables();
    });
    for (int t = 0; t < 2; ++t)
        connect(m_radios[std::size_t(t)], &QRadioButton::toggled, this, [this, t](bool on) {
            // Switching radios signals both the one going off and the one going on; just the
            // latter chooses a table.
            if (on) {
                m_form.ChooseTable(t);
                ShowTables();
            }
        });

    Trace(1, "CCustomProviderDlg::FillCountryList");
    const CountryNames names = CountryNames::Load(context.document.FindDataFile("CountryN.dat"));
    // The form's own zone bytes are passed by reference, so the form must outlive this window.
    m_zoneDialog = std::make_unique<CZoneAssignDlg>(m_form.Zones(), InternationalCodeRows(m_services, names), this);
    // The form has to know the edited provider first: BuildMenu asks it which hand-off to offer,
    // and PushFields shows its data.
    m_form.OnInitDialog(edited);
    BuildMenu();
    PushFields();
}

CCustomProviderDlg::~CCustomProviderDlg() {
    // Both tables started with the same widths, and those of the first are the ones kept. The
    // tables still exist here, as Qt deletes child widgets later, in the base class destructor.
    StoreColumnWidths(m_services, m_tables[0]->ColumnWidths(), kProviderChargeColumns);
}

void CCustomProviderDlg::BuildMenu() {
    struct Item {
        int command;
        const char *text;
    };
    const Item items[] = {{kCommandNewPcd, "&Neu"},
                          {kCommandOpenPcd, "Ö&ffnen..."},
                          {kCommandSavePcd, "&Speichern"},
                          {kCommandSavePcdAs, "Speichern &unter..."},
                          {kCommandHandOffNew, "Als eigenen Provider &übernehmen"},
                          {kCommandHandOffEdited, "Provider &aktualisieren"},
                          {kCommandEndDialog, "&Beenden"}};
    for (const Item &item : items) {
        // Exactly one of the two hand-offs gets into the menu, depending on whether the form
        // offers a new provider or an update.
        if ((item.command == kCommandHandOffNew && !m_form.OffersHandOffNew()) ||
            (item.command == kCommandHandOffEdited && m_form.OffersHandOffNew()))
            continue;
        if (item.command == kCommandEndDialog || item.command == kCommandHandOffNew)
            m_menu->addSeparator();
        // The command is copied into the lambda, because item is gone by the time the action is
        // triggered.
        QAction *action = m_menu->addAction(QString::fromUtf8(item.text), this, [this, c = item.command] { OnCommand(c); });
        action->setData(item.command);
    }
}

// Finds an action by the number BuildMenu stored in it. The hand-off that was left out of the menu
// gives nullptr, so a caller has to check.
QAction *CCustomProviderDlg::CommandAction(int command) const {
    for (QAction *action : m_menu->actions())
        if (action->data().toInt() == command)
            return action;
    return nullptr;
}

// Cell values are not collected here, since OnValueTextEdited has already handed them over.
void CCustomProviderDlg::PullFields() {
    ProviderChargeData &data = m_form.Data();
    // Characters that code page 1252 lacks are left out of the name.
    data.name = platform::utf8ToCp1252Dropping(m_name->text().toStdString());
    m_form.SetCode(m_code->text().toStdString());
    data.info1074 = m_info[0]->isChecked();
    data.info1075 = m_info[1]->isChecked();
    data.info1076 = m_info[2]->isChecked();
    // The order must match m_numbers, and also the values array in PushFields.
    const int controls[] = {1015, 1077, 1078};
    for (int i = 0; i < 3; ++i)
        m_form.SetNumber(controls[i], m_numbers[std::size_t(i)]->text().toStdString());
}

void CCustomProviderDlg::PushFields() {
    const ProviderChargeData &data = m_form.Data();
    m_name->setText(FromCp1252(data.name));
    m_code->setText(Utf8(data.code));
    m_info[0]->setChecked(data.info1074);
    m_info[1]->setChecked(data.info1075);
    m_info[2]->setChecked(data.info1076);
    const int values[] = {data.value1015, data.value1077, data.value1078};
    for (int i = 0; i < 3; ++i)
        m_numbers[std::size_t(i)]->setText(QString::number(values[i]));
    m_valueText->setText(Utf8(m_form.ValueText()));
    m_valueText->setEnabled(m_form.ValueTextEnabled());
    {
        // Without the blocker a changed tick would run the toggled handler, which calls
        // SetSecondSet on the form while its data is merely being shown.
        const QSignalBlocker block(m_secondSet);
        m_secondSet->setChecked(m_form.SecondSet());
    }
    setWindowTitle(Utf8(m_form.Caption()));
    ShowTables();
    // The hidden table is filled too, because ShowTables later just switches which one is visible.
    ShowCells(0);
    ShowCells(1);
}

void CCustomProviderDlg::ShowTables() {
    const int current = m_form.CurrentTable();
    for (int t = 0; t < 2; ++t) {
        // Blocks the toggled handler, which would otherwise choose the table again and call back
        // into this function.
        const QSignalBlocker block(m_radios[std::size_t(t)]);
        m_radios[std::size_t(t)]->setEnabled(m_form.RadiosEnabled());
        m_radios[std::size_t(t)]->setChecked(t == current);
        m_tables[std::size_t(t)]->setVisible(t == current);
    }
}

void CCustomProviderDlg::ShowCells(int table) {
    const ChargeGrid &grid = m_form.Table(table);
    // The grid holds the 17 zones without the hour, so table column 1 comes from index 0 and
    // column 17 from index 16.
    for (int h = 0; h < kChargeHours; ++h)
        for (int c = 1; c < kChargeColumns; ++c)
            m_tables[std::size_t(table)]->SetText(h, c, Utf8(grid[std::size_t(h)][std::size_t(c - 1)]));
}

// The selected rows go to the form before the click, so that it handles the click with the
// selection as it now stands. The value text and the cells are read back afterwards, when the form
// knows the new cell.
void CCustomProviderDlg::OnCellClicked(int table, const QModelIndex &index) {
    m_form.SetSelectedRows(table, m_tables[std::size_t(table)]->SelectedRows());
    m_form.OnClickCell(table, index.row(), index.column());
    m_valueText->setText(Utf8(m_form.ValueText()));
    m_valueText->setEnabled(m_form.ValueTextEnabled());
    ShowCells(table);
}

void CCustomProviderDlg::OnValueTextEdited(const QString &text) {
    // A refused text is replaced by the one the form still holds; setText sends no textEdited, so
    // this does not run again.
    if (!m_form.OnValueTextChanged(text.toStdString())) {
        m_valueText->setText(Utf8(m_form.ValueText()));
        return;
    }
    ShowCells(m_form.CurrentTable());
}

void CCustomProviderDlg::OnCommand(int command) {
    // Saving and handing off work on the form's data, so the entries are collected first. After an
    // open that changed nothing, PushFields writes the same entries back and no typing is lost.
    if (command != kCommandNewPcd)
        PullFields();
    const bool done = m_form.OnCommand(command, m_context.files);
    if (command == kCommandNewPcd || command == kCommandOpenPcd)
        PushFields();
    else
        setWindowTitle(Utf8(m_form.Caption()));
    // Calls the base class directly, since the dialog's own accept would collect the fields again
    // and run OnOk.
    if (done && m_form.Ended())
        QDialog::accept();
}

// If OnOk returns false the dialog stays open with its entries.
void CCustomProviderDlg::accept() {
    PullFields();
    if (m_form.OnOk())
        QDialog::accept();
}

bool CCustomProviderDlg::eventFilter(QObject *watched, QEvent *event) {
    // A digit typed in a table goes on in the value text.
    if (event->type() == QEvent::KeyPress && (watched == m_tables[0] || watched == m_tables[1])) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Digits from the numeric keypad are not redirected and stay with the table.
        if (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9 && !(key->modifiers() & Qt::KeypadModifier)) {
            m_valueText->setFocus();
            // The digit goes through the edit field's normal key handling, so it counts as typed
            // and reaches OnValueTextEdited. Returning true keeps the table from using the key as
            // well, and later digits go straight to the field, which now has the focus.
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(m_valueText, &copy);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RunCustomProviderDialog(const PageContext &context, CCustomProvider *provider, QWidget *parent) {
    // The dialog lives on the stack, so its destructor stores the column widths when this function
    // ends, whichever way it was closed.
    CCustomProviderDlg dialog(context, provider, parent);
    context.dialogs.Run(dialog);
}

} // namespace lcr
