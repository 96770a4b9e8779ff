// The settings dialog's logic and its widget, offscreen, over settings in memory.

#include "link/linkcfg/link_config_dialog.h"
#include "link/linkcfg/port_selection.h"
#include "link/linkcfg/tests/fake_settings_store.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace linkcfg::testing {
namespace {

using Value = FakeSettingsStore::Value;

// Derives the device from the last digit: "COM1" gives '1' - '1' = 0, so /dev/ttyS0. COM4 gets an
// empty device, which leaves the bracketed part out of its entry text. The port must not be empty,
// because back() on an empty string is undefined.
std::string deviceOf(const std::string &port)
{
    return port == "COM4" ? std::string() : "/dev/ttyS" + std::to_string(port.back() - '1');
}

TEST(PortSelection, OffersFourPortsWithTheirDevicesAndPreselectsTheStoredOne)
{
    FakeSettingsStore store;
    store.values = {{"Link", Value{std::string("COM3")}}};
    PortSelection selection(store, deviceOf);
    selection.load();
    ASSERT_EQ(selection.entries().size(), 4u);
    EXPECT_EQ(PortSelection::entryText(selection.entries()[0]), "COM1  (/dev/ttyS0)");
    EXPECT_EQ(PortSelection::entryText(selection.entries()[3]), "COM4") << "no device mapped";
    // Indexes count from zero, so the stored COM3 is entry 2.
    EXPECT_EQ(selection.selected(), 2);
}

TEST(PortSelection, NoStoredOrAnUnlistedPort)
{
    struct Row {
        const char *name;
        bool keyExists;
        const char *port;
        int selected;
    };
    // Tells two kinds of unlisted port apart: COM7 is kept as read but matches no entry, which
    // gives -1, while LPT1 is replaced by COM2 and so selects index 1, just as a missing key does.
    for (const Row &row : {Row{"no key: the default COM2", false, "", 1},
                           Row{"unlisted COM7", true, "COM7", -1}, Row{"LPT1 reads as the default", true, "LPT1", 1}}) {
        FakeSettingsStore store;
        store.keyExists = row.keyExists;
        if (row.keyExists)
            store.values = {{"Link", Value{std::string(row.port)}}};
        PortSelection selection(store, deviceOf);
        selection.load();
        EXPECT_EQ(selection.selected(), row.selected) << row.name;
    }
}

TEST(PortSelection, SavesThePortAndKeepsSpeedAndControlLines)
{
    FakeSettingsStore store;
    store.values = {{"Link", Value{std::string("COM1")}},
                    {"LinkSpeed", Value{std::string("115200")}},
                    {"ControlLines", Value{std::uint32_t{1}}}};
    PortSelection selection(store, deviceOf);
    selection.load();
    // The argument is a list index, not a port number: 3 stands for COM4.
    EXPECT_TRUE(selection.save(3));
    EXPECT_EQ(store.values["Link"], Value{std::string("COM4")});
    EXPECT_EQ(store.values["LinkSpeed"], Value{std::string("115200")});
    EXPECT_EQ(store.values["ControlLines"], Value{std::uint32_t{1}});
}

TEST(PortSelection, NoChoiceSavesAnEmptyPortWhichReadsBackAsDefaults)
{
    FakeSettingsStore store;
    store.values = {{"Link", Value{std::string("COM7")}}, {"LinkSpeed", Value{std::string("4800")}}};
    PortSelection selection(store, deviceOf);
    selection.load();
    // COM7 is not in the list, so selected() is -1 here, and saving that index writes an empty
    // string over the old port.
    EXPECT_TRUE(selection.save(selection.selected()));
    EXPECT_EQ(store.values["Link"], Value{std::string()});
    EXPECT_EQ(store.values["LinkSpeed"], Value{std::string("4800")}) << "only Link is written";
    // Whole configurations are compared: with Link empty, the result must equal a
    // default-constructed one although LinkSpeed still holds 4800.
    pabxlink::LinkConfig config;
    pabxlink::ReadLinkConfig(store, config);
    EXPECT_EQ(config, pabxlink::LinkConfig{});
}

TEST(PortSelection, AFailedWriteIsReported)
{
    // A save can fail at two points: the key is absent and cannot be created, or, as in the second
    // half, the key is there but refuses the value.
    FakeSettingsStore noKey;
    noKey.keyExists = false;
    noKey.createFails = true;
    PortSelection a(noKey, deviceOf);
    a.load();
    EXPECT_FALSE(a.save(0));

    FakeSettingsStore full;
    full.writesFail = true;
    PortSelection b(full, deviceOf);
    b.load();
    EXPECT_FALSE(b.save(0));
}

// Runs the real dialog with its message box and trace output replaced by callbacks that append to
// shown and traces.
class LinkConfigDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps references to argc and argv for its whole life, so they are static.
        // The object is not deleted, and the check for an instance keeps a process to one
        // application.
        static int argc = 1;
        static char name[] = "linkcfg_tests";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }

    LinkConfigDialog &dialog()
    {
        // The dialog is built on the first call, so a test can fill the store before the dialog
        // exists.
        if (!m_dialog)
            m_dialog = std::make_unique<LinkConfigDialog>(
                m_selection, textsFor(Language::German),
                [this](const std::string &text, const std::string &caption) { shown.push_back(caption + "|" + text); },
                [this](int level, const std::string &text) { traces.push_back(std::to_string(level) + " " + text); });
        return *m_dialog;
    }

    QPushButton *button(QDialogButtonBox::StandardButton which)
    {
        return dialog().findChild<QDialogButtonBox *>()->button(which);
    }

    // Members are destroyed in reverse order: the dialog goes first, then the selection it uses,
    // then the lists and the store they refer to. Keep this order when adding members.
    FakeSettingsStore store;
    std::vector<std::string> shown;
    std::vector<std::string> traces;

private:
    PortSelection m_selection{store, deviceOf};
    std::unique_ptr<LinkConfigDialog> m_dialog;
};

TEST_F(LinkConfigDialogTest, OkSavesTheChosenPort)
{
    store.values = {{"Link", Value{std::string("COM2")}}};
    EXPECT_EQ(dialog().windowTitle(), QString::fromUtf8("Anschlußkonfiguration"));
    EXPECT_EQ(dialog().portList()->count(), 4);
    EXPECT_EQ(dialog().portList()->currentText(), "COM2  (/dev/ttyS1)");
    EXPECT_EQ(button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
    dialog().portList()->setCurrentIndex(2);
    button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    EXPECT_EQ(store.values["Link"], Value{std::string("COM3")});
    EXPECT_THAT(traces, ::testing::ElementsAre("8 Exiting Vemu2Config IDOK"));
}

TEST_F(LinkConfigDialogTest, CancelWritesNothing)
{
    store.keyExists = false;
    dialog().portList()->setCurrentIndex(0);
    button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog().result(), QDialog::Rejected);
    EXPECT_TRUE(store.values.empty());
    EXPECT_THAT(traces, ::testing::ElementsAre("8 Exiting Vemu2Config IDCANCEL"));
}

TEST_F(LinkConfigDialogTest, AFailedSaveIsShownAndTheDialogStaysOpen)
{
    store.writesFail = true;
    // A dialog that was not shown would report itself invisible anyway, so the check below needs
    // this call.
    dialog().show();
    button(QDialogButtonBox::Ok)->click();
    EXPECT_THAT(shown, ::testing::ElementsAre("Vemu Konfiguration|Die Einstellungen konnten nicht gespeichert werden."));
    EXPECT_TRUE(dialog().isVisible());
    // The exit trace belongs to closing, so a dialog that stays open leaves none.
    EXPECT_TRUE(traces.empty());
}

} // namespace
} // namespace linkcfg::testing
