#pragma once
// A scripted link and PABX for the transfer tests: the link records what is sent and hands out
// what the test queued; the PABX answers each frame as a PABX with an LCR store does, unless the
// test replaces an answer.

#include "lcr/link/cti_link.h"
#include "lcr/link/cti_transfer.h"
#include "lcr_fixtures.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace lcr::test {

struct FakeLink : CtiLink {
    bool Bind() override { ++binds; bound = bindWorks; return bound; }
    void Release() override { bound = false; ++releases; }
    bool Bound() const override { return bound; }
    std::int32_t OpenConnection() override { ++opens; return openResult; }
    void CloseConnection() override { ++closes; }
    std::uint32_t EnableNotification() override { return 0xC123; }
    std::int32_t SendData(std::span<const std::uint8_t> frame) override
    {
        sent.emplace_back(frame.begin(), frame.end());
        return sendResult;
    }
    std::int32_t ReceiveData(std::span<std::uint8_t> buffer) override
    {
        if (incoming.empty())
            return 0;
        ByteVector next = incoming.front();
        incoming.pop_front();
        const std::size_t n = std::min(next.size(), buffer.size());
        std::copy(next.begin(), next.begin() + long(n), buffer.begin());
        return std::int32_t(next.size());
    }

    bool bindWorks = true, bound = false;
    std::int32_t openResult = 1, sendResult = 1;
    int binds = 0, releases = 0, opens = 0, closes = 0;
    std::vector<ByteVector> sent;
    std::deque<ByteVector> incoming;
};

struct RecordingView : TransferView {
    void SetTitle(unsigned id) override { titles.push_back(id); }
    void SetProgressRange(int upper) override { range = upper; }
    void SetProgress(int position) override { progress = position; progressSeen.push_back(position); }
    void Animate(unsigned, bool play) override { playing = play; }
    void ShowFailure(const std::string &text) override { failures.push_back(text); retryShown = true; }
    void HideRetry() override { retryShown = false; }
    void SetStatus(unsigned id) override { statuses.push_back(id); }
    void Tell(unsigned id) override { told.push_back(id); }
    void SetWaitCursor(bool) override {}
    void End(int r) override { result = r; }

    std::vector<unsigned> titles, told, statuses;
    std::vector<std::string> failures;
    std::vector<int> progressSeen;
    int range = -1, progress = -1;
    bool playing = false, retryShown = false;
    std::optional<int> result;
};

// The PABX's answers, with its store of blocks and a table.
struct ScriptedPabx {
    ScriptedPabx();
    // The answers to a sent message; none: silence.
    std::vector<ByteVector> Answer(const ByteVector &sent);

    std::uint8_t reference = 0x07;
    ByteVector settingsBody;             // block 24 (39 bytes)
    std::map<int, ByteVector> providers; // slot -> entry (8 bytes)
    ByteVector table;                    // what the PABX holds or fetches; empty: none
    std::size_t partLength = 489;
    // Written by the PC.
    std::vector<ByteVector> written;
    ByteVector tableIn;
    int downloadRequests = 0;
    // The answers to the n-th message (counted from 0) replaced; an empty list: silence.
    std::map<std::size_t, std::vector<ByteVector>> replace;
    std::size_t messages = 0;

private:
    ByteVector NextPart();
    std::size_t m_readOffset = 0;
    bool m_partsEnded = true;
};

ByteVector DataMessage(std::uint8_t reference, const ByteVector &dataFrame);

} // namespace lcr::test
