#include "sim/pabx/golden_records.h"

#include <algorithm>

namespace sim::pabx::golden {

namespace {
constexpr std::uint8_t kTrue = 1;

Bytes Byte(std::uint8_t b) { return {b}; }
Bytes Flag(bool on) { return {static_cast<std::uint8_t>(on ? kTrue : 0)}; }
} // namespace

Bytes Identity(std::string_view version, std::string_view checksum, std::string_view country, std::uint8_t model)
{
    return Cat({Head(16, {}),
                Text(version),  // firmware token and what follows it
                Text(checksum), // check sum text
                Text(country),  // country text
                Byte(model)});  // model byte: 0x90 / 0xC0 K53V, 0xB0 K51, 0xD0 / 0xE0 K53WV
}

Bytes ChargeBlock(const Step &step, const Charges &c)
{
    Bytes b = Cat({Head(11, {0}),
                   Byte(c.s0Charges), // charge display on the internal bus
                   Byte(c.hideOut),   // digits hidden in records of outgoing calls
                   Zeros(3),
                   Byte(c.frequency),       // charge pulses: 1 12 kHz, 2 16 kHz
                   Byte(c.hideIn),          // digits hidden in records of incoming calls
                   Byte(c.recordsIn),       // records of incoming calls: 0 own, 1 all
                   Be32(c.factorMantissa),  // tariff unit factor: mantissa
                   Byte(c.factorExponent),  //   and exponent (1 = 1/100)
                   Field(c.currency, 6)});  // currency text
    if (step.from400)
        b.push_back(c.recordForm); // charge record output form
    return b;
}

Bytes MohBlock(const Step &step, std::uint8_t moh, std::string_view accessPin, bool followMe, std::string_view localCode)
{
    // Music on hold (0 none, 1 melody 1, 2 melody 2, 255 external), then the access PIN: here
    // before 4.00, an empty field from 4.00 on (the PIN has a record of its own).
    Bytes b = Cat({Head(17, {}), Byte(moh), step.from400 ? Field("", 4) : Field(accessPin, 4),
                   Flag(followMe)}); // remote switching and follow-me
    if (step.from410)
        b = Cat({b, Field(localCode, 10)}); // local area code
    return b;
}

Bytes TrunkCodeBlock(std::string_view trunkCode) { return Cat({Head(18, {0}), Field(trunkCode, 4)}); }

Bytes ClockBlock(std::uint8_t day, std::uint8_t month, std::uint8_t year, std::uint8_t hour, std::uint8_t minute)
{
    return Cat({Head(19, {}), {day, month, year, hour, minute}});
}

Bytes RemoteAccessBlock(const Step &step, const RemoteAccess &r)
{
    Bytes b = Cat({Head(15, {}),
                   {r.kind, r.hour, r.minute}, // remote-access kind and its time
                   Field(r.number1, 20)});     // first remote-access number
    if (step.from410)
        b = Cat({b, Flag(r.always), Field(r.number2, 20), Field(r.number3, 20)});
    return b;
}

Bytes ServiceNumberBlock(std::string_view number) { return Cat({Head(18, {1}), Field(number, 4)}); }

Bytes TimerRecord(std::uint8_t which, unsigned seconds) { return Cat({Head(32, {which}), Be16(seconds)}); }

Bytes PinRecord(std::uint8_t which, std::string_view pin) { return Cat({Head(31, {which}), Field(pin, 6)}); }

Bytes NoPort(std::uint8_t module, std::uint8_t port) { return Cat({Head(1, {module, port}), Byte(kNoPort)}); }

Bytes S0PortBlock(const S0Port &p)
{
    return Cat({Head(1, {p.module, p.port}), Byte(p.kind), Zeros(3),
                Flag(p.kind == kIntPmp && p.longCable),             // extended internal bus
                Zeros(2), Byte(p.kind == kExtPp ? p.ppLength : 0), // digits of the extensions
                Field(p.number, 16),                              // access number or the bus's default number
                Field(p.dialDirect, 3)});                         // outgoing direct-dial extension
}

Bytes AbPortBlock(const AbPort &p)
{
    return Cat({Head(1, {p.module, p.port}), Byte(kAb),
                Byte(p.terminal),                                  // 1 phone, 2 fax, 3 answering machine, ...
                Byte(p.tone ? 1 : 2),                              // dialling: 1 tone, 2 pulse
                Flag(p.chargePulses), Zeros(1), Flag(p.callerId), Flag(p.longFlash), Zeros(1),
                Field(p.number, 16)}); // default internal number
}

Bytes ExtNumberBlock(const ExtNumber &n)
{
    return Cat({Head(3, {n.module, n.port, n.index}), Field(n.msn, 16),
                Byte(n.target),                             // calls go to: 0 distribution, 1 team, 2 internal
                Byte(n.target == 1 ? n.team : 0),           // the team
                Field(n.target == 2 ? n.internal : "", kMsnIntLen)}); // the internal number
}

Bytes SubscriberKey(const Step &step, std::uint8_t entry, const Subscriber &s)
{
    // From 4.00 on the PABX names its subscriber entries, before it their numbers.
    return step.from400 ? Head(30, {0, entry}) : Cat({Head(4, {}), Field(s.number, kMsnIntLen)});
}

Bytes SubscriberBlock(const Step &step, std::uint8_t entry, const Subscriber &s)
{
    Bytes outNumbers;
    for (std::size_t i = 0; i < 6; ++i) // module, port, number index of each number it may send
        outNumbers = Cat({outNumbers, i < s.outNumbers.size() ? Bytes(s.outNumbers[i].begin(), s.outNumbers[i].end())
                                                               : Bytes{0xFF, 0xFF, 0xFF}});
    Bytes b = Cat({step.from400 ? Cat({SubscriberKey(step, entry, s), Field(s.number, kMsnIntLen)})
                                : SubscriberKey(step, entry, s),
                   {s.module, s.port}, // the port its terminal is on
                   Bytes(s.flags.begin(), s.flags.end()),
                   {s.group, s.lineAccess}, // group number, trunk access (0 international .. 4 internal)
                   Bytes(s.outPort.begin(), s.outPort.end()), // S0 port of outgoing calls
                   Byte(static_cast<std::uint8_t>(s.outNumbers.size())), outNumbers,
                   Byte(s.kind), Flag(s.intercom), Flag(s.announce), Flag(s.limitOn), Be32(s.limit)});
    if (step.from400)
        b = Cat({b, {s.forwarding, s.hold, s.extSignal}}); // forwarding and holding: 0 PABX, 1 exchange
    if (step.from410)
        b = Cat({b, Flag(s.lcr), Flag(s.msnShow)});
    return b;
}

Bytes ChargeCounterBlock(const Subscriber &s)
{
    return Cat({Head(12, {}), Field(s.number, kMsnIntLen), Zeros(1), Be32(s.chargeCounter)});
}

Bytes CallListBlock(const CallList &l)
{
    constexpr std::size_t kNumbers = 20; // the larger of eight internal numbers and one external one
    const bool external = !l.external.empty();
    Bytes counts(8, 0), numbers;
    Bytes flags(8, 0);
    if (external) {
        counts[0] = static_cast<std::uint8_t>(l.external.size());
        numbers = Padded(l.external, kNumbers);
    } else {
        for (std::size_t i = 0; i < l.members.size(); ++i) {
            counts[i] = static_cast<std::uint8_t>(l.members[i].size());
            numbers = Cat({numbers, Padded(l.members[i], kMsnIntLen)});
            flags[i] = i < l.memberFlags.size() ? l.memberFlags[i] : 0;
        }
        numbers.resize(kNumbers, 0);
    }
    return Cat({Head(l.code, {l.list, l.variant}),
                Byte(l.activeVariant), // the day/night variant in force
                Flag(external),
                Byte(external ? 1 : static_cast<std::uint8_t>(l.members.size())), counts, numbers,
                Byte(l.order),                                             // 0 all at once, 1 linear, 2 cyclic, 3 regular
                external ? Field(l.payer, kMsnIntLen) : Zeros(1 + kMsnIntLen), // who pays the external call
                Byte(l.calendar), Byte(l.busy), flags, Field(l.ownNumber, kMsnIntLen), Byte(l.ringSeconds)});
}

Bytes SignalInBlock(const SignalIn &s)
{
    Bytes counts(8, 0), slots;
    for (std::size_t i = 0; i < s.internal.size(); ++i) {
        counts[i] = static_cast<std::uint8_t>(s.internal[i].size());
        slots = Cat({slots, Padded(s.internal[i], kMsnIntLen)});
    }
    slots.resize(8 * kMsnIntLen, 0);
    Bytes extCounts(2, 0), extSlots;
    for (std::size_t i = 0; i < s.external.size(); ++i) {
        extCounts[i] = static_cast<std::uint8_t>(s.external[i].size());
        extSlots = Cat({extSlots, Padded(s.external[i], 20)});
    }
    extSlots.resize(40, 0);
    return Cat({Head(25, {s.n}),
                Byte(s.variant), // 0 off, 1 internal numbers, 2 external numbers
                Byte(static_cast<std::uint8_t>(s.internal.size())), counts, slots,
                Byte(static_cast<std::uint8_t>(s.external.size())), extCounts, extSlots,
                Field(s.signalled, kMsnIntLen), // where the report is signalled
                Field(s.box, kMsnIntLen),       // the answering machine
                {s.seconds, s.contact}});       // signalling time, linked switching contact
}

Bytes SignalOutBlock(const Step &step, const SignalOut &s)
{
    Bytes b = Cat({Head(26, {s.n}), Byte(s.variant), Be16(s.seconds)});
    if (step.from400)
        b = Cat({b, Field(s.internal, kMsnIntLen), Bytes(s.extNumber.begin(), s.extNumber.end()), Byte(s.bellList)});
    return b;
}

Bytes CalendarDayBlock(const Step &step, std::uint8_t calendar, std::uint8_t day, const std::array<SwitchPoint, 4> &points)
{
    // Four switch points of hour, minute and variant (0 day, 1 night, 255 unset) from 4.10 on;
    // before it two points without their variant.
    Bytes b = Head(20, {calendar, day});
    for (std::size_t i = 0; i < (step.from410 ? 4u : 2u); ++i) {
        b.push_back(points[i].hour);
        b.push_back(points[i].minute);
        if (step.from410)
            b.push_back(points[i].variant);
    }
    return b;
}

Bytes NumberBlock(std::uint8_t code, std::uint8_t index, std::string_view digits, std::size_t width)
{
    return Cat({Head(code, {index}), Field(digits, width)});
}

Bytes DirectCallBlock(std::uint8_t index, bool active, std::string_view external, std::string_view internal)
{
    return Cat({Head(29, {index}), Flag(active), Field(external, 20), Field(internal, kMsnIntLen)});
}

Bytes SpeedDialBlock(std::uint8_t index, std::string_view number) { return Cat({Head(8, {index}), Field(number, 20)}); }

Bytes CarrierBlock(std::uint8_t n, std::string_view prefix, std::string_view pabxName)
{
    return Cat({Head(21, {n}), Field(prefix, 8), Field(pabxName, 10)});
}

Bytes LcrSwitchBlock(bool on) { return Cat({Head(24, {}), Flag(on)}); }

Bytes PhonebookEntryBlock(unsigned index, std::string_view pabxName, std::string_view number)
{
    return Cat({Head(50, {}), Be16(index), Field(pabxName, 20), Field(number, 24)});
}

Bytes PhonebookSettingsBlock(std::string_view localCode) { return Cat({Head(52, {0, 0}), Field(localCode, 10)}); }

Bytes DisplayTextBlock(unsigned index, std::string_view pabxText)
{
    return Cat({Head(55, {}), Be16(index), Field(pabxText, 24)});
}

Bytes ForwardingBlock(std::uint8_t module, std::uint8_t port, std::uint8_t numberOrStar, std::uint8_t when,
                      std::uint8_t service, std::string_view destination)
{
    return Cat({Head(13, {module, port, numberOrStar}),
                Byte(when),    // 1 at once, 2 on no answer, 3 when busy
                Byte(service), // 0 all, 1 telephony, ... 10 speech, 20 fax 2/3
                Field(destination, 20)});
}

} // namespace sim::pabx::golden
