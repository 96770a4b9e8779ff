#pragma once
// A pseudo-terminal pair as the simulated PABX's end of the serial line: the simulator
// reads and writes the master; the program under test opens the slave as its port.

#include <cstddef>
#include <string>
#include <string_view>

namespace sim::line {

// The rate and stop bits the program set its port to (baud 0 when the rate cannot be told).
struct LineRate {
    long baud = 0;
    int stopBits = 1;
};
LineRate lineRateOf(int fd);
// The time the bytes take on the line: a start bit, 8 data bits, the stop bits (9600 when unknown).
long lineMs(std::size_t bytes, const LineRate &line);
// Writes everything to a non-blocking descriptor; false when it fails.
bool writeAllTo(int fd, std::string_view bytes);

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
    // Makes `path` a symbolic link to the slave (a link already there is replaced).
    bool linkAt(const std::string &path);

private:
    int m_master = -1;
    int m_slaveHold = -1;  // keeps the line alive while the port is closed, so reads never fail
    std::string m_slavePath;
    std::string m_error;
};

} // namespace sim::line
