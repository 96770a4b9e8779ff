// The mapped section between processes: one section per user, its lock survives a
// holder that dies, its request event resets itself, and a file left by another
// layout is set up afresh.

#include "link/linkdrv/section_mapping.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <sys/wait.h>
#include <unistd.h>

namespace linkdrv {
namespace {

TEST(SectionMapping, EveryMappingSeesTheSameInitialisedSection)
{
    // Both mappings are opened before anything is written, so neither can owe its contents to a
    // later set-up by the other.
    SectionMapping a, b;
    ASSERT_TRUE(a.open());
    ASSERT_TRUE(b.open());
    EXPECT_EQ(a.section().linkState, kLinkRequestPending);
    EXPECT_EQ(a.section().slots[3].newestIndex, -1);
    a.section().openCount = 3;
    // The value was written through a and is read through b, which only works if both look at the
    // same memory and not at two copies with equal starting values.
    EXPECT_EQ(b.section().openCount, 3);

    // Opened after the write: a set-up repeated on every open would put the count of 3 back to its
    // starting value of 0.
    SectionMapping later;
    ASSERT_TRUE(later.open());
    EXPECT_EQ(later.section().openCount, 3) << "an existing section is not set up again";
}

TEST(SectionMapping, AFileOfAnotherLayoutIsSetUpAfresh)
{
    {
        SectionMapping probe; // makes the runtime folder
        ASSERT_TRUE(probe.open());
    }
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before open() looks at it.
    std::ofstream(SectionMapping::path(), std::ios::trunc) << "left over by something else";
    SectionMapping m;
    ASSERT_TRUE(m.open());
    EXPECT_EQ(m.section().linkState, kLinkRequestPending);
    EXPECT_EQ(m.section().openCount, 0);
}

TEST(SectionMapping, AHolderThatDiesDoesNotBlockTheLock)
{
    SectionMapping m;
    ASSERT_TRUE(m.open());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens a mapping of its own instead of using the inherited m, so the lock is
        // taken the way a separate program would take it.
        SectionMapping mine;
        if (mine.open())
            mine.lock();
        // Once open() has succeeded, this byte goes out after lock() has returned, so the parent's
        // read cannot finish before the lock is held.
        const char c = 'L';
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    // The lock is tried on another thread so that the wait for it can be bounded; called directly,
    // a lock still held would block here without any report.
    auto locked = std::async(std::launch::async, [&] {
        m.lock();
        m.unlock();
        return true;
    });
    ASSERT_EQ(locked.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the lock stayed held";
    EXPECT_TRUE(locked.get());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(SectionMapping, TheRequestEventResetsItselfAndCrossesProcesses)
{
    SectionMapping m;
    ASSERT_TRUE(m.open());
    // An existing section is not set up again on open, so a signal left from earlier use would
    // still be there and make the first wait succeed.
    m.resetEvent();
    EXPECT_FALSE(m.waitEvent(0));
    m.signalEvent();
    m.signalEvent();
    // A successful wait uses up the signal: the two signals above satisfy this wait and leave
    // nothing for the next.
    EXPECT_TRUE(m.waitEvent(0));
    EXPECT_FALSE(m.waitEvent(0)) << "signalled is a state, not a count";

    // The reset has to come before the fork, since after it the child's signal might already be
    // there and would be wiped out.
    m.resetEvent();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SectionMapping other;
        if (other.open())
            other.signalEvent();
        ::_exit(0);
    }
    EXPECT_TRUE(m.waitEvent(10000));
    ::waitpid(child, nullptr, 0);
}

} // namespace
} // namespace linkdrv
