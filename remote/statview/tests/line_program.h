#pragma once
// A test program as a child process whose output lines are awaited by content, in any
// order with lines not awaited.

#include "remote/statview/tests/child_process.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace statview::testing {

struct LineProgram {
    LineProgram(const std::vector<std::string> &argv, const std::string &stderrFile) : process(argv, stderrFile) {}
    // Reads until the line comes; false after the child's output ends.
    bool Await(const std::string &line)
    {
        auto seen = std::find(backlog.begin(), backlog.end(), line);
        if (seen != backlog.end()) {
            backlog.erase(seen);
            return true;
        }
        for (;;) {
            const std::string next = process.readLine();
            if (next.empty())
                return false;
            if (next == line)
                return true;
            backlog.push_back(next);
        }
    }
    // The next line that starts with prefix (its rest); "-" after the output ends.
    std::string AwaitPrefix(const std::string &prefix)
    {
        for (auto it = backlog.begin(); it != backlog.end(); ++it)
            if (it->rfind(prefix, 0) == 0) {
                std::string rest = it->substr(prefix.size());
                backlog.erase(it);
                return rest;
            }
        for (;;) {
            const std::string next = process.readLine();
            if (next.empty())
                return "-";
            if (next.rfind(prefix, 0) == 0)
                return next.substr(prefix.size());
            backlog.push_back(next);
        }
    }
    bool Saw(const std::string &line) const { return std::find(backlog.begin(), backlog.end(), line) != backlog.end(); }
    void Do(const std::string &command) { process.writeLine(command); }

    ChildProcess process;
    std::deque<std::string> backlog;
};

} // namespace statview::testing
