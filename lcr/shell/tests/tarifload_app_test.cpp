// Tarifload's start: the edition from the program file's name, the machine-wide settings of
// the resource library and Isdnport, the single instance and the feature word.
#include <gtest/gtest.h>

#include "lcr/shell/tarifload_app.h"
#include "platform/registry.h"

namespace lcr {
namespace {

// The folder is dropped, and the known names match in any case, with or without .exe. Any other
// name is its own edition with its spelling kept: ZynLcr2 is not taken for ZynLcr, and Tarifload
// stays distinct from tarifload.
TEST(EditionNameTest, ProgramFileNameChoosesTheEdition) {
    struct Row {
        const char *file, *edition;
    } rows[] = {{"/opt/pabx/bin/tarifload", "tarifload"}, {"/x/ZYNLCR", "Tarifdesk PABX"}, {"/x/zynlcr.exe", "Tarifdesk PABX"},
                {"/x/k120lcr", "Tarifdesk PHONE"}, {"/x/K120Lcr", "Tarifdesk PHONE"}, {"/x/ZynLcr2", "ZynLcr2"},
                {"/x/Tarifload", "Tarifload"}};
    for (const Row &row : rows)
        EXPECT_EQ(EditionName(row.file), row.edition) << row.file;
}

// The program part of the key is the edition name, not the file name: for ZynLcr the path is
// Software\Dravo\Tarifdesk PABX\Preferences.
std::optional<std::string> MachineValue(const std::string &program, const std::string &section, const std::string &entry) {
    return platform::registry::readString(platform::RegistryRoot::LocalMachine,
                                          "Software\\Dravo\\" + program + "\\" + section, entry);
}

// Has to be called before InitInstance, which acts on these values.
void SetMachineValue(const std::string &program, const std::string &section, const std::string &entry,
                     const std::string &value) {
    platform::registry::write(platform::RegistryRoot::LocalMachine, "Software\\Dravo\\" + program + "\\" + section, entry,
                              platform::RegistryValue::string(value));
}

TEST(TarifloadAppTest, EmptyResourceLibraryIsTlangdeAndWrittenBack) {
    // Nothing is stored for this edition beforehand, so the start has to choose the library itself
    // and save its choice under the edition's key.
    CTarifloadApp app({"/opt/bin/ZynLcr", {}, {}});
    ASSERT_EQ(app.InitInstance(), CTarifloadApp::Start::Run);
    EXPECT_EQ(app.ApplicationName(), "Tarifdesk PABX");
    EXPECT_EQ(MachineValue("Tarifdesk PABX", "Preferences", "Resource Library"), "Tlangde.dll");
    EXPECT_EQ(app.TemplateTitle(), "Tarifload");
    EXPECT_EQ(app.Features(), 0x600u | 10);
    EXPECT_EQ(app.ProgramFolder(), "/opt/bin");
    EXPECT_FALSE(app.HasIsdnport());
}

TEST(TarifloadAppTest, UnknownResourceLibraryEndsTheStart) {
    // The value goes under "tarifload" because that is the edition the path below yields.
    SetMachineValue("tarifload", "Preferences", "Resource Library", "Other.dll");
    CTarifloadApp app({"/opt/bin/tarifload", {}, {}});
    EXPECT_EQ(app.InitInstance(), CTarifloadApp::Start::NoResources);
}

TEST(TarifloadAppTest, RunningInstanceIsRaisedByTheTemplateTitle) {
    std::string asked;
    // Returning true reports that a running instance was found. The title asked for has a capital
    // T, which tells the template title from the edition name "tarifload".
    CTarifloadApp app({"/opt/bin/tarifload", [&](const std::string &title) {
                           asked = title;
                           return true;
                       },
                       {}});
    EXPECT_EQ(app.InitInstance(), CTarifloadApp::Start::OtherInstance);
    EXPECT_EQ(asked, "Tarifload");
}

TEST(TarifloadAppTest, IsdnportIsLoadedOnlyByItsRole) {
    struct Row {
        const char *location;
        // Whether the loader is expected to be called: the location counts only by its file name,
        // compared without regard to case.
        bool loads;
    } rows[] = {{"", false}, {"C:\\Programme\\Isdnport.dll", true}, {"ISDNPORT.DLL", true}, {"Other.dll", false},
                {"/tmp/evil/Isdnport.dll", true}}; // the folder is never used: it loads from the program folder
    for (const Row &row : rows) {
        SetMachineValue("tarifload", "CAPI control", "Location", row.location);
        bool asked = false;
        // The loader reports failure each time, which must not stop the start: InitInstance still
        // gives Run, and only HasIsdnport stays false.
        CTarifloadApp app({"/opt/bin/tarifload", {}, [&](platform::Library &) {
                               asked = true;
                               return false;
                           }});
        ASSERT_EQ(app.InitInstance(), CTarifloadApp::Start::Run);
        EXPECT_EQ(asked, row.loads) << row.location;
        EXPECT_FALSE(app.HasIsdnport());
    }
}

TEST(TarifloadAppTest, RecentFilesKeepTheNewestFour) {
    CTarifloadApp app({"/opt/bin/tarifload", {}, {}});
    ASSERT_EQ(app.InitInstance(), CTarifloadApp::Start::Run);
    // After a to e the list is e, d, c, b, with a pushed out by the limit of four. Adding c again
    // moves it to the front instead of listing it twice, which gives c, e, d, b.
    for (const char *file : {"a", "b", "c", "d", "e", "c"})
        app.AddRecentFile(file);
    EXPECT_EQ(app.RecentFiles(), (std::vector<std::string>{"c", "e", "d", "b"}));
    // The first app is still alive here, so the list must have been stored without waiting for its
    // destruction.
    CTarifloadApp again({"/opt/bin/tarifload", {}, {}});
    ASSERT_EQ(again.InitInstance(), CTarifloadApp::Start::Run);
    EXPECT_EQ(again.RecentFiles(), app.RecentFiles());
}

} // namespace
} // namespace lcr
