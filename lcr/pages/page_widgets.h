#pragma once
// Small pieces the page widgets share: the status bar of the main window the page
// sits in, texts for Qt, a list's title widths and popups placed at the cursor.

#include <string>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "lcr/pages/page_services.h"

class QWidget;

namespace lcr {

class COwnerDrawnList;
class CRowListCtrl;

// A row list that fills the page (and follows its size), named after its item.
CRowListCtrl *FillPageWithList(QWidget *page, const char *name);

// The panes of the status bar of the page's main window: pane 0 is the bar's
// message, panes 1 and 2 the bar's widgets named "providerCountPane" and
// "iconPane" (QLabels), where the frame has them.
class WindowStatusBar : public PageStatusBar {
public:
    explicit WindowStatusBar(QWidget *page) : m_page(page) {}
    void SetMessageText(std::string_view utf8) override;
    void SetIdleText() override;
    void SetProviderCountText(std::string_view utf8) override;
    void SetIcon(int iconId) override;

private:
    QWidget *m_page;
};

QString Utf8(const std::string &text);
QString FromCp1252(const std::string &bytes);
// The titles of texts first, first + 1, ...
QStringList Titles(const PageServices &services, unsigned first, int count);
// The column widths stored under the value name, else those of the titles.
std::vector<int> StoredColumnWidths(const PageServices &services, const COwnerDrawnList &list,
                                    const QStringList &titles, const char *valueName);
void StoreColumnWidths(const PageServices &services, const std::vector<int> &widths, const char *valueName);

// Shows a popup with its top-left corner at the point, moved left and up as far as
// it must to stay on the screen.
void ShowAtPoint(QWidget *popup, QPoint globalPoint);
// Where a rectangle of that size goes from the point within the screen's area.
QPoint KeptOnScreen(QPoint point, QSize size, QRect screen);

} // namespace lcr
