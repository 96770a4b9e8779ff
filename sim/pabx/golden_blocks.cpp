#include "sim/pabx/golden_blocks.h"

#include "sim/pabx/golden_records.h"

#include <array>
#include <vector>

namespace sim::pabx {

namespace {

using namespace golden;

class Loader {
public:
    Loader(BlockStore &store, Step step) : m_store(store), m_step(step) {}

    // A record under the head a read request names: `headLength` bytes of it.
    void Put(const Bytes &block, std::size_t headLength)
    {
        m_store.Put(Bytes(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(headLength)), block);
    }

    void Globals(std::string_view version, std::string_view accessPin);
    void Ports();
    void Subscribers();
    void Lists();
    void Contacts();
    void Calendar();
    void Numbers();
    void Extras();

private:
    BlockStore &m_store;
    Step m_step;
};

void Loader::Globals(std::string_view version, std::string_view accessPin)
{
    Put(Identity(version, "1234", "49", 0x90), 3); // a K53V
    Put(ChargeBlock(m_step, {.s0Charges = 1,     // charges shown by keypad
                             .hideOut = 2,       // two digits hidden outgoing
                             .frequency = 2,     // 16 kHz
                             .hideIn = 3,        // three digits hidden incoming
                             .recordsIn = 1,     // records of all incoming calls
                             .factorMantissa = 12,
                             .factorExponent = 1, // 12 * 1/100
                             .currency = "EUR",
                             .recordForm = 3}), // records in currency
        3);
    // Music on hold from the a/b input (255), follow-me on, local code 0711.
    Put(MohBlock(m_step, 255, accessPin, true, "0711"), 3);
    Put(TrunkCodeBlock("0"), 4);
    Put(ClockBlock(19, 12, 26, 4, 30), 3);
    Put(RemoteAccessBlock(m_step, {.kind = 1, // configuration only
                                   .hour = 18,
                                   .minute = 30,
                                   .number1 = "0301234567",
                                   .always = true,
                                   .number2 = "0307654321",
                                   .number3 = ""}),
        3);
    Put(ServiceNumberBlock("59"), 4);
    if (m_step.from400) {
        Put(TimerRecord(0, 20), 4); // call forwarding after 20 s
        Put(TimerRecord(1, 25), 4); // group call for 25 s
        Put(PinRecord(0, accessPin), 4);
        Put(PinRecord(1, "246810"), 4); // remote-access PIN
    }
}

// The base board: S0 0 an internal bus, S0 1 the exchange line, a/b 2-9. Module place 1 holds a
// 4 a/b module (two in use), place 2 a 1 S0 module whose port 3 is a point-to-point access.
const std::vector<AbPort> kAbPorts = {
    {.module = 0, .port = 2, .terminal = 1, .callerId = true, .number = "40"},
    {.module = 0, .port = 3, .terminal = 2, .number = "41"},
    {.module = 0, .port = 4, .terminal = 3, .tone = false, .number = "42"},
    {.module = 0, .port = 5, .terminal = 4, .number = "43"},
    {.module = 0, .port = 6, .terminal = 5, .chargePulses = true, .number = "44"},
    {.module = 0, .port = 7, .terminal = 1, .longFlash = true, .number = "45"},
    {.module = 0, .port = 8, .terminal = 8, .number = "46"}, // the door intercom (4-wire)
    {.module = 0, .port = 9, .terminal = 6, .number = ""},   // music on hold
    {.module = 1, .port = 0, .terminal = 1, .number = "60"},
    {.module = 1, .port = 1, .terminal = 1, .callerId = true, .number = "61"},
    {.module = 1, .port = 2, .terminal = 0, .number = ""}, // not in use
    {.module = 1, .port = 3, .terminal = 0, .number = ""},
};
const std::vector<S0Port> kS0Ports = {
    {.module = 0, .port = 0, .kind = kIntPmp, .longCable = true, .number = "10"},
    {.module = 0, .port = 1, .kind = kExtPmp},
    {.module = 2, .port = 3, .kind = kExtPp, .ppLength = 2, .number = "0711555", .dialDirect = "0"},
};

void Loader::Ports()
{
    std::array<std::array<bool, 12>, 3> used{};
    for (const AbPort &p : kAbPorts) {
        Put(AbPortBlock(p), 5);
        used[p.module][p.port] = true;
    }
    for (const S0Port &p : kS0Ports) {
        Put(S0PortBlock(p), 5);
        used[p.module][p.port] = true;
    }
    for (std::uint8_t m = 0; m < 3; ++m)
        for (std::uint8_t p = 0; p < 12; ++p)
            if (!used[m][p])
                Put(NoPort(m, p), 5);

    // The numbers of the two exchange accesses; the others are empty.
    const std::vector<ExtNumber> numbers = {
        {.module = 0, .port = 1, .index = 0, .msn = "123456"},                             // to the call distribution
        {.module = 0, .port = 1, .index = 1, .msn = "123457", .target = 1, .team = 3},     // to team 3
        {.module = 0, .port = 1, .index = 2, .msn = "123458", .target = 2, .internal = "41"}, // to the fax
        {.module = 2, .port = 3, .index = 0, .msn = "10", .target = 2, .internal = "10"},
        {.module = 2, .port = 3, .index = 1, .msn = "20"},
    };
    for (std::uint8_t port : {1, 3})
        for (std::uint8_t i = 0; i < 10; ++i)
            Put(ExtNumberBlock({.module = static_cast<std::uint8_t>(port == 1 ? 0 : 2), .port = port, .index = i}), 6);
    for (const ExtNumber &n : numbers)
        Put(ExtNumberBlock(n), 6);
}

// A subscriber with the factory settings; terminals other than phones take no knocking.
Subscriber Plain(std::string number, std::uint8_t module, std::uint8_t port, bool noKnock)
{
    Subscriber s{.number = std::move(number), .module = module, .port = port};
    s.flags[2] = noKnock ? 1 : 0;
    return s;
}

// The subscribers in the order of the PABX's entries: by module, port and slot.
std::vector<Subscriber> SubscriberEntries()
{
    Subscriber boss{.number = "10", .module = 0, .port = 0};
    boss.flags = {1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0}; // CLIR, auto trunk, filter, charges, trunk code, switching, door
    boss.group = 1;
    boss.lineAccess = 1; // national
    boss.outPort = {0, 1};
    boss.outNumbers = {{0, 1, 0}, {0, 1, 1}};
    boss.intercom = true;
    boss.limitOn = true;
    boss.limit = 500;
    boss.forwarding = 1;
    boss.extSignal = 1;
    boss.msnShow = true;
    boss.chargeCounter = 1234;

    Subscriber door = Plain("46", 0, 8, true);
    Subscriber local = Plain("40", 0, 2, false);
    local.lineAccess = 2;
    local.chargeCounter = 77;
    Subscriber internalOnly = Plain("60", 1, 0, false);
    internalOnly.lineAccess = 4;
    internalOnly.lcr = false;
    return {boss,
            Plain("11", 0, 0, false),
            local,
            Plain("41", 0, 3, true),
            Plain("42", 0, 4, true),
            Plain("43", 0, 5, true),
            Plain("44", 0, 6, true),
            Plain("45", 0, 7, false),
            door,
            internalOnly,
            Plain("61", 1, 1, false)};
}

void Loader::Subscribers()
{
    const auto all = SubscriberEntries();
    for (std::size_t entry = 0; entry < all.size(); ++entry) {
        const auto e = static_cast<std::uint8_t>(entry);
        const Bytes key = SubscriberKey(m_step, e, all[entry]);
        m_store.Put(key, SubscriberBlock(m_step, e, all[entry]));
        Put(ChargeCounterBlock(all[entry]), 6);
    }
}

void Loader::Lists()
{
    // Call distribution per service (0 telephony .. 3 fax 4) and variant (0 day, 1 night).
    const std::array<std::array<std::vector<std::string>, 2>, 4> distribution = {{
        {{{"10", "40"}, {"11", "45"}}},
        {{{"11"}, {"11"}}},
        {{{"41"}, {"41"}}},
        {{{"10"}, {"10"}}},
    }};
    for (std::uint8_t service = 0; service < 4; ++service)
        for (std::uint8_t variant = 0; variant < 2; ++variant)
            Put(CallListBlock({.code = 5, .list = service, .variant = variant, .members = distribution[service][variant]}), 5);
    // Teams; team 3 rings three a/b phones one after the other, team 4 calls out by day.
    for (std::uint8_t team = 0; team < 20; ++team)
        for (std::uint8_t variant = 0; variant < 2; ++variant)
            Put(CallListBlock({.code = 7, .list = team, .variant = variant}), 5);
    Put(CallListBlock({.code = 7, .list = 3, .variant = 0, .members = {"40", "44", "45"}, .memberFlags = {1, 0, 1},
                       .order = 1, .busy = 1, .ownNumber = "30", .ringSeconds = 20}),
        5);
    Put(CallListBlock({.code = 7, .list = 4, .variant = 0, .external = "01712345678", .payer = "10"}), 5);
    // The three bell buttons of the door intercom (list number door * 10 + button + 11); the
    // first rings 10 by day, 11 and 45 by night.
    for (std::uint8_t button = 0; button < 3; ++button)
        for (std::uint8_t variant = 0; variant < 2; ++variant)
            Put(CallListBlock({.code = 6, .list = static_cast<std::uint8_t>(button + 11), .variant = variant,
                               .ringSeconds = 30}),
                5);
    Put(CallListBlock({.code = 6, .list = 11, .variant = 0, .members = {"10"}, .ringSeconds = 30}), 5);
    Put(CallListBlock({.code = 6, .list = 11, .variant = 1, .members = {"11", "45"}, .ringSeconds = 30}), 5);
}

void Loader::Contacts()
{
    Put(SignalInBlock({.n = 1, .variant = 1, .internal = {"10", "45"}, .signalled = "10", .box = "42", .seconds = 30,
                       .contact = 1}),
        4);
    Put(SignalOutBlock(m_step, {.n = 1, .variant = 4, .seconds = 5, .internal = "45"}), 4); // second bell of 45
    if (m_step.from410) // the second contact came with 4.10
        Put(SignalOutBlock(m_step, {.n = 2, .variant = 6, .seconds = 120, .bellList = 12}), 4); // door 1, button 2
}

void Loader::Calendar()
{
    constexpr SwitchPoint kUnset{0, 0, 255};
    for (std::uint8_t calendar = 0; calendar < 2; ++calendar)
        for (std::uint8_t day = 0; day < 7; ++day) {
            std::array<SwitchPoint, 4> points{SwitchPoint{8, 0, 0}, SwitchPoint{16, 0, 1}, kUnset, kUnset};
            if (calendar == 0 && day < 5)
                points = {SwitchPoint{7, 30, 0}, SwitchPoint{17, 45, 1}, SwitchPoint{12, 0, 1}, SwitchPoint{13, 0, 0}};
            if (calendar == 0 && day >= 5)
                points = {SwitchPoint{10, 0, 0}, SwitchPoint{14, 0, 1}, kUnset, kUnset};
            Put(CalendarDayBlock(m_step, calendar, day, points), 5);
        }
}

void Loader::Numbers()
{
    constexpr std::size_t kDigits = 16, kLongDigits = 20;
    for (std::uint8_t i = 0; i < 10; ++i)
        Put(NumberBlock(9, i, i == 0 ? "0190" : i == 1 ? "0900" : "", kDigits), 4); // denied
    for (std::uint8_t i = 0; i < 30; ++i)
        Put(NumberBlock(10, i, i == 0 ? "0900123" : "", kDigits), 4); // allowed in spite of a denial
    if (m_step.from400) {
        for (std::uint8_t i = 0; i < 3; ++i)
            Put(NumberBlock(28, i, i == 0 ? "110" : i == 1 ? "112" : "", kLongDigits), 4); // emergency
        for (std::uint8_t i = 0; i < 16; ++i)
            Put(DirectCallBlock(i, i == 0, i == 0 ? "0301234" : "", i == 0 ? "45" : ""), 4);
    }
    for (std::uint8_t i = 0; i < 100; ++i)
        Put(SpeedDialBlock(i, i == 0 ? "0301111" : i == 1 ? "00498922" : ""), 4);
}

void Loader::Extras()
{
    Put(LcrSwitchBlock(true), 3);
    for (std::uint8_t n = 0; n < 10; ++n)
        Put(CarrierBlock(n, n == 0 ? "01013" : n == 1 ? "01070" : "", n == 0 ? "Tele2" : n == 1 ? "Arcor" : ""), 4);
    for (std::uint8_t i = 0; i < 50; ++i)
        Put(NumberBlock(22, i, i == 0 ? "0800" : "", 16), 4); // no carrier selection for these
    // The phonebook, names in the PABX's characters (0x81 u umlaut, 0x94 o umlaut).
    Put(PhonebookSettingsBlock("030"), 5);
    Put(PhonebookEntryBlock(0, "M\x81ller", "03012345"), 5);
    Put(PhonebookEntryBlock(1, "Schr\x94" "der", "0711999"), 5);
    Put(PhonebookEntryBlock(2, "Zentrale", "040123"), 5);
    Put(DisplayTextBlock(0, "Guten Tag"), 5);
    Put(DisplayTextBlock(1, "Bitte warten"), 5);
    // Calls to MSN 0 of the exchange line go to a mobile at once.
    Put(ForwardingBlock(0, 1, '*', 1, 0, "01701234567"), 6);
}

} // namespace

void LoadGolden(BlockStore &store, Firmware firmware, std::string_view accessPin)
{
    const bool v420 = firmware == Firmware::V420;
    // Before 4.00 there are no emergency numbers, direct calls, subscriber entries, PIN and
    // timer records.
    if (!v420)
        store.missingCodes = {28, 29, 30, 31, 32};
    Loader load(store, Step{.from400 = v420, .from410 = v420});
    load.Globals(v420 ? "V4.20 A" : "V3.90 A", accessPin);
    load.Ports();
    load.Subscribers();
    load.Lists();
    load.Contacts();
    load.Calendar();
    load.Numbers();
    load.Extras();
}

} // namespace sim::pabx
