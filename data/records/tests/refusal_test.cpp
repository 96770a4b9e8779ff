// Every parsed block of every record is refused, and changes nothing, when a byte of
// its head differs or it arrives cut short.

#include <gtest/gtest.h>

#include "data/records/directories.h"
#include "data/records/global.h"
#include "data/records/lcr.h"
#include "data/records/number_records.h"
#include "data/records/signal_contacts.h"
#include "data/records/tests/record_fixture.h"

using namespace records::testing;

namespace {

// One block to refuse: the record that builds and parses it, the parameter that picks the block,
// and how many leading bytes the parse must check.
struct RefusalRow {
    std::unique_ptr<CData> record;
    int parameter;
    std::size_t headBytes;
};

TEST(Refusal, EveryBlockWithAnotherHeadOrCutShort)
{
    Caps caps;
    std::vector<RefusalRow> rows;
    rows.push_back({std::make_unique<CData_SignalOut>(3), 0, 4});
    rows.push_back({std::make_unique<CData_DialInd>(7), 0, 4});
    rows.push_back({std::make_unique<CData_DialFilterEmergency>(2), 0, 4});
    rows.push_back({std::make_unique<CData_LcrExcept>(9), 0, 4});
    // The index 258 is 0x0102 and does not fit in one byte; this row checks five head bytes where
    // the other rows with parameter 0 check three or four.
    rows.push_back({std::make_unique<CData_Display>(258), 0, 5});
    rows.push_back({std::make_unique<CData_DialNameGlobal>(), 1, 3});
    rows.push_back({std::make_unique<CData_DisplayGlobal>(), 1, 3});
    rows.push_back({std::make_unique<CData_LcrGlobal>(), 0, 3});
    for (int parameter : {1, 2, 3, 5, 6, 7, 8, 100, 101})
        rows.push_back({std::make_unique<CData_Global>(), parameter, parameter == 1 || parameter == 2 || parameter == 5 ? 3u : 4u});
    for (RefusalRow &row : rows) {
        // All rows fail on the same lines of the shared helper, so the trace is what names the
        // record and block.
        SCOPED_TRACE(std::string(row.record->GetName()) + " block " + std::to_string(row.parameter));
        const Bytes block = Build(*row.record, 2, row.parameter);
        // ExpectRefused cuts off the last byte and needs a block that is not empty. The assertion
        // ends the whole test, so later rows do not run after it.
        ASSERT_FALSE(block.empty());
        ExpectRefused(*row.record, block, row.headBytes, row.parameter);
    }
}

} // namespace
