#pragma once
// Isdnport's own tracer ("Isdnport: " in front of each line).

#include "remote/statview/state_trace.h"

namespace remote::isdnport {

statview::StateTracer &Trace();

} // namespace remote::isdnport
