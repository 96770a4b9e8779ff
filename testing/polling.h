#pragma once
// What tests with real processes wait and look with.

#include <functional>
#include <string>

namespace test_support {

// Polls every 10 ms for up to 10 s; whether done() came true.
bool WaitFor(const std::function<bool()> &done);
// The whole file, or "" if it is not there.
std::string ReadFile(const std::string &path);
// The environment variable, or "" if it is not set.
std::string Env(const char *name);

} // namespace test_support
