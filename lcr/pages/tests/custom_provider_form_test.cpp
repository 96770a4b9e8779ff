/*
 * Drives the custom provider form without a window, from typing into its fields and cells to
 * files, hand-offs to the document, zone ticks and the built-in code list. The fixture's form
 * starts without a provider; tests that need a fresh or an editing form build their own. File
 * names come from a scripted chooser and answers from the prompter, both queued before the command
 * that uses them.
 */
#include <gtest/gtest.h>

#include "lcr/pages/custom_provider_form.h"
#include "lcr/pages/page_texts.h"
#include "lcr/pages/tests/page_fixtures.h"
#include "lcr/pages/zone_assignment.h"
#include "ui/file_chooser.h"

namespace lcr::test {
namespace {

TEST(ValueText, DigitsBecomeACharge) {
    struct Case {
        const char *text;
        std::optional<std::string> charge;
    };
    // The digits count hundredths, filled up with zeros on the left. Three digits are the most, so
    // "1234" gives no value, while an empty text is a valid, empty charge.
    const Case cases[] = {{"", ""}, {"5", "0,05"}, {"12", "0,12"}, {"123", "1,23"},
                          {"1234", std::nullopt}, {"1a", std::nullopt}};
    for (const Case &c : cases)
        EXPECT_EQ(ChargeOfValueText(c.text), c.charge) << c.text;
    EXPECT_EQ(ValueTextOfCharge("0,00"), "");
    EXPECT_EQ(ValueTextOfCharge("0,05"), "5");
    EXPECT_EQ(ValueTextOfCharge("1,23"), "123");
}

class CustomProviderFormTest : public PageTest {
protected:
    CustomProviderFormTest() { form.OnInitDialog(nullptr); }
    CustomProviderForm form{*services, "Eigener Provider"};
    ui::ScriptedFileChooser chooser;
};

TEST_F(CustomProviderFormTest, FieldsTakeWhatTheBlockCanHold) {
    struct Case {
        int control; // 0: the code
        const char *text;
        bool taken;
    };
    // A refused entry leaves the last taken value, so the checks below find 999 and 99 although
    // 1000 and 100 were tried after them.
    const Case cases[] = {{0, "0101234", false}, {0, "010a", false}, {0, "010123", true},
                          {1015, "999", true}, {1015, "1000", false}, {1077, "99", true},
                          {1077, "100", false}, {1078, "7", true}};
    for (const Case &c : cases)
        EXPECT_EQ(c.control == 0 ? form.SetCode(c.text) : form.SetNumber(c.control, c.text), c.taken) << c.text;
    EXPECT_EQ(form.Data().value1015, 999);
    EXPECT_EQ(form.Data().value1077, 99);
    EXPECT_EQ(form.Data().value1078, 7);
}

TEST_F(CustomProviderFormTest, OkRefusesAnIncompleteCodeAndStaysOpen) {
    struct Case {
        const char *code;
        bool ends;
    };
    // SetCode has to take "0101", as a code is typed digit by digit; it is OnOk that wants five
    // digits at least and asks once for each refusal.
    for (const Case &c : {Case{"010", false}, Case{"0101", false}, Case{"01012", true}, Case{"010123", true}}) {
        CustomProviderForm fresh(*services, "Eigener Provider");
        fresh.OnInitDialog(nullptr);
        ASSERT_TRUE(fresh.SetCode(c.code));
        const std::size_t asked = prompter.Asked().size();
        EXPECT_EQ(fresh.OnOk(), c.ends) << c.code;
        EXPECT_EQ(fresh.Ended(), c.ends);
        EXPECT_EQ(prompter.Asked().size() - asked, c.ends ? 0u : 1u);
    }
    EXPECT_EQ(AskedTexts().back(), kIncompleteCodeText);
}

TEST_F(CustomProviderFormTest, TheValueTextFillsTheCurrentColumnOfEverySelectedRow) {
    form.SetSelectedRows(0, {2, 5});
    // List column 3 is index 2 in the table's row, because column 0 holds no charge. Row 3 lies
    // between the selected rows and must stay empty.
    form.OnClickCell(0, 2, 3);
    EXPECT_TRUE(form.OnValueTextChanged("5"));
    EXPECT_EQ(form.Table(0)[2][2], "0,05");
    EXPECT_EQ(form.Table(0)[5][2], "0,05");
    EXPECT_EQ(form.Table(0)[3][2], "");
    EXPECT_TRUE(form.OnValueTextChanged("123"));
    EXPECT_EQ(form.Table(0)[5][2], "1,23");
    EXPECT_FALSE(form.OnValueTextChanged("1234")); // the field refuses a fourth digit
    EXPECT_EQ(form.ValueText(), "123");
    EXPECT_EQ(form.Table(0)[5][2], "1,23");
    // Column 0 empties and disables the value text.
    form.OnClickCell(0, 2, 0);
    EXPECT_FALSE(form.ValueTextEnabled());
    EXPECT_EQ(form.ValueText(), "");
}

TEST_F(CustomProviderFormTest, ClickingAFreeCellEmptiesThatColumnOfTheSelectedRows) {
    form.SetSelectedRows(0, {1, 4});
    form.OnClickCell(0, 1, 2);
    form.OnValueTextChanged("7");
    // Row 0 is not selected: its "0,00" makes the clicked cell a free one, and the click then
    // empties the column in rows 1 and 4.
    form.Table(0)[0][1] = "0,00";
    form.OnClickCell(0, 0, 2);
    EXPECT_EQ(form.ValueText(), "");
    EXPECT_EQ(form.Table(0)[1][1], "");
    EXPECT_EQ(form.Table(0)[4][1], "");
    ASSERT_TRUE(form.SetCode("01012"));
    const auto image = form.WriteImage();
    ASSERT_TRUE(image);
    // The cells start at byte 13 with an empty name, and this one lies 3 * 18 = 54 bytes further,
    // at 67. An empty cell is written as nines, not as zeros.
    const std::size_t cell = 6 + 7 + 3 * (17 * 1 + 1); // "" + NUL, row 1, column 2
    EXPECT_EQ(ByteVector(image->begin() + cell, image->begin() + cell + 3), Hex("99 99 99"));
}

TEST_F(CustomProviderFormTest, TheSecondTableIsChosenOnlyWithASecondSet) {
    form.ChooseTable(1);
    EXPECT_EQ(form.CurrentTable(), 0);
    form.SetSecondSet(true);
    EXPECT_TRUE(form.RadiosEnabled());
    form.ChooseTable(1);
    EXPECT_EQ(form.CurrentTable(), 1);
    // Taking the second set away while its table is chosen must lead back to the first table.
    form.SetSecondSet(false);
    EXPECT_EQ(form.CurrentTable(), 0);
    EXPECT_FALSE(form.RadiosEnabled());
    // The zone is the column less 8: column 17 is zone 9, and column 7 lies before the first zone.
    EXPECT_EQ(form.ZoneOfColumn(8), 0);
    EXPECT_EQ(form.ZoneOfColumn(17), 9);
    EXPECT_EQ(form.ZoneOfColumn(7), std::nullopt);
}

TEST_F(CustomProviderFormTest, SaveReopenAndNewKeepWhatTheyShould) {
    ASSERT_TRUE(form.SetCode("010123"));
    form.Data().name = "Mein Tarif";
    form.Data().first[3][4] = "0,42";
    form.Zones()[7] = 2;
    const std::string file = (dataFolder / "mein").string();
    chooser.Queue(file);
    ASSERT_TRUE(form.OnCommand(kCommandSavePcd, chooser)); // no open file: save as
    EXPECT_EQ(form.OpenFile(), dataFolder / "mein.pcd");
    EXPECT_EQ(form.Caption(), "mein.pcd - Eigener Provider");
    EXPECT_EQ(chooser.Filters().back(), kPcdFilter);
    // A copy, because New resets the form's data before the file is read back and compared.
    const ProviderChargeData saved = form.Data();

    ASSERT_TRUE(form.OnCommand(kCommandNewPcd, chooser));
    EXPECT_EQ(form.Caption(), "Eigener Provider");
    EXPECT_EQ(form.Data().code, "010");
    EXPECT_EQ(form.Zones()[7], 2); // New keeps the zone bytes

    // Cleared so that the 2 expected after opening can only come from the file.
    form.Zones()[7] = 0;
    chooser.Queue((dataFolder / "mein.pcd").string());
    ASSERT_TRUE(form.OnCommand(kCommandOpenPcd, chooser));
    EXPECT_EQ(form.Data().name, saved.name);
    EXPECT_EQ(form.Data().code, saved.code);
    EXPECT_EQ(form.Data().first, saved.first);
    EXPECT_EQ(form.Zones()[7], 2);
    // The name "Mein Tarif" takes 10 bytes; its NUL and everything behind it make up the 1382.
    EXPECT_EQ(ReadFile(dataFolder / "mein.pcd").size(), 10u + 1382u);
}

TEST_F(CustomProviderFormTest, ADamagedFileIsRefusedAndNothingChanges) {
    // The length is passed because a plain C string would end at the NUL inside. Only three bytes
    // follow the name, too few for a provider's cells.
    WriteFile(DataFile("kurz.pcd"), std::string("Kurz\0abc", 8));
    form.Data().name = "bleibt";
    chooser.Queue(DataFile("kurz.pcd").string());
    EXPECT_FALSE(form.OnCommand(kCommandOpenPcd, chooser));
    EXPECT_EQ(form.Data().name, "bleibt");
    EXPECT_TRUE(form.OpenFile().empty());
    EXPECT_EQ(AskedTexts().back(), Text(kTextDataRefused));
    chooser.Queue(std::nullopt);
    EXPECT_FALSE(form.OnCommand(kCommandOpenPcd, chooser));
}

TEST_F(CustomProviderFormTest, HandOffsReachTheDocument) {
    ASSERT_TRUE(form.SetCode("01012"));
    form.Data().name = "Neu";
    ASSERT_TRUE(form.OnCommand(kCommandHandOffNew, chooser));
    EXPECT_FALSE(form.Ended());
    ASSERT_NE(doc->m_pCustomProviders, nullptr);
    EXPECT_EQ(doc->m_pCustomProviders->m_dwValue, 0xD012u);

    CustomProviderForm edit(*services, "Eigener Provider");
    edit.OnInitDialog(doc->m_pCustomProviders);
    EXPECT_FALSE(edit.OffersHandOffNew());
    EXPECT_EQ(edit.Data().name, "Neu");
    EXPECT_EQ(edit.Data().code, "01012");
    edit.Data().name = "Anders";
    ASSERT_TRUE(edit.OnCommand(kCommandHandOffEdited, chooser));
    EXPECT_TRUE(edit.Ended());
    CCustomProvider probe;
    probe.SetData(Bytes(doc->m_pCustomProviders->Data(), doc->m_pCustomProviders->Size()));
    // The data begins with the name and its NUL, so reading it as a C string yields just the name.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(probe.Data())), "Anders");
}

TEST_F(CustomProviderFormTest, ADeclinedHandOffLeavesTheDialogOpen) {
    // 0x12 and 0xD0 are the low and high byte of 0xD012, the value of code 01012, so the table and
    // the custom provider claim the same number.
    ASSERT_EQ(doc->OnNewLCRTable(Image({{0x12, 0xD0, "Tab"}}, {ChargeBlock(0x12, 0xD0)}), false), 0);
    ASSERT_TRUE(form.SetCode("01012"));
    ASSERT_TRUE(form.OnCommand(kCommandHandOffNew, chooser)); // replaces the table's block
    CustomProviderForm edit(*services, "Eigener Provider");
    edit.OnInitDialog(doc->m_pCustomProviders);
    ASSERT_EQ(doc->OnNewLCRTable(Image({{0x12, 0xD0, "Tab"}}, {ChargeBlock(0x12, 0xD0)}), false), 0);
    // The table loaded again has brought its block back, so the edited hand-off has to ask; on
    // Cancel the command returns false.
    prompter.Queue(ui::Answer::Cancel);
    EXPECT_FALSE(edit.OnCommand(kCommandHandOffEdited, chooser));
    EXPECT_FALSE(edit.Ended());
}

TEST_F(CustomProviderFormTest, ZoneAssignmentTicksTheZonesCodes) {
    // Works on the form's own zone array: the codes written below show up in the ticks, and
    // changed ticks show up in the form.
    ZoneAssignment zones(form.Zones());
    form.Zones().fill(kNoZone);
    form.Zones()[3] = 2;
    const auto ticks = zones.Show(2);
    EXPECT_TRUE(ticks[3]);
    EXPECT_FALSE(ticks[4]);
    // A tick goes to the zone shown last, here 2, and taking one away stores kNoZone.
    zones.OnTickChanged(4, true);
    zones.OnTickChanged(3, false);
    EXPECT_EQ(form.Zones()[4], 2);
    EXPECT_EQ(form.Zones()[3], kNoZone);
    // Zones count from 0 in the data but from 1 in the caption.
    EXPECT_EQ(ZoneAssignment::Caption("Zone %d", 2), "Zone 3");
}

TEST_F(CustomProviderFormTest, TheBuiltInCodeListHas274CodesNamedFromCountryFile) {
    auto rows = InternationalCodeRows(*services, CountryNames());
    ASSERT_EQ(rows.size(), 274u);
    EXPECT_EQ(rows[0].code, "001");
    EXPECT_EQ(rows[1].code, "007");
    EXPECT_EQ(rows[2].code, "0020");
    EXPECT_EQ(rows[43].code, "00212");
    EXPECT_EQ(rows[270].code, "0044131");
    EXPECT_EQ(rows[273].code, "0090392");
    // "CountryN.dat": an unused word, then (count, offset) per length.
    std::string file(4, '\0');
    auto word = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file += char(v >> (8 * i) & 0xFF);
    };
    // One code of length 1, whose text starts at offset 12, right behind the three words of 4
    // bytes.
    word(1);
    word(12);
    // The file leaves out the leading 00, so "7" names the code 007. 001 is not in it and gets an
    // empty name.
    file += std::string("7\0Russland\0", 11);
    rows = InternationalCodeRows(*services, CountryNames(file));
    EXPECT_EQ(rows[1].name, "Russland");
    EXPECT_EQ(rows[0].name, "");
}

} // namespace
} // namespace lcr::test
