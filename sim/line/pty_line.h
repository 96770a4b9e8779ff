#pragma once
// A pseudo-terminal pair as the simulated PABX's end of the serial line: the simulator
// reads and writes the master; the program under test opens the slave as its port.

#include <string>

namespace sim::line {

class PtyLine {
public:
    PtyLine() = default;
    ~PtyLine();
    PtyLine(const PtyLine &) = delete;
    PtyLine &operator=(const PtyLine &) = delete;

    // False with a reason in error() when no pair can be had.
    bool open();
    int masterFd() const { return m_master; }
    const std::string &slavePath() const { return m_slavePath; }
    // The descriptor the line holds on its slave: tcgetattr on it shows what the
    // program set its port to.
    int slaveFd() const { return m_slaveHold; }
    const std::string &error() const { return m_error; }

private:
    int m_master = -1;
    int m_slaveHold = -1;  // keeps the line alive while the port is closed, so reads never fail
    std::string m_slavePath;
    std::string m_error;
};

} // namespace sim::line
