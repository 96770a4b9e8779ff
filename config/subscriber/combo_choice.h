#pragma once
// A drop-down list as the logic of a page holds it: the entries' texts (PABX bytes),
// the object id each entry stands for and the entry chosen.

#include <cstdint>
#include <string>
#include <vector>

struct ComboContent;

namespace subscriber {

struct ComboChoice {
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    std::vector<std::string> texts;
    std::vector<std::uint32_t> ids;
    int selected = -1;

    static ComboChoice From(const ComboContent &content);
    // The first entry whose id is `id`; false (nothing changes) for kNone or none.
    bool Select(std::uint32_t id);
    bool Holds(std::uint32_t id) const;
    // The chosen entry's id; kNone without a choice.
    std::uint32_t SelectedId() const;
};

} // namespace subscriber
