#pragma once
// File open and save choosers behind an interface, so commands run in tests without
// a dialog. Paths and filters are UTF-8; the filter is Qt's "Text (*.txt)" form.

#include <deque>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace ui {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> ChooseOpen(const std::string &caption, const std::string &filter,
                                                  const std::string &startPath) = 0;
    virtual std::optional<std::string> ChooseSave(const std::string &caption, const std::string &filter,
                                                  const std::string &startPath) = 0;
};

class QtFileChooser final : public FileChooser {
public:
    explicit QtFileChooser(QWidget *parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget *parent) { m_parent = parent; }
    std::optional<std::string> ChooseOpen(const std::string &caption, const std::string &filter,
                                          const std::string &startPath) override;
    std::optional<std::string> ChooseSave(const std::string &caption, const std::string &filter,
                                          const std::string &startPath) override;

private:
    QWidget *m_parent;
};

// Gives queued paths (nothing = cancel) and remembers the filters it was shown.
class ScriptedFileChooser final : public FileChooser {
public:
    void Queue(std::optional<std::string> path) { m_paths.push_back(std::move(path)); }
    const std::vector<std::string> &Filters() const { return m_filters; }
    std::optional<std::string> ChooseOpen(const std::string &caption, const std::string &filter,
                                          const std::string &startPath) override;
    std::optional<std::string> ChooseSave(const std::string &caption, const std::string &filter,
                                          const std::string &startPath) override;

private:
    std::optional<std::string> Next(const std::string &filter);
    std::deque<std::optional<std::string>> m_paths;
    std::vector<std::string> m_filters;
};

} // namespace ui
