/*
 * Connects the provider list on screen with the selection logic, which owns the rows and decides
 * what may change. Ticks, menu commands and updates go to the logic first, and SyncRows then
 * copies its rows back into the list. A right click makes the logic remember the row, and the
 * chosen menu command acts on that row.
 */
#include "lcr/pages/provider_sel_dlg.h"

#include <QMenu>

#include "lcr/pages/column_setting.h"
#include "lcr/pages/page_texts.h"

namespace lcr {

namespace {
constexpr int kColumns = 7;
}

// The members depend on their declaration order: m_services takes the address of m_status, and
// m_logic works on m_services.
CProviderSelDlg::CProviderSelDlg(const PageContext &context, QWidget *parent)
    : CDetailPageDlg(137, context, parent), m_status(this), m_services(context.document, &m_status, &context.prompter),
      m_logic(m_services), m_list(FillPageWithList(this, "list1013")) {
    const QStringList titles = Titles(m_services, kTextProviderColumns, kColumns);
    m_list->SetColumns(titles, StoredColumnWidths(m_services, *m_list, titles, kProviderSelectColumns));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { OnRClickProviderList(p); });
    m_list->onStateImageChanging = [this](int row, unsigned, unsigned newState) {
        // The logic may refuse the tick, for instance at the selection limit; the list is told so
        // by the return value.
        const bool changed = m_logic.SetStateImage(row, StateImageOf(newState));
        SyncRows();
        return changed;
    };
    m_logic.OnInitDialog();
    SyncRows();
    OnInitDialog();
}

CProviderSelDlg::~CProviderSelDlg() { StoreColumnWidths(m_services, m_list->ColumnWidths(), kProviderSelectColumns); }

// Copies one way, from the logic to the list, so code that changes the logic's rows has to call
// this afterwards.
void CProviderSelDlg::SyncRows() {
    const auto &rows = m_logic.Rows();
    m_list->SetRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const ProviderSelRow &row = rows[std::size_t(r)];
        for (int c = 0; c < kColumns; ++c)
            m_list->SetText(r, c, Utf8(row.texts[std::size_t(c)]));
        m_list->SetState(r, row.state);
        m_list->SetSelectable(r, m_logic.MaySelect(r));
    }
}

void CProviderSelDlg::OnUpdate(std::uint32_t) {
    m_logic.OnUpdate();
    SyncRows();
}

bool CProviderSelDlg::OnCommand(int commandId) {
    // The range test relies on the command ids lying together, from kCommandOptionOff up to
    // kCommandClearPreselected.
    if (commandId < kCommandOptionOff || commandId > kCommandClearPreselected)
        return false;
    m_logic.OnCommand(commandId);
    SyncRows();
    return true;
}

std::unique_ptr<QMenu> CProviderSelDlg::MenuFor(int row, int column) {
    // This call also stores the row for OnCommand, so it has to come before a command is sent.
    const ProviderSelMenu menu = m_logic.OnRClick(row, column);
    if (menu.kind == ProviderSelMenu::Kind::None)
        return nullptr;
    auto popup = std::make_unique<QMenu>(this);
    auto add = [&](int command, unsigned text, bool enabled) {
        QAction *action = popup->addAction(Text(text), this, [this, command] { OnCommand(command); });
        action->setData(command);
        action->setEnabled(enabled);
    };
    if (menu.kind == ProviderSelMenu::Kind::Preselection) {
        add(kCommandMakePreselected, kTextPreselected, true);
        // Greyed on the row that is preselected now.
        add(kCommandClearPreselected, kTextNotPreselected, menu.clearPreselectedEnabled);
    } else {
        add(kCommandOptionOff, kTextOptionOff, true);
        add(kCommandOptionOn, kTextOptionOn, true);
    }
    return popup;
}

void CProviderSelDlg::OnRClickProviderList(const QPoint &point) {
    const QModelIndex index = m_list->indexAt(point);
    if (!index.isValid())
        return;
    if (auto menu = MenuFor(index.row(), index.column()))
        menu->exec(m_list->viewport()->mapToGlobal(point));
}

} // namespace lcr
