/*
 * Checks the stored settings, the command line and the application object, using real files in the
 * test's folders. The profile cases read settings from an ini file and compare them with the rules
 * for defaults and limits. The application cases create their object through MakeApp, and where a
 * second one follows, the first is destroyed before it so that its settings are already stored.
 */
#include <gtest/gtest.h>

#include "config/app/command_line.h"
#include "config/app/profile_settings.h"
#include "config/tests/app_fixture.h"
#include "platform/folders.h"

namespace {

class ProfileSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(platform::configFolder()); }
};

TEST_F(ProfileSettingsTest, WindowPlaceAndSizeRulesAtTheirBoundaries) {
    // The last accepted position is 2999, 299. If either coordinate is too large both return to
    // 20, as for 10, 300, while the size 700 by 400 is kept. Negative positions stay, and a size
    // of 619 by 329 is raised to 620 by 330.
    struct {
        int x, y, dx, dy;
        int ex, ey, edx, edy;
    } cases[] = {
        {2999, 299, 100, 100, 2999, 299, 620, 330}, {10, 300, 700, 400, 20, 20, 700, 400},
        {3000, 5, 620, 330, 20, 20, 620, 330},      {-50, -50, 619, 329, -50, -50, 620, 330},
    };
    for (const auto &c : cases) {
        auto profile = platform::AppProfile::inIniFile(platform::configFolder() / "rules.ini");
        profile.writeInt("Screen", "X", c.x);
        profile.writeInt("Screen", "Y", c.y);
        profile.writeInt("Screen", "DX", c.dx);
        profile.writeInt("Screen", "DY", c.dy);
        ProfileSettings s = ProfileSettingsGet(profile, 620, 330);
        EXPECT_EQ(s.m_iScreenX, c.ex) << c.x << "," << c.y;
        EXPECT_EQ(s.m_iScreenY, c.ey);
        EXPECT_EQ(s.m_iScreenDX, c.edx);
        EXPECT_EQ(s.m_iScreenDY, c.edy);
    }
}

TEST_F(ProfileSettingsTest, DefaultsAndRoundTrip) {
    auto profile = platform::AppProfile::inIniFile(platform::configFolder() / "empty.ini");
    // Nothing has been written yet, so these are the defaults; the two size arguments serve as
    // default as well as minimum.
    ProfileSettings s = ProfileSettingsGet(profile, 620, 330);
    EXPECT_EQ(s.m_iSvcDlg, 1);
    EXPECT_EQ(s.m_iMedia, 0);
    EXPECT_EQ(s.m_iScreenX, 20);
    EXPECT_EQ(s.m_iScreenDX, 620);
    EXPECT_EQ(s.m_iScreenDY, 330);
    EXPECT_EQ(s.m_fTxAsk, 1);
    EXPECT_EQ(s.m_fRxAsk, 1);
    EXPECT_EQ(s.m_iDispImp, 0);
    s.m_iMedia = 2;
    s.m_iDispImp = 7;
    ASSERT_TRUE(ProfileSettingsSet(profile, s));
    ProfileSettings back = ProfileSettingsGet(profile, 620, 330);
    EXPECT_EQ(back.m_iMedia, 2);
    EXPECT_EQ(back.m_iDispImp, 7);
}

TEST(ProfileSettings, EditionKeyLastSetFlagWins) {
    EditionSettings e;
    // With both flags set the Lcr key is taken, not the Cfg one.
    e.m_fEditionCfg = 1;
    e.m_fEditionLcr = 1;
    EXPECT_EQ(ProfileProgramKey(e), "Lcr CallByCall PABX");
    e = {};
    e.m_fEditionCfg = 0;
    e.m_fEditionDialName = 1;
    EXPECT_EQ(ProfileProgramKey(e), "Phonebook PABX");
    EXPECT_EQ(EditionProfile(e, "Zelko Voxlin ISDN").keyOf("Screen"),
              "Software\\Dravo\\Phonebook PABX\\Zelko Voxlin ISDN\\Screen");
    e.m_fEditionDialName = 0;
    e.m_fEditionDialInd = 1;
    // This edition has no key name, and its profile therefore does not use the registry.
    EXPECT_EQ(ProfileProgramKey(e), "");
    EXPECT_FALSE(EditionProfile(e, "x").usesRegistry());
}

TEST(CommandLine, SwitchesOnlyAsWholeArgumentsInTheirCase) {
    CommandLine a = ParseCommandLine({"x.lcr", "/dau"});
    EXPECT_FALSE(a.dau);
    EXPECT_EQ(a.documentPath, "x.lcr");
    // "/DAUx" is not a switch, so it counts as the document path, and the later path does not
    // replace it.
    CommandLine b = ParseCommandLine({"/DAUx", "/DEF", "/home/DAU/y.lcr"});
    EXPECT_FALSE(b.dau);
    EXPECT_TRUE(b.def);
    EXPECT_EQ(b.documentPath, "/DAUx");
    EXPECT_TRUE(ParseCommandLine({"/DAU"}).dau);
}

TEST(App, ProgramDirNeedsRoomForItsEndAndDocTypeNameIsTheSecondPart) {
    std::string dir = platform::programFolder().string();
    if (dir.back() != '/')
        dir += '/';
    // The call wants two characters more than the length of the folder text. One more would just
    // hold the text and its terminating null, but is still refused, and the buffer then holds an
    // empty string.
    std::vector<char> buffer(dir.size() + 2, 'x');
    EXPECT_FALSE(CK97nApp::GetProgramDir(buffer.data(), dir.size() + 1));
    EXPECT_STREQ(buffer.data(), "");
    EXPECT_TRUE(CK97nApp::GetProgramDir(buffer.data(), dir.size() + 2));
    EXPECT_EQ(std::string(buffer.data()), dir);

    auto app = MakeApp();
    EXPECT_EQ(app->GetDocTypeName(), "Neu");
    EXPECT_EQ(app->ApplicationName(), "Zelko Voxlin ISDN");
}

TEST(App, RecentFilesKeepFourNewestFirstAcrossRuns) {
    {
        auto app = MakeApp();
        // After "/e.lcr" the list is e, d, c, b, with "/a.lcr" pushed out. Adding "/c.lcr" again
        // moves it to the front and makes no second entry.
        for (const char *p : {"/a.lcr", "/b.lcr", "/c.lcr", "/d.lcr", "/e.lcr", "/c.lcr"})
            app->AddRecentFile(p);
        EXPECT_EQ(app->RecentFiles(), (std::vector<std::string>{"/c.lcr", "/e.lcr", "/d.lcr", "/b.lcr"}));
        app->Settings().m_iScreenX = 111;
    }
    auto again = MakeApp();
    EXPECT_EQ(again->RecentFiles().front(), "/c.lcr");
    EXPECT_EQ(again->Settings().m_iScreenX, 111); // written back at the end of the run
}

TEST(App, DisplayImportHiddenInPhoneBookEditionWithoutTheAccessCode) {
    auto cfg = MakeApp(Edition::Cfg);
    EXPECT_TRUE(cfg->ShowsDisplayImport());
    // Ends the first application before one of another edition is created.
    cfg.reset();
    auto book = MakeApp(Edition::DialName);
    EXPECT_FALSE(book->ShowsDisplayImport());
    // Entering the access code as the display import setting is enough to show the import in this
    // edition.
    book->Settings().m_iDispImp = CK97nApp::kDefaultAccessCode;
    EXPECT_TRUE(book->ShowsDisplayImport());
}

} // namespace
