#pragma once
// `pabxsim download` as a real process for the end-to-end tests: started with its
// line linked at a path the COM port maps to, stopped with SIGTERM, its standard
// output kept in a file.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace serialflash::testing {

class PabxsimProcess {
public:
    PabxsimProcess(const std::filesystem::path &folder, const std::vector<std::string> &options);
    ~PabxsimProcess();

    bool Started() const { return m_pid > 0; }
    const std::filesystem::path &Line() const { return m_line; }
    const std::filesystem::path &Image() const { return m_image; }
    // Stops it and gives what it printed.
    std::string Stop();
    // What it printed so far.
    std::string Output() const;
    std::size_t BytesIn();

private:
    pid_t m_pid = -1;
    std::filesystem::path m_line, m_image, m_output;
};

// Starts a program at the path with stdout and stderr into the file.
pid_t SpawnWithOutput(const std::filesystem::path &program, const std::vector<std::string> &argv,
                      const std::filesystem::path &output);

} // namespace serialflash::testing
