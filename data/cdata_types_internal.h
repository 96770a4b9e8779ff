#pragma once
// Shared by the CData_Types sources only.

#include <array>
#include <string>
#include <string_view>

#include "data/trace.h"

namespace cdata_types {

// "<operation>() <remark>" under the tag "CData_Types", e.g. "StrToMsnExt() Invalid length!".
inline void TraceCorrection(std::string_view operation, std::string_view remark)
{
    std::string line(operation);
    line += "() ";
    line += remark;
    data::Trace("CData_Types", line);
}

// Which bytes the active edition's character set holds (nonzero), for filters that test
// a whole text against one edition.
const std::array<unsigned char, 256> &CharSetMembers();

constexpr std::string_view kInvalidChar = "Invalid char!";
constexpr std::string_view kInvalidLength = "Invalid length!";
constexpr std::string_view kInvalidRange = "Invalid range!";
constexpr std::string_view kInvalidValue = "Invalid value!";
constexpr std::string_view kInvalidString = "Invalid string!";

} // namespace cdata_types
