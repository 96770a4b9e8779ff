/*
 * Shows the edition's tree items under one root and reports the current item as a page id.
 * OnInitialUpdate fills the tree and selects the start item; from then on each change of the
 * current item, by the user or by SelectId, emits selectedIdChanged.
 */
#include "config/frame/left_view.h"

#include <QPainter>
#include <QPixmap>

#include "platform/strings.h"

namespace {

constexpr int kIdRole = Qt::UserRole;

// Twenty small pictures of our own: a coloured tile per index.
QIcon TreeIcon(int index) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Steps of 37 degrees keep neighbouring hues apart: index 1 gives 37, index 10 gives 370 % 360
    // = 10.
    QColor colour = QColor::fromHsv((index * 37) % 360, 160, 200);
    painter.setBrush(colour);
    painter.setPen(colour.darker());
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    return QIcon(pixmap);
}

} // namespace

CLeftView::CLeftView(QWidget *parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // Having no current item is reported as 0, the same id as the root.
        emit selectedIdChanged(item ? item->data(0, kIdRole).toUInt() : 0u);
    });
}

void CLeftView::OnInitialUpdate(const EditionContext &context, const platform::StringTable &texts) {
    if (m_root)
        return;
    std::vector<TreeItem> items = TreeItemsFor(context);
    for (const TreeItem &item : items) {
        // The item with id 0 becomes the root and has to come first, since the others are hung
        // under m_root.
        auto *node = item.id == 0 ? new QTreeWidgetItem(this) : new QTreeWidgetItem(m_root);
        node->setText(0, QString::fromStdString(texts.text(item.textId)));
        node->setIcon(0, TreeIcon(item.image));
        node->setData(0, kIdRole, item.id);
        if (item.id == 0)
            m_root = node;
    }
    expandAll();
    if (std::uint32_t start = StartSelection(context.edition, items))
        SelectId(start);
}

bool CLeftView::SelectId(std::uint32_t id) {
    if (!m_root)
        return false;
    // The root is not searched, so SelectId(0) gives false.
    for (int i = 0; i < m_root->childCount(); ++i) {
        QTreeWidgetItem *child = m_root->child(i);
        if (child->data(0, kIdRole).toUInt() == id) {
            setCurrentItem(child);
            return true;
        }
    }
    return false;
}

std::uint32_t CLeftView::GetSelectedId() const {
    QTreeWidgetItem *item = currentItem();
    return item ? item->data(0, kIdRole).toUInt() : 0u;
}
