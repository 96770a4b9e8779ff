#pragma once
// A configuration and its list pages as the page view makes them, and what a page's
// report list shows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include <gtest/gtest.h>

#include "data/all/cdata_all.h"
#include "ui/beeper.h"
#include "ui/dialog_runner.h"
#include "ui/tests/qt_app.h"

class CDlgP_LstData;
class QDialog;

namespace listtest {

struct ShownRow {
    std::vector<std::string> cells; // PABX bytes
    std::uint32_t id = 0;
};

std::vector<ShownRow> ShownRows(CDlgP_LstData &page);
std::vector<std::string> ShownTitles(CDlgP_LstData &page);

// A dialog the factory makes in a test for a record class: it remembers the id it was
// made for, and its `accepted` action runs when the scripted runner accepts it.
struct FakeEditors {
    std::vector<std::uint32_t> madeFor;
    std::vector<std::string> captions;
    ~FakeEditors(); // its classes then make no editor
    void Register(const char *className);
    // The class makes no editor (the factory gives null).
    static void RegisterNone(const char *className);

private:
    std::vector<std::string> m_classes;
};

class ListPageTest : public ::testing::Test {
protected:
    ListPageTest();
    ~ListPageTest() override;
    // The page of `listId` made by the factory as the view makes it, loaded and shown.
    CDlgP_LstData *Page(std::uint32_t listId);

    QApplication &app = TestApp(); // before any widget
    CData_All data;
    QWidget view;
    ui::CountingBeeper beeper;
    ui::ScriptedDialogRunner runner;
    std::string pane;
    std::vector<std::unique_ptr<QWidget>> pages;
};

} // namespace listtest
