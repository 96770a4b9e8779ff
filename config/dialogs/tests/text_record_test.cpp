/*
 * Checks the small dialogs that edit a few text fields of one record. A table describes each
 * dialog by how to make it, which fields it has and how to read the record back, and one test runs
 * the same steps over every row: check title and controls, type, accept, compare. A second test
 * covers where they differ on empty input: a phonebook entry refuses a missing number, a speed
 * dial target accepts it.
 */
#include <QLineEdit>

#include "config/controls/filtered_edit.h"
#include "config/dialogs/tests/dialog_fixture.h"
#include "config/dialogs/text_record_dialogs.h"
#include "data/records/directories.h"
#include "data/records/lcr.h"
#include "data/records/number_records.h"
#include "ui/tests/picture.h"

namespace dialogs::test {
namespace {

// One edit field with its caption, its length limit and the text the test types into it.
struct FieldCase {
    int id;
    const char *text;
    int limit;
    bool number; // a digits-only edit, else a name edit
    const char *typed;
};

// One dialog with everything the common test needs. The order of fields must match the order in
// which saved returns its values, because the two are compared as whole vectors.
struct DialogCase {
    const char *picture;
    const char *caption;
    // Returns a new dialog without a parent; the caller takes ownership.
    std::function<TextRecordDialog *(CData_All &, ui::Prompter &)> make;
    std::vector<FieldCase> fields;
    // Looks the record up again through the data instead of asking the dialog, so it proves the
    // value reached the store.
    std::function<std::vector<std::string>(CData_All &)> saved;
};

// Builds the table on demand. The makers dereference their lookups unchecked, so the records have
// to exist by the time a maker runs, not yet when the table is built.
std::vector<DialogCase> Cases()
{
    return {
        {"CDlg_DialInd", "Kurzwahlziel : 07",
         [](CData_All &data, ui::Prompter &p) {
             // The last byte 0x07 is the entry, the same number that the caption shows as 07.
             return new CDlg_DialInd(*dynamic_cast<CData_DialInd *>(data.GetData(0x1C000007)), "07", nullptr, &p);
         },
         {{CDlg_DialInd::kMsnExt, "Rufnummer", 20, true, "0301234"},
          {CDlg_DialInd::kNotice, "Anmerkung", 20, false, "Praxis"}},
         [](CData_All &data) {
             auto *r = dynamic_cast<CData_DialInd *>(data.GetData(0x1C000007));
             return std::vector<std::string>{r->sMsnExt, r->sNotice};
         }},
        {"CDlg_DialName", "Telefonbuch Eintrag bearbeiten : 000",
         [](CData_All &data, ui::Prompter &p) {
             return new CDlg_DialName(*dynamic_cast<CData_DialName *>(data.GetData(0x23000000)), "000", nullptr, &p);
         },
         {{CDlg_DialName::kName, "Name", 20, false, "Meier"},
          {CDlg_DialName::kMsnExt, "Rufnummer", 24, true, "089123"}},
         [](CData_All &data) {
             auto *r = dynamic_cast<CData_DialName *>(data.GetData(0x23000000));
             return std::vector<std::string>{r->sName, r->sMsnExt};
         }},
        {"CDlg_DialNameGlobal", "Telefonbuch Einstellungen",
         [](CData_All &data, ui::Prompter &p) {
             return new CDlg_DialNameGlobal(data.DialNameGlobal(), "", nullptr, &p);
         },
         {{CDlg_DialNameGlobal::kMsnLocal, "Ortsnetzkennzahl", 10, true, "0711"}},
         [](CData_All &data) { return std::vector<std::string>{data.DialNameGlobal().sMsnLocal}; }},
        {"CDlg_LcrCarrier", "LCR Anbieter : 1",
         [](CData_All &data, ui::Prompter &p) {
             return new CDlg_LcrCarrier(*dynamic_cast<CData_LcrCarrier *>(data.LcrCarriers().GetFirst()), "1",
                                        nullptr, &p);
         },
         {{CDlg_LcrCarrier::kMsn, "Rufnummer", 8, true, "01013"}, {CDlg_LcrCarrier::kName, "Netzbetreiber", 10, false, "Netz"}},
         [](CData_All &data) {
             auto *r = dynamic_cast<CData_LcrCarrier *>(data.LcrCarriers().GetFirst());
             return std::vector<std::string>{r->sMsn, r->sName};
         }},
    };
}

TEST_F(DialogTest, TextRecordDialogsEditTheirFieldsWithTheirLimits)
{
    // Phonebook entry 0 has to be added by hand, since the CDlg_DialName row looks up 0x23000000
    // and dereferences the result.
    Data().DialName().Add(std::make_unique<CData_DialName>(0));
    for (const DialogCase &c : Cases()) {
        SCOPED_TRACE(c.picture);
        // The row's caption already includes the object name given to the dialog, so the title
        // check covers both parts.
        std::unique_ptr<TextRecordDialog> dialog(c.make(Data(), prompter));
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.caption));
        std::vector<std::string> expected;
        for (const FieldCase &f : c.fields) {
            // A table of one row lets the shared control check be used for a single field, limit
            // included.
            const ControlRow row[] = {{f.id, f.text, f.limit}};
            ExpectControls(dialog->Form(), row);
            QWidget *edit = dialog->Form().Control(f.id);
            // Exactly one of the two casts may succeed: a field flagged as number must be a
            // CEdit_Num and not a CEdit_Name, and the other way round.
            EXPECT_EQ(dynamic_cast<CEdit_Num *>(edit) != nullptr, f.number);
            EXPECT_EQ(dynamic_cast<CEdit_Name *>(edit) != nullptr, !f.number);
            dynamic_cast<QLineEdit *>(edit)->setText(QString::fromUtf8(f.typed));
            // Every typed text fits its limit and its edit kind ("01013" has 5 of 8 digits), so it
            // must come back unchanged.
            expected.push_back(f.typed);
        }
        SavePicture(*dialog, c.picture);
        dialog->accept();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(c.saved(Data()), expected);
    }
}

TEST_F(DialogTest, PhonebookEntryNeedsNameAndNumberSpeedDialNeedsNeither)
{
    // Without this entry RecordAt would have no phonebook record to return.
    Data().DialName().Add(std::make_unique<CData_DialName>(0));
    auto &entry = RecordAt<CData_DialName>(0x23000000);
    // An old value that differs from the typed one shows whether the refused save touched the
    // record.
    entry.sName = "Alt";
    CDlg_DialName dialog(entry, "", nullptr, &prompter);
    dialog.Form().ControlAs<CEdit_Name>(CDlg_DialName::kName)->setText(QStringLiteral("Meier"));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, "Die Felder Name und Rufnummer müssen beide gefüllt sein!");
    // Saving once more gives the same error, now read directly for the control it points to. That
    // is the name field, although the number is the one left empty.
    EXPECT_EQ(dialog.Logic().Save()->controlId, CDlg_DialName::kName);
    EXPECT_EQ(entry.sName, "Alt"); // nothing saved

    auto &speedDial = RecordAt<CData_DialInd>(0x1C000000);
    // Starts filled, so that the empty string at the end can only come from the save.
    speedDial.sMsnExt = "123";
    CDlg_DialInd empty(speedDial, "", nullptr, &prompter);
    empty.Form().ControlAs<CEdit_Num>(CDlg_DialInd::kMsnExt)->clear();
    empty.accept();
    EXPECT_EQ(empty.result(), QDialog::Accepted);
    EXPECT_EQ(speedDial.sMsnExt, "");
}

} // namespace
} // namespace dialogs::test
