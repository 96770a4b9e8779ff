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

// Many keys of one prefix (as a document's sections), keys across the word boundaries of the
// hash, and the bytes next to the letters: only ASCII letters fold.
TEST(CMap_StrPtr, FindsEachOfManyKeysAndFoldsOnlyAsciiLetters)
{
    std::vector<std::string> keys;
    for (int i = 0; i < 3000; ++i)
        keys.push_back("EndPointInt_0F" + std::to_string(100000 + i));
    for (const char *k : {"", "A", "ABCDEFG", "ABCDEFGH", "ABCDEFGHI", "ABCDEFGHIJKLMNOP", "@[`{", "\xC4", "\xE4"})
        keys.push_back(k);
    CMap_StrPtr map(10, 10);
    for (std::size_t i = 0; i < keys.size(); ++i)
        map.Add(keys[i].c_str(), static_cast<std::uint32_t>(i));
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string lower = keys[i];
        for (char &c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        ASSERT_EQ(map.Lookup(lower, &value), keys[i].c_str()) << keys[i];
        EXPECT_EQ(value, i);
    }
    EXPECT_EQ(map.Lookup("endpointint_0f", &value), nullptr);
    EXPECT_EQ(map.Lookup("EndPointInt_0F1000000", &value), nullptr);
    EXPECT_EQ(map.Lookup("`{`{", &value), nullptr); // "@" and "[" sit beside the letters but do not fold
    EXPECT_EQ(map.Lookup("@[`{", &value), keys[3006].c_str());
    EXPECT_EQ(map.Lookup("\xE4", &value), keys[3008].c_str()); // Ä and ä stay apart
    EXPECT_EQ(map.Lookup("abcdefgh", &value), keys[3003].c_str());
    EXPECT_EQ(map.Lookup("abcdefg", &value), keys[3002].c_str());
}
