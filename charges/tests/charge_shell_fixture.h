/*
 * Lets the application run without a user or a telephone system. A test queues the answers it
 * wants, starts the application through AppFixture, and then looks at the questions asked and the
 * files left behind. Answers are used up in order, and an exhausted queue acts like a cancel, so
 * an unexpected question cannot block a test. Commands the application posts are only collected
 * until RunBatch delivers them. Start has to come before Doc and RunBatch, because the application
 * does not exist earlier.
 */
#pragma once
// Chargelog's seams answered from scripts: questions, file choosers, dialogs and the
// read-out, with record files in the test's own home folder.

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charges/app/charge_dialogs.h"
#include "platform/files.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"

namespace charges::testing {

class ScriptedDialogs : public ChargeDialogs {
public:
    // An entry without a value plays a cancelled password dialog.
    std::deque<std::optional<std::string>> passwords;
    std::deque<std::optional<NewPasswordEntry>> newPasswords;
    std::deque<ReadOutTarget> targets;
    std::deque<FileExistsChoice> fileExists;
    // Counted even if no answer is queued, so a test can also prove that a question was not asked.
    int passwordAsks = 0, fileExistsAsks = 0, targetAsks = 0;
    // A fixed answer for every filter dialog instead of a queue.
    bool filterAccepts = false;

    bool RunFilter(std::uint32_t) override { return filterAccepts; }

    std::optional<std::string> AskPassword() override {
        ++passwordAsks;
        return Take(passwords, std::optional<std::string>());
    }
    std::optional<NewPasswordEntry> AskNewPassword() override {
        return Take(newPasswords, std::optional<NewPasswordEntry>());
    }
    ReadOutTarget AskReadOutTarget() override {
        ++targetAsks;
        return Take(targets, ReadOutTarget::Cancel);
    }
    FileExistsChoice AskFileExists(const std::string &) override {
        ++fileExistsAsks;
        return Take(fileExists, FileExistsChoice::Cancel);
    }

private:
    // T is deduced from both parameters, so the fallback must have exactly the queue's element
    // type; a bare std::nullopt would not compile.
    template <typename T> static T Take(std::deque<T> &queue, T fallback) {
        if (queue.empty())
            return fallback;
        // The value is moved out first, as pop_front destroys the element.
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }
};

// Each run gives the next queued text as a list of records; an empty entry cancels.
class ScriptedReadOut : public ReadOut {
public:
    std::deque<std::optional<std::string>> results;
    std::vector<bool> runs; // the sums flag of each run

    std::unique_ptr<CChargeRecList> Run(bool sums) override {
        // Recorded before the script is looked at, so cancelled runs appear here too.
        runs.push_back(sums);
        if (results.empty() || !results.front()) {
            // An empty queue must not be popped; only a queued cancel is used up.
            if (!results.empty())
                results.pop_front();
            return nullptr;
        }
        auto list = std::make_unique<CChargeRecList>();
        // The caller receives the list alone, so the list has to free its records itself.
        list->SetOwning(true);
        // The text is read in place, so it is removed from the queue only afterwards. A text that
        // does not load gives the same null result as a cancel.
        const bool ok = list->LoadText(*results.front());
        results.pop_front();
        return ok ? std::move(list) : nullptr;
    }
};

// HOME must be set, since a path cannot be built from a null pointer.
inline std::filesystem::path Home() { return std::filesystem::path(std::getenv("HOME")); }

inline std::string FileText(const std::filesystem::path &path) {
    // Reads at most 64 MiB.
    return platform::readWholeFile(path, 1 << 26).bytes;
}

inline void WriteText(const std::filesystem::path &path, const std::string &text) {
    // The folder may not exist yet in a fresh home.
    std::filesystem::create_directories(path.parent_path());
    platform::saveFileAtomically(path, text);
}

// Lines of the nine-field form, each with CR LF.
inline std::string Lines(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

// Calls A and C share subscriber 21 and B has 22; the dates ascend, and the units add up to 3 + 1
// + 12 = 16.
inline const std::string kCallA = "15.03.98\t14:30\t00:02:05\t21\tG1\t1\t-\t0911\t3";
inline const std::string kCallB = "16.03.98\t09:05\t00:00:40\t22\tG1\t1\t-\t0711\t1";
inline const std::string kCallC = "17.03.98\t18:00\t00:10:00\t21\tG1\t1\t-\t089\t12";

} // namespace charges::testing

#include "charges/app/geb_app.h"

namespace charges::testing {

// An application over scripted seams and the INI file in the test's home.
struct AppFixture {
    ui::ScriptedPrompter prompter;
    ui::ScriptedFileChooser chooser;
    ScriptedDialogs dialogs;
    ScriptedReadOut readOut;
    // Command numbers in the order posted; nothing runs at the moment of posting.
    std::vector<int> posted;
    std::filesystem::path ini = Home() / "chargelog.ini";
    // Declared after the seams so that it is destroyed before them.
    std::unique_ptr<CGebApp> app;

    // The INI file has to be written before this call. The callback keeps this fixture's address,
    // so the fixture must stay in place while the application lives.
    void Start(const std::vector<std::string> &arguments = {}) {
        app = std::make_unique<CGebApp>(platform::AppProfile::inIniFile(ini), ParseChargeCommandLine(arguments),
                                        AppServices{prompter, chooser, dialogs, readOut,
                                                    [this](int id) { posted.push_back(id); }});
        app->InitInstance();
    }
    CGebDoc &Doc() { return app->Doc(); }
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto &question : prompter.Asked())
            texts.push_back(question.text);
        return texts;
    }
    // Runs idle steps and the posted commands until the batch rests.
    void RunBatch() {
        // The limit ends a batch that would not come to rest, instead of hanging the test.
        for (int guard = 0; guard < 20; ++guard) {
            const bool more = app->OnIdle(true);
            std::vector<int> commands;
            // Swapping empties posted before any command runs, so commands posted by OnCommand
            // wait for the next round and do not disturb the loop below.
            commands.swap(posted);
            for (int id : commands)
                if (id != kCmdAppExit)
                    app->OnCommand(id);
                else
                    exited = true;
            // A round ends the batch only if the idle step wants no more and nothing was posted.
            if (!more && commands.empty())
                return;
        }
    }
    // Set when the exit command arrives, which is noted here instead of being passed on. Start
    // does not clear it.
    bool exited = false;
};

} // namespace charges::testing
