// The import dialogs as the frame's import commands run them: their fields with
// defaults and limits per edition, the checks of OK, the file chooser, the save
// question and what reaches the configuration.

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "config/frame/command_dialogs.h"
#include "config/frame/commands.h"
#include "config/imports/import_dialogs.h"
#include "data/all/tests/all_fixture.h"
#include "data/records/directories.h"
#include "platform/text.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/tests/picture.h"
#include "ui/tests/qt_app.h"

using namespace imports;

namespace {

// File names are appended directly, so the path must end in a separator.
const std::string kFixtures = CONFIG_IMPORTS_FIXTURES;
const std::string kFilter = "Tabulator formatierter Text (*.txt);;Alle Dateien (*.*)";

// Runs in the phonebook edition unless a derived fixture passes another one to the context.
class ImportDialogsTest : public ::testing::Test {
protected:
    explicit ImportDialogsTest(Edition edition = Edition::DialName) : context(all::testing::Setup{edition}) {}
    void SetUp() override
    {
        TestApp();
        // Registered anew for each test, since the commands hold pointers to this fixture's
        // chooser and counters. The lambda reads saveAnswer when asked, so a test may still change
        // it after SetUp().
        RegisterImportDialogs({&chooser, kFilter, [this] {
                                   ++saveQuestions;
                                   return saveAnswer;
                               }});
    }
    // Opens the dialog through the command's registered factory. The pointer changes owner by
    // release() after the cast, so the dialog is deleted once.
    std::unique_ptr<ImportDialog> Make(int command)
    {
        std::unique_ptr<QDialog> dialog(CreateCommandDialog(command, all, nullptr));
        auto *import = dynamic_cast<ImportDialog *>(dialog.get());
        EXPECT_NE(import, nullptr) << command;
        dialog.release();
        return std::unique_ptr<ImportDialog>(import);
    }
    QString Field(ImportDialog &dialog, int id) { return dialog.Form().ControlAs<QLineEdit>(id)->text(); }
    // Writes to the control and not to the logic's string, so the text takes the same path as a
    // user's input when accept() is called.
    void Type(ImportDialog &dialog, int id, const std::string &text)
    {
        dialog.Form().ControlAs<QLineEdit>(id)->setText(QString::fromStdString(text));
    }
    unsigned PhonebookCount() { return all.DialName().GetCount(); }

    // Declared before all, so the edition is set when the configuration is built and lasts until
    // it is destroyed.
    all::testing::Context context;
    CData_All all;
    ui::ScriptedFileChooser chooser;
    bool saveAnswer = true;
    int saveQuestions = 0;
};

// An edition other than the phonebook one imports to the speed dial; Cfg is used for this here and
// brings the lower limits of 20 prefix digits and 100 entries.
class SpeedDialImportDialogsTest : public ImportDialogsTest {
protected:
    SpeedDialImportDialogsTest() : ImportDialogsTest(Edition::Cfg) {}
};

struct Field {
    int id;
    const char *text;  // the default
    int limit;         // most characters
};

// ASSERT_NE ends only this helper, not the calling test; SCOPED_TRACE adds the control id to a
// failure.
void ExpectFields(ImportDialog &dialog, std::initializer_list<Field> fields)
{
    for (const Field &f : fields) {
        SCOPED_TRACE(f.id);
        auto *edit = dialog.Form().ControlAs<QLineEdit>(f.id);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QString::fromUtf8(f.text));
        EXPECT_EQ(edit->maxLength(), f.limit);
    }
}

TEST_F(ImportDialogsTest, EachCommandGivesItsDialogWithDefaultsAndLimits)
{
    auto display = Make(command::ID_FILE_IMPORT_DISPLAY);
    EXPECT_EQ(display->windowTitle(), QStringLiteral("Import"));
    // 32767 is QLineEdit's own limit, which stays in force as the table gives none for the file
    // name.
    ExpectFields(*display, {{kFileName, "", 32767}, {kColumn, "6", 2}, {kStartLine, "1", 9}, {kEntries, "300", 3}});

    auto names = Make(command::ID_FILE_IMPORT_DIALNAME);
    EXPECT_EQ(names->windowTitle(), QStringLiteral("Import"));
    ExpectFields(*names, {{kPrefix, "", 24}, {kColumn, "1", 2}, {kNumberColumn, "3", 2}, {kStartLine, "1", 9},
                          {kEntries, "1000", 4}});

    auto extended = Make(command::ID_FILE_IMPORT_DIALNAME_EX);
    EXPECT_EQ(extended->windowTitle(), QStringLiteral("Import erweitert"));
    ExpectFields(*extended,
                 {{kPrefix, "", 24}, {kNumberColumn, "3", 2}, {kNumberToken, "1", 2}, {kNamePartColumn, "1", 2},
                  {kNamePartToken, "1", 2}, {kNamePartColumn + 3, "1", 2}, {kNamePartToken + 3, "4", 2},
                  {kColumnsPerRecord, "0", 2}, {kStartLine, "1", 9}, {kEntries, "1000", 4}});
    EXPECT_EQ(extended->Form().Caption(kColumnsPerRecord), "Spaltenwiederholung");
    for (int id : {kDefault, kDetect, kPreview})
        EXPECT_FALSE(extended->Form().Control(id)->isEnabled()) << id;
    EXPECT_EQ(extended->Form().ControlAs<QPushButton>(kPreview)->text(), QStringLiteral("Prieview"));
    for (ImportDialog *dialog : {display.get(), names.get(), extended.get()})
        EXPECT_EQ(dialog->Form().ControlAs<QPushButton>(kChoose)->text(), QStringLiteral("Auswahl"));

    SavePicture(*display, "CDlg_Import_Display");
    SavePicture(*names, "CDlg_Import_NameMsn");
    SavePicture(*extended, "CDlg_Import_NameMsn_Ex");
}

TEST_F(SpeedDialImportDialogsTest, SpeedDialCommandGivesTheExtendedDialogWithItsLimits)
{
    auto speedDial = Make(command::ID_FILE_IMPORT_DIALIND);
    ASSERT_NE(dynamic_cast<CDlg_Import_NameMsn_Ex *>(speedDial.get()), nullptr);
    // The control table says 24 and 4 characters; the constructor replaces both by the edition's
    // limits, 3 characters being the length of "100".
    ExpectFields(*speedDial, {{kPrefix, "", 20}, {kEntries, "100", 3}});
}

TEST_F(ImportDialogsTest, ChecksRefuseFieldsOutsideTheirLimits)
{
    struct Case {
        const char *what;
        // The lambdas change the logic objects when called, not when the table is built, so the
        // changes take effect in table order.
        std::function<std::optional<editors::SaveError>()> check;
        int id;
        const char *message;
    };
    DisplayImportLogic display;
    NameMsnImportLogic names;
    NameMsnExImportLogic extended;
    // The cases share three logic objects and must run in order: a case that moves on to another
    // field first repairs the one broken before, as with token "0" before the 51 columns per
    // record. The 25-digit prefix is the exception: the start line is still too long there, so the
    // case also shows that the prefix is checked first.
    const Case cases[] = {
        {"display column 0", [&] { display.m_sColumn = "0"; return display.Check(); }, kColumn,
         "Geben Sie eine ganze Zahl zwischen 1 und 50 ein."},
        {"display column empty", [&] { display.m_sColumn = ""; return display.Check(); }, kColumn,
         "Geben Sie eine ganze Zahl zwischen 1 und 50 ein."},
        {"display entries 301", [&] { display.m_sColumn = "50"; display.m_sEntries = "301"; return display.Check(); },
         kEntries, "Geben Sie eine ganze Zahl zwischen 1 und 300 ein."},
        {"start line of ten digits", [&] { names.m_sStartLine = "1234567890"; return names.Check(); }, kStartLine,
         "Geben Sie nicht mehr als 9 Zeichen ein."},
        {"prefix of 25 digits", [&] { names.m_sPrefix = std::string(25, '0'); return names.Check(); }, kPrefix,
         "Geben Sie nicht mehr als 24 Zeichen ein."},
        {"number column 51", [&] { names.m_sPrefix = ""; names.m_sStartLine = "1"; names.m_sNumberColumn = "51";
                                   return names.Check(); },
         kNumberColumn, "Geben Sie eine ganze Zahl zwischen 1 und 50 ein."},
        {"token 51", [&] { extended.m_nameParts[2].token = "51"; return extended.Check(); }, kNamePartToken + 2,
         "Geben Sie eine ganze Zahl zwischen 0 und 50 ein."},
        {"columns per record 51", [&] { extended.m_nameParts[2].token = "0"; extended.m_sColumnsPerRecord = "51";
                                        return extended.Check(); },
         kColumnsPerRecord, "Geben Sie eine ganze Zahl zwischen 0 und 50 ein."},
        {"entries 1001", [&] { extended.m_sColumnsPerRecord = "3"; extended.m_sEntries = "1001"; return extended.Check(); },
         kEntries, "Geben Sie eine ganze Zahl zwischen 1 und 1000 ein."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto refusal = c.check();
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->controlId, c.id);
        EXPECT_EQ(refusal->message, c.message);
    }
    // With the last wrong value repaired, the same object passes: 1000 entries and 3 columns per
    // record lie within the limits.
    extended.m_sEntries = "1000";
    EXPECT_FALSE(extended.Check());
}

TEST_F(SpeedDialImportDialogsTest, SpeedDialEditionAllowsOneHundredEntries)
{
    NameMsnExImportLogic logic;
    EXPECT_EQ(logic.m_sEntries, "100");
    logic.m_sEntries = "101";
    ASSERT_TRUE(logic.Check());
    EXPECT_EQ(logic.Check()->message, "Geben Sie eine ganze Zahl zwischen 1 und 100 ein.");
    // Four characters exceed the field's three, and the length is reported before the range.
    logic.m_sEntries = "1000";
    EXPECT_EQ(logic.Check()->message, "Geben Sie nicht mehr als 3 Zeichen ein.");
    // Entries still holds "1000", so getting kPrefix shows that the prefix is checked first; 21
    // digits are one too many in this edition.
    logic.m_sPrefix = std::string(21, '0');
    EXPECT_EQ(logic.Check()->controlId, kPrefix);
}

TEST_F(ImportDialogsTest, ChosenFileIsImportedAfterTheSaveQuestion)
{
    ui::ScriptedPrompter prompter;
    // Built directly and not by its command, because the registered factories pass no prompter of
    // the test's own. The environment is a temporary; the dialog keeps a copy.
    CDlg_Import_NameMsn dialog(all, {&chooser, kFilter, [this] { ++saveQuestions; return true; }}, nullptr,
                               &prompter);
    chooser.Queue(kFixtures + "phonebook_utf8_lf.txt");
    // click() runs OnChoose() before it returns, so the field can be read right after.
    dialog.Form().ControlAs<QPushButton>(kChoose)->click();
    EXPECT_EQ(Field(dialog, kFileName).toStdString(), kFixtures + "phonebook_utf8_lf.txt");
    EXPECT_EQ(chooser.Filters(), std::vector<std::string>{kFilter});
    chooser.Queue(std::nullopt); // a cancelled chooser keeps the name
    dialog.Form().ControlAs<QPushButton>(kChoose)->click();
    EXPECT_EQ(Field(dialog, kFileName).toStdString(), kFixtures + "phonebook_utf8_lf.txt");

    // The import starts at the file's second line, and the prefix is put before each number: "0"
    // and "040555" give "0040555".
    Type(dialog, kStartLine, "2");
    Type(dialog, kPrefix, "0");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.Asked().empty());
    EXPECT_EQ(saveQuestions, 1);
    ASSERT_EQ(PhonebookCount(), 2u);
    // The import sorts the phonebook at its end, so this is the first entry in sort order and need
    // not be the first line read.
    auto *first = static_cast<CData_DialName *>(all.DialName().GetFirst());
    EXPECT_EQ(first->sName, "Eva Ott");
    EXPECT_EQ(first->sMsnExt, "0040555");
}

TEST_F(ImportDialogsTest, RefusalsAndFailuresKeepTheDialogOpenAndChangeNothing)
{
    ui::ScriptedPrompter prompter;
    CDlg_Import_NameMsn_Ex dialog(all, {&chooser, kFilter, [this] { ++saveQuestions; return true; }}, nullptr,
                                  &prompter);
    // Shown because isVisible() is what tells here that the dialog stayed open.
    dialog.show();
    Type(dialog, kFileName, kFixtures + "phonebook_cp1252_crlf.txt");
    Type(dialog, kNumberToken, "99");
    dialog.accept();
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, "Geben Sie eine ganze Zahl zwischen 0 und 50 ein.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(saveQuestions, 0);

    Type(dialog, kNumberToken, "1");
    Type(dialog, kFileName, "/nicht/da.txt");
    dialog.accept();
    ASSERT_EQ(prompter.Asked().size(), 2u);
    EXPECT_EQ(prompter.Asked()[1].text, "Die Datei /nicht/da.txt konnte nicht geöffnet werden.");
    EXPECT_TRUE(dialog.isVisible());
    // The file is opened before the question is asked, so an unreadable one does not lead to it.
    EXPECT_EQ(saveQuestions, 0);
    EXPECT_EQ(PhonebookCount(), 0u);
}

TEST_F(ImportDialogsTest, CancelledSaveQuestionClosesWithoutImporting)
{
    saveAnswer = false;
    auto dialog = Make(command::ID_FILE_IMPORT_DIALNAME);
    Type(*dialog, kFileName, kFixtures + "phonebook_utf8_lf.txt");
    dialog->accept();
    EXPECT_EQ(saveQuestions, 1);
    // The base accept() succeeds, as cancelling is no error; the reject() after it sets the final
    // result.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(PhonebookCount(), 0u);
}

TEST_F(ImportDialogsTest, DisplayImportAsksNoSaveQuestion)
{
    auto dialog = Make(command::ID_FILE_IMPORT_DISPLAY);
    Type(*dialog, kFileName, kFixtures + "displays_cp1252_crlf.txt");
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(saveQuestions, 0);
    ASSERT_EQ(all.Displays().GetCount(), 2u);
    // Texts are stored in Windows-1252, so the UTF-8 literal is converted before comparing.
    EXPECT_EQ(static_cast<CData_Display *>(all.Displays().GetFirst())->sText, platform::utf8ToCp1252("Grüße"));
}

} // namespace
