// Answers of a PABX, which come from outside: every reader of the LCR codec on both envelopes.
#include <cstdint>

#include "lcr/core/fuzz/fuzz_support.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/link/lcr_codec.h"

using namespace lcr;

// The first input byte is the session reference and the rest is the answer, so both matching and
// foreign references are reached: the input 07 AA BB gives reference 7 and a two-byte answer. An
// input of one byte still runs, with an empty answer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Quiet();
    if (size < 1)
        return 0;
    const std::uint8_t reference = data[0];
    const ByteView received(data + 1, size - 1);
    // The result is dropped here, as with the other bare calls below: they only run the reader
    // over the input, with no property to compare.
    IsPiAnswer(received);
    // The size is tested before the index, so byte 6 is read only when it exists.
    if (const auto r = LoginAnswerReference(received))
        LCR_FUZZ_CHECK(received.size() >= 11 && *r == received[6]);
    IsLogoutAnswer(received);
    for (Envelope envelope : {Envelope::Link, Envelope::Bare}) {
        const auto frame = Unwrap(envelope, reference, received);
        if (!frame)
            continue;
        // The view lies within what arrived.
        LCR_FUZZ_CHECK(frame->frame.data() >= received.data() &&
                   frame->frame.data() + frame->frame.size() == received.data() + received.size());
        // The payload starts three bytes into the frame, so a frame of 10 bytes must give a
        // payload of 7.
        LCR_FUZZ_CHECK(frame->payload.size() + 3 == frame->frame.size());
        // Only the link envelope is checked against the session reference; for the bare one
        // nothing is claimed about it.
        if (envelope == Envelope::Link)
            LCR_FUZZ_CHECK(received[5] == 3 && received[6] == reference);
        if (const auto status = WriteStatus(*frame))
            LCR_FUZZ_CHECK(frame->frame.size() == 4);
        TableConfResult(*frame);
        ReadTableConf(*frame);
        // Six bytes stand outside the table bytes, three of the frame and three of the payload, so
        // a frame of 20 bytes carries a part of 14.
        if (const auto part = TablePartBytes(*frame))
            LCR_FUZZ_CHECK(part->size() + 6 == frame->frame.size());
        // A new document for each envelope keeps the first pass from influencing the second; the
        // counts checked below rely on that.
        CTarifloadDoc doc(DocumentEnvironment{}, true);
        for (std::uint8_t block : {std::uint8_t(24), std::uint8_t(27), std::uint8_t(100), std::uint8_t(15)}) {
            const auto body = ReadAnswerBody(*frame, block);
            if (!body)
                continue;
            LCR_FUZZ_CHECK(frame->LengthAgrees() && body->size() + 6 == frame->frame.size());
            if (block == 24 && ApplySettings(*body, doc, true)) {
                LCR_FUZZ_CHECK(doc.m_strServerNumber.size() <= 20 && doc.m_strCarrierPrefix.size() <= 2);
                LCR_FUZZ_CHECK(doc.m_nLcrMode >= 0 && doc.m_nLcrMode <= 2);
                // What was taken goes out again as a body of the same length.
                LCR_FUZZ_CHECK(SettingsBody(doc, false).size() == kSettingsBodyLength);
            }
            if (block == 27 && ApplyProvider(*body, 0, doc)) {
                // Only slot 0 is applied to a new document, so at most one provider can be
                // selected, while the list must still hold its 40 slots.
                LCR_FUZZ_CHECK(doc.m_pProviderList.size() == 40 && doc.m_nSelectedProviders <= 1);
                if (doc.m_nSelectedProviders == 1) {
                    const auto entry = ProviderEntry(doc, 0);
                    LCR_FUZZ_CHECK(entry && ((*entry)[0] == 5 || (*entry)[0] == 6));
                }
            }
            if (block == 100)
                ApplyBase(*body, doc);
            if (block == 15 && ApplyRma(*body, doc))
                LCR_FUZZ_CHECK(doc.m_strRma1.size() <= 20 && doc.m_strRma2.size() <= 20 && doc.m_strRma3.size() <= 20);
        }
    }
    return 0;
}
