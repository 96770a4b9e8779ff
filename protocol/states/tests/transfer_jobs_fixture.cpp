/*
 * Drives one transfer job at a time against a scripted PABX. Start builds the layer around the
 * shared configuration, edition and state machine, and opening the link makes the job send its
 * first frame. Serve then plays the PABX: it answers the written frames in order, and each
 * delivered reply can make the job write the next one. The counting and trace helpers read what
 * piled up in the meantime, so they have to be called before Finish empties those records.
 */
#include "transfer_jobs_fixture.h"

#include "sim/pabx/golden_records.h"

#include <algorithm>

namespace protocol::testing {

void TransferJobs::Start(std::uint32_t job)
{
    data = std::make_unique<CLayerPP_Data>(registry, &all, job, edition, &states);
    bottom.LinkUp(data.get(), 0);
    ASSERT_EQ(data->Open(), 1);
    bottom.Connect();
}

void TransferJobs::PutModel()
{
    namespace golden = sim::pabx::golden;
    pabx.Put(Hex("01 00 01 00 02"), golden::S0PortBlock({.module = 0, .port = 2, .kind = golden::kIntPmp}));
}

void TransferJobs::PutModelAndIdentity(const char *version)
{
    PutModel();
    pabx.Put(Hex("10 00 01"), sim::pabx::golden::Identity(version, "1234", "49", 0x90));
}

void TransferJobs::Serve(std::size_t silentAfter)
{
    std::size_t answered = 0;
    // The size is read again on each pass because a delivery can append frames. State 0x301 is the
    // running job; once it is left, later frames stay unanswered.
    while (answered < bottom.written.size() && answered < silentAfter && data->GetState() == 0x301) {
        const std::size_t k = answered++;
        Bytes reply = pabx.Answer(bottom.written[k]);
        if (faults.shortAt == k)
            reply.pop_back();
        // A duplicate repeats the bytes just delivered, so with both faults on one frame the
        // shortened reply comes twice.
        bottom.Deliver(reply);
        if (faults.duplicateAt == k)
            bottom.Deliver(reply);
    }
}

// Clearing the written frames makes frame numbers start at 0 again for the next row. The block
// store, configuration, edition and faults keep their contents, so a row that needs them fresh
// resets them itself.
void TransferJobs::Finish()
{
    data->Close();
    data.reset();
    trace.lines.clear();
    bottom.written.clear();
    bottom.incoming.clear();
}

std::size_t TransferJobs::Count(std::uint8_t command) const
{
    return static_cast<std::size_t>(std::count_if(bottom.written.begin(), bottom.written.end(),
                                                  [&](const Bytes &f) { return !f.empty() && f[0] == command; }));
}

std::size_t TransferJobs::CountStarting(std::uint8_t command, const Bytes &payloadStart) const
{
    return static_cast<std::size_t>(std::count_if(bottom.written.begin(), bottom.written.end(), [&](const Bytes &f) {
        // Three bytes precede the payload, the command being the first: in 1C 00 03 10 00 01 the
        // payload starts at 10. The size test comes first so that short frames are never read past
        // their end.
        return f.size() >= 3 + payloadStart.size() && f[0] == command &&
               std::equal(payloadStart.begin(), payloadStart.end(), f.begin() + 3);
    }));
}

std::vector<std::string> TransferJobs::StateLines() const
{
    std::vector<std::string> out;
    for (const std::string &l : trace.lines)
        if (l.rfind("CLayerPP_Data: State_", 0) == 0 && l != "CLayerPP_Data: State_Idle()")
            out.push_back(l.substr(15));
    return out;
}

bool TransferJobs::TraceHolds(std::string_view text) const
{
    return std::any_of(trace.lines.begin(), trace.lines.end(),
                       [&](const std::string &l) { return l.find(text) != std::string::npos; });
}

} // namespace protocol::testing
