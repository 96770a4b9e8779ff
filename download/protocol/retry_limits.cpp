/*
 * Shows the error for the code RetryLimitPassed returns; a code other than 1 or 2, such as 0, asks
 * nothing.
 */
#include "download/protocol/retry_limits.h"

#include "ui/prompter.h"

namespace download {

void TellRetryLimit(int passed, ui::Prompter &prompter, const platform::StringTable &texts)
{
    if (passed == 1)
        prompter.Ask(texts.text(107), ui::Buttons::Ok, ui::Severity::Error, texts.text(108));
    else if (passed == 2)
        prompter.Ask(texts.text(118), ui::Buttons::Ok, ui::Severity::Error, texts.text(119));
}

} // namespace download
