// The real download dialog, offscreen, with scripted answers, against `pabxsim
// download` on a real pseudo-terminal: the protocol's own waits (2 s for the version
// reply, 6 s before the data rate) run in full.
#include "download/image/tests/firmware_fixture.h"
#include "download/serialflash/cdownload.h"
#include "download/serialflash/serialflash_texts.h"
#include "download/serialflash/tests/pabxsim_process.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/qt/qt_loop_host.h"
#include "platform/secret_store.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/tests/qt_app.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <csignal>
#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace serialflash;
using serialflash::testing::PabxsimProcess;

namespace {

constexpr const char *kPassword = "12345ABC";

using download::testing::ReadBytes;
using download::testing::WriteBytes;

// A test writes an image with Fixture, starts pabxsim, maps its line with MapPort, builds the
// dialog with Dialog, calls LoadSoftware and pumps events with RunUntilTold. MapPort needs the
// line of a started process and has to come before LoadSoftware, or the dialog finds no device
// behind COM2.
class SerialflashEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Qt application has to exist before the loop host and any dialog.
        TestApp();
        folder = platform::stateFolder() / "e2e";
        fs::create_directories(folder);
        fs::create_directories(platform::machineFolder());
        loopHost = std::make_unique<platform::QtLoopHost>(loop);
        // The profile holds the password only in sealed form. It is the same kPassword that
        // pabxsim gets with --password, so the two sides agree at the login.
        auto sealed = platform::secrets::protect(platform::secrets::Scope::CurrentUser, kPassword);
        ASSERT_TRUE(sealed);
        profile.writeString("Download", "Password", *sealed);
    }

    fs::path Fixture(std::size_t size, const std::string &version, const std::string &model = "K97n")
    {
        return download::testing::MakeFirmwareFixture(folder, size, version, model);
    }

    // Ties the name COM2 to the pseudo-terminal of this run. The line belongs to one pabxsim
    // process, so each new process needs a new mapping.
    void MapPort(const fs::path &line)
    {
        ASSERT_TRUE(platform::writeProfileString(platform::machineFolder() / "serialports.ini", "Ports", "COM2",
                                                 line.string()));
    }

    bool Asked(unsigned id) const
    {
        // Compares only the start, because a message can go on after its fixed text, as the
        // damaged image message does with its line number.
        for (const auto &q : prompter.Asked())
            if (q.text.starts_with(Texts().text(id)))
                return true;
        return false;
    }
    std::string AskedText(unsigned id) const
    {
        for (const auto &q : prompter.Asked())
            if (q.text.starts_with(Texts().text(id)))
                return q.text;
        // Empty when the text was never shown, so a search in the result fails instead of
        // matching.
        return {};
    }

    // Runs the dialog's loop until the user is told how it ended.
    void RunUntilTold(CDownload &dialog, std::initializer_list<unsigned> ends)
    {
        // A steady clock keeps the limit of 120 seconds independent of changes to the system time.
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < guard) {
            // Callers list the failure texts beside the one they expect, so a wrong ending returns
            // at once instead of using up the 120 seconds. Which text it was is left for the
            // caller to check.
            for (unsigned id : ends)
                if (Asked(id))
                    return;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // This failure is not fatal: the test goes on to its own checks, which can add the output
        // of pabxsim.
        ADD_FAILURE() << "the download did not end; status: " << dialog.StatusText().toStdString();
    }

    // The port's line settings as they reach the device (a pseudo-terminal keeps no
    // data bits or parity).
    class WatchedSio final : public CSio {
    public:
        // Keeps a reference, so the vector must outlive the port. It is a member of the fixture,
        // while the dialog that owns the port is local to a test body and goes first.
        explicit WatchedSio(std::vector<platform::LineSettings> &seen) : m_seen(seen) {}

    protected:
        bool ConfigurePort(const platform::LineSettings &settings) override
        {
            // Recorded before the real call, so settings the port refuses are in the list too.
            m_seen.push_back(settings);
            return CSio::ConfigurePort(settings);
        }

    private:
        std::vector<platform::LineSettings> &m_seen;
    };

    std::unique_ptr<CDownload> Dialog(const fs::path &image)
    {
        // The file name must be queued before LoadSoftware, since no user is there to choose one.
        chooser.Queue(image.string());
        return std::make_unique<CDownload>(app, profile, prompter, chooser, std::make_unique<WatchedSio>(lineSettings));
    }

    std::vector<platform::LineSettings> lineSettings;

    fs::path folder;
    platform::EventLoop loop;
    // Declared after the loop it refers to, so it is destroyed before it.
    std::unique_ptr<platform::QtLoopHost> loopHost;
    platform::AppProfile profile = platform::AppProfile::inRegistry("Dravo", "ISDN-Telefonanlagen Download");
    CDownloadApp app;
    ui::ScriptedPrompter prompter;
    ui::ScriptedFileChooser chooser;
};

TEST_F(SerialflashEndToEnd, TextDownloadGivesPabxsimSrecCatsImage)
{
    const fs::path image = Fixture(16 * 1024, "1.90");
    PabxsimProcess pabx(folder, {"--password", kPassword, "--version", "1.90"});
    ASSERT_TRUE(pabx.Started());
    MapPort(pabx.Line());
    auto dialog = Dialog(image);
    // 1 means the download has begun; the transfer itself runs in the event loop afterwards.
    ASSERT_EQ(dialog->LoadSoftware(), 1);
    RunUntilTold(*dialog, {kTextSuccess, kTextWrongAnswer, kTextTimeout, kTextTooManyErrors});
    ASSERT_TRUE(Asked(kTextSuccess)) << pabx.Output();
    EXPECT_FALSE(dialog->Protocol().BinaryMode());
    // The key ends with a blank, which is part of its name. The default of -1 tells a missing
    // value from a stored 0.
    EXPECT_EQ(profile.getInt("Download", "Active ", -1), 0);
    // Login settings at the open, the data settings for the blocks, the login settings after.
    using platform::Parity;
    using platform::StopBits;
    // The whole list is compared, so an extra, missing or reordered change of settings fails as
    // well.
    const std::vector<platform::LineSettings> expected = {{9600, 8, Parity::None, StopBits::Two},
                                                          {57600, 8, Parity::None, StopBits::Two},
                                                          {9600, 8, Parity::None, StopBits::Two}};
    EXPECT_EQ(lineSettings, expected);
    // Stopped first, so the image is not read while the simulator is still running.
    pabx.Stop();
    EXPECT_EQ(ReadBytes(pabx.Image()), ReadBytes(folder / "reference.bin"));
}

TEST_F(SerialflashEndToEnd, BinaryDownloadGivesPabxsimSrecCatsImage)
{
    const fs::path image = Fixture(64 * 1024, "2.30");
    // Version 2.30 with --two-in-one is the case that ends in binary mode, where 1.90 above stays
    // in text mode.
    PabxsimProcess pabx(folder, {"--password", kPassword, "--version", "2.30", "--two-in-one"});
    ASSERT_TRUE(pabx.Started());
    MapPort(pabx.Line());
    auto dialog = Dialog(image);
    ASSERT_EQ(dialog->LoadSoftware(), 1);
    RunUntilTold(*dialog, {kTextSuccess, kTextWrongAnswer, kTextTimeout, kTextTooManyErrors});
    ASSERT_TRUE(Asked(kTextSuccess)) << pabx.Output();
    EXPECT_TRUE(dialog->Protocol().BinaryMode());
    pabx.Stop();
    EXPECT_EQ(ReadBytes(pabx.Image()), ReadBytes(folder / "reference.bin"));
}

TEST_F(SerialflashEndToEnd, DamagedImagesAreRefusedWithTheirLineBeforeAnyByteIsSent)
{
    struct Damage {
        const char *name;
        // Two characters and the closing null, so replacing a pair keeps the line length.
        char replacement[3];
        std::size_t offsetInLine; // 0: the last pair (the record checksum)
    };
    for (const Damage &damage : {Damage{"checksum", "00", 0}, Damage{"non-hexadecimal", "G1", 12}}) {
        // Written anew for each case, so the damage of the first does not carry over into the
        // second.
        const fs::path image = Fixture(1024, "2.30");
        std::string text = ReadBytes(image);
        // The fourth line (the header is the first): one damaged pair.
        std::size_t at = 0;
        for (int line = 0; line < 3; ++line)
            at = text.find('\n', at) + 1;
        const std::size_t end = text.find('\r', at);
        // Offset 12 is even and so starts a pair. Without an offset, the two characters before the
        // carriage return are taken.
        const std::size_t pos = damage.offsetInLine ? at + damage.offsetInLine : end - 2;
        // A checksum that is already 00 would not change if 00 were written over it, so it becomes
        // 01; a checksum of A7 becomes 00.
        if (damage.offsetInLine == 0 && text.substr(pos, 2) == "00")
            text.replace(pos, 2, "01");
        else
            text.replace(pos, 2, damage.replacement);
        WriteBytes(image, text);

        PabxsimProcess pabx(folder, {"--password", kPassword});
        ASSERT_TRUE(pabx.Started());
        MapPort(pabx.Line());
        // Forgets the messages of the previous case, which would otherwise satisfy AskedText for
        // this one.
        prompter = {};
        auto dialog = Dialog(image);
        EXPECT_EQ(dialog->LoadSoftware(), 0) << damage.name;
        EXPECT_NE(AskedText(kTextDamagedImage).find("Zeile 4"), std::string::npos) << AskedText(kTextDamagedImage);
        EXPECT_FALSE(dialog->PortIsOpen());
        EXPECT_EQ(pabx.BytesIn(), 0u) << damage.name;
    }
}

TEST_F(SerialflashEndToEnd, WrongModelStopsBeforeTheLogin)
{
    const fs::path image = Fixture(1024, "2.30", "K97n");
    // The image is made for K97n while the simulator answers as K53v.
    PabxsimProcess pabx(folder, {"--password", kPassword, "--model", "K53v"});
    ASSERT_TRUE(pabx.Started());
    MapPort(pabx.Line());
    auto dialog = Dialog(image);
    ASSERT_EQ(dialog->LoadSoftware(), 1);
    RunUntilTold(*dialog, {kTextWrongAnswer, kTextSuccess});
    EXPECT_TRUE(Asked(kTextWrongAnswer));
    EXPECT_EQ(pabx.BytesIn(), 4u); // "*90" CR, and nothing after it
}

TEST_F(SerialflashEndToEnd, NakBurstEndsWithTooManyErrors)
{
    const fs::path image = Fixture(4096, "1.90");
    PabxsimProcess pabx(folder, {"--password", kPassword, "--version", "1.90", "--nak-frame", "5", "--times", "11"});
    ASSERT_TRUE(pabx.Started());
    MapPort(pabx.Line());
    auto dialog = Dialog(image);
    ASSERT_EQ(dialog->LoadSoftware(), 1);
    RunUntilTold(*dialog, {kTextTooManyErrors, kTextSuccess, kTextWrongAnswer, kTextTimeout});
    EXPECT_TRUE(Asked(kTextTooManyErrors)) << pabx.Output();
    // The port must be released after a failed download too.
    EXPECT_FALSE(dialog->PortIsOpen());
}

TEST(SerialflashProgram, StartsWithFileAndTheVersionRequestReachesPabxsim)
{
    const fs::path folder = platform::stateFolder() / "smoke";
    fs::create_directories(folder);
    fs::create_directories(platform::machineFolder());
    // The smallest useful image: a header, one data byte and an end record. Each checksum is the
    // complement of the byte sum, so the data record with the sum 05 ends in FA.
    WriteBytes(folder / "fw.ms", "S00600004844521B\r\nS20500000000FA\r\nS804000000FB\r\n");
    WriteBytes(folder / "fw.ver", "2.00  Mar 15 1999  1\r\n");
    PabxsimProcess pabx(folder, {"--password", kPassword});
    ASSERT_TRUE(pabx.Started());
    ASSERT_TRUE(platform::writeProfileString(platform::machineFolder() / "serialports.ini", "Ports", "COM2",
                                             pabx.Line().string()));
    const pid_t program = serialflash::testing::SpawnWithOutput(
        SERIALFLASH_PROGRAM, {"serialflash", "/FILE:" + (folder / "fw.ms").string()}, folder / "serialflash.out");
    // Must stop the test here: kill with 0 or -1 would signal a whole group of processes instead
    // of one child.
    ASSERT_GT(program, 0);
    bool seen = false;
    // Waits at most 1000 times 10 ms, about ten seconds, and ends as soon as the request shows up.
    for (int i = 0; i < 1000 && !seen; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seen = pabx.Output().find("version request 1") != std::string::npos;
    }
    ::kill(program, SIGTERM);
    // Only filled to reap the child. The program is ended by a signal, so its status says nothing
    // about the test.
    int status = 0;
    ::waitpid(program, &status, 0);
    EXPECT_TRUE(seen) << ReadBytes(folder / "serialflash.out");
}

} // namespace
