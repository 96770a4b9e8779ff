#pragma once
// Fixtures of the LCR tests: folders of the test's own, a scripted program frame,
// trace capture, and builders of provider records and table images.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "lcr/core/tarifload_doc.h"
#include "platform/clock.h"
#include "ui/prompter.h"

namespace lcr::test {

using ByteVector = std::vector<std::uint8_t>;

ByteVector Hex(std::string_view text); // "00 DD 1C"
std::string AsString(const ByteVector &bytes);
ByteVector AsBytes(const std::string &bytes);

// Records what the document asked of its frame.
class RecordingHost : public DocumentHost {
public:
    void BeginWaitCursor() override { ++waitCursors; ++cursorDepth; }
    void EndWaitCursor() override { --cursorDepth; }
    void SetStatusText(std::string_view text) override { statusTexts.emplace_back(text); }
    void SetIdleStatus() override { statusTexts.emplace_back("<idle>"); }
    void UpdateAllViews() override { ++viewUpdates; }
    void FocusMainWindow() override { ++focusCalls; }
    bool RunFirstDownload(CTarifloadDoc &) override {
        ++firstDownloads;
        return firstDownloadAnswer;
    }

    int waitCursors = 0, cursorDepth = 0, viewUpdates = 0, focusCalls = 0, firstDownloads = 0;
    bool firstDownloadAnswer = true;
    std::vector<std::string> statusTexts;
};

// Gathers trace lines for as long as it lives.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    bool Has(std::string_view text) const;
    std::vector<std::string> lines;

private:
    TraceSink m_previous;
};

// A test with its own data and program folders, frame, prompter and clock.
class LcrDocTest : public ::testing::Test {
protected:
    LcrDocTest();
    DocumentEnvironment Environment(std::uint32_t features = 10);
    std::filesystem::path DataFile(const std::string &name) const { return dataFolder / name; }
    std::filesystem::path ProgramFile(const std::string &name) const { return programFolder / name; }
    static void WriteFile(const std::filesystem::path &file, const std::string &bytes);
    static std::string ReadFile(const std::filesystem::path &file);
    // Questions and messages asked so far, by their text.
    std::vector<std::string> AskedTexts() const;

    std::filesystem::path dataFolder, programFolder;
    RecordingHost host;
    ui::ScriptedPrompter prompter;
    platform::ManualClock clock;
    TraceCapture traces;
};

ProviderRecord Record(std::uint8_t b0, std::uint8_t b1, std::uint8_t flags, std::string_view name);
std::string RecordBytes(const std::vector<ProviderRecord> &records);

// A table image: byte 0, the providers (code and name), the three sections and one
// charge block per code given.
struct ImageProvider {
    std::uint8_t b0, b1;
    std::string name;
};
ByteVector ChargeBlock(std::uint8_t b1, std::uint8_t b2);
ByteVector Image(const std::vector<ImageProvider> &providers, const std::vector<ByteVector> &blocks = {},
                 const ByteVector &international = Hex("00 1C 49 CC CD"), const ByteVector &fixNumbers = Hex("00 D0"),
                 const ByteVector &zones = Hex("00 BB AA AA AA AA AA D0"));
// An international section of `count` 3-digit codes.
ByteVector InternationalSection(int count);

} // namespace lcr::test
