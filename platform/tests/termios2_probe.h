#pragma once
// Reads the rate a terminal is set to through the kernel's own arbitrary-rate call,
// independently of the code under test (which tcgetattr cannot show for 14400).
namespace platform::testing {
unsigned outputRateOf(int fd);
}
