/*
 * Turns a DocumentFile into its stored bytes and back. Encoding builds the body first, because the
 * header holds offsets that follow from the body's size, and then puts the header in front.
 * Decoding reads the header at fixed positions and follows the stored offsets to the records and
 * texts. Each of these ranges must pass Has before it is read, since the Reader's number methods
 * check nothing themselves. A failed check gives no document at all, not a partly filled one.
 */
#include "lcr/core/document_file.h"

#include <algorithm>
#include <cstring>

namespace lcr {

namespace {

class Writer {
public:
    void U16(std::uint16_t v) {
        m_bytes += char(v & 0xFF);
        m_bytes += char(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(std::uint16_t(v & 0xFFFF));
        U16(std::uint16_t(v >> 16));
    }
    void Raw(std::string_view bytes) { m_bytes.append(bytes); }
    void Date(const LcrDateTime &t) {
        // Minute goes before hour, as in LcrDateTime, because Reader::Date fills that struct by
        // position.
        U16(t.day), U16(t.month), U16(t.year), U16(t.minute), U16(t.hour);
    }
    std::size_t Size() const { return m_bytes.size(); }
    std::string &Bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
    bool Has(std::size_t offset, std::size_t count) const {
        // Comparing with the bytes left, rather than adding offset and count, cannot overflow.
        return offset <= m_bytes.size() && m_bytes.size() - offset >= count;
    }
    std::uint8_t U8(std::size_t at) const { return std::uint8_t(m_bytes[at]); }
    std::uint16_t U16(std::size_t at) const { return std::uint16_t(U8(at) | U8(at + 1) << 8); }
    std::uint32_t U32(std::size_t at) const { return U16(at) | std::uint32_t(U16(at + 2)) << 16; }
    LcrDateTime Date(std::size_t at) const {
        return {U16(at), U16(at + 2), U16(at + 4), U16(at + 6), U16(at + 8)};
    }
    std::string_view Raw(std::size_t at, std::size_t count) const { return m_bytes.substr(at, count); }

private:
    std::string_view m_bytes;
};

// Without a zero, find gives npos and substr keeps the whole text.
std::string_view UpToZero(std::string_view text) { return text.substr(0, text.find('\0')); }

} // namespace

std::string EncodeDocumentFile(const DocumentFile &file) {
    const std::uint32_t records = DocumentFile::kHeaderLength;
    // The 13 must equal the size of ProviderRecord, as the records are copied just as they lie in
    // memory. Two providers put the exceptions at 72 + 26 = 98.
    const std::uint32_t exceptions = records + std::uint32_t(13 * file.providers.size());

    Writer body;
    for (const ProviderRecord &record : file.providers)
        body.Raw(std::string_view(reinterpret_cast<const char *>(&record), sizeof record));
    for (const std::string &number : file.exceptions) {
        const std::string_view text = std::string_view(number).substr(0, DocumentFile::kMaxExceptionLength);
        body.Raw(std::string(1, char(text.size())));
        body.Raw(text);
    }
    // Must be taken here, while the body holds the records and exceptions but no RMA text yet.
    const std::uint32_t rmaTexts = records + std::uint32_t(body.Size());
    for (const std::string &rma : file.rma) {
        const std::string_view text = std::string_view(rma).substr(0, DocumentFile::kMaxRmaLength);
        // The length counts the zero: an empty text becomes the bytes 1 and 0, and 254 characters
        // give 255, the most a byte can hold.
        body.Raw(std::string(1, char(text.size() + 1)));
        body.Raw(text);
        body.Raw(std::string_view("\0", 1));
    }

    // The fields add up to 72 bytes. The zero words at 0x2E and 0x36 fill the gaps before the
    // offsets at 0x30 and 0x38; the decoder skips them.
    Writer header;
    header.U32(DocumentFile::kHeaderLength);
    header.U32(file.flags1);
    header.U16(file.lcrMode);
    header.U16(file.totalDepth);
    header.U16(file.carrierDepth);
    header.Date(file.schedule);
    header.Date(file.reported);
    header.U16(file.avgMinutes);
    header.U16(file.avgSeconds);
    char prefix[4] = {};
    // At most 3 characters go into the 4 zeroed bytes, so a zero always follows them.
    std::memcpy(prefix, file.carrierPrefix.data(), std::min<std::size_t>(file.carrierPrefix.size(), 3));
    header.Raw(std::string_view(prefix, 4));
    header.U16(file.fallbackMode);
    header.U16(std::uint16_t(file.providers.size()));
    header.U16(0);
    header.U32(records);
    header.U16(std::uint16_t(file.exceptions.size()));
    header.U16(0);
    header.U32(exceptions);
    header.U16(file.baseMode);
    header.U16(file.baseMode2);
    header.U32(file.flags2);
    header.U32(rmaTexts);
    return header.Bytes() + body.Bytes();
}

std::optional<DocumentFile> DecodeDocumentFile(std::string_view bytes) {
    const Reader in(bytes);
    if (!in.Has(0, 4))
        return std::nullopt;
    DocumentFile file;
    file.headerLength = in.U32(0);
    if (file.headerLength != DocumentFile::kHeaderLength && file.headerLength != DocumentFile::kOldHeaderLength)
        return std::nullopt;
    if (!in.Has(0, file.headerLength))
        return std::nullopt;

    file.flags1 = in.U32(0x04);
    file.lcrMode = in.U16(0x08);
    file.totalDepth = in.U16(0x0A);
    file.carrierDepth = in.U16(0x0C);
    file.schedule = in.Date(0x0E);
    file.reported = in.Date(0x18);
    file.avgMinutes = in.U16(0x22);
    file.avgSeconds = in.U16(0x24);
    file.carrierPrefix = std::string(UpToZero(in.Raw(0x26, 4)));
    file.fallbackMode = in.U16(0x2A);
    const std::size_t providers = in.U16(0x2C);
    const std::size_t providerOffset = in.U32(0x30);
    const std::size_t exceptions = in.U16(0x34);
    std::size_t at = in.U32(0x38);

    // With no records the stored offset is not looked at, whatever it holds.
    if (providers > 0) {
        if (!in.Has(providerOffset, 13 * providers))
            return std::nullopt;
        file.providers.resize(providers);
        std::memcpy(file.providers.data(), bytes.data() + providerOffset, 13 * providers);
    }
    for (std::size_t i = 0; i < exceptions; ++i) {
        // The order matters: the length byte must be known to lie inside the file before U8 reads
        // it for the second test.
        if (!in.Has(at, 1) || !in.Has(at + 1, in.U8(at)))
            return std::nullopt;
        file.exceptions.emplace_back(in.Raw(at + 1, in.U8(at)));
        at += 1 + in.U8(at);
    }

    // A 60-byte header leaves these fields at their defaults, so flags2 then has both base options
    // set and the RMA texts are empty.
    if (file.headerLength == DocumentFile::kHeaderLength) {
        file.baseMode = in.U16(0x3C);
        file.baseMode2 = in.U16(0x3E);
        file.flags2 = in.U32(0x40);
        at = in.U32(0x44);
        for (std::string &rma : file.rma) {
            if (!in.Has(at, 1) || !in.Has(at + 1, in.U8(at)))
                return std::nullopt;
            rma = std::string(UpToZero(in.Raw(at + 1, in.U8(at))));
            at += 1 + in.U8(at);
        }
    }
    return file;
}

} // namespace lcr
