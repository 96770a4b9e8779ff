// The steps around the settings dialog, with scripted surroundings.

#include "link/linkcfg/config_dialog_flow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace linkcfg {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Surroundings that answer from flags and record what the flow did. The defaults describe a run
// that goes through to OK, so a test changes just the flag it is about. The lock is modelled as a
// flag too, which lets the methods check the order of calls themselves.
struct Script final : ConfigDialogSurroundings {
    bool application = true;
    bool components = true;
    bool lockFree = true;
    bool userConfirms = true;

    // Stays -1 until the lock is asked for, which lets a test prove that it never was.
    int lockWaitMs = -1;
    bool lockHeld = false;
    int dialogs = 0;
    std::vector<std::string> shown;
    std::vector<std::string> traces;

    bool haveApplication() override { return application; }
    bool componentsPresent() override { return components; }
    bool acquireDialogLock(int timeoutMs) override
    {
        lockWaitMs = timeoutMs;
        lockHeld = lockFree;
        return lockFree;
    }
    void releaseDialogLock() override
    {
        // Fails the test when the flow releases a lock it did not get, or releases it twice.
        EXPECT_TRUE(lockHeld);
        lockHeld = false;
    }
    void showInformation(const std::string &text, const std::string &caption) override
    {
        // Caption and text are joined with a bar, so one string comparison also catches the two
        // being swapped.
        shown.push_back(caption + "|" + text);
    }
    bool runDialog() override
    {
        EXPECT_TRUE(lockHeld) << "the dialog runs under the lock";
        ++dialogs;
        return userConfirms;
    }
    void trace(int level, const std::string &text) override { traces.push_back(std::to_string(level) + " " + text); }
};

const LinkCfgTexts &german() { return textsFor(Language::German); }

// Runs the flow twice on one Script, first with OK and then with Cancel. The second run can take
// the lock again only after the first gave it back, which the lockHeld checks confirm; the dialog
// count of 2 covers both runs.
TEST(ConfigDialogFlow, OkAndCancel)
{
    Script s;
    EXPECT_EQ(runConfigDialog(s, german()), 1);
    EXPECT_EQ(s.lockWaitMs, 500);
    EXPECT_FALSE(s.lockHeld);
    // Checked before the second run, which adds the same line again.
    EXPECT_THAT(s.traces, ElementsAre("8 Exiting Vemu2ConfigDialog"));
    s.userConfirms = false;
    EXPECT_EQ(runConfigDialog(s, german()), 0);
    EXPECT_FALSE(s.lockHeld);
    EXPECT_EQ(s.dialogs, 2);
    EXPECT_THAT(s.shown, IsEmpty());
}

// Takes the three refusals one at a time, each with its own Script. A missing component and a busy
// lock each show one message, while a missing application shows none and leaves a single trace
// line instead.
TEST(ConfigDialogFlow, RefusalsShowTheirMessageAndRunNoDialog)
{
    Script missing;
    missing.components = false;
    EXPECT_EQ(runConfigDialog(missing, german()), 0);
    EXPECT_THAT(missing.shown, ElementsAre("Vemu Konfiguration|Fehler ! Eine erforderliche Programmkomponente kann "
                                           "nicht gefunden werden.\\nInstallieren Sie die Software erneut !"));
    // The components are checked before the lock, so the wait time still has its initial value.
    EXPECT_EQ(missing.lockWaitMs, -1) << "no lock taken";

    Script busy;
    busy.lockFree = false;
    EXPECT_EQ(runConfigDialog(busy, german()), 0);
    EXPECT_THAT(busy.shown,
                ElementsAre("Vemu Konfiguration|Die Vemu Konfiguration wird gerade von einem anderen Programm benutzt. "));

    // No message is possible here, because a message box needs the application that is missing.
    Script windowless;
    windowless.application = false;
    EXPECT_EQ(runConfigDialog(windowless, german()), 0);
    EXPECT_THAT(windowless.shown, IsEmpty());
    EXPECT_EQ(windowless.traces.size(), 1u);

    // The counts cannot be negative, so a sum of 0 means that none of the three ran a dialog.
    EXPECT_EQ(missing.dialogs + busy.dialogs + windowless.dialogs, 0);
}

// Covers names with a territory, an encoding or a modifier, a bare code, and the cases that fall
// back to English: an empty name, "C", "POSIX", a language without texts such as "it_IT", and
// "dev", whose first two letters alone would pass for German.
TEST(LinkCfgTexts, LanguageFollowsTheLocale)
{
    struct Row {
        const char *locale;
        Language language;
    };
    for (const Row &row : {Row{"de_DE.UTF-8", Language::German}, Row{"de_AT", Language::German},
                           Row{"en_GB.UTF-8", Language::English}, Row{"fr_FR", Language::French},
                           Row{"nl_BE.UTF-8", Language::Dutch}, Row{"es_ES@euro", Language::Spanish},
                           Row{"es", Language::Spanish}, Row{"C", Language::English},
                           Row{"POSIX", Language::English}, Row{"", Language::English},
                           Row{"dev", Language::English}, Row{"it_IT", Language::English}})
        EXPECT_EQ(languageOfLocale(row.locale), row.language) << row.locale;
}

// Samples the fields that differ between the sets and those the derived sets share with English.
// The doubled backslash expects a literal backslash and n in the text, not a line break.
TEST(LinkCfgTexts, EachLanguageHasItsOwnMessages)
{
    EXPECT_EQ(textsFor(Language::English).caption, "Vemu Configuration");
    EXPECT_EQ(textsFor(Language::English).inUseElsewhere,
              "The Vemu Konfiguration is in use by another Programm.\\nTry again later. ");
    EXPECT_EQ(textsFor(Language::French).inUseElsewhere, "Configuration Vemu ne peut être lancé qu'une fois");
    EXPECT_EQ(textsFor(Language::French).componentMissing, textsFor(Language::English).componentMissing);
    EXPECT_EQ(textsFor(Language::Dutch).caption, "Vemu Layer II configuratie");
    EXPECT_EQ(textsFor(Language::Dutch).inUseElsewhere, textsFor(Language::English).inUseElsewhere);
    EXPECT_EQ(textsFor(Language::Spanish).caption, "Configuración del enlace CTI");
    EXPECT_EQ(textsFor(Language::German).dialogCaption, "Anschlußkonfiguration");
    EXPECT_EQ(textsFor(Language::German).cancel, "Abbrechen");
    EXPECT_EQ(textsFor(Language::English).portLabel, "Connection :");
}

} // namespace
} // namespace linkcfg
