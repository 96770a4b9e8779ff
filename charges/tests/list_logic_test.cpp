/*
 * Exercises the list logic of the charge dialogs without opening a window: names, number groups,
 * area codes and providers. Names and groups are built over a ChargeContext, area codes and
 * providers over an ini-file profile. A test then edits the logic object and looks at its rows and
 * its selection. Ok carries the result out, to the context and, for the ini lists, to the file as
 * well. The context or file must therefore be filled before the logic object is constructed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "charges/dialogs/charge_profile.h"
#include "charges/dialogs/list_logic.h"
#include "charges/records/charge_context.h"
#include "platform/app_profile.h"

namespace charges {
namespace {

using Texts = std::vector<std::string>;

TEST(NamesLogic, AddingAnExistingNumberReplacesItsEntry) {
    ChargeContext context;
    context.names[12] = "Alt";
    context.names[5] = "Meier";
    NamesLogic names(context);
    names.Add(12, "Neu");
    // Rows are ordered by number, with the number right-aligned to two places, so 5 stands before
    // 12 although 12 was set first. The replaced entry is row 1, and Add leaves it selected.
    EXPECT_EQ(names.Entries().All(), (Texts{" 5\tMeier", "12\tNeu"}));
    EXPECT_EQ(names.Selected(), 1);
    names.Ok(context);
    EXPECT_EQ(context.names[12], "Neu");
    EXPECT_EQ(context.names[5], "Meier");
}

TEST(NamesLogic, EmptyingTheLastNameRemovesItAndSelectsTheOneBefore) {
    ChargeContext context;
    context.names[3] = "A";
    context.names[40] = "B";
    NamesLogic names(context);
    // Change takes a row index, not a subscriber number: row 1 is number 40. An empty name means
    // "no entry", so the row disappears and the selection drops to row 0.
    names.Change(1, "");
    EXPECT_EQ(names.Entries().All(), (Texts{" 3\tA"}));
    EXPECT_EQ(names.Selected(), 0);
    names.Delete(0);
    EXPECT_EQ(names.Selected(), -1);
    names.Ok(context);
    // Ok has to clear the slots of removed entries too. Writing back just the remaining rows would
    // leave "A" and "B" in the context.
    EXPECT_TRUE(context.names[3].empty() && context.names[40].empty());
}

// Since 0 is a valid subscriber number, a caller must tell a refusal by the missing value and not
// by comparing with zero.
TEST(NamesLogic, SubscriberNumbersLieFrom0To998) {
    EXPECT_EQ(CheckSubscriberNumber("0"), 0);
    EXPECT_EQ(CheckSubscriberNumber("998"), 998);
    EXPECT_FALSE(CheckSubscriberNumber("999"));
    EXPECT_FALSE(CheckSubscriberNumber(""));
    // NumberOf reads a displayed row back: it passes over the padding blank and stops at the tab.
    EXPECT_EQ(NamesLogic::NumberOf(" 5\tMeier"), 5);
    EXPECT_FALSE(NamesLogic::NumberOf("x"));
}

class GroupsLogicTest : public ::testing::Test {
protected:
    ChargeContext context;
    // The defaults are the three rows "00 (International)", "0 (National)" and "... (Ort)", which
    // the expected lists and row indexes below build on.
    void SetUp() override { context.groups = DefaultGroups(); }
};

TEST_F(GroupsLogicTest, LongerPrefixesComeFirstInAscendingOrder) {
    GroupsLogic groups(context);
    groups.SetDigits("0711");
    groups.SetDescription("Stuttgart");
    ASSERT_TRUE(groups.Add());
    groups.SetDigits("0712");
    groups.SetDescription("Esslingen");
    ASSERT_TRUE(groups.Add());
    // Four-digit prefixes precede "00", which precedes "0", and the row without digits comes last.
    // Equal lengths sort ascending, so 0712 lands in row 1 and is selected as the latest addition.
    EXPECT_EQ(groups.Active(),
              (Texts{"0711 Stuttgart", "0712 Esslingen", "00 (International)", "0 (National)", "... (Ort)"}));
    EXPECT_EQ(groups.ActiveSelection(), 1);
}

TEST_F(GroupsLogicTest, ADescriptionWithDigitsGetsItsBlank) {
    GroupsLogic groups(context);
    // The digits field stays empty here. Add splits the leading digits off the description itself,
    // so the row looks the same as one typed into both fields.
    groups.SetDescription("0711Stuttgart");
    ASSERT_TRUE(groups.Add());
    EXPECT_EQ(groups.Active().front(), "0711 Stuttgart");
}

TEST_F(GroupsLogicTest, TheDescriptionFollowsTheDigitsUntilOneIsTyped) {
    GroupsLogic groups(context);
    groups.SetDigits("00");
    EXPECT_EQ(groups.Description(), "(International)");
    groups.SetDigits("");
    EXPECT_EQ(groups.Description(), "... (Ort)");
    // Typing a description stops the automatic text: the later SetDigits("00") no longer replaces
    // it with "(International)".
    groups.SetDescription("Eigen");
    groups.SetDigits("00");
    EXPECT_EQ(groups.Description(), "Eigen");
    // The search compares the whole digits, not a beginning: "0" finds row 1 and passes over "00"
    // in row 0, and "07" finds nothing although "0" is listed.
    EXPECT_EQ(groups.FindGroup("0"), 1);
    EXPECT_EQ(groups.FindGroup("07"), -1);
}

TEST_F(GroupsLogicTest, AFullTableRefusesNewEntriesButReplacesInPlace) {
    // One hundred entries, 1000 to 1099, fill the table to its limit. They are already in sorted
    // order, so 1005 is row 5.
    context.groups.clear();
    for (int i = 0; i < 100; ++i)
        context.groups.push_back(std::to_string(1000 + i) + " G");
    GroupsLogic groups(context);
    groups.SetDigits("0711");
    groups.SetDescription("Stuttgart");
    EXPECT_FALSE(groups.Add());
    EXPECT_EQ(groups.Active().size(), 100u);
    // Replacing does not lengthen the table, so Add succeeds for digits already present even when
    // it is full.
    groups.SetDigits("1005");
    groups.SetDescription("Neu");
    EXPECT_TRUE(groups.Add());
    EXPECT_EQ(groups.Active()[5], "1005 Neu");
}

TEST_F(GroupsLogicTest, DeletingSelectsTheNextAndStandardRestores) {
    GroupsLogic groups(context);
    // Row 2 is the last one, so deleting it moves the selection back to row 1, and the digits
    // field follows to "0". Two more deletions empty the list and disable Delete.
    groups.SelectActive(2);
    EXPECT_TRUE(groups.DeleteEnabled());
    groups.Delete();
    EXPECT_EQ(groups.ActiveSelection(), 1);
    EXPECT_EQ(groups.Digits(), "0");
    groups.Delete();
    groups.Delete();
    EXPECT_FALSE(groups.DeleteEnabled());
    EXPECT_TRUE(groups.Active().empty());
    groups.Standard();
    groups.Ok(context);
    EXPECT_EQ(context.groups, DefaultGroups());
}

class IniListTest : public ::testing::Test {
protected:
    // The running test's name is part of the file name, so two tests of this fixture never share a
    // file. It is removed before and after each test, so leftovers of an aborted run do no harm.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("chargelog-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini");
    void SetUp() override { std::filesystem::remove(file); }
    void TearDown() override { std::filesystem::remove(file); }
    // Binary mode keeps CR LF as written. The temporary stream is closed at the end of the
    // statement, so the text is on disk before a profile reads it.
    void Write(const std::string &text) { std::ofstream(file, std::ios::binary) << text; }
    std::string Bytes() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(IniListTest, DeletingAnAreaCodeRewritesTheListOnOkOnly) {
    Write("[AreaCodeList]\r\nAreaCode0=0711\r\nAreaCode1=07141\r\nOwnAreaCode=0711\r\nFirstDigit=0\r\n");
    auto profile = platform::AppProfile::inIniFile(file);
    ChargeContext context;
    {
        // This object goes away without Ok, so its deletion must not reach the file.
        AreaCodesLogic cancelled(profile);
        cancelled.Delete(0);
    }
    EXPECT_EQ(Bytes(), "[AreaCodeList]\r\nAreaCode0=0711\r\nAreaCode1=07141\r\nOwnAreaCode=0711\r\nFirstDigit=0\r\n");
    AreaCodesLogic areas(profile);
    EXPECT_EQ(areas.Entries().All(), (Texts{"0711", "07141"}));
    areas.Delete(0);
    areas.firstDigit = 3;
    ASSERT_TRUE(areas.Ok(context));
    // The remaining code moves up to AreaCode0, and the freed AreaCode1 is written empty, so the
    // old second entry cannot come back on the next load. OwnAreaCode keeps 0711 even though that
    // code left the list.
    EXPECT_EQ(Bytes(), "[AreaCodeList]\r\nAreaCode0=07141\r\nAreaCode1=\r\nOwnAreaCode=0711\r\nFirstDigit=3\r\n");
    EXPECT_EQ(context.areaCodes, Texts{"07141"});
    EXPECT_EQ(context.firstDigit, 3);
}

TEST_F(IniListTest, ProvidersAreWrittenAndBecomeTheCarrierTable) {
    auto profile = platform::AppProfile::inIniFile(file);
    ChargeContext context;
    ProvidersLogic providers(profile);
    providers.Add("0188", "Tel");
    providers.Add("01019", "Mobil");
    // An entry without a prefix is dropped: neither the file nor the carrier table receives it.
    providers.Add("", "Leer");
    ASSERT_TRUE(providers.Ok(context));
    // 01019 comes first although it was added second. Prefix and name are joined by three blanks
    // in the file and held apart again in the carrier table.
    EXPECT_EQ(Bytes(), "[CBC]\r\nProvider0=01019   Mobil\r\nProvider1=0188   Tel\r\n");
    ASSERT_EQ(context.carriers.size(), 2u);
    EXPECT_EQ(context.carriers[1].prefix, "0188");
    EXPECT_EQ(context.carriers[1].name, "Tel");
}

} // namespace
} // namespace charges
