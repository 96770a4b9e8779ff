/*
 * Reads the options, starts a LineSimulator on a pseudo-terminal, prints the device's name and
 * sleeps until SIGINT or SIGTERM; then it stops the line and prints the byte counts. Blocks from
 * the line go to an echo part or, with --pabx, to the part of the PabxSetup, whose store is saved
 * at the end. Bad options return 2, a failed start 1 and a normal end 0.
 */
#include "sim/line/line_command.h"

#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "sim/line/line_simulator.h"
#include "sim/pabx/pabx_setup.h"
#include "sim/pabx/switch_number.h"

namespace sim::line {
namespace {

using sim::pabx::TakeSwitchNumber;

// The handler does no more than set this flag, as little else is allowed in a signal handler; the
// main loop does the work of ending.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

void usage(std::FILE *to = stderr)
{
    std::fprintf(to,
                 "usage: pabxsim line [--link PATH] [--answer TEXT] [--never-answer] [--answer-delay MS]\n"
                 "                    [--start-link] [--drop-acks N] [--corrupt N] [--out-of-sequence N]\n"
                 "                    [--rate N] [--pace] [--pabx 420|390 [PABX OPTIONS]]\n"
                 "Plays the PABX on a pseudo-terminal and echoes every block it receives; with --pabx it\n"
                 "answers as a PABX of that firmware does.\n"
                 "--link PATH makes PATH a symbolic link to the line's device. At its end it prints the bytes\n"
                 "it read from the line and wrote to it.\n"
                 "PABX options:\n%s",
                 sim::pabx::PabxUsage());
}


} // namespace

int runLineCommand(int argc, char **argv)
{
    LineOptions options;
    std::string linkPath;
    sim::pabx::PabxOptions pabxOptions;
    for (int i = 0; i < argc; ++i) {
        bool bad = false;
        // The PABX options are tried first. The call gets i by reference, so it can step over an
        // option's value.
        if (sim::pabx::TakePabxOption(argc, argv, i, pabxOptions, bad)) {
            if (bad) {
                usage();
                return 2;
            }
            continue;
        }
        const std::string arg = argv[i];
        if (arg == "--help") {
            usage(stdout);
            return 0;
        }
        // Takes the next word as the option's value and moves i onto it, so the loop doesn't read
        // it as an option. It fails when the option is the last word.
        auto value = [&](const char *&out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        const char *v = nullptr;
        bool ok = true;
        // The comma expression assigns only after a value was found and then yields true, so an
        // empty text is accepted as well.
        if (arg == "--link") ok = value(v) && (linkPath = v, true);
        else if (arg == "--answer") ok = value(v) && (options.answerLine = v, true);
        else if (arg == "--never-answer") options.neverAnswer = true;
        else if (arg == "--answer-delay") ok = value(v) && TakeSwitchNumber(v, options.answerDelayMs);
        else if (arg == "--start-link") options.startLinkItself = true;
        else if (arg == "--drop-acks") ok = value(v) && TakeSwitchNumber(v, options.dropAcks);
        else if (arg == "--corrupt") ok = value(v) && TakeSwitchNumber(v, options.corruptFrames);
        else if (arg == "--out-of-sequence") ok = value(v) && TakeSwitchNumber(v, options.outOfSequence);
        else if (arg == "--rate") ok = value(v) && TakeSwitchNumber(v, options.initialRate) && options.initialRate > 0;
        else if (arg == "--pace") options.pace = true;
        else ok = false;
        if (!ok) {
            usage();
            return 2;
        }
    }
    EchoPart echo;
    sim::pabx::PabxSetup pabx(pabxOptions);
    // With a dump path the store is saved once before the line starts, so a path that can't be
    // written ends the command now and not after a whole session.
    if (pabx.Enabled() && !pabxOptions.dumpPath.empty() && !pabx.SaveStore())
        return 1;
    // The cast gives both branches the common type UpperPart. The simulator is declared after both
    // parts, so it is destroyed before them.
    LineSimulator simulator(options, pabx.Enabled() ? static_cast<UpperPart &>(pabx.Part()) : echo);
    if (!simulator.start()) {
        std::fprintf(stderr, "pabxsim: %s\n", simulator.error().c_str());
        return 1;
    }
    if (!linkPath.empty()) {
        // Only an old link is replaced, never a file of someone else's.
        struct stat st;
        // lstat looks at the link itself, where stat would follow it to its target. If something
        // other than a link has this name, it stays and symlink fails.
        if (::lstat(linkPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            ::unlink(linkPath.c_str());
        if (::symlink(simulator.slavePath().c_str(), linkPath.c_str()) != 0) {
            std::fprintf(stderr, "pabxsim: cannot link %s: %s\n", linkPath.c_str(), std::strerror(errno));
            return 1;
        }
    }
    std::printf("pabxsim line on %s\n", simulator.slavePath().c_str());
    // Into a pipe or file the output is buffered, and a script waiting for the device's name would
    // not see it without the flush.
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!g_stop)
        ::pause();
    // The line is stopped first, so that the store and the byte counts are taken at the end of the
    // session.
    simulator.stop();
    if (pabx.Enabled())
        pabx.SaveStore();
    std::printf("line bytes in %zu out %zu\n", simulator.bytesIn(), simulator.bytesOut());
    std::fflush(stdout);
    if (!linkPath.empty())
        ::unlink(linkPath.c_str());
    return 0;
}

} // namespace sim::line
