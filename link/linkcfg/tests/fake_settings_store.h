/*
 * Stands in for the stored settings with a map from names to typed values, which a test can fill
 * and inspect directly. The three flags decide how opening, creating and writing turn out. Opening
 * and access are separate: reads and writes go to the map without looking at keyExists.
 */
#pragma once
// The link's settings key in memory, with typed values and injectable failures.

#include "link/core/link_config.h"

#include <map>
#include <string>
#include <variant>

namespace linkcfg::testing {

class FakeSettingsStore final : public pabxlink::LinkSettingsStore {
public:
    using Value = std::variant<std::string, std::uint32_t>;

    bool keyExists = true;
    bool createFails = false;
    bool writesFail = false;
    // The transparent comparison lets find take a string_view without building a string first.
    std::map<std::string, Value, std::less<>> values;

    bool openForRead() override { return keyExists; }
    bool openOrCreate() override
    {
        if (createFails)
            return false;
        // From here on openForRead succeeds too, as it does for a key that has been created.
        keyExists = true;
        return true;
    }
    std::optional<std::string> readString(std::string_view name) override
    {
        auto it = values.find(name);
        // A value of the other type reads as absent; without this test std::get would throw.
        if (it == values.end() || !std::holds_alternative<std::string>(it->second))
            return std::nullopt;
        return std::get<std::string>(it->second);
    }
    std::optional<std::uint32_t> readNumber(std::string_view name) override
    {
        auto it = values.find(name);
        if (it == values.end() || !std::holds_alternative<std::uint32_t>(it->second))
            return std::nullopt;
        return std::get<std::uint32_t>(it->second);
    }
    bool writeString(std::string_view name, std::string_view value) override
    {
        // A refused write leaves the old value in place.
        if (writesFail)
            return false;
        values[std::string(name)] = std::string(value);
        return true;
    }
    bool writeNumber(std::string_view name, std::uint32_t value) override
    {
        if (writesFail)
            return false;
        values[std::string(name)] = value;
        return true;
    }
};

} // namespace linkcfg::testing
