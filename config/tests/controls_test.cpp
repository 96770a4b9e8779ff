/*
 * Tests the input controls: text fields that filter what is typed or pasted, a spin field with
 * fixed digits and a list that sets up its columns and rows. The fields judge characters by the
 * active character table, which a test picks through the shared edition context before it creates
 * the field. Refusals are observed from outside, by a counting beeper and by captured trace lines.
 */
#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include "config/controls/filtered_edit.h"
#include "config/controls/repbar_list.h"
#include "config/controls/spin_num.h"
#include "data/edition_context.h"
#include "data/tests/trace_capture.h"
#include "ui/beeper.h"
#include "ui/tests/qt_app.h"

namespace {

class Controls : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    void Use(int set128) { context.props.m_fCharSet128 = set128; }
    // Delivers the key press straight to the widget, so it needs neither focus nor a shown window.
    void Type(QWidget &w, const QString &text, int key = 0) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&w, &press);
    }
    EditionContext context;
    // Must stay below context: it refers to it, and members are destroyed in reverse order, so the
    // scope ends while the context still exists.
    ScopedEditionContext scope{context};
    ui::CountingBeeper beeper;
};

struct TypedCase {
    int set128;
    const char *typed; // UTF-8
    bool accepted;
};

TEST_F(Controls, NameFieldTakesOnlyCharactersOfTheActiveTable) {
    const TypedCase cases[] = {
        {1, "ä", true}, {0, "ä", true}, {1, "€", true}, {0, "€", false}, {0, "A", true},
        {0, "#", false}, {1, "\x16", false} /* Ctrl+V */, {1, "\xe2\x86\x92", false} /* no byte */,
    };
    for (const TypedCase &c : cases) {
        Use(c.set128);
        CEdit_Name edit;
        edit.SetBeeper(&beeper);
        beeper.Reset();
        Type(edit, QString::fromUtf8(c.typed), Qt::Key_A);
        // A refused character leaves the new field empty, so the comparison gives false and must
        // match accepted. For "€" in table 0 the text is empty and there is one beep.
        EXPECT_EQ(edit.text() == QString::fromUtf8(c.typed), c.accepted) << c.typed << " table " << c.set128;
        EXPECT_EQ(beeper.Count(), c.accepted ? 0 : 1) << c.typed;
    }
}

TEST_F(Controls, PasteIsFilteredOnceWithOneBeepAndATraceLine) {
    for (int set128 : {0, 1}) {
        Use(set128);
        CEdit_Name edit;
        edit.SetBeeper(&beeper);
        beeper.Reset();
        TraceCapture trace;
        edit.insert(QStringLiteral("A#B"));
        // Pasting keeps what is allowed instead of refusing the whole text: table 0 drops only the
        // "#".
        EXPECT_EQ(edit.text(), set128 ? QStringLiteral("A#B") : QStringLiteral("AB"));
        EXPECT_EQ(beeper.Count(), set128 ? 0 : 1);
        EXPECT_EQ(trace.texts("CData_Types").size(), set128 ? 0u : 1u);
    }
}

TEST_F(Controls, NumberFieldTakesDigitsAndEditingKeys) {
    CEdit_Num edit;
    edit.SetBeeper(&beeper);
    Type(edit, "4", Qt::Key_4);
    Type(edit, "x", Qt::Key_X);
    Type(edit, "2", Qt::Key_2);
    Type(edit, "\b", Qt::Key_Backspace);
    // The x is refused with one beep, 4 and 2 go in, and Backspace takes the 2 away, although its
    // text is a control character.
    EXPECT_EQ(edit.text(), QStringLiteral("4"));
    EXPECT_EQ(beeper.Count(), 1);
    // Appended at the cursor behind the 4: the a is dropped and 412 remains, with a single second
    // beep.
    edit.insert(QStringLiteral("1a2"));
    EXPECT_EQ(edit.PabxText(), "412");
    EXPECT_EQ(beeper.Count(), 2);
}

TEST_F(Controls, SpinWrapsAndPadsWithZeros) {
    struct {
        int value, min, max, digits;
        const char *shown;
    } cases[] = {{24, 0, 23, 2, "00"}, {-1, 0, 23, 2, "23"}, {7, 0, 23, 2, "07"}, {5, 0, 999, 3, "005"},
                 {59, 0, 59, 2, "59"}};
    for (const auto &c : cases)
        EXPECT_EQ(SpinText(SpinWrap(c.value, c.min, c.max), c.digits).toStdString(), c.shown);

    CSpinButtonCtrl_Num spin;
    spin.SetRangeDigits(0, 23, 2);
    // SetValue returns the value it replaces, here the initial 0 and further down the 23 left by
    // stepping down from 0.
    EXPECT_EQ(spin.SetValue(23), 0);
    spin.stepUp();
    EXPECT_EQ(spin.text(), QStringLiteral("00"));
    spin.stepDown();
    EXPECT_EQ(spin.text(), QStringLiteral("23"));
    EXPECT_EQ(spin.SetValue(7), 23);
    EXPECT_EQ(spin.text(), QStringLiteral("07"));
}

TEST_F(Controls, ColumnInitRefusesEmptyRequestsAndForcesTheRowCount) {
    QWidget parent;
    parent.resize(600, 400);
    CListCtrl_RepBar list(&parent);
    const RepBarColumn columns[] = {{"Nr", 4}, {"Name", 12}};
    TraceCapture trace;
    // No columns or no rows is refused silently; only the null column pointer further down leaves
    // a trace line.
    EXPECT_EQ(list.ColumnInit(0, 10, 10, columns, 1, 35, 20, 20), 0);
    EXPECT_EQ(list.ColumnInit(2, 0, 10, columns, 1, 35, 20, 20), 0);
    EXPECT_TRUE(trace.lines().empty());
    EXPECT_EQ(list.ColumnInit(2, 10, 10, nullptr, 1, 35, 20, 20), 0);
    EXPECT_EQ(trace.texts("CListCtrl_RepBar"), std::vector<std::string>{"ColumnInit() NULL-Pointer"});
    EXPECT_FALSE(list.ColumnsSetUp());

    // Twelve rows against a request for ten, then fourteen: surplus rows are cut and missing ones
    // are added blank.
    for (int i = 0; i < 12; ++i)
        new QTreeWidgetItem(&list, QStringList{QString::number(i)});
    EXPECT_EQ(list.ColumnInit(2, 10, 10, columns, 1, 35, 20, 20), 1);
    ASSERT_EQ(list.topLevelItemCount(), 10);
    EXPECT_EQ(list.topLevelItem(9)->text(0), QStringLiteral("9")); // 10 and 11 went from the end
    EXPECT_EQ(list.ColumnInit(2, 14, 10, columns, 0, 35, 20, 20), 1);
    EXPECT_EQ(list.topLevelItemCount(), 14);
    EXPECT_TRUE(list.topLevelItem(13)->text(0).isEmpty());
    EXPECT_EQ(list.pos(), QPoint(20, 20));
}

} // namespace
