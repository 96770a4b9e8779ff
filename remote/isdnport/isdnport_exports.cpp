// The library's export "QueryInterface" comes from the port's core; this unit
// pulls it into libisdnport.so.
#include "remote/isdnport/isdnport_wnd.h"

namespace {
[[maybe_unused]] const auto kExported = &remote::isdnport::QueryInterface;
}
