/*
 * Translates between the LCR values of a document and the byte frames exchanged with the PABX.
 * Outgoing frames are built as bare data frames and then put through Wrap; incoming bytes go
 * through Unwrap, whose view the answer readers check before an Apply function stores the body.
 * The functions keep no state, so the caller carries the session reference from the login answer
 * to the later messages. Field offsets are fixed, which means that a body's writer and its reader
 * have to be changed together.
 */
#include "lcr/link/lcr_codec.h"

#include "lcr/core/tarifload_doc.h"

#include <algorithm>
#include <cstdio>

namespace lcr {

namespace {

constexpr std::uint8_t kDataTpdu[] = {0x02, 0xF0, 0x80};
constexpr std::uint8_t kBccLogin = 1, kBccLogout = 2, kBccData = 3, kBccState = 4;
constexpr std::uint8_t kLcrUserId = 4;
constexpr std::size_t kMaxUserName = 20, kMaxServerNumber = 20, kMaxCarrierPrefix = 2, kMaxRmaText = 20;

// High byte first: 01 E9 gives 489. There is no bounds check here, so callers test the size before
// they read.
std::uint16_t Be16(ByteView bytes, std::size_t at)
{
    return std::uint16_t(bytes[at] << 8 | bytes[at + 1]);
}

// Only the low 16 bits are written; a value above 65535 would lose its upper part.
void PutBe16(ByteVector &out, std::size_t value)
{
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

// A session message: the header, a length placeholder, type, reference and parameters.
ByteVector SessionMessage(std::uint8_t type, std::uint8_t reference)
{
    ByteVector out(std::begin(kDataTpdu), std::end(kDataTpdu));
    out.insert(out.end(), {0, 0, type, reference});
    return out;
}

void CloseSessionMessage(ByteVector &message)
{
    // The length leaves out the three header bytes and the length field itself. A logout with an
    // empty user name has 14 bytes in all, so the field holds 9.
    const std::size_t length = message.size() - 5;
    message[3] = std::uint8_t(length >> 8);
    message[4] = std::uint8_t(length);
}

void PutUserIdAndName(ByteVector &out, std::string_view userName)
{
    // Parameters are a code, a two-byte length and the value. The last 0x01 here is the code of
    // the name parameter, whose length and bytes follow; an empty name goes out with length 0.
    out.insert(out.end(), {0x05, 0x00, 0x01, kLcrUserId, 0x01});
    const ByteVector name = UserNameValue(userName);
    PutBe16(out, name.size());
    out.insert(out.end(), name.begin(), name.end());
}

// A state message whose parameter 3 carries `value`, with the BCC length agreeing.
bool IsStateWithValue(ByteView received, std::uint8_t value)
{
    // The size test has to come first, because Be16 reads bytes 3 and 4 and the test below reads
    // up to byte 10. The smallest message accepted has 11 bytes and a length field of 6.
    if (received.size() < 11 || std::size_t(Be16(received, 3)) + 5 != received.size())
        return false;
    return received[5] == kBccState && received[7] == 0x03 && received[8] == 0x00 && received[9] == 0x01 &&
           received[10] == value;
}

void PutText(ByteVector &out, const std::string &text, std::size_t field)
{
    // Writes field + 1 bytes whatever the text, so that the offsets behind it stay fixed. "123" in
    // a field of 20 becomes the length 3, the three characters and 17 zeros; a longer text is cut.
    const std::size_t n = std::min(text.size(), field);
    out.push_back(std::uint8_t(n));
    for (std::size_t i = 0; i < field; ++i)
        out.push_back(i < n ? std::uint8_t(text[i]) : 0);
}

// A text of a body as its length byte says, held to the field it lies in.
std::string TakeText(ByteView body, std::size_t lengthAt, std::size_t field)
{
    // A length byte of 25 in a field of 20 yields 20 characters. The caller must already have
    // checked that the body covers the whole field.
    const std::size_t n = std::min<std::size_t>(body[lengthAt], field);
    return std::string(reinterpret_cast<const char *>(body.data() + lengthAt + 1), n);
}

void PutDate(ByteVector &out, const LcrDateTime &d)
{
    // The century is dropped: 2024 is sent as 24, and TakeDate has to restore it.
    out.insert(out.end(), {std::uint8_t(d.day), std::uint8_t(d.month), std::uint8_t(d.year % 100),
                           std::uint8_t(d.hour), std::uint8_t(d.minute)});
}

LcrDateTime TakeDate(ByteView body, std::size_t at)
{
    LcrDateTime d;
    d.day = body[at];
    d.month = body[at + 1];
    const unsigned year = body[at + 2];
    // Bytes up to 90 fall in the 2000s and larger ones count from 1900: 24 gives 2024, 95 gives
    // 1995, and 100 gives 2000.
    d.year = std::uint16_t(year > 90 ? 1900 + year : 2000 + year);
    d.hour = body[at + 3];
    d.minute = body[at + 4];
    return d;
}

bool IsDigit(std::uint8_t c)
{
    return c >= '0' && c <= '9';
}

// Gives a digit only for 0 to 9; a nibble of 10 or more lands on the characters behind '9'.
char DigitOf(unsigned nibble)
{
    return char('0' + nibble);
}

bool FrameIs(const DataFrameView &frame, std::initializer_list<std::uint8_t> bytes)
{
    return frame.frame.size() == bytes.size() && std::equal(bytes.begin(), bytes.end(), frame.frame.begin());
}

} // namespace

// ---- Envelopes ----

ByteVector Wrap(Envelope envelope, std::uint8_t reference, ByteView dataFrame)
{
    if (envelope == Envelope::Bare)
        return ByteVector(dataFrame.begin(), dataFrame.end());
    ByteVector out = SessionMessage(kBccData, reference);
    out.insert(out.end(), dataFrame.begin(), dataFrame.end());
    // The length can be filled in only now, as it covers the data frame too.
    CloseSessionMessage(out);
    return out;
}

std::optional<DataFrameView> Unwrap(Envelope envelope, std::uint8_t reference, ByteView received)
{
    ByteView frame = received;
    if (envelope == Envelope::Link) {
        // Seven bytes are the header, the length, the type and the reference. The size is tested
        // first so that the reads after it stay inside the received bytes.
        if (received.size() < 7 || std::size_t(Be16(received, 3)) + 5 != received.size() ||
            received[5] != kBccData || received[6] != reference)
            return std::nullopt;
        frame = received.subspan(7);
    }
    if (frame.size() < 3)
        return std::nullopt;
    // The view points into the received bytes without copying them, so it must not outlive that
    // buffer. The payload length is only recorded here; the readers compare it with what arrived.
    DataFrameView view;
    view.command = frame[0];
    view.payloadLength = Be16(frame, 1);
    view.payload = frame.subspan(3);
    view.frame = frame;
    return view;
}

// ---- Session messages ----

ByteVector PiTpdu()
{
    return {0x03, 0x01, 0x80, 0x00};
}

bool IsPiAnswer(ByteView received)
{
    return received.size() >= 4 && received[0] == 0x03 && received[1] == 0x01 && (received[2] & 0x0F) == 0x06 &&
           received[3] == 0x00;
}

ByteVector UserNameValue(std::string_view userName)
{
    if (userName.empty())
        return {};
    // A name of 25 characters is cut to 20 and gives 21 bytes with the closing zero.
    const std::string_view kept = userName.substr(0, kMaxUserName);
    ByteVector out(kept.begin(), kept.end());
    out.push_back(0);
    return out;
}

ByteVector BccLogin(std::string_view userName)
{
    // The reference is 0 because none exists before the login answer brings one.
    ByteVector out = SessionMessage(kBccLogin, 0);
    PutUserIdAndName(out, userName);
    out.insert(out.end(), {0x02, 0x00, 0x04, 'L', 'C', 'R', 0x00});
    CloseSessionMessage(out);
    return out;
}

ByteVector BccLogout(std::uint8_t reference, std::string_view userName)
{
    ByteVector out = SessionMessage(kBccLogout, reference);
    PutUserIdAndName(out, userName);
    CloseSessionMessage(out);
    return out;
}

std::optional<std::uint8_t> LoginAnswerReference(ByteView received)
{
    if (!IsStateWithValue(received, 1))
        return std::nullopt;
    // This byte is the reference to pass to Wrap, Unwrap and BccLogout for the rest of the
    // session.
    return received[6];
}

bool IsLogoutAnswer(ByteView received)
{
    return IsStateWithValue(received, 0);
}

// ---- Record blocks ----

ByteVector ReadRequest(std::uint8_t block)
{
    return {codes::kRead, 0x00, 0x03, block, 0x00, 0x01};
}

ByteVector ProviderReadRequest(std::uint8_t slot)
{
    return {codes::kRead, 0x00, 0x04, codes::kProviderBlock, 0x00, 0x01, slot};
}

ByteVector WriteBlock(std::uint8_t block, ByteView body)
{
    ByteVector out{codes::kWrite};
    // The length counts the block code and the two fixed bytes as well: a settings body of 39
    // bytes is announced as 42.
    PutBe16(out, body.size() + 3);
    out.insert(out.end(), {block, 0x00, 0x01});
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::optional<std::uint8_t> WriteStatus(const DataFrameView &frame)
{
    if (frame.command != codes::kWrite || frame.payloadLength != 1 || frame.frame.size() != 4)
        return std::nullopt;
    return frame.payload[0];
}

std::uint8_t StatusForTrace(const std::optional<DataFrameView> &frame)
{
    return frame && !frame->payload.empty() ? frame->payload[0] : 0xFF;
}

std::optional<ByteView> ReadAnswerBody(const DataFrameView &frame, std::uint8_t block)
{
    // The block code is compared last, once the payload is known to have three bytes. The two
    // bytes behind the code are skipped without being compared.
    if (frame.command != codes::kRead || !frame.LengthAgrees() || frame.payload.size() < 3 ||
        frame.payload[0] != block)
        return std::nullopt;
    return frame.payload.subspan(3);
}

ByteVector SettingsBody(const CTarifloadDoc &doc, bool router)
{
    ByteVector out;
    // 0 is disabled, 2 is the second mode, and otherwise m_nLcrMode is added to 4, so 1 is sent as
    // 5. The values from 7 up that ApplySettings takes as PABX download are not produced from
    // m_nLcrMode 0 to 2: a mode read as 8 is written back as 5.
    const std::uint8_t mode = !doc.m_bLcrEnabled ? 0 : doc.m_bLcrMode2 ? 2 : std::uint8_t(4 + doc.m_nLcrMode);
    out.insert(out.end(), {mode, std::uint8_t(doc.m_nTotalFallbackDepth), std::uint8_t(doc.m_nCarrierFallbackDepth)});
    PutText(out, doc.m_strServerNumber, kMaxServerNumber);
    PutDate(out, doc.m_dtSchedule);
    // Zeros fill bytes 29 to 33, where ApplySettings reads the reported date. Without them the
    // carrier prefix would not start at offset 34.
    out.insert(out.end(), 5, 0);
    PutText(out, doc.m_strCarrierPrefix, kMaxCarrierPrefix);
    out.push_back(std::uint8_t(doc.m_wAvgConnMinutes));
    out.push_back(std::uint8_t(doc.m_wAvgConnSeconds));
    if (router)
        out.insert(out.end(), {std::uint8_t(doc.m_nBaseMode2), std::uint8_t(doc.m_bBaseOption1),
                               std::uint8_t(doc.m_bBaseOption2)});
    return out;
}

bool ApplySettings(ByteView body, CTarifloadDoc &doc, bool router)
{
    // Tested before anything is stored, so a short body leaves the document unchanged.
    if (body.size() < kSettingsBodyLength)
        return false;
    const unsigned mode = body[0];
    // Mode 1 counts as disabled, like 0. Below 4, m_nLcrMode keeps its former value.
    doc.m_bLcrEnabled = mode >= 2;
    doc.m_bLcrMode2 = false;
    doc.m_bPabxDownload = false;
    if (mode >= 7) {
        // The PABX's modes reach 9; a larger value is taken as its highest mode.
        doc.m_nLcrMode = mode > 9 ? 2 : int(mode - 7);
        doc.m_bPabxDownload = true;
    } else if (mode >= 4) {
        doc.m_nLcrMode = int(mode - 4);
    } else if (mode >= 2) {
        doc.m_bLcrMode2 = true;
    }
    doc.m_nTotalFallbackDepth = body[1];
    doc.m_nCarrierFallbackDepth = body[2];
    doc.m_strServerNumber = TakeText(body, 3, kMaxServerNumber);
    doc.m_dtSchedule = TakeDate(body, 24);
    doc.m_dtReported = TakeDate(body, 29);
    doc.m_strCarrierPrefix = TakeText(body, 34, kMaxCarrierPrefix);
    doc.m_wAvgConnMinutes = body[37];
    doc.m_wAvgConnSeconds = body[38];
    // A router body without the three extra bytes still succeeds; the missing kReadRouterOptions
    // flag shows that the options did not arrive.
    if (router && body.size() >= kRouterSettingsBodyLength) {
        doc.m_nBaseMode2 = body[39];
        doc.m_bBaseOption1 = body[40] != 0;
        doc.m_bBaseOption2 = body[41] != 0;
        doc.m_nRouterBlocksRead |= CTarifloadDoc::kReadRouterOptions;
    }
    return true;
}

std::optional<std::array<std::uint8_t, kProviderEntryLength>> ProviderEntry(const CTarifloadDoc &doc, int slot)
{
    std::array<std::uint8_t, kProviderEntryLength> entry{};
    if (slot >= doc.m_nSelectedProviders)
        return entry;
    int seen = 0;
    for (const ProviderRecord &record : doc.m_pProviderList) {
        // The counter moves only for selected records, since the right side is not evaluated for
        // the others. With records off, on, on, slot 1 finds the third record.
        if (!record.IsSelected() || seen++ != slot)
            continue;
        // The code holds one digit per nibble, with 0xD in the third place marking a two-digit
        // code. 12 30 becomes length 6 and "010123"; 12 D0 becomes length 5, "01012" and a zero
        // byte.
        const unsigned third = record.code[1] >> 4;
        entry[0] = third == 0xD ? 5 : 6;
        entry[1] = '0';
        entry[2] = '1';
        entry[3] = '0';
        entry[4] = std::uint8_t(DigitOf(record.code[0] >> 4));
        entry[5] = std::uint8_t(DigitOf(record.code[0] & 0x0F));
        entry[6] = third == 0xD ? 0 : std::uint8_t(DigitOf(third));
        // The lowest flag bit is not sent, and ApplyProvider sets it again: flags 7 travel as 3
        // and come back as 7.
        entry[7] = std::uint8_t(record.flags >> 1);
        return entry;
    }
    return std::nullopt;
}

ByteVector ProviderWrite(const CTarifloadDoc &doc, int slot)
{
    ByteVector body{std::uint8_t(slot)};
    if (const auto entry = ProviderEntry(doc, slot))
        body.insert(body.end(), entry->begin(), entry->end());
    return WriteBlock(codes::kProviderBlock, body);
}

bool ApplyProvider(ByteView body, int slot, CTarifloadDoc &doc)
{
    if (slot < 0 || slot >= kProviderSlots)
        return false;
    // Slot 0 starts a new list, so it has to be applied before the others. The old list is gone
    // even if this body is then refused.
    if (slot == 0) {
        doc.m_pProviderList.assign(kProviderSlots, ProviderRecord{});
        doc.m_nProviders = 0;
        doc.m_nSelectedProviders = 0;
    }
    if (doc.m_pProviderList.size() != std::size_t(kProviderSlots) || body.size() < 1 + kProviderEntryLength)
        return false;
    const ByteView entry = body.subspan(1, kProviderEntryLength);
    const std::uint8_t count = entry[0];
    // An empty slot is a valid answer: its record stays zeroed and the counts do not move.
    if (count == 0)
        return true;
    const bool threeDigits = count == 6;
    // All digits are checked before the record is touched, because the subtraction below would
    // turn other characters into wrong nibbles.
    if (!IsDigit(entry[4]) || !IsDigit(entry[5]) || (threeDigits && !IsDigit(entry[6])))
        return false;
    ProviderRecord &record = doc.m_pProviderList[std::size_t(slot)];
    // The reverse of ProviderEntry: '1', '2', '3' are packed as 12 30, and a two-digit '1', '2' as
    // 12 D0.
    record.code[0] = std::uint8_t((entry[4] - '0') << 4 | (entry[5] - '0'));
    record.code[1] = threeDigits ? std::uint8_t((entry[6] - '0') << 4) : 0xD0;
    record.flags = std::uint8_t(entry[7] * 2 + 1);
    // Applying the same filled slot twice would count it twice.
    ++doc.m_nProviders;
    ++doc.m_nSelectedProviders;
    return true;
}

ByteVector BaseBody(const CTarifloadDoc &doc)
{
    return {std::uint8_t(doc.m_nBaseMode)};
}

bool ApplyBase(ByteView body, CTarifloadDoc &doc)
{
    if (body.empty())
        return false;
    doc.m_nBaseMode = body[0];
    doc.m_nRouterBlocksRead |= CTarifloadDoc::kReadBaseMode;
    return true;
}

ByteVector RmaBody(const CTarifloadDoc &doc)
{
    // The enabled state is sent twice, as 3 or 0 here and as 1 or 0 at offset 24; ApplyRma reads
    // it from offset 24 alone.
    ByteVector out{std::uint8_t(doc.m_bRmaEnabled ? 3 : 0), 0, 0};
    PutText(out, doc.m_strRma1, kMaxRmaText);
    out.push_back(std::uint8_t(doc.m_bRmaEnabled));
    PutText(out, doc.m_strRma2, kMaxRmaText);
    PutText(out, doc.m_strRma3, kMaxRmaText);
    return out;
}

bool ApplyRma(ByteView body, CTarifloadDoc &doc)
{
    if (body.size() < kRmaBodyLength)
        return false;
    doc.m_strRma1 = TakeText(body, 3, kMaxRmaText);
    doc.m_bRmaEnabled = body[24] != 0;
    doc.m_strRma2 = TakeText(body, 25, kMaxRmaText);
    doc.m_strRma3 = TakeText(body, 46, kMaxRmaText);
    doc.m_nRouterBlocksRead |= CTarifloadDoc::kReadRmaSettings;
    return true;
}

// ---- The LCR table ----

ByteVector TablePart(ByteView part)
{
    ByteVector out{codes::kTable};
    // Two nested lengths: a part of 489 bytes has 492 in the outer field, which includes the tag
    // and the inner length, and 489 in the inner one.
    PutBe16(out, part.size() + 3);
    out.push_back(codes::kPartTag);
    PutBe16(out, part.size());
    out.insert(out.end(), part.begin(), part.end());
    return out;
}

ByteVector TableReadRequest()
{
    return {codes::kTableRead, 0x00, 0x00};
}

ByteVector TableAck()
{
    return {codes::kTableAck, 0x00, 0x02, 0xD0, 0x00};
}

ByteVector DownloadRequest()
{
    return {codes::kTable, 0x00, 0x03, codes::kDownloadTag, 0x00, 0x00};
}

std::optional<std::uint8_t> TableConfResult(const DataFrameView &frame)
{
    if (frame.command != codes::kTableConf || frame.payloadLength != 2 || frame.frame.size() != 5 ||
        frame.payload[0] != 0xD0)
        return std::nullopt;
    return frame.payload[1];
}

TableReadConf ReadTableConf(const DataFrameView &frame)
{
    // The whole frame is compared, so an answer with a further byte or another code ends as
    // Refused.
    if (FrameIs(frame, {codes::kTableReadConf, 0x00, 0x02, 0xD0, 0x00}))
        return TableReadConf::TableFollows;
    if (FrameIs(frame, {codes::kTableReadConf, 0x00, 0x03, 0xD0, 0xFF, 0xE0}))
        return TableReadConf::NoTable;
    return TableReadConf::Refused;
}

std::optional<ByteView> TablePartBytes(const DataFrameView &frame)
{
    if (frame.command != codes::kTablePart || !frame.LengthAgrees() || frame.payload.size() < 3 ||
        frame.payload[0] != codes::kPartTag)
        return std::nullopt;
    const std::size_t m = Be16(frame.payload, 1);
    // Both lengths must describe the same bytes. With m 0 the result is an empty span, which is
    // the end part and differs from the empty optional of a refused frame.
    if (frame.payload.size() != m + 3)
        return std::nullopt;
    return frame.payload.subspan(3);
}

std::string HexDump(ByteView bytes, std::size_t limit)
{
    std::string out;
    // Room for a space, two hex digits and the closing zero.
    char two[4];
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        std::snprintf(two, sizeof two, i ? " %02X" : "%02X", unsigned(bytes[i]));
        out += two;
    }
    return out;
}

} // namespace lcr
