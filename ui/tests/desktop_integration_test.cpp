/*
 * Runs document registration and mail sending against a PATH made of stub programs, while a
 * recorder takes the place of starting a tool. Each test first builds its PATH with PathWith, then
 * passes Recorder() to the function and checks the files written or the `started` list. TearDown
 * puts the former PATH back, because setenv changes the whole process.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/folders.h"
#include "ui/desktop_integration.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Started {
    std::string program;
    std::vector<std::string> arguments;
};

class DesktopIntegration : public ::testing::Test {
protected:
    ui::ToolStarter Recorder() {
        return [this](const std::string &program, const std::vector<std::string> &arguments) {
            // Only the file name is kept, so the expectations don't depend on the folder in which
            // the tool was found.
            started.push_back({fs::path(program).filename().string(), arguments});
            return true;
        };
    }
    // PATH is this test's own folder, with the named stub programs in it.
    void PathWith(std::initializer_list<const char *> programs) {
        const fs::path folder = fs::current_path() / "bin";
        // Cleared first, so a second call in the same test leaves no stub of the first, and an
        // empty list gives a PATH without programs.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char *name : programs) {
            // The temporary stream closes at the end of this statement, so the script is complete
            // before chmod makes it executable.
            std::ofstream(folder / name) << "#!/bin/sh\nexit 0\n";
            ::chmod((folder / name).c_str(), 0755);
        }
        ::setenv("PATH", folder.c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", savedPath.c_str(), 1); }

    // Read while the fixture is constructed, before a test body can replace PATH.
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::vector<Started> started;
    ui::DocumentType type{"Pabxcfg.Dokument", "lcr", "Konfiguration (*.lcr)", "Zelko Voxlin ISDN",
                          "/opt/pabx suite/pabxcfg"};
};

TEST_F(DesktopIntegration, TheDocumentTypeIsWrittenOnceForTheUserAndTheDatabasesUpdated) {
    PathWith({"update-mime-database", "update-desktop-database"});
    const fs::path dataHome = platform::dataFolder().parent_path();
    // Stops the test before anything is registered if the folder is not the one named by
    // XDG_DATA_HOME.
    ASSERT_EQ(dataHome, fs::path(std::getenv("XDG_DATA_HOME")));
    EXPECT_TRUE(ui::RegisterDocumentType(type, dataHome, Recorder()));

    const std::string mime = Read(dataHome / "mime/packages/Pabxcfg.Dokument.xml");
    EXPECT_NE(mime.find("<mime-type type=\"application/x-pabxcfg-dokument\">"), std::string::npos) << mime;
    EXPECT_NE(mime.find("<glob pattern=\"*.lcr\"/>"), std::string::npos) << mime;
    const std::string entry = Read(dataHome / "applications/Pabxcfg.Dokument.desktop");
    // A result of 0 means the file begins with this line.
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    // The program path has a space, so it must be quoted, with %f outside the quotes.
    EXPECT_NE(entry.find("\nExec=\"/opt/pabx suite/pabxcfg\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-pabxcfg-dokument;\n"), std::string::npos) << entry;
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].program, "update-mime-database");
    EXPECT_EQ(started[0].arguments, std::vector<std::string>{(dataHome / "mime").string()});
    EXPECT_EQ(started[1].program, "update-desktop-database");
    EXPECT_EQ(started[1].arguments, std::vector<std::string>{(dataHome / "applications").string()});

    EXPECT_FALSE(ui::RegisterDocumentType(type, dataHome, Recorder())) << "the next start changes nothing";
    EXPECT_EQ(started.size(), 2u);

    type.program = "/usr/bin/pabxcfg"; // the program moved: only its entry is new
    EXPECT_TRUE(ui::RegisterDocumentType(type, dataHome, Recorder()));
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[2].program, "update-desktop-database");
}

TEST_F(DesktopIntegration, WithoutTheUpdateToolsTheFilesAreStillWritten) {
    PathWith({});
    const fs::path dataHome = fs::current_path() / "share";
    EXPECT_TRUE(ui::RegisterDocumentType(type, dataHome, Recorder()));
    EXPECT_TRUE(fs::exists(dataHome / "applications/Pabxcfg.Dokument.desktop"));
    EXPECT_TRUE(started.empty());
}

TEST_F(DesktopIntegration, MailGoesThroughXdgEmailWhenItIsThere) {
    PathWith({});
    EXPECT_FALSE(ui::CanSendMail());
    EXPECT_FALSE(ui::SendMailWithAttachment("Anlage.lcr", Recorder()));
    EXPECT_TRUE(started.empty());

    PathWith({"xdg-email"});
    EXPECT_TRUE(ui::CanSendMail());
    EXPECT_TRUE(ui::SendMailWithAttachment("Anlage.lcr", Recorder()));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, "xdg-email");
    // The relative name goes out as an absolute path, resolved against the current folder.
    EXPECT_EQ(started[0].arguments, (std::vector<std::string>{"--attach", (fs::current_path() / "Anlage.lcr").string()}));
}

} // namespace
