/*
 * Stands in for the two serial media, so that a test can play the far end without a device. A test
 * queues input in incoming, sets the switches for failures, lets the transfer run and then reads
 * written and the call counters. The two differ in their unit: FakeSio handles a stream of bytes,
 * while FakePortV24 hands out whole messages, one for each Read. Neither waits or signals by
 * itself, so a test has to tell the transfer when there is something to read.
 */
#pragma once
// Scripted serial media for the transfer tests: the Comline object and the PortV24 port record
// what is written and hand out what the test queued.

#include "lcr/link/port_v24.h"
#include "lcr/link/sio_line.h"
#include "lcr_fixtures.h"

#include <algorithm>
#include <deque>

namespace lcr::test {

struct FakeSio : SioLine {
    bool Bind() override { ++binds; bound = bindWorks; return bound; }
    void Release() override { bound = false; ++releases; }
    bool Bound() const override { return bound; }
    int Setup(platform::Handle) override { ++setups; return setupResult; }
    int Open() override { ++opens; open = openResult == 0; return openResult; }
    void Close() override { ++closes; open = false; }
    int Write(std::span<const std::uint8_t> bytes) override
    {
        written.emplace_back(bytes.begin(), bytes.end());
        // With shortWrites the result is one byte less than given, though written still records
        // the whole run.
        return shortWrites ? int(bytes.size()) - 1 : int(bytes.size());
    }
    int Read(std::span<std::uint8_t> buffer) override
    {
        // Takes what fits and leaves the rest queued for the next Read; an empty queue gives 0.
        const std::size_t n = std::min(buffer.size(), incoming.size());
        std::copy_n(incoming.begin(), n, buffer.begin());
        incoming.erase(incoming.begin(), incoming.begin() + long(n));
        return int(n);
    }
    void ConfigDialog(platform::Handle, int) override { ++dialogs; }
    void Queue(std::string_view text) { incoming.insert(incoming.end(), text.begin(), text.end()); }

    bool bindWorks = true, bound = false, open = false, shortWrites = false;
    int setupResult = 0, openResult = 0;
    int binds = 0, releases = 0, setups = 0, opens = 0, closes = 0, dialogs = 0;
    std::vector<ByteVector> written;
    std::deque<std::uint8_t> incoming;
};

struct FakePortV24 : PortV24Link {
    int Open(std::uint32_t *messageId, std::uint32_t portNumber, std::uint32_t rateCode, platform::Handle,
             std::uint32_t) override
    {
        ++opens;
        lastPort = portNumber;
        lastRate = rateCode;
        // Opening an open port fails too, so a retry works only if the port was closed before.
        if (!openWorks || open)
            return 0;
        *messageId = 0xC0DE;
        open = true;
        return 1;
    }
    int Close() override { ++closes; open = false; return 1; }
    int Read(std::span<std::uint8_t> buffer) override
    {
        if (!open || incoming.empty())
            return 0;
        ByteVector next = incoming.front();
        incoming.pop_front();
        std::copy_n(next.begin(), std::min(next.size(), buffer.size()), buffer.begin());
        // Gives the message's full length even if the buffer was smaller; the bytes that didn't
        // fit are gone with the message.
        return int(next.size());
    }
    int Write(std::span<const std::uint8_t> bytes) override
    {
        // A write to a closed port leaves no trace in written.
        if (!open)
            return 0;
        written.emplace_back(bytes.begin(), bytes.end());
        return int(bytes.size());
    }

    bool openWorks = true, open = false;
    int opens = 0, closes = 0;
    std::uint32_t lastPort = 0, lastRate = 0;
    std::vector<ByteVector> written;
    std::deque<ByteVector> incoming;
};

} // namespace lcr::test
