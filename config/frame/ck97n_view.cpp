/*
 * Keeps the pages on one canvas inside a scroll area and shows one at a time. OnInitialUpdate must
 * run first, as it fills the slot table that the other methods read. Select then saves the old
 * page, loads the new one and lets Fit size canvas and page together. m_idCur is 0 until a page
 * has been selected, and the current page is derived from it.
 */
#include "config/frame/ck97n_view.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

#include "data/trace.h"

const std::array<std::uint32_t, 23> CK97nView::kPageIds = {
    0x02000000, 0x86000000, 0x88000000, 0x87000000, 0x89000000, 0x8F000000, 0x90000000, 0x91000000,
    0x8E000000, 0x95000000, 0x98000000, 0x99000000, 0x9A000000, 0x9B000000, 0xA3000000, 0x9C000000,
    0x9F000000, 0xA0000000, 0x1E000000, 0x03000000, 0x04000000, 0x05000000, 0x71000000,
};

CK97nView::CK97nView(QWidget *parent)
    : QWidget(parent), m_scroll(new QScrollArea(this)), m_canvas(new QWidget) {
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The canvas is made without a parent; setWidget hands it to the scroll area, which then owns
    // it.
    m_scroll->setWidget(m_canvas);
}

void CK97nView::OnInitialUpdate(const PageFactory &factory) {
    for (std::uint32_t id : kPageIds) {
        // Bit 31 is masked off: 0x86000000 gives slot 6, as 0x06000000 would. A slot already
        // filled keeps its page if this runs again.
        int slot = SlotOf(id);
        if (m_apPage[slot])
            continue;
        CDlgP *page = factory(id, m_canvas);
        if (!page)
            continue;
        page->hide();
        page->MoveDialog(CDlgP::kLoad);
        m_apPage[slot] = page;
    }
}

CDlgP *CK97nView::GetCurPage() const { return m_idCur ? m_apPage[SlotOf(m_idCur)] : nullptr; }

QSize CK97nView::NeedOf(CDlgP *page) {
    QSize need = page->minimumSizeHint();
    if (!need.isValid()) {
        // A page that places its controls itself needs their width, with the left margin again on the right.
        const QRect controls = page->childrenRect();
        // Controls from x 10 to 309 give 309 + 1 + 10 = 320. The height of 0 means such a page
        // does not ask for a vertical scroll bar.
        need = QSize(controls.isEmpty() ? 0 : controls.right() + 1 + controls.left(), 0);
    }
    return need;
}

QSize CK97nView::LargestPageNeed() {
    QSize largest(0, 0);
    for (CDlgP *page : m_apPage)
        if (page) {
            // A list page's room depends on the rows of the document now open.
            if (page != GetCurPage())
                page->MoveDialog(CDlgP::kLoad);
            largest = largest.expandedTo(NeedOf(page));
        }
    return largest;
}

bool CK97nView::Scrolls(Qt::Orientation orientation) const {
    const QScrollBar *bar =
        orientation == Qt::Horizontal ? m_scroll->horizontalScrollBar() : m_scroll->verticalScrollBar();
    return bar->maximum() > bar->minimum();
}

void CK97nView::Fit(CDlgP *page) {
    m_scroll->setGeometry(rect());
    const QSize room = m_scroll->maximumViewportSize();
    const QSize need = NeedOf(page);
    QSize size = need.expandedTo(room);
    // A scroll bar takes its width from the other direction.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A need of 600 x 900 in a room of 800 x 700 with a bar of 17: the height scrolls, so the
    // width becomes 783. At 800 a horizontal bar would appear as well.
    if (need.height() > room.height())
        size.setWidth(std::max(need.width(), room.width() - bar));
    if (need.width() > room.width())
        size.setHeight(std::max(need.height(), room.height() - bar));
    m_canvas->resize(size);
    page->setGeometry(QRect(QPoint(0, 0), size));
}

bool CK97nView::Select(std::uint32_t id) {
    data::Trace("View", "Select()");
    CDlgP *next = m_apPage[SlotOf(id)];
    if (!next)
        return false;
    CDlgP *current = GetCurPage();
    // Both ids share the page, so nothing is saved or loaded; the new id is still recorded.
    if (current == next) {
        Fit(next);
        next->show();
        m_idCur = id;
        return true;
    }
    // A refusal returns before the view has changed, so the old page stays on show and m_idCur
    // keeps its id.
    if (current && !current->MoveDialog(CDlgP::kSave))
        return false;
    next->MoveDialog(CDlgP::kLoad);
    Fit(next);
    next->show();
    if (current)
        current->hide();
    m_idCur = id;
    return true;
}

bool CK97nView::HidePage() {
    CDlgP *page = GetCurPage();
    if (!page)
        return false;
    page->hide();
    return true;
}

void CK97nView::ReloadPage() {
    if (CDlgP *page = GetCurPage())
        page->MoveDialog(CDlgP::kLoad);
}

bool CK97nView::SavePage() {
    CDlgP *page = GetCurPage();
    return page ? page->MoveDialog(CDlgP::kSave) : true;
}

void CK97nView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Covers the time before a page is selected; otherwise Fit sets the same geometry again.
    m_scroll->setGeometry(rect());
    if (CDlgP *page = GetCurPage())
        Fit(page);
}
