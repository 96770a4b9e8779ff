/*
 * Runs one text line of control input against the exchange and returns one line of reply, starting
 * with ok or error. split() cuts the line into a verb, plain words and key=value fields, and
 * RunControlLine picks the function for the verb. That function reads its fields through Fields
 * and calls the exchange only after done() has found nothing wrong. A refused line therefore has
 * no effect on the exchange.
 */
#include "sim/isdn/control_command.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace sim::isdn {

namespace {

struct Command {
    std::string verb;
    std::vector<std::string> words;  // fields without '='
    std::map<std::string, std::string> fields;
};

// Null for a blank line, a field without a key and a key given twice. The first = divides a token,
// so a value may contain further ones or be empty.
std::optional<Command> split(std::string_view line) {
    Command c;
    std::istringstream in{std::string(line)};
    std::string token;
    if (!(in >> c.verb)) return std::nullopt;
    while (in >> token) {
        const auto eq = token.find('=');
        if (eq == std::string::npos) {
            c.words.push_back(token);
            continue;
        }
        if (eq == 0 || !c.fields.emplace(token.substr(0, eq), token.substr(eq + 1)).second)
            return std::nullopt;
    }
    return c;
}

// Base 0 lets the prefix choose: 0x10 is 16 and 010 is octal 8. strtoull accepts a minus sign and
// wraps the value, so signs are refused by hand; an overflow returns its largest value and fails
// the test against max.
std::optional<std::uint32_t> number(const std::string &text, std::uint32_t max) {
    if (text.empty()) return std::nullopt;
    char *end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    if (*end || text[0] == '-' || text[0] == '+' || v > max) return std::nullopt;
    return std::uint32_t(v);
}

// An empty text passes, so called= is a valid way to give no number.
bool digits(const std::string &text) {
    return text.size() <= 32 && text.find_first_not_of("0123456789") == std::string::npos;
}

// Reads the fields it is given into a command's values; an unknown field or a bad value fails.
class Fields {
public:
    // Works on a copy, because take() erases what it has read and the callers still ask the
    // command itself which fields were given.
    explicit Fields(const Command &c) : m_fields(c.fields) {}

    // A missing field counts as success and leaves out alone, so whatever the caller put there
    // beforehand is the default.
    bool take(const char *key, std::uint32_t max, std::uint32_t &out) {
        auto it = m_fields.find(key);
        if (it == m_fields.end()) return true;
        const auto v = number(it->second, max);
        m_fields.erase(it);
        if (!v) return fail(key);
        out = *v;
        return true;
    }

    bool take(const char *key, bool (*valid)(const std::string &), std::string &out) {
        auto it = m_fields.find(key);
        if (it == m_fields.end()) return true;
        if (!valid(it->second)) return fail(key);
        out = it->second;
        m_fields.erase(it);
        return true;
    }

    // After every take: true when no field was left over.
    bool done() {
        // Whatever is left was either never asked for or stands behind a failed take; in the
        // second case fail() keeps the earlier error.
        if (!m_fields.empty()) return fail(m_fields.begin()->first.c_str());
        return m_error.empty();
    }
    const std::string &error() const { return m_error; }

private:
    bool fail(const char *key) {
        // The first error wins, so the reply names the field that really failed.
        if (m_error.empty()) m_error = std::string("bad field ") + key;
        return false;
    }
    std::map<std::string, std::string> m_fields;
    std::string m_error;
};

// Exactly two printable ASCII characters, blanks excluded.
bool subaddressMarks(const std::string &text) {
    return text.size() == 2 && text[0] > ' ' && text[0] < 0x7F && text[1] > ' ' && text[1] < 0x7F;
}

bool name(const std::string &text) { return !text.empty() && text.size() <= 32; }

std::string hex(std::uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%04X", unsigned(v));
    return b;
}

std::string call(const Command &c, Exchange &exchange) {
    CallToPc placed;
    // take() writes 32-bit values, so these stand in for the members and start from their
    // defaults; the limits below keep them small enough to copy back.
    std::uint32_t controller = placed.controller, cip = placed.cip;
    Fields f(c);
    // The chain stops at the first bad field and its result is dropped on purpose, as done()
    // reports the error.
    f.take("controller", 127, controller) && f.take("cip", 31, cip) && f.take("called", digits, placed.called) &&
        f.take("calling", digits, placed.calling) && f.take("subaddress", subaddressMarks, placed.callingSubaddress) &&
        f.take("far-end", name, placed.farEnd);
    if (!c.words.empty() || !f.done()) return "error " + (c.words.empty() ? f.error() : "bad word " + c.words[0]);
    placed.controller = controller;
    placed.cip = std::uint16_t(cip);
    std::string why;
    const auto plci = exchange.placeCallToPc(placed, &why);
    if (!plci) return "error " + why;
    return "ok plci=" + hex(*plci);
}

std::string hangUp(const Command &c, Exchange &exchange) {
    std::uint32_t plci = 0, reason = Exchange::NormalClearing;
    Fields f(c);
    f.take("plci", 0xFFFF, plci) && f.take("reason", 0xFFFF, reason);
    if (!c.words.empty() || !f.done()) return "error " + (c.words.empty() ? f.error() : "bad word " + c.words[0]);
    // Asks whether the field was given, not whether it is zero: plci=0 looks for that call, while
    // a line without plci takes the hangUp() without arguments and passes no reason on.
    if (!c.fields.count("plci")) {
        exchange.hangUp();
        return "ok";
    }
    return exchange.hangUp(plci, std::uint16_t(reason)) ? "ok" : "error no such call";
}

std::string fault(const Command &c, Exchange &exchange) {
    // Starts from the defaults each time, so a field left out goes to the exchange as its default
    // and not as the value of an earlier fault line.
    FarEndFaults faults;
    std::string farEnd;
    std::uint32_t reason = faults.refuseReason, blocks = 0;
    Fields f(c);
    f.take("far-end", name, farEnd) && f.take("reason", 0xFFFF, reason) &&
        f.take("hang-up-after", 1000000, blocks);
    if (!f.done()) return "error " + f.error();
    static const std::map<std::string, CallFate> fates = {
        {"answer", CallFate::Answer}, {"busy", CallFate::Refuse}, {"no-answer", CallFate::NoAnswer}};
    // name() refuses an empty value, so an empty farEnd here means the field was missing.
    if (farEnd.empty()) return "error no far-end";
    if (c.words.size() != 1 || !fates.count(c.words[0])) return "error say answer, busy or no-answer";
    faults.fate = fates.at(c.words[0]);
    faults.refuseReason = std::uint16_t(reason);
    faults.hangUpAfterBlocks = int(blocks);
    return exchange.setFarEndFaults(farEnd, faults) ? "ok" : "error no such far end";
}

std::string refuse(const Command &c, Exchange &exchange) {
    std::uint32_t command = 0, info = 0;
    Fields f(c);
    f.take("command", 0xFF, command) && f.take("info", 0xFFFF, info);
    if (!c.words.empty() || !f.done()) return "error " + (c.words.empty() ? f.error() : "bad word " + c.words[0]);
    // Both must be given explicitly, since their starting value 0 would pass as a real one.
    if (!c.fields.count("command") || !c.fields.count("info")) return "error say command and info";
    exchange.refuseRequests(std::uint8_t(command), std::uint16_t(info));
    return "ok";
}

} // namespace

std::string RunControlLine(std::string_view line, Exchange &exchange) {
    const auto c = split(line);
    if (!c) return "error not a command";
    if (c->verb == "call") return call(*c, exchange);
    if (c->verb == "hang-up") return hangUp(*c, exchange);
    if (c->verb == "fault") return fault(*c, exchange);
    if (c->verb == "refuse") return refuse(*c, exchange);
    if (c->verb == "calls") {
        // This verb uses neither words nor fields, so it checks for leftovers itself instead of
        // going through Fields.
        if (!c->words.empty() || !c->fields.empty()) return "error calls takes nothing";
        return "ok up=" + std::to_string(exchange.callsUp()) + " placed=" + std::to_string(exchange.callsPlaced());
    }
    return "error unknown command " + c->verb;
}

} // namespace sim::isdn
