#pragma once
// The PABX's answer to the version request, read into the model, the versions and
// the date, and the block mode it selects. "OK K97n V2.30 -- 15.03.99 \nOEM: V1.23\n"
// gives model "K97n", version "2.30", OEM version "1.23", date "15.03.99", binary
// blocks, shown version "1.23". Every cut and search stays inside the reply: a rule
// whose anchor is missing leaves its field empty.

#include <string>
#include <string_view>

namespace download {

// The network operator's model: always binary blocks, its version is the OEM one.
inline constexpr std::string_view kOperatorModel = "K-Lantor-QS550";

struct VersionReply {
    std::string model;        // "K97n", "K53v", "K31/51", "Q31/51 ...", the operator's; or empty
    std::string version;      // the first 4 characters behind the first 'V'
    std::string oemVersion;   // behind "OEM: V", "0.90" for the operator's model without one
    std::string date;
    std::string shownVersion; // the version the dialog shows
    bool binary = false;
    bool operatorModel = false;
};

// Empty, "NOK" or "invalid": no answer yet, ask again.
bool IsRefusedVersionReply(std::string_view reply);

VersionReply ReadVersionReply(std::string_view reply);

// The file's model must match when it names one, or when the PABX is the operator's.
bool ModelMatches(std::string_view fileModel, const VersionReply &reply);

} // namespace download
