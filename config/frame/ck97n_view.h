#pragma once
// The page view on the right of the main window: one page per type slot (bits 24-30
// of the object id), one shown at a time. A page fills the view; one that needs more
// room than the view has keeps its size and scrolls.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QWidget>

#include "config/editor/dlgp.h"

class CK97nView : public QWidget {
public:
    using PageFactory = std::function<CDlgP *(std::uint32_t id, QWidget *parent)>;
    // The pages made at start, in order.
    static const std::array<std::uint32_t, 23> kPageIds;

    explicit CK97nView(QWidget *parent = nullptr);

    // Makes the pages through `factory`; each loads its values when made.
    void OnInitialUpdate(const PageFactory &factory);
    static int SlotOf(std::uint32_t id) { return static_cast<int>((id >> 24) & 0x7F); }

    // Shows the page of `id`'s slot. The page left saves its values and the new one
    // loads them, unless both share a slot. False when the slot has no page, or when
    // the page left refused its values (the user stays there).
    bool Select(std::uint32_t id);
    std::uint32_t GetCurId() const { return m_idCur; }
    CDlgP *GetCurPage() const;
    CDlgP *Page(int slot) const { return m_apPage[slot]; }
    // Hides the current page (while printing); false when there is none.
    bool HidePage();
    void ReloadPage();
    bool SavePage();
    // The room the largest page needs to show the open document without scroll bars.
    QSize LargestPageNeed();
    // Whether the page on show scrolls in that direction.
    bool Scrolls(Qt::Orientation orientation) const;

protected:
    void resizeEvent(class QResizeEvent *event) override;

private:
    static QSize NeedOf(CDlgP *page);
    void Fit(CDlgP *page);
    class QScrollArea *m_scroll;
    QWidget *m_canvas; // the pages' parent inside the scroll area
    std::array<CDlgP *, 128> m_apPage{};
    std::uint32_t m_idCur = 0;
};
