#pragma once
// The PABX's record layouts, written from the block tables, as the simulator's own coder: each
// builder lays out one record byte by byte for the firmware step's layout. The values come
// from the configurations in golden_blocks.cpp.

#include "sim/pabx/golden_fields.h"

#include <array>
#include <string>
#include <vector>

namespace sim::pabx::golden {

// What the blocks of a firmware step carry.
struct Step {
    bool from400{}; // PINs in records of their own, subscribers by entry, longer subscriber and contact blocks
    bool from410{}; // eight global blocks, four calendar points, more remote-access and subscriber fields
};

constexpr std::size_t kMsnIntLen = 2; // digits of an internal number on both steps

// Global blocks.
Bytes Identity(std::string_view version, std::string_view checksum, std::string_view country, std::uint8_t model);
struct Charges {
    std::uint8_t s0Charges{}, hideOut{}, frequency{}, hideIn{}, recordsIn{};
    std::uint32_t factorMantissa{};
    std::uint8_t factorExponent{};
    std::string currency{};
    std::uint8_t recordForm{}; // only carried from 4.00 on
};
Bytes ChargeBlock(const Step &step, const Charges &c);
Bytes MohBlock(const Step &step, std::uint8_t moh, std::string_view accessPin, bool followMe, std::string_view localCode);
Bytes TrunkCodeBlock(std::string_view trunkCode);
Bytes ClockBlock(std::uint8_t day, std::uint8_t month, std::uint8_t year, std::uint8_t hour, std::uint8_t minute);
struct RemoteAccess {
    std::uint8_t kind{}, hour{}, minute{};
    std::string number1{};
    bool always{};
    std::string number2{}, number3{};
};
Bytes RemoteAccessBlock(const Step &step, const RemoteAccess &r);
Bytes ServiceNumberBlock(std::string_view number);
Bytes TimerRecord(std::uint8_t which, unsigned seconds);
Bytes PinRecord(std::uint8_t which, std::string_view pin);

// Ports and their numbers.
enum PortKind : std::uint8_t { kNoPort = 0, kExtPmp = 1, kExtPp = 2, kIntPmp = 3, kIntPp = 4, kAb = 5 };
Bytes NoPort(std::uint8_t module, std::uint8_t port);
struct S0Port {
    std::uint8_t module{}, port{}, kind{};
    bool longCable = false;
    std::uint8_t ppLength = 0;
    std::string number{}; // the access's number (point to point) or the bus's default internal number
    std::string dialDirect{};
};
Bytes S0PortBlock(const S0Port &p);
struct AbPort {
    std::uint8_t module{}, port{}, terminal{};
    bool tone = true, chargePulses = false, callerId = false, longFlash = false;
    std::string number{};
};
Bytes AbPortBlock(const AbPort &p);
struct ExtNumber {
    std::uint8_t module{}, port{}, index{};
    std::string msn{};
    std::uint8_t target = 0; // 0 call distribution, 1 team, 2 internal number
    std::uint8_t team = 0;
    std::string internal{};
};
Bytes ExtNumberBlock(const ExtNumber &n);

// Subscribers.
struct Subscriber {
    std::string number{};
    std::uint8_t module{}, port{};
    // CLIR, COLR, no knocking, automatic trunk, number filter, keypad, charges, trunk code,
    // variant switching, door access, remote access
    std::array<std::uint8_t, 11> flags{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1};
    std::uint8_t group = 0, lineAccess = 0;
    std::array<std::uint8_t, 2> outPort{0xFF, 0xFF};
    std::vector<std::array<std::uint8_t, 3>> outNumbers{};
    std::uint8_t kind = 0;
    bool intercom = false, announce = false, limitOn = false;
    std::uint32_t limit = 0;
    std::uint8_t forwarding = 0, hold = 0, extSignal = 0; // from 4.00 on
    bool lcr = true, msnShow = false;                     // from 4.10 on
    std::uint32_t chargeCounter = 0;
};
Bytes SubscriberKey(const Step &step, std::uint8_t entry, const Subscriber &s);
Bytes SubscriberBlock(const Step &step, std::uint8_t entry, const Subscriber &s);
Bytes ChargeCounterBlock(const Subscriber &s);

// Call distribution, door bell and team lists (codes 5, 6, 7).
struct CallList {
    std::uint8_t code{}, list{}, variant{};
    std::uint8_t activeVariant = 0;
    std::vector<std::string> members{};
    std::vector<std::uint8_t> memberFlags{}; // one per member
    std::string external{}, payer{};           // an external destination instead of the members
    std::uint8_t order = 0, calendar = 0, busy = 0;
    std::string ownNumber{};
    std::uint8_t ringSeconds = 40;
};
Bytes CallListBlock(const CallList &l);

// Door intercom contacts and the calendar.
struct SignalIn {
    std::uint8_t n{}, variant{};
    std::vector<std::string> internal{}, external{};
    std::string signalled{}, box{};
    std::uint8_t seconds = 60, contact = 0;
};
Bytes SignalInBlock(const SignalIn &s);
struct SignalOut {
    std::uint8_t n{}, variant{};
    unsigned seconds = 3;
    std::string internal{};
    std::array<std::uint8_t, 3> extNumber{0xFF, 0xFF, 0xFF}; // module, port, number index
    std::uint8_t bellList = 0;                               // door * 10 + button + 11
};
Bytes SignalOutBlock(const Step &step, const SignalOut &s);
struct SwitchPoint {
    std::uint8_t hour{}, minute{}, variant{};
};
Bytes CalendarDayBlock(const Step &step, std::uint8_t calendar, std::uint8_t day, const std::array<SwitchPoint, 4> &points);

// Number lists.
Bytes NumberBlock(std::uint8_t code, std::uint8_t index, std::string_view digits, std::size_t width);
Bytes DirectCallBlock(std::uint8_t index, bool active, std::string_view external, std::string_view internal);
Bytes SpeedDialBlock(std::uint8_t index, std::string_view number);
Bytes CarrierBlock(std::uint8_t n, std::string_view prefix, std::string_view pabxName);
Bytes LcrSwitchBlock(bool on);
Bytes PhonebookEntryBlock(unsigned index, std::string_view pabxName, std::string_view number);
Bytes PhonebookSettingsBlock(std::string_view localCode);
Bytes DisplayTextBlock(unsigned index, std::string_view pabxText);
Bytes ForwardingBlock(std::uint8_t module, std::uint8_t port, std::uint8_t numberOrStar, std::uint8_t when,
                      std::uint8_t service, std::string_view destination);

} // namespace sim::pabx::golden
