#pragma once
// The limits of a download run, as both download programs keep them: more than ten
// time-outs, or more than ten NAK frames, end it with a message.

#include "platform/strings.h"

namespace ui {
class Prompter;
}

namespace download {

inline constexpr int kRetryLimit = 10;

// 0 within the limits, 1 too many time-outs, 2 too many NAK frames.
constexpr int RetryLimitPassed(int timeouts, int naks)
{
    return timeouts > kRetryLimit ? 1 : naks > kRetryLimit ? 2 : 0;
}

// Tells the user which limit was passed, with the program's texts 107/108 or 118/119.
void TellRetryLimit(int passed, ui::Prompter &prompter, const platform::StringTable &texts);

} // namespace download
