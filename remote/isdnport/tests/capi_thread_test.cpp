// The polling thread: a trigger as soon as a message waits, never a second one
// before the window has handled the first, and the 50 ms trigger without one.
#include "remote/isdnport/capi_thread.h"

#include "port_harness.h"

#include "platform/message_target.h"

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

namespace remote::isdnport::testing {
namespace {

constexpr platform::MessageId kTrigger = platform::kMsgUser + 1;

class PollingThread : public ::testing::Test {
protected:
    ~PollingThread() override { close(message); }

    platform::EventLoop loop;
    int triggers = 0;
    platform::CallbackTarget window{"PollingThreadTest", "", [this](const platform::Message &m) {
                                        triggers += m.id == kTrigger;
                                        return platform::LResult{0};
                                    }};
    int message = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
};

TEST_F(PollingThread, AWaitingMessageGetsOneTriggerUntilItIsHandled)
{
    const std::uint64_t one = 1;
    ASSERT_EQ(write(message, &one, sizeof one), 8);
    CCapiThread thread(kTrigger, message);
    ASSERT_TRUE(thread.Start(window.handle()));
    ASSERT_TRUE(PumpUntil(loop, [&] { return triggers == 1; }));
    // The message still waits; several 50 ms rounds bring no second trigger.
    PumpUntil(loop, [] { return false; }, 200);
    EXPECT_EQ(triggers, 1);
    thread.TriggerHandled();
    EXPECT_TRUE(PumpUntil(loop, [&] { return triggers == 2; }));
    thread.DestroyThread();
}

TEST_F(PollingThread, WithoutAMessageTheClockStillTriggers)
{
    CCapiThread thread(kTrigger, message);
    ASSERT_TRUE(thread.Start(window.handle()));
    EXPECT_TRUE(PumpUntil(loop, [&] { return triggers == 1; }));
    thread.TriggerHandled();
    EXPECT_TRUE(PumpUntil(loop, [&] { return triggers == 2; }));
    thread.DestroyThread();
}

} // namespace
} // namespace remote::isdnport::testing
