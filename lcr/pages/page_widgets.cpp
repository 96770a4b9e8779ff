/*
 * Connects the pages' logic to Qt widgets: status bar output, the list that fills a page, text
 * conversion, column widths and the placing of popups. The status bar and its panes are looked up
 * by type and object name on each call, so nothing is cached and a page outside a main window
 * simply shows nothing.
 */
#include "lcr/pages/page_widgets.h"

#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWidget>

#include "lcr/lists/owner_drawn_list.h"
#include "lcr/pages/column_setting.h"
#include "platform/text.h"

namespace lcr {

namespace {

QStatusBar *StatusBarOf(QWidget *page) {
    auto *window = qobject_cast<QMainWindow *>(page->window());
    return window ? window->findChild<QStatusBar *>() : nullptr;
}

QLabel *Pane(QWidget *page, const char *name) {
    QStatusBar *bar = StatusBarOf(page);
    return bar ? bar->findChild<QLabel *>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

void WindowStatusBar::SetMessageText(std::string_view utf8) {
    if (QStatusBar *bar = StatusBarOf(m_page))
        bar->showMessage(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

void WindowStatusBar::SetIdleText() {
    if (QStatusBar *bar = StatusBarOf(m_page))
        bar->clearMessage();
}

void WindowStatusBar::SetProviderCountText(std::string_view utf8) {
    if (QLabel *pane = Pane(m_page, "providerCountPane"))
        pane->setText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

// Only stores the id as a dynamic property of the label; no picture is set here.
void WindowStatusBar::SetIcon(int iconId) {
    if (QLabel *pane = Pane(m_page, "iconPane"))
        pane->setProperty("iconId", iconId);
}

CRowListCtrl *FillPageWithList(QWidget *page, const char *name) {
    auto *list = new CRowListCtrl(page);
    list->setObjectName(QString::fromLatin1(name));
    // The layout is installed on the page itself, so the page must not have one yet. The page owns
    // both list and layout.
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    return list;
}

QString Utf8(const std::string &text) { return QString::fromStdString(text); }

QString FromCp1252(const std::string &bytes) { return QString::fromStdString(platform::cp1252ToUtf8(bytes)); }

// The ids must be consecutive: first 500 and count 6 read the texts 500 to 505.
QStringList Titles(const PageServices &services, unsigned first, int count) {
    QStringList titles;
    for (int i = 0; i < count; ++i)
        titles << Utf8(services.Text(first + unsigned(i)));
    return titles;
}

// The widths computed from the titles and the list's font go into Read along with the stored
// setting's name. StoreColumnWidths must use the same name for the widths to be found again.
std::vector<int> StoredColumnWidths(const PageServices &services, const COwnerDrawnList &list,
                                    const QStringList &titles, const char *valueName) {
    std::vector<std::string> texts;
    for (const QString &title : titles)
        texts.push_back(title.toStdString());
    const ColumnWidthSetting setting(services.Doc().Environment().applicationName, valueName);
    return setting.Read(TitleWidths(texts, list.fontMetrics().averageCharWidth()));
}

void StoreColumnWidths(const PageServices &services, const std::vector<int> &widths, const char *valueName) {
    ColumnWidthSetting(services.Doc().Environment().applicationName, valueName).Write(widths);
}

// QRect's right() is the last pixel inside, hence the + 1. On a screen 1920 wide starting at 0, a
// popup 300 wide at x 1800 would end at 2100 and moves to 1620. One larger than the screen starts
// at its left or top edge, so its beginning stays visible.
QPoint KeptOnScreen(QPoint point, QSize size, QRect screen) {
    int x = point.x(), y = point.y();
    if (x + size.width() > screen.right() + 1)
        x = std::max(screen.left(), screen.right() + 1 - size.width());
    if (y + size.height() > screen.bottom() + 1)
        y = std::max(screen.top(), screen.bottom() + 1 - size.height());
    return {x, y};
}

void ShowAtPoint(QWidget *popup, QPoint globalPoint) {
    const QScreen *screen = popup->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
    // Uses the popup's size at this moment, so it must be set before the call. Moving before
    // showing keeps the popup from appearing elsewhere first.
    popup->move(KeptOnScreen(globalPoint, popup->size(), area));
    popup->show();
    popup->raise();
}

} // namespace lcr
