#pragma once
// The editor factory: which editor class serves an object id, and making it. The
// editor classes register their makers by class name, so the table below stays the
// one place that maps ids to editors.

#include <cstdint>
#include <functional>
#include <string>

class CData_All;
class CDlgP;
class QWidget;

// The editor class of an id; "" when the id has none.
std::string EditorClassName(std::uint32_t id);

using EditorMaker = std::function<QWidget *(CData_All &data, std::uint32_t id, const std::string &caption,
                                          QWidget *parent)>;
// Lets an editor class be made by the factory (done once per class at start).
void RegisterEditor(const std::string &className, EditorMaker maker);

// The editor of `id`, or null when it has none (or its class is not registered).
// With `createWindow` it is a page for the page view; else a dialog the caller runs.
QWidget *CreateObjectDialog(CData_All &data, std::uint32_t id, bool createWindow, const std::string &caption,
                          QWidget *parent);
// The property sheet of an internal subscriber (type 15 records only), else null.
QWidget *CreateIntTlnSheet(CData_All &data, std::uint32_t id, bool createWindow, const std::string &caption,
                         QWidget *parent);
