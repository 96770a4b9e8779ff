#include "data/str_containers.h"

#include <gtest/gtest.h>

#include "trace_capture.h"

TEST(CLst_StrPtr, GrowsPastItsCapacityAndKeepsTheOrder)
{
    TraceCapture trace;
    const char *texts[] = {"a", "b", "c", "d", "e"};
    {
        CLst_StrPtr list(2, 2);
        for (const char *t : texts)
            list.Add(t);
        ASSERT_EQ(list.GetCount(), 5u);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(list.Get(i), texts[i]);
        EXPECT_EQ(list.Get(5), nullptr);
    }
    EXPECT_EQ(trace.texts("CLst_StrPtr"), (std::vector<std::string>{"Constructor()", "Destructor()"}));
}

TEST(CMap_StrPtr, FindsKeysWithoutCaseAndTheFirstOfEqualKeys)
{
    const char first[] = "Sec", second[] = "SEC", other[] = "Zed";
    CMap_StrPtr map(1, 1);
    map.Add(other, 9);
    map.Add(first, 1);
    map.Add(second, 2);
    std::uint32_t value = 0;
    EXPECT_EQ(map.Lookup("sec", &value), first);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(map.Lookup("nope", &value), nullptr);
    // An addition after a look-up is found too (the pairs are sorted again).
    const char late[] = "Alpha";
    map.Add(late, 7);
    EXPECT_EQ(map.Lookup("ALPHA", &value), late);
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(map.Lookup("zed", &value), other);
    EXPECT_EQ(value, 9u);
}
