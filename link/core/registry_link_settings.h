#pragma once
// The link settings key in the local machine's registry.

#include "link/core/link_config.h"

namespace pabxlink {

class RegistryLinkSettings : public LinkSettingsStore {
public:
    bool openForRead() override;
    bool openOrCreate() override;
    std::optional<std::string> readString(std::string_view name) override;
    std::optional<std::uint32_t> readNumber(std::string_view name) override;
    bool writeString(std::string_view name, std::string_view value) override;
    bool writeNumber(std::string_view name, std::uint32_t value) override;
};

} // namespace pabxlink
