#pragma once
// CDetailView, the right side of the main window: it owns the eight detail pages,
// shows the one of the document's current tree item, and a picture while it shows
// none. Pages 2, 5, 6 and 7 (lists) follow the view's size; the others keep their own
// and scroll.

#include <array>
#include <cstdint>
#include <memory>

#include <QPixmap>
#include <QScrollArea>

#include "lcr/view/item_data.h"
#include "lcr/view/page_context.h"

namespace lcr {

class CDetailPageDlg;
class DetailPageTable;

class CDetailView : public QScrollArea {
public:
    CDetailView(const PageContext &context, const DetailPageTable &pages, QWidget *parent = nullptr);
    ~CDetailView() override;

    // The framework's first update: makes the pages once, later refreshes 1, 0, 2, 3.
    void OnInitialUpdate();
    // An update; fromTree is true when the tree sent it (a selection), false when the
    // document did (every page is refreshed from it first).
    void OnUpdate(bool fromTree);
    // A frame command for the shown page; false when no page took it.
    bool RouteCommand(int commandId);

    CDetailPageDlg *Page(unsigned pageIndex) const;
    CDetailPageDlg *ShownPage() const { return m_shown; }
    std::uint32_t ShownItem() const { return m_lShownItem; }
    bool PagesCreated() const { return m_bPagesCreated; }
    // The scrolled area's size: the shown page's, or 8 x 8 with none.
    QSize ScrollSize() const;
    // The picture drawn while no page is shown, made once.
    const QPixmap &EmptyViewPicture();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Canvas;
    static bool FollowsViewSize(unsigned pageIndex);
    void HideShownPage();
    void ShowPage(unsigned pageIndex);
    void FitPageToView();
    void RunCustomProviderDialog(std::uint32_t item);

    PageContext m_context;
    const DetailPageTable &m_pages;
    Canvas *m_canvas;
    std::array<std::unique_ptr<CDetailPageDlg>, kPageCount> m_apPages;
    CDetailPageDlg *m_shown = nullptr;
    unsigned m_shownIndex = 0;
    std::uint32_t m_lShownItem = kFolderItem;
    bool m_bPagesCreated = false;
    QPixmap m_picture;
};

} // namespace lcr
