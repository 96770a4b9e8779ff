/*
 * Small helpers that poll a condition and read files and environment variables, with an empty
 * string standing for anything absent.
 */
#include "testing/polling.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace test_support {

bool WaitFor(const std::function<bool()> &done)
{
    // Tests before it sleeps, so a condition already met costs no delay. The time done() itself
    // takes comes on top of the 1000 pauses.
    for (int i = 0; i < 1000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Env(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

} // namespace test_support
