/*
 * Checks which button texts a real question box shows before and after the German catalogue is
 * installed. A helper opens the box, reads it from inside its own modal loop and closes it, so no
 * user is needed. The tests share one application, and the English check relies on running before
 * the successful installation.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <sstream>

#include "ui/prompter.h"
#include "ui/stock_translations.h"
#include "ui/tests/picture.h"
#include "ui/tests/qt_app.h"

namespace {

// The button texts of the question the prompter shows, read while it is on screen.
QStringList ButtonsOfQuestion(ui::Buttons buttons, const char *picture = nullptr) {
    QStringList texts;
    // Queued before Ask, which blocks: the timer fires in the modal loop, while the captured
    // locals are still alive.
    QTimer::singleShot(0, [&texts, picture] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *button : box->buttons())
            texts << button->text().remove(QLatin1Char('&'));
        if (picture)
            SavePicture(*box, picture);
        box->done(0);
    });
    ui::QtPrompter prompter;
    prompter.Ask("Daten auslesen?", buttons, ui::Severity::Question, "Pabxcfg");
    // Button order depends on the platform style, so the expected lists are alphabetical.
    texts.sort();
    return texts;
}

TEST(GermanStockTexts, AMissingCatalogueIsToldOnceAndTheProgramGoesOn) {
    TestApp();
    std::ostringstream errors;
    EXPECT_FALSE(ui::InstallGermanStockTexts("/nonexistent/translations", errors));
    EXPECT_FALSE(ui::InstallGermanStockTexts("/nonexistent/translations", errors));
    const std::string told = errors.str();
    EXPECT_NE(told.find("qt6-translations-l10n"), std::string::npos) << told;
    // The first line break being the last character proves a single line after two calls. The
    // check above rules out an empty text, where both sides would be npos.
    EXPECT_EQ(told.find('\n'), told.size() - 1) << "said once: " << told;
    EXPECT_EQ(ButtonsOfQuestion(ui::Buttons::YesNo), (QStringList{"No", "Yes"})) << "English stock buttons";
}

TEST(GermanStockTexts, QuestionsAskInGermanWhateverTheLocale) {
    TestApp();
    ASSERT_TRUE(ui::InstallGermanStockTexts());
    for (const char *locale : {"C", "de_DE", "en_US"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        EXPECT_EQ(ButtonsOfQuestion(ui::Buttons::YesNo), (QStringList{"Ja", "Nein"}));
        // Each locale overwrites the same picture, so the last one remains.
        EXPECT_EQ(ButtonsOfQuestion(ui::Buttons::YesNoCancel, "question_german_buttons"), (QStringList{"Abbrechen", "Ja", "Nein"}));
        EXPECT_EQ(ButtonsOfQuestion(ui::Buttons::Ok), (QStringList{"OK"}));
    }
    QLocale::setDefault(QLocale::c());
}

} // namespace
