#pragma once
// The About box of the remote service and the tariff loader: the program's name,
// its version as "%d.%d.%d.%d", an optional tag line and an optional extra line,
// and a picture that, after a double click on it, scrolls up through its area one
// pixel every 20 ms and then starts again from below.

#include <QDialog>
#include <QPixmap>
#include <QString>

#include <array>
#include <functional>

class QLabel;
class QTimer;

namespace ui {

struct AboutBoxContent {
    QString title;                // the program's name
    std::array<int, 4> version{}; // the build's
    QString tag;                  // empty: none (the tariff loader has none)
    QString extra;                // shown up to its first line break; empty: none
    QPixmap picture;
};

QString VersionText(const std::array<int, 4> &version);
// The part of a text before its first line break.
QString FirstLine(const QString &text);

class AboutBox final : public QDialog {
public:
    explicit AboutBox(const AboutBoxContent &content, QWidget *parent = nullptr);
    bool Animating() const;
    // One tick of the scrolling: the offset of the picture's band, 1 .. area + picture height.
    void Tick();
    int Offset() const { return m_offset; }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void ShowBand();

    QPixmap m_picture;
    QLabel *m_area = nullptr;
    QTimer *m_timer = nullptr;
    int m_offset = 0;
};

} // namespace ui
