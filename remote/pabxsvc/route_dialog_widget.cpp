/*
 * Puts a CRouteSvcDlg on screen as a non-modal Qt dialog with a list, two labels and two buttons.
 * Qt signals carry the user's input into Select, OnOK and OnCancel, and the dialog answers through
 * the RouteDialogView calls, which set the texts, the list and the position. The widget takes no
 * decision itself, and a list row is the position of the kind in the items given to Show.
 */
#include "remote/pabxsvc/route_dialog_widget.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace pabxsvc {

namespace {

class RouteDialogWidget final : public RouteDialogView {
public:
    explicit RouteDialogWidget(CRouteSvcDlg &dialog) : m_dialog(dialog)
    {
        m_widget.setModal(false);
        m_call = new QLabel(&m_widget);
        m_call->setObjectName("1010");
        m_list = new QListWidget(&m_widget);
        m_list->setObjectName("1008");
        m_countDown = new QLabel(&m_widget);
        m_countDown->setObjectName("1009");
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &m_widget);
        buttons->button(QDialogButtonBox::Ok)->setText("OK");
        buttons->button(QDialogButtonBox::Cancel)->setText("Abbrechen");
        auto *layout = new QVBoxLayout(&m_widget);
        layout->addWidget(m_call);
        layout->addWidget(m_list);
        layout->addWidget(m_countDown);
        layout->addWidget(buttons);
        // Qt passes row -1 when no row is current, so Select can also receive -1.
        QObject::connect(m_list, &QListWidget::currentRowChanged, [this](int row) { m_dialog.Select(row); });
        QObject::connect(m_list, &QListWidget::itemDoubleClicked, [this] { m_dialog.OnOK(); });
        QObject::connect(buttons, &QDialogButtonBox::accepted, [this] { m_dialog.OnOK(); });
        // The dialog never closes itself: its owner destroys it on the answer.
        QObject::connect(buttons, &QDialogButtonBox::rejected, [this] { m_dialog.OnCancel(); });
        // Esc and the window's close box make QDialog hide itself and emit rejected. The widget is
        // therefore shown again first, and OnCancel is the last call of the handler.
        QObject::connect(&m_widget, &QDialog::rejected, [this] {
            m_widget.show();
            m_dialog.OnCancel();
        });
    }

    void Show(const std::string &title, const std::string &callText, const std::vector<OfferItems::Item> &items,
              int selected) override
    {
        m_widget.setWindowTitle(QString::fromStdString(title));
        m_call->setText(QString::fromStdString(callText));
        // Rows are appended in item order without clearing the list, so the row numbers match the
        // items only when Show fills an empty list.
        for (const auto &item : items)
            m_list->addItem(QString::fromStdString(item.text));
        m_list->setCurrentRow(selected);
        m_widget.show();
    }
    void ShowCountDown(const std::string &text) override { m_countDown->setText(QString::fromStdString(text)); }
    void Cascade(int steps) override
    {
        if (steps <= 0)
            return;
        QScreen *screen = QGuiApplication::primaryScreen();
        if (screen) {
            // The frame geometry includes the title bar and borders, and move() places that outer
            // corner, so the whole window is centred and not just its client area.
            QRect frame = m_widget.frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_widget.move(frame.topLeft());
        }
        const int frameWidth = m_widget.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        const int caption = m_widget.style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // With a frame width of 1 and a title bar of 24, two steps move the window 50 pixels right
        // and down.
        m_widget.move(m_widget.pos() + QPoint(steps * (frameWidth + caption), steps * (frameWidth + caption)));
    }

    QDialog &Widget() { return m_widget; }

private:
    CRouteSvcDlg &m_dialog;
    QDialog m_widget;
    // m_widget is the Qt parent of these three and deletes them.
    QLabel *m_call;
    QListWidget *m_list;
    QLabel *m_countDown;
};

} // namespace

std::unique_ptr<RouteDialogView> MakeRouteDialogWidget(CRouteSvcDlg &dialog)
{
    return std::make_unique<RouteDialogWidget>(dialog);
}

} // namespace pabxsvc
