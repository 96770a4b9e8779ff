#pragma once
// The object tree on the left of the main window; each item carries its page's id.

#include <cstdint>

#include <QTreeWidget>

#include "config/frame/tree_items.h"

namespace platform {
class StringTable;
}

class CLeftView : public QTreeWidget {
    Q_OBJECT
public:
    explicit CLeftView(QWidget *parent = nullptr);

    // Builds the tree once; later calls leave it.
    void OnInitialUpdate(const EditionContext &context, const platform::StringTable &texts);
    // Selects a child of the root by id; false when there is none.
    bool SelectId(std::uint32_t id);
    // The selected item's id; 0 for the root or none.
    std::uint32_t GetSelectedId() const;

signals:
    void selectedIdChanged(std::uint32_t id);

private:
    QTreeWidgetItem *m_root = nullptr;
};
