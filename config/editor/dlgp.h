#pragma once
// The base of every page in the page view: it moves its values between its controls
// and the configuration (load: mode 2, save: mode 0) and tells the status bar about
// itself. Enter and Escape do nothing on a page.

#include <cstdint>
#include <functional>
#include <string>

#include <QWidget>

class CDlgP : public QWidget {
public:
    static constexpr int kLoad = 2;
    static constexpr int kSave = 0;

    explicit CDlgP(std::uint32_t id, QWidget *parent = nullptr) : QWidget(parent), m_id(id) {}

    virtual std::uint32_t GetObject() const { return m_id; }
    // False when a value was refused on saving; the page then keeps the typed values.
    virtual bool MoveDialog(int mode) { (void)mode; return true; }
    // The base empties the count pane.
    virtual void ShowStatus() { if (setPaneText) setPaneText({}); }

    // Where the page writes the status pane 5520 text (UTF-8).
    std::function<void(const std::string &)> setPaneText;

protected:
    void keyPressEvent(class QKeyEvent *event) override;
    void showEvent(class QShowEvent *event) override;

private:
    std::uint32_t m_id;
};
