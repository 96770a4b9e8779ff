#pragma once
// The string resources that tell a build which edition and firm row it is (ids 131-133,
// 150, 151, 155, 160-164, 170, 171). The program registers the ones of its CMake
// edition and row with its string table; tests feed any edition and row to
// EditionContext::DerivatLoad through EditionSourcesFor.

#include <map>
#include <string>
#include <string_view>

#include "data/edition_context.h"

enum class Edition { Cfg, DialInd, Aws, Lcr, DialName };

// The edition strings of one edition and row: the row name, firmware "V4.20",
// "GERMANY", every medium on, the one edition switch on, window minimum 620 x 330.
std::map<int, std::string> EditionStrings(Edition edition, std::string_view row);

// Sources of a program: its string resources by id, and the machine values from the
// local machine's registry under EditionContext::kMachineKey.
EditionSources MachineEditionSources(std::function<std::optional<std::string>(int id)> strings);

// Sources reading those strings and the given machine values (absent when empty).
EditionSources EditionSourcesFor(std::map<int, std::string> strings,
                                 std::map<std::string, std::string, std::less<>> machineValues = {});
