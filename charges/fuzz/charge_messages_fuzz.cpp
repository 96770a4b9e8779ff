// The charge messages a PABX sends, fed to the message reader and, split into packets, to a
// read-out that has sent its start. The first byte picks the medium (the service library's
// leading byte) and the batch flag; then each packet is one length byte and its bytes.
//
// Invariants: a parsed message spans exactly its header and element area, and every element
// found lies inside that area; a number is -1 or a 16-bit value; the read-out sends only whole
// start, end and acknowledge messages (an acknowledge answers 0 or 16), keeps one record per
// record taken, never shows progress above 100, and ends at most once.

#include "charges/readout/charge_message.h"
#include "charges/readout/read_out_core.h"
#include "fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace {

using namespace charges::readout;
using Bytes = std::vector<std::uint8_t>;

void CheckView(std::span<const std::uint8_t> bytes) {
    const auto message = MessageView::Parse(bytes);
    if (!message) {
        FUZZ_CHECK(bytes.size() < kHeaderSize || bytes.size() < kHeaderSize + (bytes[2] << 8 | bytes[3]));
        return;
    }
    const auto whole = message->Whole();
    FUZZ_CHECK(whole.size() == kHeaderSize + (bytes[2] << 8 | bytes[3]));
    for (int tag = 0; tag < 256; ++tag) {
        const auto value = message->Element(static_cast<std::uint8_t>(tag));
        if (value && !value->empty())
            FUZZ_CHECK(value->data() >= whole.data() + kHeaderSize && value->data() + value->size() <= whole.data() + whole.size());
        const int number = message->Number(static_cast<std::uint8_t>(tag));
        FUZZ_CHECK(number >= -1 && number <= 0xFFFF);
    }
}

struct Link final : ReadOutLink {
    bool service = false;
    std::deque<Bytes> inbox;
    std::vector<Bytes> sent;
    bool Open() override { return true; }
    void Close() override {}
    bool Connected() override { return true; }
    int Read(std::uint8_t *buffer, std::uint32_t size) override {
        if (inbox.empty())
            return 0;
        const Bytes packet = inbox.front();
        inbox.pop_front();
        const std::size_t n = std::min<std::size_t>(size, packet.size());
        std::copy_n(packet.begin(), n, buffer);
        return static_cast<int>(n);
    }
    bool Write(std::span<const std::uint8_t> packet) override {
        sent.emplace_back(packet.begin(), packet.end());
        return true;
    }
    bool Notify(std::uint64_t, std::int64_t) override { return false; }
};

struct View final : ReadOutView {
    int ends = 0, progress = 0;
    void StartTimer() override {}
    void StopTimer() override {}
    void ShowExpected(int) override {}
    void ShowReceived(int) override {}
    void ShowProgress(int percent) override { progress = std::max(progress, percent); }
    void SetWaitCursor(bool) override {}
    void PostNotify() override {}
    void EndDialog() override { ++ends; }
};

struct Silent final : ui::Prompter {
    ui::Answer Ask(const std::string &, ui::Buttons, ui::Severity, const std::string &) override { return ui::Answer::Ok; }
};

void CheckSent(const Bytes &packet, bool service) {
    std::span<const std::uint8_t> bytes = packet;
    if (service) {
        FUZZ_CHECK(!bytes.empty() && bytes[0] == kServicePrefix);
        bytes = bytes.subspan(1);
    }
    const auto message = MessageView::Parse(bytes);
    FUZZ_CHECK(message && message->Whole().size() == bytes.size());
    const std::uint8_t type = message->Type();
    FUZZ_CHECK(type == kMsgStart || type == kMsgEnd || type == kMsgAcknowledge);
    if (type == kMsgAcknowledge) {
        const int answer = message->Number(kTagStatus);
        FUZZ_CHECK(answer == kAckTaken || answer == kAckRejected);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool service = data[0] & 1;
    Link link;
    link.service = service;
    std::size_t at = 1;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        Bytes packet(data + at + 1, data + at + 1 + length);
        CheckView(packet);
        link.inbox.push_back(std::move(packet));
        at += 1 + length;
    }

    View view;
    Silent prompter;
    protocol::NullTrace trace;
    ReadOutCore core(link, view, prompter, {.serviceMedium = service, .sumCounters = (data[0] & 2) != 0,
                                            .batchRead = (data[0] & 4) != 0}, trace);
    core.Start();
    core.OnTimer();
    core.OnTimer();
    while (!link.inbox.empty() && !core.Ended())
        core.OnNotify(0, 0x100);
    for (int i = 0; i < 60 && !core.Ended(); ++i)
        core.OnTimer();

    for (const Bytes &packet : link.sent)
        CheckSent(packet, service);
    FUZZ_CHECK(static_cast<int>(core.Records().Count()) == core.Received());
    FUZZ_CHECK(view.progress <= 100);
    FUZZ_CHECK(view.ends <= 1);
    return 0;
}
