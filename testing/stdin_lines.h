#pragma once
// The command loop of the helper programs that tests drive through a pipe: each whole line
// on standard input goes to the handler as it arrives; the end of the input ends the loop.

#include "platform/event_loop.h"

#include <functional>
#include <string>

namespace test_support {

void HandleStdinLines(platform::EventLoop &loop, std::function<void(const std::string &line)> onLine);

} // namespace test_support
