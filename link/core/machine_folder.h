#pragma once
#include <string>

namespace pabxlink {
// The suite's machine folder, where machine-wide files such as the link trace live.
std::string MachineFolder();
}
