#pragma once
// The store that `pabxsim --dump` saves after each logout, as the tests compare it.

#include "protocol/states/tests/document_holds.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace protocol::testing {

// The PABX's records, one hex line each, without its clock record, which every configuration
// send sets to the PC's time.
inline std::vector<std::string> StoreRecordsWithoutClock(const std::filesystem::path &store)
{
    constexpr const char *kClockRecord = "130001";
    std::vector<std::string> records;
    std::istringstream in(ReadWholeFile(store));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(kClockRecord, 0) != 0)
            records.push_back(line);
    return records;
}

} // namespace protocol::testing
