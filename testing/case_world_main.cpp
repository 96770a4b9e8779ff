// The main of every test program: each case runs in a world of its own, as
// scripts/hermetic-run gives each process one. A program run whole (all its cases in
// one process) then passes as it does when CTest runs one case per process: no case
// finds the files, settings or sockets an earlier one left behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/shared_memory.h"

namespace {

namespace fs = std::filesystem;

class CaseWorld : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo &) override
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pabx-case.XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return;
        m_root = pattern;
        std::error_code ec;
        for (const char *folder : {"home", "config", "data", "state", "cache", "machine", "work"})
            fs::create_directory(m_root / folder, ec);
        ::mkdir((m_root / "runtime").c_str(), 0700);
        set("HOME", "home");
        set("XDG_CONFIG_HOME", "config");
        set("XDG_DATA_HOME", "data");
        set("XDG_STATE_HOME", "state");
        set("XDG_CACHE_HOME", "cache");
        set("XDG_RUNTIME_DIR", "runtime");
        set("PABX_MACHINE_DIR", "machine");
        ::setenv("PABX_TEST_ROOT", m_root.c_str(), 1);
        m_before = fs::current_path(ec);
        fs::current_path(m_root / "work", ec);
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (m_root.empty())
            return;
        std::error_code ec;
        fs::current_path(m_before, ec);
        RemoveSharedMemoryOfTheWorld();
        fs::remove_all(m_root, ec);
        m_root.clear();
    }

private:
    // Named shared memory is machine-wide, its names scoped by the runtime folder: what the
    // case's killed processes could not remove goes with the case's world, so that runs of
    // the suite do not fill /dev/shm.
    static void RemoveSharedMemoryOfTheWorld()
    {
        const std::string prefix = platform::SharedMemory::systemName("").substr(1);
        std::error_code ec;
        for (const auto &entry : fs::directory_iterator("/dev/shm", ec))
            if (entry.path().filename().string().starts_with(prefix))
                fs::remove(entry.path(), ec);
    }

    void set(const char *variable, const char *folder) { ::setenv(variable, (m_root / folder).c_str(), 1); }

    fs::path m_root;
    fs::path m_before;
};

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseWorld);
    return RUN_ALL_TESTS();
}
