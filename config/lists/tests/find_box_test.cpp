// The phone book's find box: its controls, the "&Weitersuchen" rule, Enter and "Abbrechen".

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "config/editors/control_form.h"
#include "config/lists/find_box.h"
#include "ui/tests/picture.h"
#include "ui/tests/qt_app.h"

using lists::CDlg_Find;
using lists::FindBoxLogic;

// Follows one box from its initial state through typing, searching and clearing to cancelling; the
// list of sent commands shows what reached its owner.
TEST(FindBox, HasItsControlsAndSearchesOnlyWithAText)
{
    // Qt needs its application object before the first widget is created.
    TestApp();
    std::vector<int> sent;
    CDlg_Find box(nullptr, [&](int command) { sent.push_back(command); });
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Suchen"));
    EXPECT_FALSE(box.isModal());
    const struct {
        int id;
        const char *text;
    } controls[] = {
        {FindBoxLogic::kText, "Suchen nach:"},          {FindBoxLogic::kUp, "A&ufwärts"},
        {FindBoxLogic::kDown, "A&bwärts"},              {FindBoxLogic::kMatchCase, "&Groß-/Kleinschreibung"},
        {FindBoxLogic::kWholeWord, "&Als Wort"},        {FindBoxLogic::kFindNext, "&Weitersuchen"},
        {FindBoxLogic::kCancel, "Abbrechen"},
    };
    for (const auto &c : controls)
        EXPECT_EQ(box.Form().Caption(c.id), c.text) << c.id;
    EXPECT_EQ(box.Logic().m_iDirection, 1);
    EXPECT_TRUE(box.Logic().Down());
    box.show();
    SavePicture(box, "find_box");

    auto *find = box.Form().ControlAs<QPushButton>(FindBoxLogic::kFindNext);
    auto *edit = box.Form().ControlAs<QLineEdit>(FindBoxLogic::kText);
    ASSERT_TRUE(find && edit);
    EXPECT_FALSE(find->isEnabled());
    edit->setFocus();
    edit->insert(QStringLiteral("Mü"));
    // Emitted by hand so that the box takes the change made in code as typing and updates the
    // button.
    emit edit->textEdited(edit->text());
    EXPECT_TRUE(find->isEnabled());

    // Enter neither searches nor closes.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key goes to the box itself rather than the edit field, because a dialog would normally
    // react to Enter with its default button.
    QApplication::sendEvent(&box, &enter);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(box.isVisible());

    find->click();
    EXPECT_EQ(sent, (std::vector<int>{FindBoxLogic::kCommandFindAgain}));
    // The logic keeps the text in a single-byte encoding: "ü" is the one byte FC, where UTF-8
    // would need two.
    EXPECT_EQ(box.Logic().m_sText, "M\xFC");

    edit->clear();
    emit edit->textEdited(edit->text());
    EXPECT_FALSE(find->isEnabled());
    // The direct call bypasses the disabled button and shows that the handler refuses an empty
    // text too; the count stays at 1.
    box.OnFindNext();
    EXPECT_EQ(sent.size(), 1u);

    box.Form().ControlAs<QPushButton>(FindBoxLogic::kCancel)->click();
    EXPECT_FALSE(box.isVisible());
    // Cancelling hides the box and also tells the owner that the search has ended.
    EXPECT_EQ(sent.back(), FindBoxLogic::kCommandFindEnd);
}
