#pragma once
// The lower part that both download dialogs show only with "/debug": the group
// "Download" with its one button, and the group "Debug" with the counters, the debug
// list and its clear button. A program adds its own groups below them.
//
//   download::DebugArea debug(this, [this] { OnStop(); }, /*serviceResult*/ true);
//   layout->addWidget(debug.Widget());
//   debug.Layout()->addWidget(myGroup);

#include <QStringList>

#include <functional>
#include <string>

class QLabel;
class QListWidget;
class QVBoxLayout;
class QWidget;

namespace download {

class DebugArea {
public:
    // `serviceResult` adds the row "CAPI returned:" above the counters.
    DebugArea(QWidget *parent, std::function<void()> buttonAction, bool serviceResult);

    QWidget *Widget() const { return m_area; }
    QVBoxLayout *Layout() const { return m_layout; }

    void ShowCounters(int timeouts, int naks);
    // As an unsigned number, the way the result comes back from the library.
    void ShowServiceResult(int result);
    // The line's bytes, each as the character of that code.
    void AddLine(const std::string &line);
    void Clear();
    QStringList Lines() const;

private:
    QWidget *m_area = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_serviceResult = nullptr, *m_timeouts = nullptr, *m_naks = nullptr;
    QListWidget *m_list = nullptr;
};

} // namespace download
