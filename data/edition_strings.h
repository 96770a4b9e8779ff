#pragma once
// The string resources that tell a build which edition and firm row it is (ids 131-133,
// 150, 151, 155, 160-164, 170, 171): firmware "V4.20", "GERMANY", every medium on,
// window minimum 620 x 330, the one switch of the edition on and the row's name. The
// program lays those of its CMake edition and row over its string table and reads
// them with DerivatLoad through MachineEditionSources; tests feed any edition and
// row through EditionSourcesFor.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "data/edition_context.h"
#include "platform/strings.h"

enum class Edition { Cfg, DialInd, Aws, Lcr, DialName };
enum class Row { Dravo, Zelko, Brandix, Kastrel };

// The edition and row of this build (CMake options PABX_EDITION and PABX_ROW).
Edition BuildEdition();
Row BuildRow();

// Lays the edition strings of an edition and a row over a program's string table.
void OverlayEditionStrings(platform::StringTable &table, Edition edition, Row row);

// Sources of a program: its string table (which must outlive the sources), and the
// machine values of the local machine's registry under EditionContext::kMachineKey.
EditionSources MachineEditionSources(const platform::StringTable &table);
EditionSources MachineEditionSources(std::function<std::optional<std::string>(int id)> strings);

// The same strings as a map, with any row name (tests).
std::map<int, std::string> EditionStrings(Edition edition, std::string_view row);

// Sources reading such strings and the given machine values (absent when not given).
EditionSources EditionSourcesFor(std::map<int, std::string> strings,
                                 std::map<std::string, std::string, std::less<>> machineValues = {});
