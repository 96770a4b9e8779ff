/*
 * Checks how stored settings are read, corrected and written back, and how the program judges its
 * texts, default groups and command line at start. The settings tests write an INI file into the
 * home folder and load it into two targets: the context, which the record code works with, and the
 * settings, which hold sort key, print options and column widths. Values out of range are replaced
 * or trimmed instead of failing the load. The remaining tests call single functions without a
 * running application.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "charges/app/charge_settings.h"
#include "charges/records/charge_context.h"
#include "charges/records/charge_strings.h"
#include "charges/tests/charge_shell_fixture.h"
#include "platform/app_profile.h"

namespace charges {
namespace {

using namespace charges::testing;

class ChargeSettingsTest : public ::testing::Test {
protected:
    std::filesystem::path ini = Home() / "chargelog.ini";
    ChargeContext context;
    ChargeSettings settings;

    // The file is rewritten on every call, so keys from an earlier text are gone before the load.
    void Load(const std::string &text) {
        WriteText(ini, text);
        LoadChargeSettings(platform::AppProfile::inIniFile(ini), context, settings);
    }
};

TEST_F(ChargeSettingsTest, StoredValuesAreNormalisedAtStart) {
    // Each case pairs an INI text with a check of what loading makes of it. A unit that is too
    // long or has too many decimals falls back to 0,12 DM, while one without a number is kept.
    // Sort key 13 becomes 12, as the list sorts amounts by units; 20 becomes 0 and 2 becomes 1.
    struct Case {
        std::string ini;
        std::function<void(const ChargeContext &, const ChargeSettings &)> check;
    } cases[] = {
        {"[General]\nUnit=" + std::string(51, '1') + "\n",
         [](auto &c, auto &) { EXPECT_EQ(c.UnitText(), "0,12 DM"); }},
        {"[General]\nUnit=0,123456789 DM\n", [](auto &c, auto &) { EXPECT_EQ(c.UnitText(), "0,12 DM"); }},
        {"[General]\nUnit=Einheit\n", [](auto &c, auto &) { EXPECT_EQ(c.UnitText(), "Einheit"); }},
        {"[Data]\nSortEl=13\n", [](auto &, auto &s) { EXPECT_EQ(s.sortKey, 12); }},
        {"[Data]\nSortEl=20\n", [](auto &, auto &s) { EXPECT_EQ(s.sortKey, 0); }},
        {"[Data]\nSortEl=2\n", [](auto &, auto &s) { EXPECT_EQ(s.sortKey, 1); }},
        {"", [](auto &c, auto &) { EXPECT_EQ(c.groups, DefaultGroups()); }},
        {"[Groups]\nGroupsUsed=3\nGroup00=0711 Stuttgart\nGroup01=\nGroup02=089\n",
         [](auto &c, auto &) { EXPECT_EQ(c.groups, std::vector<std::string>{"0711 Stuttgart"}); }},
        {"[Names]\nName21=" + std::string(20, 'x') + "\nName998=Ende\n",
         [](auto &c, auto &) {
             // Names are cut to 16 characters.
             EXPECT_EQ(c.names[21], std::string(16, 'x'));
             EXPECT_EQ(c.names[998], "Ende");
         }},
        {"[PrintData]\nPrintSep=3\nFontSize=51\nPrintInfos=255\nHeadText=a\x1e\x1f" "b\n",
         [](auto &, auto &s) {
             // Values out of range get a default. The two control characters in HeadText stand for
             // LF and CR, since an INI value has to fit on one line. The literal is split before
             // "b" because b is a hex digit and would be read into the escape.
             EXPECT_EQ(s.print.separator, 0);
             EXPECT_EQ(s.print.fontSize, 8);
             EXPECT_EQ(s.print.columns, 0x3FFF00u);
             EXPECT_EQ(s.print.headText, "a\n\rb");
         }},
        {"[General]\nDefaultFlags=0x341EFF\n", [](auto &c, auto &) { EXPECT_EQ(c.defaultFlags, 0x341E00u); }},
        {"[CBC]\nProvider0=01019   Mobilcom\nProvider1=01033   Telekom\nProvider3=x\n",
         [](auto &c, auto &) {
             // An ASSERT in a lambda leaves just the lambda, which is enough here to avoid reading
             // a second carrier that is not there.
             ASSERT_EQ(c.carriers.size(), 2u);
             EXPECT_EQ(c.carriers[1].prefix, "01033");
             EXPECT_EQ(c.carriers[1].name, "Telekom");
         }},
        {"[Euro]\nShowEuro=1\nEuroIndex=11\n", [](auto &c, auto &) {
             EXPECT_EQ(c.showEuro, 1);
             EXPECT_EQ(c.euroIndex, 0);
         }},
    };
    for (const Case &c : cases) {
        // Adds the INI text to any failure message, as all cases share the same check line.
        SCOPED_TRACE(c.ini);
        // Loading starts from default objects, so a value left by the previous case cannot pass
        // for a loaded one.
        context = ChargeContext();
        settings = ChargeSettings();
        Load(c.ini);
        c.check(context, settings);
    }
}

TEST_F(ChargeSettingsTest, ExitWritesTheValuesBack) {
    Load("[Names]\nName05=Alt\n");
    context.SetUnitText("0,23 DM");
    // An emptied name has to disappear from the file, or the old one would return at the next
    // start.
    context.names[5].clear();
    context.names[7] = "Meier";
    context.groups = {"0711 Stuttgart"};
    settings.sortKey = 10;
    settings.print.headText = "Kopf\r\nZeile";
    // Column widths are saved under their index, here as ColumnWidth14.
    settings.columnWidths[14] = 20;
    auto profile = platform::AppProfile::inIniFile(ini);
    ASSERT_TRUE(SaveChargeSettings(profile, context, settings));
    // DefaultFlags is written in decimal: 3415552 is 0x341E00. Media shows up although the test
    // did not set it, so untouched defaults are saved as well.
    const std::string text = FileText(ini);
    for (const char *line : {"Unit=0,23 DM", "SortEl=10", "Name07=Meier", "GroupsUsed=1", "Group00=0711 Stuttgart",
                             "HeadText=Kopf\x1f\x1eZeile", "ColumnWidth14=20", "DefaultFlags=3415552", "Media=0"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find("Name05"), std::string::npos);
    ChargeContext again;
    ChargeSettings reread;
    LoadChargeSettings(profile, again, reread);
    EXPECT_EQ(again.names[7], "Meier");
    // CR and LF survive the round trip through their one-line replacements.
    EXPECT_EQ(reread.print.headText, "Kopf\r\nZeile");
    EXPECT_EQ(reread.columnWidths, settings.columnWidths);
}

TEST_F(ChargeSettingsTest, ProfileIsCreatedPrivate) {
    const std::filesystem::path path = ChargeProfilePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.filename(), "chargelog.ini");
    // Asking for the path is enough to create the file; only the owner may read and write it.
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(ChargeStartTexts, AMissingStringStopsTheStartAndShortModesOnlyWarn) {
    EXPECT_EQ(CheckChargeTexts(ChargeTexts()), TextCheck::Ok);
    std::vector<platform::StringResource> entries;
    // Both gaps are deliberate: the missing 44419 stops the start, while 44432 may be absent, as
    // the second check shows by no longer reporting Missing.
    for (unsigned id = 44402; id <= 44452; ++id)
        if (id != 44432 && id != 44419)
            entries.push_back({id, id == 44450 ? "A,B" : "x"});
    EXPECT_EQ(CheckChargeTexts(platform::StringTable(entries)), TextCheck::Missing);
    entries.push_back({44419, "x"});
    EXPECT_EQ(CheckChargeTexts(platform::StringTable(entries)), TextCheck::ModesDamaged);
}

TEST(DefaultGroupsTest, ComparesAndSetsTheDefaultGroups) {
    std::vector<std::string> groups = DefaultGroups();
    EXPECT_TRUE(CGebApp::SetDefaultGroups(false, groups));
    groups = {"0711 Stuttgart"};
    EXPECT_FALSE(CGebApp::SetDefaultGroups(false, groups));
    EXPECT_EQ(groups, std::vector<std::string>{"0711 Stuttgart"});
    // With true the groups are replaced, but the result still tells whether they were the defaults
    // before the call.
    EXPECT_FALSE(CGebApp::SetDefaultGroups(true, groups));
    EXPECT_EQ(groups, DefaultGroups());
}

TEST(ChargeCommandLineTest, SwitchesOnlyAsWholeArguments) {
    // The switch is accepted with - or /, in either case and at any position. "/abc.txt" and "-ab"
    // merely begin like it and count as file names, and of two file names the first is taken.
    struct Case {
        std::vector<std::string> arguments;
        bool batch;
        std::string file;
    } cases[] = {
        {{"-a", "out.txt"}, true, "out.txt"},
        {{"out.txt", "/A"}, true, "out.txt"},
        {{"/abc.txt"}, false, "/abc.txt"},
        {{"-ab", "x.txt"}, false, "-ab"},
        {{"/a"}, true, ""},
        {{}, false, ""},
    };
    for (const Case &c : cases) {
        const ChargeCommandLine line = ParseChargeCommandLine(c.arguments);
        EXPECT_EQ(line.batch, c.batch);
        EXPECT_EQ(line.file, c.file);
    }
}

} // namespace
} // namespace charges
