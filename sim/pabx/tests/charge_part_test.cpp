// The PABX's charge side on its own: rounds, acknowledges that take or keep a record, the prefix
// of the session side, and the switches that make it misbehave.

#include "sim/pabx/charge_part.h"

#include <gtest/gtest.h>

namespace {

using sim::pabx::ChargeOptions;
using sim::pabx::ChargePart;
using Bytes = ChargePart::Bytes;

// In these messages bytes 2 and 3 give the number of bytes that follow: 3 in the two starts, 0 in
// kEnd. The starts differ in their last byte, 1 for calls and 3 for sums.
const Bytes kStartCalls = {0, 1, 0, 3, 16, 1, 1};
const Bytes kStartSums = {0, 1, 0, 3, 16, 1, 3};
const Bytes kEnd = {4, 2, 0, 0};
// sub repeats byte 1 of the record it acknowledges. The answer 0 takes the record, 0x10 leaves it
// pending.
Bytes Ack(std::uint8_t sub, std::uint8_t answer) { return {17, sub, 0, 3, 208, 1, answer}; }

// The start brings its answer and record 1, and the acknowledge of record 1 brings record 2. With
// two per round, the acknowledge of record 2 brings nothing more.
TEST(ChargePart, ARoundHandsOutOneRecordPerAcknowledgeAndTheEndTellsWhatIsPending) {
    ChargePart part({.perRound = 2});
    auto answers = part.Answer(kStartCalls);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], (Bytes{1, 0, 0, 12, 16, 1, 1, 1, 1, 2, 3, 1, 0, 208, 1, 0}));
    EXPECT_EQ(answers[1][0], 16);
    EXPECT_EQ(answers[1][1], 1);
    answers = part.Answer(Ack(1, 0));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0][1], 2);
    EXPECT_TRUE(part.Answer(Ack(2, 0x10)).empty());
    answers = part.Answer(kEnd);
    ASSERT_EQ(answers.size(), 1u);
    // The 4 is the number still pending: five records less the one acknowledged with 0.
    EXPECT_EQ(answers[0], (Bytes{5, 0, 0, 9, 1, 1, 4, 3, 1, 0, 208, 1, 0})) << "five text lines, one taken";
    ASSERT_EQ(part.Acknowledges().size(), 2u);
    EXPECT_EQ(part.Acknowledges()[1].answer, 0x10);
    // The kept record comes first in the next round.
    answers = part.Answer(kStartCalls);
    // Index 1 is the record refused with 0x10 above. Its value begins at byte 6, behind the four
    // bytes of the message head and the id and length of the parameter.
    EXPECT_EQ(Bytes(answers[1].begin() + 6, answers[1].end()), part.Store()[1].value);
}

// Byte 6 of the start's answer names the format: 3 for sum counters, 1 for text.
TEST(ChargePart, SumCountersAnswerASumRequestUnlessTextIsForced) {
    ChargePart sums;
    EXPECT_EQ(sums.Answer(kStartSums)[0][6], 3);
    ChargePart text({.textForSums = true});
    EXPECT_EQ(text.Answer(kStartSums)[0][6], 1);
}

// Data gives nothing without the leading 0xFE, which Answer does not need. The lead byte moves
// each answer on by one place, so its type is at index 1.
TEST(ChargePart, TheSessionSideWantsThePrefixAndPutsTheLeadByteInFront) {
    ChargePart part({.leadByte = 0x5A});
    EXPECT_TRUE(part.Data({}, kStartCalls).empty());
    Bytes prefixed = kStartCalls;
    prefixed.insert(prefixed.begin(), 0xFE);
    const auto answers = part.Data({}, prefixed);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers[0][0], 0x5A);
    EXPECT_EQ(answers[0][1], 1);
}

TEST(ChargePart, FaultSwitches) {
    EXPECT_TRUE(ChargePart({.noStartAnswer = true}).Answer(kStartCalls).empty());
    EXPECT_EQ(ChargePart({.formatFive = true}).Answer(kStartCalls)[0][6], 5);
    // The start's answer and all three records come at once, without an acknowledge between them.
    EXPECT_EQ(ChargePart({.perRound = 3, .noWait = true}).Answer(kStartCalls).size(), 4u);
    EXPECT_EQ(ChargePart({.duplicate = true}).Answer(kStartCalls).size(), 3u);
    EXPECT_GT(ChargePart({.longRecord = true}).Answer(kStartCalls)[1].size(), 128u);
    // The start's answer and one record still go out; after that neither the acknowledge nor the
    // end is answered.
    ChargePart silent({.silentAfter = 1});
    EXPECT_EQ(silent.Answer(kStartCalls).size(), 2u);
    EXPECT_TRUE(silent.Answer(Ack(1, 0)).empty());
    EXPECT_TRUE(silent.Answer(kEnd).empty());
}

// A switch of the charge side counts as taken even when its value is missing or refused; bad then
// reports the value. A foreign switch leaves both false.
TEST(ChargePart, SwitchesAreReadAndBadValuesRefused) {
    struct Row { std::vector<std::string> args; bool taken, bad; };
    const Row rows[] = {
        {{"--charge-format", "4"}, true, false}, {{"--charge-format", "3"}, true, true},
        {{"--charge-per-round", "0"}, true, true}, {{"--charge-lead", "0xFE"}, true, false},
        {{"--charge-silent-after"}, true, true}, {{"--pabx", "420"}, false, false},
    };
    for (const Row &row : rows) {
        // The pointers lead into row.args, which outlives the call. The list has no program name,
        // so i starts at the switch itself.
        std::vector<char *> argv;
        for (const std::string &a : row.args)
            argv.push_back(const_cast<char *>(a.c_str()));
        int i = 0;
        bool bad = false;
        ChargeOptions options;
        EXPECT_EQ(sim::pabx::TakeChargeOption(int(argv.size()), argv.data(), i, options, bad), row.taken) << row.args[0];
        EXPECT_EQ(bad, row.bad) << row.args[0];
    }
}

} // namespace
