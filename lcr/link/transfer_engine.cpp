/*
 * Holds what the transfer state machines share: a state word, one deadline polled against the
 * clock, a clamped progress position and the result given to the view. Prepare belongs before
 * Start, because it overwrites the whole state word and so clears the phase and time-out bits.
 * Poll turns a deadline that has come into the derived class's OnTimer, and EndDialog closes the
 * run.
 */
#include "lcr/link/transfer_engine.h"

#include "lcr/core/lcr_trace.h"

#include <algorithm>
#include <cstdio>

namespace lcr {

std::string Hex8(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%8.8X", unsigned(value));
    return text;
}

TransferEngine::TransferEngine(TransferView &view, const platform::Clock &clock, const platform::StringTable &texts)
    : m_view(view), m_clock(clock), m_texts(texts)
{
}

void TransferEngine::Prepare(TransferJob job, CTarifloadDoc *doc, CTarifloadDoc *readBack)
{
    m_state = job;
    m_shownState = 0;
    m_pDoc = doc;
    m_pReadDoc = readBack;
    m_nResult = kResultOk;
    m_ended = false;
}

void TransferEngine::Poll()
{
    if (m_timerDue && m_clock.monotonicMs() >= *m_timerDue) {
        // Each handler stops the one timer first.
        m_timerDue.reset();
        // The deadline is already empty here, so one that the handler arms with StartTimer stays
        // in force.
        OnTimer();
    }
}

void TransferEngine::StartTimer(int ms)
{
    m_timerDue = m_clock.monotonicMs() + ms;
}

void TransferEngine::SetProgressRange(int upper)
{
    m_progressRange = upper;
    m_view.SetProgressRange(upper);
}

void TransferEngine::SetProgress(int position)
{
    // With a range of 102, 110 becomes 102 and -1 becomes 0; a negative range counts as 0 to keep
    // the bounds in order.
    m_progress = std::clamp(position, 0, std::max(m_progressRange, 0));
    m_view.SetProgress(m_progress);
}

void TransferEngine::ShowFailure(std::uint32_t state)
{
    m_failureText = Text(kTextTransferFailed) + ": " + Hex8(state);
    m_view.ShowFailure(m_failureText);
}

void TransferEngine::EndDialog(int result)
{
    // A deadline left standing would let Poll call OnTimer after the end.
    StopTimer();
    m_ended = true;
    m_nResult = result;
    m_view.End(result);
}

std::string TransferEngine::Text(unsigned id) const
{
    return m_texts.text(id);
}

void TransferEngine::Trace(int level, const std::string &text) const
{
    lcr::Trace(level, std::string(ClassName()) + "::" + text);
}

void TransferEngine::TraceError(const std::string &text) const
{
    lcr::Trace(2, text);
}

void TransferEngine::TraceSent(const char *what, ByteView frame, std::size_t limit) const
{
    Trace(6, std::string(what) + " sent: " + HexDump(frame, limit));
}

void TransferEngine::TraceReceived(ByteView frame) const
{
    Trace(6, "received length " + std::to_string(frame.size()));
    Trace(6, "received: " + HexDump(frame, 40));
}

} // namespace lcr
