#pragma once
// The PABX's side of the link line, without I/O: answers the service request ESC 'C',
// accepts or starts the link, acknowledges and delivers I frames, sends its own blocks
// one at a time (window 1) and resends them until acknowledged, answers polls, REJ and
// U-DISC (then it waits for the next service request). Time comes in as milliseconds; bytes
// to send are collected for the runner.

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/line/line_codec.h"
#include "sim/line/line_faults.h"
#include "sim/line/upper_part.h"

namespace sim::line {

class LinePeer {
public:
    LinePeer(LineOptions options, UpperPart &upper);

    void onReceived(const std::uint8_t *bytes, std::size_t count, std::int64_t nowMs);
    void onTime(std::int64_t nowMs);
    std::optional<std::int64_t> nextDeadline() const;
    Bytes takeOutput();

    // A block of the PABX for the PC.
    void sendBlock(std::uint8_t service, const Bytes &block, std::int64_t nowMs);
    // The PABX releases the link.
    void disconnect();

    // The rate the line runs at now (the answer's rate once answered).
    int lineRate() const { return m_rate; }

    // What happened, for tests and the log.
    struct Counters {
        int serviceRequests = 0;
        int uStarts = 0;
        int uDiscs = 0;
        int blocksReceived = 0;
        int duplicates = 0;
        int rejects = 0;
        int polls = 0;
        int retransmissions = 0;
        int blocksAcknowledged = 0;
    };
    const Counters &counters() const { return m_counters; }
    bool linkUp() const { return m_linkUp; }
    bool answered() const { return m_answered; }
    const std::vector<std::pair<std::uint8_t, Bytes>> &received() const { return m_received; }
    std::size_t pendingBlocks() const { return m_queue.size() + (m_outstanding ? 1 : 0); }

private:
    struct Block {
        std::uint8_t service;
        Bytes bytes;
        std::int64_t dueAt = 0; // not sent before
    };
    void handleText(std::int64_t nowMs);
    void handleFrame(const Frame &f, std::int64_t nowMs);
    void acknowledge(const Frame &f);
    void sendNext(std::int64_t nowMs);
    void transmitOutstanding(std::int64_t nowMs, bool retransmission);
    void emit(const Bytes &bytes);
    void endLink();

    LineOptions m_options;
    UpperPart &m_upper;
    Bytes m_text;
    FrameReader m_reader;
    Bytes m_output;
    bool m_answered = false;
    std::optional<std::int64_t> m_answerAt;
    std::optional<std::int64_t> m_startAt;
    bool m_linkUp = false;
    int m_rate;
    std::uint8_t m_vs = 0, m_vr = 0;
    std::optional<Block> m_outstanding;
    std::optional<std::int64_t> m_retransmitAt;
    std::deque<Block> m_queue;
    Counters m_counters;
    std::vector<std::pair<std::uint8_t, Bytes>> m_received;
};

} // namespace sim::line
