/*
 * Checks the session's object names, the sharing of an area between a creating and an opening
 * side, and the bounds of the string helpers. Creator and opener are two objects in one process,
 * joined just by the session number.
 */
#include "remote/include/session_objects.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace remote;

TEST(SessionObjects, NamesCarryTheNumberInEightUpperCaseDigits)
{
    EXPECT_EQ(SessionObjectName("fmSend", 0xABCD), "fmSend0000ABCD");
    EXPECT_EQ(SessionObjectName("mxReceive", 0x12345678), "mxReceive12345678");
}

TEST(SessionObjects, TheOpeningSideSeesWhatTheCreatorWrote)
{
    SessionObjects creator, opener;
    std::string error;
    // Nothing has been created under this number yet, so opening must fail and give a reason.
    EXPECT_FALSE(opener.open(0x1234, SessionObjects::Mode::OpenExisting, &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(creator.open(0x1234, SessionObjects::Mode::Create, &error)) << error;
    ASSERT_TRUE(WriteAreaStrings(creator.receive(), {"0301", "22"}));
    ASSERT_TRUE(opener.open(0x1234, SessionObjects::Mode::OpenExisting, &error)) << error;
    EXPECT_EQ(opener.receive().size(), kSessionAreaSize);
    EXPECT_EQ(ReadAreaStrings(opener.receive(), 2), (std::vector<std::string>{"0301", "22"}));
    EXPECT_NE(opener.sendMutex().lock(100), platform::LockResult::TimedOut);
    opener.sendMutex().unlock();
}

TEST(SessionObjects, StringsAreReadOnlyWithinTheArea)
{
    std::uint8_t area[12];
    // Exactly 12 bytes: the literal's own closing zero is not copied, so "efghij" runs to the end
    // of the area.
    std::memcpy(area, "ab\0cd\0efghij", sizeof area);
    EXPECT_EQ(ReadAreaStrings(area, 2), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(ReadAreaStrings(area, 3), std::nullopt) << "the third has no zero before the end";
    EXPECT_EQ(ReadAreaStrings(area, 0), std::vector<std::string>{});
    EXPECT_FALSE(WriteAreaStrings(area, {"12345", "123456"})) << "13 bytes do not fit 12";
    EXPECT_EQ(area[0], 'a');
}
