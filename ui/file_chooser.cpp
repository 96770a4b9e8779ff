/*
 * Asks for a path through Qt's file dialogs or takes it from a queue. Both choosers return an
 * optional path, so the calling command handles a cancel the same way with either of them.
 */
#include "ui/file_chooser.h"

#include <QFileDialog>

namespace ui {

namespace {
std::optional<std::string> PathOrNothing(const QString &path) {
    // Qt reports a cancelled dialog as an empty string.
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}
} // namespace

std::optional<std::string> QtFileChooser::ChooseOpen(const std::string &caption, const std::string &filter,
                                                     const std::string &startPath) {
    // Qt takes the start path before the filter, the reverse of this interface's order.
    return PathOrNothing(QFileDialog::getOpenFileName(m_parent, QString::fromStdString(caption),
                                                      QString::fromStdString(startPath),
                                                      QString::fromStdString(filter)));
}

std::optional<std::string> QtFileChooser::ChooseSave(const std::string &caption, const std::string &filter,
                                                     const std::string &startPath) {
    return PathOrNothing(QFileDialog::getSaveFileName(m_parent, QString::fromStdString(caption),
                                                      QString::fromStdString(startPath),
                                                      QString::fromStdString(filter)));
}

std::optional<std::string> ScriptedFileChooser::Next(const std::string &filter) {
    // Recorded before the queue is looked at, so a request that ends as a cancel still shows up
    // among the filters.
    m_filters.push_back(filter);
    // An exhausted queue acts like a cancel.
    if (m_paths.empty())
        return std::nullopt;
    // The entry is itself optional: a queued nothing is used up here and returned as a cancel.
    auto path = m_paths.front();
    m_paths.pop_front();
    return path;
}

std::optional<std::string> ScriptedFileChooser::ChooseOpen(const std::string &, const std::string &filter,
                                                           const std::string &) {
    // Open and save draw on the same queue, so paths must be queued in the order the choosers are
    // called, whichever kind they are.
    return Next(filter);
}

std::optional<std::string> ScriptedFileChooser::ChooseSave(const std::string &, const std::string &filter,
                                                           const std::string &) {
    return Next(filter);
}

} // namespace ui
