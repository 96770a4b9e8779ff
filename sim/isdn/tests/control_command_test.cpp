// The control socket's lines against an exchange, without sockets: each command's answer, and a
// malformed line changes nothing.
#include "sim/isdn/control_command.h"

#include <gtest/gtest.h>

namespace sim::isdn {
namespace {

// One input line with its complete expected answer. The name becomes part of the test's name, so
// it must be unique and made of letters, digits or underscores.
struct LineCase {
    const char *name;
    const char *line;
    const char *answer;
};

// Found by GoogleTest through the argument's namespace; failures then show the case name instead
// of raw bytes.
void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

// Each case gets an exchange of its own, which is why both placed calls can expect the same PLCI,
// 0x0101.
class ControlLine : public ::testing::TestWithParam<LineCase> {
protected:
    ControlLine() {
        ExchangeOptions options;
        FarEnd lcr;
        lcr.name = "LCR";
        lcr.callingSubaddress = "KL";
        options.farEnds = {lcr};
        // There is no B3 peer, and messages bound for applications are dropped.
        exchange = std::make_unique<Exchange>(options, nullptr, [](int, Bytes) {});
    }
    std::unique_ptr<Exchange> exchange;
};

TEST_P(ControlLine, IsAnsweredAsExpected) {
    // Compares the whole answer, so a change of wording in an error fails here too.
    EXPECT_EQ(RunControlLine(GetParam().line, *exchange), GetParam().answer);
    // rfind with position 0 tests for a prefix only.
    if (std::string(GetParam().answer).rfind("error", 0) == 0) {
        // A refused line must leave no trace: no call on record, and both the default fate and the
        // LCR one still Answer. "fault busy", for instance, must not fall back to the default far
        // end.
        EXPECT_TRUE(exchange->calls().empty());
        EXPECT_EQ(exchange->options().fate, CallFate::Answer);
        EXPECT_EQ(exchange->options().farEnds[0].faults.fate, CallFate::Answer);
    }
}

// The cases separate syntax from state: controller=300 does not fit the field, while controller=2
// is well formed but names no controller. Numbers may be decimal or hexadecimal, as command=8 and
// command=0x08 show. A hang-up without a PLCI succeeds even when no call is up.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlLine,
    ::testing::Values(
        // Nobody listens, so the call is placed and over at once.
        LineCase{"Call", "call controller=1 cip=2 called=77 calling=0301 subaddress=KL", "ok plci=0x0101"},
        LineCase{"CallToAFarEndByName", "call far-end=LCR", "ok plci=0x0101"},
        LineCase{"HangUpEveryCall", "hang-up", "ok"},
        LineCase{"FaultOfTheDefaultFarEnd", "fault far-end=default busy reason=0x3495", "ok"},
        LineCase{"FaultHangUpAfter", "fault far-end=LCR answer hang-up-after=3", "ok"},
        LineCase{"Refuse", "refuse command=0x08 info=0x300E", "ok"},
        LineCase{"Calls", "calls", "ok up=0 placed=0"},
        LineCase{"Empty", "   ", "error not a command"},
        LineCase{"UnknownCommand", "dial 0301", "error unknown command dial"},
        LineCase{"UnknownField", "call colour=red", "error bad field colour"},
        LineCase{"FieldTwice", "call cip=2 cip=3", "error not a command"},
        LineCase{"LettersInANumber", "call called=07x", "error bad field called"},
        LineCase{"NumberTooLarge", "call controller=300", "error bad field controller"},
        LineCase{"NegativeNumber", "call cip=-1", "error bad field cip"},
        LineCase{"SubaddressOfThree", "call subaddress=KLX", "error bad field subaddress"},
        LineCase{"NoSuchController", "call controller=2", "error no such controller"},
        LineCase{"NoSuchFarEnd", "call far-end=nobody", "error no such far end"},
        LineCase{"StrayWord", "call now", "error bad word now"},
        LineCase{"HangUpNoSuchCall", "hang-up plci=0x0301", "error no such call"},
        LineCase{"FaultWithoutFarEnd", "fault busy", "error no far-end"},
        LineCase{"FaultWithoutFate", "fault far-end=LCR", "error say answer, busy or no-answer"},
        LineCase{"FaultOfNoSuchFarEnd", "fault far-end=nobody busy", "error no such far end"},
        LineCase{"RefuseWithoutInfo", "refuse command=8", "error say command and info"},
        LineCase{"CallsWithAField", "calls plci=1", "error calls takes nothing"}),
    [](const auto &info) { return info.param.name; });

} // namespace
} // namespace sim::isdn
