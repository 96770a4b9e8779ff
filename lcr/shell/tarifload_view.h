#pragma once
// CTarifloadView, the tree on the left: rebuilt whole from the document at every update; a
// selection makes its item the document's current one and updates the detail view.

#include <functional>

#include <QTreeWidget>

#include "platform/strings.h"

namespace lcr {

class CTarifloadDoc;

class CTarifloadView : public QTreeWidget {
public:
    // `selected`: the tree sent an update (the document's current item changed or was
    // clicked again as a custom provider).
    CTarifloadView(CTarifloadDoc &doc, const platform::StringTable &texts, std::uint32_t features,
                   std::function<void()> selected, QWidget *parent = nullptr);

    void OnInitialUpdate();
    void OnUpdate();
    // The item holding that data, or null.
    QTreeWidgetItem *ItemOf(std::uint32_t data) const;
    static std::uint32_t DataOf(const QTreeWidgetItem *item);

private:
    void Rebuild(bool firstUpdate);
    void OnSelectionChanged();
    void OnClicked(QTreeWidgetItem *item);

    CTarifloadDoc &m_doc;
    const platform::StringTable &m_texts;
    std::uint32_t m_features;
    std::function<void()> m_selected;
    bool m_rebuilding = false;
    QTreeWidgetItem *m_clickedBefore = nullptr;
};

} // namespace lcr
