/*
 * Shows the document's entries as a tree and passes the user's choice back through the document.
 * Rebuild drops the old items and makes new ones from the list of BuildTreeItems, storing each
 * entry's data number in its item. A selection writes that number to the document's current item
 * and then calls the callback, which takes no argument. While a rebuild runs, selection changes
 * are ignored.
 */
#include "lcr/shell/tarifload_view.h"

#include <QHeaderView>
#include <QPainter>

#include "lcr/core/lcr_trace.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/shell/tree_items.h"
#include "lcr/view/item_data.h"

namespace lcr {

namespace {

constexpr int kDataRole = Qt::UserRole;

// The three 16 x 16 pictures: a page, the page selected, a custom provider.
QIcon TreeIcon(int image) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QColor colours[] = {QColor(255, 255, 224), QColor(255, 224, 96), QColor(160, 224, 160)};
    painter.setPen(Qt::black);
    painter.setBrush(colours[image]);
    painter.drawRect(3, 1, 10, 13);
    painter.drawLine(5, 5, 11, 5);
    painter.drawLine(5, 8, 11, 8);
    return QIcon(picture);
}

} // namespace

CTarifloadView::CTarifloadView(CTarifloadDoc &doc, const platform::StringTable &texts, std::uint32_t features,
                               std::function<void()> selected, QWidget *parent)
    : QTreeWidget(parent), m_doc(doc), m_texts(texts), m_features(features), m_selected(std::move(selected)) {
    setObjectName("CTarifloadView");
    header()->hide();
    setRootIsDecorated(true);
    setDragEnabled(false);
    setIconSize(QSize(16, 16));
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { OnClicked(item); });
}

std::uint32_t CTarifloadView::DataOf(const QTreeWidgetItem *item) {
    // A null item counts as a folder, so callers need no check of their own.
    return item ? item->data(0, kDataRole).toUInt() : kFolderItem;
}

void CTarifloadView::OnInitialUpdate() {
    Rebuild(true);
}

void CTarifloadView::OnUpdate() {
    Rebuild(false);
}

void CTarifloadView::Rebuild(bool firstUpdate) {
    Trace(1, "CTarifloadView::OnUpdate()");
    // Clearing the selection and the items can emit itemSelectionChanged; the flag keeps that from
    // changing the document's current item or calling back in mid-rebuild.
    m_rebuilding = true;
    // clear() deletes the items, so the remembered pointer must not outlive them.
    m_clickedBefore = nullptr;
    clearSelection();
    clear();
    std::vector<QTreeWidgetItem *> made;
    const QIcon icons[] = {TreeIcon(kImageItem), TreeIcon(kImageSelected), TreeIcon(kImageCustomProvider)};
    for (const TreeItem &entry : BuildTreeItems(m_doc, m_texts, m_features, firstUpdate)) {
        // The parent is an index into the items made so far, so a parent has to come before its
        // children in the list; a negative index makes a top-level item.
        auto *item = entry.parent < 0 ? new QTreeWidgetItem(this) : new QTreeWidgetItem(made[std::size_t(entry.parent)]);
        item->setText(0, QString::fromStdString(entry.text));
        item->setData(0, kDataRole, entry.data);
        QIcon icon = icons[entry.image];
        icon.addPixmap(icons[entry.selectedImage].pixmap(16, 16), QIcon::Selected);
        item->setIcon(0, icon);
        made.push_back(item);
    }
    expandAll();
    m_rebuilding = false;
}

QTreeWidgetItem *CTarifloadView::ItemOf(std::uint32_t data) const {
    // Walks the tree from top to bottom, so the first item wins when several hold the same data.
    // The iterator takes only a non-const widget, hence the cast.
    for (QTreeWidgetItemIterator it(const_cast<CTarifloadView *>(this)); *it; ++it)
        if (DataOf(*it) == data)
            return *it;
    return nullptr;
}

void CTarifloadView::OnSelectionChanged() {
    if (m_rebuilding)
        return;
    const auto items = selectedItems();
    if (items.isEmpty())
        return;
    // Set before the callback, whose receiver can learn the new choice only from the document.
    m_doc.m_lCurrentItem = std::int32_t(DataOf(items.front()));
    m_selected();
}

// The click that first selects an item has already called back through the selection change, so
// here it is only remembered. The next click on the same item changes no selection and calls back
// from here.
void CTarifloadView::OnClicked(QTreeWidgetItem *item) {
    const std::uint32_t data = DataOf(item);
    // A click on the selected custom provider opens its dialog once more.
    if (item && item->isSelected() && data == std::uint32_t(m_doc.m_lCurrentItem) && IsCustomProviderItem(data) &&
        m_clickedBefore == item)
        m_selected();
    m_clickedBefore = item;
}

} // namespace lcr
