// Every pabxsim command reads its switches' numbers alike: a bad value is refused, never
// taken as 0 or cut to fit.
#include "sim/pabx/switch_number.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

TEST(SwitchNumber, TakesWholeDecimalsInRangeAndRefusesTheRest)
{
    struct Row {
        const char *text;
        long max;
        bool taken;
        int value;
    } rows[] = {
        {"0", 10, true, 0},          {"12", 1000000, true, 12},  {"8", 8, true, 8},
        {"9", 8, false, 0},          {"", 10, false, 0},         {"-1", 10, false, 0},
        {"12x", 100, false, 0},      {" 5x", 10, false, 0},      {"99999999999999999999", 1000000, false, 0},
        {"0x10", 100, false, 0},
    };
    for (const Row &row : rows) {
        int out = -7;
        EXPECT_EQ(sim::pabx::TakeSwitchNumber(row.text, out, row.max), row.taken) << row.text;
        EXPECT_EQ(out, row.taken ? row.value : -7) << row.text << ": a refused value leaves the switch as it was";
    }
    std::size_t count = 0;
    EXPECT_FALSE(sim::pabx::TakeSwitchNumber(nullptr, count)) << "a switch without its value";
}

} // namespace
