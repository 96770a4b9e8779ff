/*
 * Checks how the link settings are read from and written to a settings store, using a store held
 * in memory in place of a real one. The read tests fill a map by hand, or mark the key as missing,
 * and compare the whole resulting configuration. The write tests look into the same map
 * afterwards, or read it back through the reader. The store keeps the type of a value, so a number
 * saved as text can be told from a real number.
 */
#include <gtest/gtest.h>

#include <map>
#include <variant>

#include "link/core/link_config.h"

using namespace pabxlink;

namespace {

// One settings key in memory, keeping the type of every value.
class MemoryKey : public LinkSettingsStore {
public:
    using Value = std::variant<std::string, std::uint32_t>;
    // Opening for reading creates nothing, so a key marked as missing stays missing until
    // openOrCreate succeeds.
    bool openForRead() override { return exists; }
    bool openOrCreate() override
    {
        if (!creatable)
            return false;
        exists = true;
        return true;
    }
    std::optional<std::string> readString(std::string_view name) override
    {
        auto it = values.find(std::string(name));
        // A value of the other type is reported like an absent one, which is what the "Link as a
        // number" case relies on.
        if (it == values.end() || !std::holds_alternative<std::string>(it->second))
            return std::nullopt;
        return std::get<std::string>(it->second);
    }
    std::optional<std::uint32_t> readNumber(std::string_view name) override
    {
        auto it = values.find(std::string(name));
        if (it == values.end() || !std::holds_alternative<std::uint32_t>(it->second))
            return std::nullopt;
        return std::get<std::uint32_t>(it->second);
    }
    bool writeString(std::string_view name, std::string_view value) override
    {
        // Replaces the type along with the value if the name was already there.
        values[std::string(name)] = std::string(value);
        return true;
    }
    bool writeNumber(std::string_view name, std::uint32_t value) override
    {
        values[std::string(name)] = value;
        return true;
    }
    bool exists = true;
    bool creatable = true;
    std::map<std::string, Value> values;
};

} // namespace

TEST(LinkConfigRead, RulesAsATable)
{
    using V = MemoryKey::Value;
    // Without a usable COM port in Link the other values are ignored and the defaults come back.
    // With one, each missing or mistyped value falls back by itself. Only the low byte of
    // ControlLines counts: 0x101 gives 1, while 256 (0x100) gives 0.
    struct Case {
        const char *what;
        std::map<std::string, V> values;
        LinkConfig expected;
    } cases[] = {
        {"not a COM port", {{"Link", V{"LPT1"}}, {"LinkSpeed", V{"19200"}}, {"ControlLines", V{1u}}}, {}},
        {"letter case counts", {{"Link", V{"com3"}}, {"LinkSpeed", V{"19200"}}}, {}},
        {"no Link", {{"LinkSpeed", V{"19200"}}, {"ControlLines", V{1u}}}, {}},
        {"Link as a number", {{"Link", V{3u}}}, {}},
        {"no speed", {{"Link", V{"COM3"}}, {"ControlLines", V{0x101u}}}, {"COM3", "9600", 1}},
        {"all three", {{"Link", V{"COM1"}}, {"LinkSpeed", V{"115200"}}, {"ControlLines", V{1u}}}, {"COM1", "115200", 1}},
        {"low byte zero", {{"Link", V{"COM3"}}, {"LinkSpeed", V{"4800"}}, {"ControlLines", V{256u}}}, {"COM3", "4800", 0}},
        {"lines as text", {{"Link", V{"COM3"}}, {"ControlLines", V{"1"}}}, {"COM3", "9600", 0}},
    };
    for (const auto &c : cases) {
        MemoryKey key;
        key.values = c.values;
        // Starts from values unlike the expected ones, so a field the reader leaves untouched
        // makes the comparison fail.
        LinkConfig config{"COM9", "1200", 1};
        EXPECT_EQ(ReadLinkConfig(key, config), 1) << c.what;
        EXPECT_EQ(config, c.expected) << c.what;
    }
}

TEST(LinkConfigRead, MissingKeyGivesDefaults)
{
    MemoryKey key;
    key.exists = false;
    LinkConfig config{"COM9", "1200", 1};
    EXPECT_EQ(ReadLinkConfig(key, config), 1);
    EXPECT_EQ(config, LinkConfig{});
    EXPECT_EQ(SetDefaultLinkConfig(config), 1);
    // Spelled out as literals, so a changed default is noticed here.
    EXPECT_EQ(config, (LinkConfig{"COM2", "9600", 0}));
}

TEST(LinkConfigWrite, ComPortWritesAllThreeAndReadsBack)
{
    MemoryKey key;
    key.exists = false;
    // An assertion that stops the test, because at() below throws when the value was not written.
    ASSERT_EQ(WriteLinkConfig(key, LinkConfig{"COM4", "115200", 1}), 1);
    EXPECT_EQ(std::get<std::uint32_t>(key.values.at("ControlLines")), 1u);
    LinkConfig back;
    ReadLinkConfig(key, back);
    EXPECT_EQ(back, (LinkConfig{"COM4", "115200", 1}));
}

TEST(LinkConfigWrite, OtherPortWritesOnlyLink)
{
    MemoryKey key;
    // Leaves a speed of 19200 and lines of 1 behind; the second write carries 4800 and 0, so any
    // overwriting would show.
    WriteLinkConfig(key, LinkConfig{"COM3", "19200", 1});
    ASSERT_EQ(WriteLinkConfig(key, LinkConfig{"LPT1", "4800", 0}), 1);
    EXPECT_EQ(std::get<std::string>(key.values.at("Link")), "LPT1");
    EXPECT_EQ(std::get<std::string>(key.values.at("LinkSpeed")), "19200");
    EXPECT_EQ(std::get<std::uint32_t>(key.values.at("ControlLines")), 1u);
}

TEST(LinkConfigWrite, KeyThatCannotBeCreatedFails)
{
    MemoryKey key;
    key.exists = false;
    key.creatable = false;
    // A refused key is reported as 0, and no value may have been written before the failure.
    EXPECT_EQ(WriteLinkConfig(key, LinkConfig{}), 0);
    EXPECT_TRUE(key.values.empty());
}
