#pragma once
// What the port of an internal subscriber is, as the sheet's rules ask it: the port's
// records say whether a door intercom, a voice-mail system, a telephone or an S0 bus
// is there.

#include <cstdint>

class CData_All;
struct Properties;

namespace subscriber {

struct SubscriberPort {
    bool doorIntercom = false; // an a/b port of a door-intercom kind
    bool voiceMail = false;    // an a/b port of a voice-mail system
    bool phone = false;        // an a/b port with a telephone
    bool s0Bus = false;        // an S0 port
    bool mohPort = false;      // the base-board port of the music-on-hold input
};

// The port (module, port) of the subscriber id.
SubscriberPort PortOf(CData_All &data, std::uint32_t subscriberId, const Properties &props);

} // namespace subscriber
