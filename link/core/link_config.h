#pragma once
// The link settings: which port, at which starting rate, and whether the modem control
// lines are used. They live in the machine's settings under "SOFTWARE\Dravo\Dravo
// TK-Anlage"; the configuration dialog writes them, the control program reads them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pabxlink {

inline constexpr std::string_view kLinkSettingsKey = "SOFTWARE\\Dravo\\Dravo TK-Anlage";

struct LinkConfig {
    std::string port = "COM2";   // "COMn"; the machine maps it to a device
    std::string speed = "9600";  // one of the rate texts; held whole, "115200" included
    std::int32_t controlLines = 0;

    bool operator==(const LinkConfig &) const = default;
};

// The one settings key the link uses, with typed values as the store keeps them.
class LinkSettingsStore {
public:
    virtual ~LinkSettingsStore() = default;
    virtual bool openForRead() = 0;
    virtual bool openOrCreate() = 0;
    // Nothing when the value is missing or of another type.
    virtual std::optional<std::string> readString(std::string_view name) = 0;
    virtual std::optional<std::uint32_t> readNumber(std::string_view name) = 0;
    virtual bool writeString(std::string_view name, std::string_view value) = 0;
    virtual bool writeNumber(std::string_view name, std::uint32_t value) = 0;
};

int SetDefaultLinkConfig(LinkConfig &config);
int ReadLinkConfig(LinkSettingsStore &store, LinkConfig &config);
int WriteLinkConfig(LinkSettingsStore &store, const LinkConfig &config);

} // namespace pabxlink
