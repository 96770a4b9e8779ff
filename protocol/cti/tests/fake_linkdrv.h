#pragma once
// What the fake link libraries of the layer tests record and answer. The test reaches the
// state through the library's FakeLinkdrv_Control export.

#include <cstdint>
#include <vector>

struct FakeLinkdrvState {
    std::int32_t openResult = 1;
    std::uint32_t enableResult = 0xC0A5;
    std::int32_t sendResult = 1;
    int opens = 0;
    int closes = 0;
    int enables = 0;
    int sends = 0;
    int getStates = 0;
    int dialogs = 0;
    std::uint32_t service = 0;
    std::uint32_t window = 0;
    std::uint32_t dialogParent = 0;
    std::vector<std::uint8_t> sent;
    std::vector<std::uint8_t> toReceive;
};

using FakeLinkdrvControlFn = FakeLinkdrvState *(*)();
