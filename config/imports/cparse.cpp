#include "config/imports/cparse.h"

#include "data/trace.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

constexpr const char *kTag = "CParse";
// Import files are hand-made text tables; anything far beyond this is no such file.
constexpr std::uint64_t kMaxFileSize = 64u * 1024 * 1024;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

const std::string &DefaultTokenChars()
{
    static const std::string chars = platform::utf8ToCp1252(
        "0123456789                abcdefghijklmnopqrstuvwxyz                "
        "ABCEDFGHIJKLMNOPQRSTUVWXYZ                .+*#                ÄÜÖäüöß");
    return chars;
}

// Well-formed UTF-8 (no overlong forms, no surrogates) with at least one multi-byte
// character. Pure ASCII is the same in both encodings and needs no conversion.
bool IsUtf8WithNonAscii(const std::string &bytes)
{
    bool nonAscii = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        unsigned minimum = 0;
        unsigned value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, value = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        nonAscii = true;
        i += length;
    }
    return nonAscii;
}

// CR LF and a lone LF become CR, so files from every system end their lines alike.
std::string UnifyLineEnds(const std::string &bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue; // the LF that follows becomes the CR
        out.push_back(bytes[i] == '\n' ? '\r' : bytes[i]);
    }
    return out;
}

} // namespace

CParse::CParse(const std::string &fileName, const char *tokenChars, const char *columnSeparators,
               const char *tokenSeparators, const char *lineEnds)
{
    data::Trace(kTag, "Constructor()");
    const std::string lineEndSet = lineEnds ? lineEnds : "\r";
    BuildClassTable(tokenChars ? tokenChars : DefaultTokenChars(),
                    columnSeparators ? columnSeparators : "\t",
                    tokenSeparators ? tokenSeparators : " ,", lineEndSet);

    platform::FileContents file = platform::readWholeFile(fileName, kMaxFileSize);
    m_open = file.ok();
    if (!m_open)
        return;
    m_bytes = std::move(file.bytes);
    // The byte-order mark that editors put in front of UTF-8 is no text of the file.
    if (m_bytes.starts_with(kUtf8ByteOrderMark))
        m_bytes.erase(0, kUtf8ByteOrderMark.size());
    // A character the PABX cannot store is left out rather than stored as "?".
    if (IsUtf8WithNonAscii(m_bytes))
        m_bytes = platform::utf8ToCp1252Dropping(m_bytes);
    if (lineEndSet.find('\r') != std::string::npos)
        m_bytes = UnifyLineEnds(m_bytes);
}

CParse::~CParse()
{
    data::Trace(kTag, "Destructor()");
    FreeLine();
}

void CParse::BuildClassTable(const std::string &tokenChars, const std::string &columnSeparators,
                             const std::string &tokenSeparators, const std::string &lineEnds)
{
    for (auto &entry : m_class)
        entry = Skip;
    // Later sets win for a byte that is in more than one.
    const std::pair<const std::string *, Class> sets[] = {
        {&tokenChars, Token}, {&columnSeparators, ColumnSep},
        {&tokenSeparators, TokenSep}, {&lineEnds, LineEnd}};
    for (const auto &[set, cls] : sets)
        for (char c : *set)
            m_class[static_cast<unsigned char>(c)] = cls;
}

void CParse::FreeLine()
{
    m_columns.clear();
}

const std::vector<std::string> &CParse::GetTokens(int column) const
{
    static const std::vector<std::string> none;
    if (column < 0 || column >= GetColumnCount())
        return none;
    return m_columns[column];
}

void CParse::PushToken(const std::string &text)
{
    auto &column = m_columns.back();
    if (static_cast<int>(column.size()) >= kMaxTokens) {
        data::Trace(kTag, "NextLine() too much toks!");
        return;
    }
    column.push_back(text);
}

int CParse::NextLine()
{
    FreeLine();
    m_columns.emplace_back();
    m_token.clear();
    m_lineBytes = 0;

    for (;;) {
        int cls = EndOfFile;
        unsigned char byte = 0;
        if (m_pos < m_bytes.size()) {
            byte = static_cast<unsigned char>(m_bytes[m_pos++]);
            ++m_lineBytes;
            cls = m_class[byte];
            if (cls == Skip)
                continue;
        }
        if (cls != m_current || cls == EndOfFile) {
            if (m_current == Token || cls == EndOfFile) {
                // Only token characters form a token: the pending text at the end of
                // the file is empty unless a run of them was under way.
                PushToken(m_current == Token ? m_token : std::string());
                if (cls == EndOfFile) {
                    m_current = EndOfFile;
                    return 0;
                }
            }
            m_token.clear();
            m_current = cls;
        }
        if (cls == Token) {
            if (static_cast<int>(m_token.size()) < kMaxTokenChars)
                m_token.push_back(static_cast<char>(byte));
            else
                data::Trace(kTag, "NextLine() too much chars!");
        } else if (cls == ColumnSep) {
            if (GetColumnCount() < kMaxColumns)
                m_columns.emplace_back();
            else
                data::Trace(kTag, "NextLine() too much cols!");
        } else if (cls == LineEnd) {
            ++m_lineCount;
            return 1;
        }
    }
}
