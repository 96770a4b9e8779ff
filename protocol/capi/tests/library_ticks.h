#pragma once
// Runs a layer's 100 ms poll on a manual clock against the real libcapi20: one
// tick each time the library has a message waiting, until `done` holds. False
// when nothing more comes within two seconds.

#include "platform/capi/capi_library.h"
#include "protocol/capi/layer_capi.h"
#include "protocol/clock_timer_host.h"

#include <functional>

namespace protocol::testing {

// The real libcapi20 binding for a layer, with a look at it kept for TickUntil.
inline CLayerPP_Capi::Binder RealLibraryKeeping(platform::capi::Api *&api)
{
    return [&api](platform::capi::BindError *error) {
        auto bound = platform::capi::bindLibrary(error);
        api = bound.get();
        return bound;
    };
}

inline bool TickUntil(platform::capi::Api *api, const CLayerPP_Capi &layer, platform::ManualClock &clock,
                      ClockTimerHost &host, const std::function<bool()> &done, int maxTicks = 20)
{
    for (int i = 0; i < maxTicks && !done(); ++i) {
        if (!api || api->waitForMessage(layer.ApplicationId(), 2000) != 0)
            return false;
        RunTimersFor(clock, host, CLayerPP_Capi::kPollMs);
    }
    return done();
}

} // namespace protocol::testing
