/*
 * Drives the field with synthetic keys, clipboard pastes and inserts, and checks the text kept
 * against the number of beeps. A count of one also shows that the field's own setText during
 * filtering adds no second beep.
 */
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include "ui/beeper.h"
#include "ui/filtered_edit.h"
#include "ui/tests/qt_app.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class FilteredEditTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    void PressCtrlV(QWidget &w) {
        // The control character in the event's text is what the field tests; sendEvent returns
        // after handling, so the result can be checked at once.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        QApplication::sendEvent(&w, &press);
    }
    ui::CountingBeeper beeper;
};

TEST_F(FilteredEditTest, ClipboardShortcutBeepsByDefaultAndPastesFilteredWhenControlCharactersPass) {
    QApplication::clipboard()->setText(QStringLiteral("1a2"));
    // The single beep has two sources: when refused, the key itself beeps and nothing is pasted;
    // when passed, "1a2" is pasted and beeps as it shrinks to "12".
    struct {
        ui::FilteredEdit::ControlChars control;
        const char *text;
        int beeps;
    } cases[] = {{ui::FilteredEdit::ControlChars::Refused, "", 1}, {ui::FilteredEdit::ControlChars::Pass, "12", 1}};
    for (const auto &c : cases) {
        ui::FilteredEdit edit(&IsDigit, nullptr, c.control);
        edit.SetBeeper(&beeper);
        beeper.Reset();
        PressCtrlV(edit);
        EXPECT_EQ(edit.PabxText(), c.text);
        EXPECT_EQ(beeper.Count(), c.beeps);
    }
}

TEST_F(FilteredEditTest, OwnTestKeepsOnlyAcceptedBytesOfAnyChange) {
    std::string extra = ".-";
    ui::FilteredEdit edit([extra](char c) { return IsDigit(c) || extra.find(c) != std::string::npos; });
    edit.SetBeeper(&beeper);
    edit.insert(QStringLiteral("12.a-3ä"));
    EXPECT_EQ(edit.PabxText(), "12.-3");
    EXPECT_EQ(beeper.Count(), 1);
    edit.insert(QStringLiteral("4"));
    EXPECT_EQ(beeper.Count(), 1);
}

TEST_F(FilteredEditTest, APastedCharacterWithoutAWindows1252ByteIsDroppedWithABeep) {
    ui::FilteredEdit edit([](char c) { return c != '\0'; }); // every byte, "?" too
    edit.SetBeeper(&beeper);
    // Ł, ź and the emoji have no byte in Windows-1252, while ó, d, the space and the real question
    // mark stay. The literal is split so that d is not read as a hex digit.
    QApplication::clipboard()->setText(QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA \xF0\x9F\x98\x80?"));
    edit.paste();
    EXPECT_EQ(edit.text(), QString::fromUtf8("\xC3\xB3" "d ?")) << "the field shows what the record holds";
    EXPECT_EQ(edit.PabxText(), "\xF3" "d ?");
    EXPECT_EQ(beeper.Count(), 1);
    edit.insert(QString::fromUtf8("\xE2\x82\xAC")); // the euro sign has its byte
    EXPECT_EQ(edit.PabxText(), "\xF3" "d ?\x80");
    EXPECT_EQ(beeper.Count(), 1);
}

} // namespace
