#pragma once
// The test client program on the client service library, as the road tests drive it.

#include "remote/statview/tests/line_program.h"

#include "platform/registered_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace svcclient::testing {

// Waits for the program to be ready, binds the kind's interface and opens it; says which step
// went wrong.
inline ::testing::AssertionResult BoundAndOpened(statview::testing::LineProgram &client, int kind)
{
    if (!client.Await("ready"))
        return ::testing::AssertionFailure() << "the client program never got ready";
    client.Do("query " + std::to_string(kind));
    if (!client.Await("query bound"))
        return ::testing::AssertionFailure() << "query " << kind << " bound no interface";
    client.Do("open");
    const std::string open = client.AwaitPrefix("open ");
    if (open != "0 " + std::to_string(platform::registerMessage("SvcClient Notification")))
        return ::testing::AssertionFailure() << "open answered " << open;
    return ::testing::AssertionSuccess();
}

} // namespace svcclient::testing
