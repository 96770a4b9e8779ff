/*
 * Shows the detail page that belongs to the document's current item, or a centred picture when
 * there is none. OnInitialUpdate makes the pages once, hidden, as children of a canvas inside the
 * scroll area; OnUpdate then hides the shown page, refreshes the pages if the document changed,
 * and shows the one for the current item. m_shown and m_lShownItem hold what is on view, and
 * painting, resizing and command routing go by m_shown. Custom provider items have no page and
 * open a dialog instead.
 */
#include "lcr/view/detail_view.h"

#include <QPainter>
#include <QResizeEvent>

#include "lcr/core/custom_provider.h"
#include "lcr/core/lcr_trace.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/view/detail_page_dlg.h"
#include "lcr/view/detail_page_table.h"
#include "lcr/view/empty_view_picture.h"

namespace lcr {

namespace {
constexpr QSize kEmptyScrollSize(8, 8);
}

// Holds the pages and draws the picture while none is shown.
class CDetailView::Canvas : public QWidget {
public:
    explicit Canvas(CDetailView &view) : QWidget(nullptr), m_view(view) { setObjectName("detailCanvas"); }

protected:
    void paintEvent(QPaintEvent *) override {
        if (m_view.ShownPage())
            return;
        QPainter painter(this);
        const QPixmap &picture = m_view.EmptyViewPicture();
        // Centred in the viewport: a picture 200 wide in a view 800 wide starts at 300.
        const QRect area = m_view.viewport()->rect();
        painter.drawPixmap((area.width() - picture.width()) / 2, (area.height() - picture.height()) / 2, picture);
    }

private:
    CDetailView &m_view;
};

CDetailView::CDetailView(const PageContext &context, const DetailPageTable &pages, QWidget *parent)
    : QScrollArea(parent), m_context(context), m_pages(pages), m_canvas(new Canvas(*this)) {
    setObjectName("CDetailView");
    setWidgetResizable(false);
    // The scroll area takes ownership of the canvas, which was made without a parent.
    setWidget(m_canvas);
    m_canvas->resize(viewport()->size());
}

CDetailView::~CDetailView() {
    // Pages are children of the canvas: each goes through its own destructor first.
    for (auto &page : m_apPages)
        page.reset();
}

CDetailPageDlg *CDetailView::Page(unsigned pageIndex) const {
    return pageIndex < kPageCount ? m_apPages[pageIndex].get() : nullptr;
}

// These pages are stretched to the view and follow its size; the others keep the size they were
// built with and are scrolled.
bool CDetailView::FollowsViewSize(unsigned pageIndex) {
    return pageIndex == kPageProviderSelection || pageIndex == kPageProviderCharge || pageIndex == kPageRegions ||
           pageIndex == kPageFixNumbers;
}

QSize CDetailView::ScrollSize() const {
    return m_shown ? QSize(m_shown->m_cxPage, m_shown->m_cyPage) : kEmptyScrollSize;
}

const QPixmap &CDetailView::EmptyViewPicture() {
    if (m_picture.isNull())
        m_picture = MakeEmptyViewPicture();
    return m_picture;
}

void CDetailView::HideShownPage() {
    if (!m_shown)
        return;
    m_shown->hide();
    m_shown = nullptr;
    // So that a refresh for the same current item shows its page again.
    m_lShownItem = kFolderItem;
    m_canvas->resize(viewport()->size().expandedTo(kEmptyScrollSize));
    m_canvas->update();
}

void CDetailView::OnInitialUpdate() {
    Trace(1, "CDetailView::OnInitialUpdate()");
    HideShownPage();
    // Later calls keep the pages and refresh only the first four. The provider, charge, region and
    // number pages are left to OnUpdate.
    if (m_bPagesCreated) {
        for (unsigned index : {kPageBaseSettings, kPageSettings, kPageProviderSelection, kPageDataTransfer})
            if (auto *page = Page(index))
                page->OnUpdate(index);
        return;
    }
    for (unsigned index = 0; index < kPageCount; ++index) {
        m_apPages[index] = m_pages.Create(index, m_context, m_canvas);
        // Without an explicit hide Qt would show the child together with its parent. Indexes
        // without a factory stay null, so users of Page() have to check.
        if (m_apPages[index])
            m_apPages[index]->hide();
    }
    m_bPagesCreated = true;
}

void CDetailView::OnUpdate(bool fromTree) {
    HideShownPage();
    // Choosing another tree item changes nothing in the document, so the pages are refreshed only
    // for calls from elsewhere.
    if (!fromTree)
        for (unsigned index = 0; index < kPageCount; ++index)
            if (auto *page = Page(index))
                page->OnUpdate(index);
    const std::uint32_t current = std::uint32_t(m_context.document.m_lCurrentItem);
    // Hiding a page has reset m_lShownItem to the folder, so an unchanged item gets its page back,
    // while a current folder matches and leaves the picture.
    if (current != m_lShownItem) {
        m_lShownItem = current;
        if (ShowsPage(current))
            ShowPage(PageOfItem(current));
    }
    // Only a choice in the tree opens the dialog; otherwise each document update would open it
    // again while such an item is current.
    if (fromTree && IsCustomProviderItem(current))
        RunCustomProviderDialog(current);
}

void CDetailView::ShowPage(unsigned pageIndex) {
    CDetailPageDlg *page = Page(pageIndex);
    if (!page)
        return;
    // The whole item data is passed on, not the page index: for 0x80010005 page 5 learns both the
    // number 1 and the second table. Items without a number have nothing to pick out.
    if (HasItemIndex(m_lShownItem))
        page->OnUpdate(m_lShownItem);
    m_shown = page;
    m_shownIndex = pageIndex;
    page->move(0, 0);
    if (FollowsViewSize(pageIndex))
        FitPageToView();
    else {
        page->resize(page->m_cxPage, page->m_cyPage);
        m_canvas->resize(ScrollSize());
    }
    page->show();
    m_canvas->update();
}

void CDetailView::FitPageToView() {
    // The canvas is at least the page's built size: with a viewport of 500 x 400 and a page built
    // at 600 x 300 it becomes 600 x 400, and the view scrolls sideways.
    const QSize size = viewport()->size().expandedTo(ScrollSize());
    m_canvas->resize(size);
    m_shown->resize(viewport()->size());
}

void CDetailView::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    // A page of fixed size needs nothing here. With no page shown the canvas follows the viewport,
    // which keeps the picture centred.
    if (m_shown && FollowsViewSize(m_shownIndex))
        FitPageToView();
    else if (!m_shown)
        m_canvas->resize(viewport()->size());
}

void CDetailView::RunCustomProviderDialog(std::uint32_t item) {
    CTarifloadDoc &doc = m_context.document;
    if (!doc.m_pCustomProviders)
        return;
    auto *provider = static_cast<CCustomProvider *>(doc.m_pCustomProviders->Search(ItemIndexOf(item)));
    // A null provider would ask the editor for a new one, so a value that is not found must not
    // get that far.
    if (provider)
        m_pages.EditCustomProvider(m_context, provider, this);
}

bool CDetailView::RouteCommand(int commandId) {
    return m_shown && m_shown->OnCommand(commandId);
}

} // namespace lcr
