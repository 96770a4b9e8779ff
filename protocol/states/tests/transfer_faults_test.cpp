// What each job ends in when the PABX misbehaves: no reply, a disconnect, a duplicate or short
// reply, a refused write. Replies are taken in order, one per frame sent: a duplicate answers
// the next frame. A reply cut short (its length field runs past its end) is a transfer error
// in every job. Of the rest only the PIN states, the call-forwarding write and the model and
// identity of a configuration read look at what came.

#include "transfer_jobs_fixture.h"

#include "sim/pabx/golden_blocks.h"

namespace protocol::testing {
namespace {

enum class Fault { Silent, Disconnect, Duplicate, Short, RefusedWrites };

struct Row {
    const char *name;
    std::uint32_t job;
    Fault fault;
    std::size_t frame; // the frame the fault hits (after which the PABX falls silent, or hangs up)
    std::uint32_t state;
    bool writes; // whether any write frame went out
};

class JobFaults : public TransferJobs, public ::testing::WithParamInterface<Row> {};

void PrintTo(const Row &row, std::ostream *os) { *os << row.name; }

TEST_P(JobFaults, EndsAsTheRowSays)
{
    const Row &row = GetParam();
    sim::pabx::LoadGolden(pabx, sim::pabx::Firmware::V420, "7593");
    if (row.fault == Fault::Duplicate)
        faults.duplicateAt = row.frame;
    if (row.fault == Fault::Short)
        faults.shortAt = row.frame;
    pabx.refuseWrites = row.fault == Fault::RefusedWrites;
    Start(row.job);
    switch (row.fault) {
    case Fault::Silent:
        Serve(row.frame);
        EXPECT_EQ(data->GetState(), 0x301u) << "still waiting";
        RunTimersFor(clock, host, edition.props.m_iTimeoutReply + 1);
        EXPECT_EQ(bottom.closes, 1) << "the time-out closes the stack";
        break;
    case Fault::Disconnect:
        Serve(row.frame);
        bottom.Disconnect();
        break;
    default:
        Serve();
        break;
    }
    EXPECT_EQ(data->GetState(), row.state);
    EXPECT_EQ(Count(0x1D) != 0, row.writes);
    if (row.state == 0x302u) {
        EXPECT_EQ(data->GetProgress(), 100);
    }
}

constexpr std::uint32_t kEnd = 0x302, kErr = 0, kRejected = 0xFFFF;

INSTANTIATE_TEST_SUITE_P(
    Rows, JobFaults,
    ::testing::Values(
        // The PIN job: the identity reply twice is taken as the PIN block and refused; a short
        // PIN block is no PIN; a duplicate PIN block only answers the write early.
        Row{"PinSilent", kJobPin, Fault::Silent, 1, kErr, false},
        Row{"PinDisconnect", kJobPin, Fault::Disconnect, 2, kErr, true},
        Row{"PinDuplicateIdentity", kJobPin, Fault::Duplicate, 0, kErr, false},
        Row{"PinShortPinBlock", kJobPin, Fault::Short, 1, kErr, false},
        Row{"PinDuplicatePinBlock", kJobPin, Fault::Duplicate, 1, kEnd, true},
        // Reading the configuration needs the model and the identity; past them a reply that
        // a record refuses is passed over and the read comes to its end.
        Row{"ReadConfigSilent", kJobReadConfig, Fault::Silent, 40, kErr, false},
        Row{"ReadConfigDisconnect", kJobReadConfig, Fault::Disconnect, 100, kErr, false},
        Row{"ReadConfigDuplicateModel", kJobReadConfig, Fault::Duplicate, 0, kErr, false},
        Row{"ReadConfigShortIdentity", kJobReadConfig, Fault::Short, 1, kErr, false},
        Row{"ReadConfigDuplicateLater", kJobReadConfig, Fault::Duplicate, 5, kEnd, false},
        Row{"ReadConfigShortLater", kJobReadConfig, Fault::Short, 60, kErr, false},
        // Sending: anything that keeps the PIN from being known stops the job before a write.
        Row{"SendConfigSilent", kJobSendConfig, Fault::Silent, 2, kErr, false},
        Row{"SendConfigDisconnect", kJobSendConfig, Fault::Disconnect, 60, kErr, true},
        Row{"SendConfigDuplicateProbe", kJobSendConfig, Fault::Duplicate, 0, kErr, false},
        Row{"SendConfigDuplicateIdentity", kJobSendConfig, Fault::Duplicate, 1, kErr, false},
        Row{"SendConfigShortPinBlock", kJobSendConfig, Fault::Short, 2, kErr, false},
        Row{"SendConfigDuplicateLater", kJobSendConfig, Fault::Duplicate, 5, kEnd, true},
        Row{"SendConfigShortLater", kJobSendConfig, Fault::Short, 5, kErr, true},
        Row{"SendConfigRefused", kJobSendConfig, Fault::RefusedWrites, 0, kEnd, true},
        Row{"ReadDialIndSilent", kJobReadDialInd, Fault::Silent, 1, kErr, false},
        Row{"ReadDialIndDuplicate", kJobReadDialInd, Fault::Duplicate, 0, kEnd, false},
        Row{"ReadDialIndShort", kJobReadDialInd, Fault::Short, 0, kErr, false},
        Row{"SendDialIndSilent", kJobSendDialInd, Fault::Silent, 1, kErr, true},
        Row{"SendDialIndDisconnect", kJobSendDialInd, Fault::Disconnect, 3, kErr, true},
        Row{"SendDialIndDuplicate", kJobSendDialInd, Fault::Duplicate, 0, kEnd, true},
        Row{"SendDialIndRefused", kJobSendDialInd, Fault::RefusedWrites, 0, kEnd, true},
        Row{"ReadLcrSilent", kJobReadLcr, Fault::Silent, 0, kErr, false},
        Row{"ReadLcrShort", kJobReadLcr, Fault::Short, 0, kErr, false},
        Row{"SendLcrDisconnect", kJobSendLcr, Fault::Disconnect, 1, kErr, true},
        Row{"SendLcrDuplicate", kJobSendLcr, Fault::Duplicate, 1, kEnd, true},
        Row{"ReadPortsSilent", kJobReadPorts, Fault::Silent, 10, kErr, false},
        Row{"ReadPortsDuplicate", kJobReadPorts, Fault::Duplicate, 3, kEnd, false},
        // The call-forwarding write is the one write whose acknowledgement counts.
        Row{"SendAwsSilent", kJobSendAws, Fault::Silent, 0, kErr, true},
        Row{"SendAwsRefused", kJobSendAws, Fault::RefusedWrites, 0, kRejected, true},
        Row{"SendAwsShort", kJobSendAws, Fault::Short, 0, kErr, true},
        Row{"SendAwsDuplicate", kJobSendAws, Fault::Duplicate, 0, kEnd, true},
        Row{"ReadDialNameSilent", kJobReadDialName, Fault::Silent, 1, kErr, false},
        Row{"ReadDialNameShort", kJobReadDialName, Fault::Short, 0, kErr, false},
        Row{"SendDialNameDisconnect", kJobSendDialName, Fault::Disconnect, 1, kErr, true},
        Row{"SendDialNameRefused", kJobSendDialName, Fault::RefusedWrites, 0, kEnd, true},
        Row{"SendDisplaySilent", kJobSendDisplay, Fault::Silent, 1, kErr, true},
        Row{"SendDisplayDuplicate", kJobSendDisplay, Fault::Duplicate, 0, kEnd, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace protocol::testing
