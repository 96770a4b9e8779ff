/*
 * Reads and writes the document as text made of "[section]" headers and "key=value" lines. Opening
 * for reading loads the whole file into m_image and indexes it; m_lines points into that text, and
 * the views handed out do too, so they end with Close. A lookup first settles the section and then
 * searches its lines from a cursor behind the last hit, which makes reading in file order cheap.
 * Writing gathers the text in m_out, and the file on disk changes at Close.
 */
#include "data/cdata_file_exram.h"

#include <algorithm>
#include <cstring>

#include "data/trace.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace {

constexpr const char *kTag = "CData_FileExRam";

void TraceFile(std::string_view text)
{
    data::Trace(kTag, text);
}



} // namespace

CData_FileExRam::CData_FileExRam(std::string_view name)
{
    if (!name.empty() && name.size() <= kMaxName)
        m_name.assign(name);
}

// A document still open for writing is saved here too, but nobody learns the result; call Close to
// get it.
CData_FileExRam::~CData_FileExRam()
{
    Close();
}

// A name that is too long also drops the old one, so the next Open fails with NoName and does not
// work on the previous file.
int CData_FileExRam::SetFileName(std::string_view name)
{
    if (name.size() > kMaxName) {
        m_name.clear();
        return 0;
    }
    m_name.assign(name);
    return 1;
}

int CData_FileExRam::GetFileName(char *buffer, std::size_t size) const
{
    // Room for the longest permitted name is asked for even if the current one is shorter, so the
    // copy below fits whatever the name is.
    if (size < kMaxName + 1) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, m_name.c_str(), m_name.size() + 1);
    return 1;
}

int CData_FileExRam::Fail(Error error)
{
    m_error = error;
    TraceFile("Open() fails!");
    return 0;
}

int CData_FileExRam::Open(int read)
{
    TraceFile("Open() " + m_name);
    // Tested before anything is reset: a second Open fails without disturbing the reading or
    // writing in progress.
    if (IsOpen()) {
        m_error = Error::AlreadyOpen;
        return 0;
    }
    m_error = Error::None;
    m_section.clear();
    m_sectionNamed = true;
    m_lookedUp.clear();
    m_lookedUpFound = false;
    m_sectionFound = false;
    m_anySectionAsked = m_anySectionFound = false;
    m_cursor = m_sectionStart = 0;
    if (m_name.empty())
        return Fail(Error::NoName);
    // The file is not touched yet, so a path that cannot be written shows up at Close and not
    // here.
    if (!read) {
        m_out.Clear();
        m_headers = 0;
        m_headerAt = m_headerSize = 0;
        m_mode = Mode::Writing;
        return 1;
    }
    // The old text's memory is handed in for reuse, so m_image holds nothing to rely on until the
    // new contents are moved back.
    platform::FileContents contents = platform::readWholeFile(m_name, kMaxFileSize, std::move(m_image));
    switch (contents.status) {
    case platform::ReadStatus::Ok:
        break;
    case platform::ReadStatus::Missing:
        return Fail(Error::Missing);
    case platform::ReadStatus::TooLarge:
        return Fail(Error::TooLarge);
    case platform::ReadStatus::Failed:
        return Fail(Error::Io);
    }
    if (contents.bytes.find('\0') != std::string::npos)
        return Fail(Error::NotText);
    // The text must be in its final place before Index runs, because the index keeps pointers into
    // it; changing m_image later would leave them dangling.
    m_image = std::move(contents.bytes);
    Index();
    m_mode = Mode::Reading;
    return 1;
}

// Builds two parallel arrays, the start and the size of each line, and a map from section name to
// the first line behind its header.
void CData_FileExRam::Index()
{
    m_lines = std::make_unique<CLst_StrPtr>(10000, 5000);
    m_sections = std::make_unique<CMap_StrPtr>(500, 500);
    m_lineSizes.clear();
    m_lineSizes.reserve(10000);
    // The lines go through plain pointers into room made a thousand at a time: added one
    // by one, each cost two checks of its array and the reloads that the bytes written
    // into the text force on them.
    constexpr std::size_t kRoom = 1024;
    const char **line = nullptr;
    std::uint32_t *size = nullptr;
    std::size_t left = 0;
    document_text::SplitLines(m_image.data(), m_image.size(), [&](const char *start, std::size_t n) {
        if (left == 0) {
            line = m_lines->Extend(kRoom);
            m_lineSizes.resize(m_lineSizes.size() + kRoom);
            size = m_lineSizes.data() + m_lineSizes.size() - kRoom;
            left = kRoom;
        }
        if (*start == '[') // the value: the line count with this line
            m_sections->Add(start + 1, n - 1, static_cast<std::uint32_t>(m_lines->GetCount() - left + 1));
        *line++ = start;
        *size++ = static_cast<std::uint32_t>(n);
        --left;
    });
    // Gives back the unused room so that both arrays end at the last real line: 1500 lines take
    // two rooms, 2048 places, of which 548 go back.
    m_lines->Unextend(left);
    m_lineSizes.resize(m_lineSizes.size() - left);
}

int CData_FileExRam::Close()
{
    TraceFile("Close()");
    int result = 1;
    // After a failed save the object is closed all the same and the text is dropped, so a second
    // Close does not try again; the caller has to write the document anew.
    if (m_mode == Mode::Writing && !platform::saveFileAtomically(m_name, m_out.View())) {
        m_error = Error::Io;
        TraceFile("Close() fails!");
        result = 0;
    }
    m_mode = Mode::Closed;
    // The program's one document object keeps the room of a usual document for the next
    // save and load (grown again each time, it cost a growth per doubling and fresh pages
    // from the system); a large document's room goes.
    if (m_out.Capacity() > kKeptRoom)
        m_out.Release();
    else
        m_out.Clear();
    // The line pointers go before the text they point into is cleared.
    m_lines.reset();
    m_lineSizes.clear();
    if (m_lineSizes.capacity() * sizeof(std::uint32_t) > kKeptRoom)
        m_lineSizes.shrink_to_fit();
    m_sections.reset();
    m_image.clear();
    if (m_image.capacity() > kKeptRoom)
        m_image.shrink_to_fit();
    return result;
}

// A header is written when the section differs from the one before. Coming back to an earlier
// section would write a second header of the same name, so a caller puts all keys of a section in
// one run.
int CData_FileExRam::PutString(std::string_view section, std::string_view key, std::string_view value)
{
    if (m_mode != Mode::Writing)
        return NotOpenForWriting();
    // The current section's name is read where its header stands in the text written.
    if (section.size() != m_headerSize || !SameShort(section.data(), m_out.View().data() + m_headerAt, m_headerSize)) {
        char *out = m_out.Extend(3 + section.size() + 3);
        std::memcpy(out, "\r\n[", 3);
        if (!section.empty())
            std::memcpy(out + 3, section.data(), section.size());
        std::memcpy(out + 3 + section.size(), "]\r\n", 3);
        // Kept as an offset, since the text can move when it grows. With a three-letter name the
        // first header takes 9 bytes and the name starts at 9 - 3 - 3 = 3.
        m_headerAt = m_out.View().size() - section.size() - 3;
        m_headerSize = section.size();
        ++m_headers;
    }
    return PutInSection(key, value);
}

int CData_FileExRam::NotOpenForWriting()
{
    TraceFile("PutString() File not opened!");
    return 0;
}

bool CData_FileExRam::SelectSection(std::string_view section)
{
    // Asking for the same section again keeps the cursor where it is. It also remembers a miss, so
    // the message about a missing section is traced once and not for each of its keys.
    if (m_sectionNamed && section == m_section)
        return m_sectionFound;
    std::uint32_t first = 0;
    const bool found = FindSection(section, &first);
    EnterSection(section, found, first);
    return found;
}

void CData_FileExRam::EnterSection(std::string_view section, bool found, std::uint32_t first)
{
    m_section.assign(section);
    m_sectionNamed = true;
    m_sectionFound = found;
    m_anySectionAsked = true;
    if (found) {
        m_anySectionFound = true;
        m_sectionStart = m_cursor = first;
    } else {
        m_sectionStart = m_cursor = 0;
        TraceFile("GetString() Section not found: " + std::string(section));
    }
}

// Searches up to the next header or the end of the text and gives the line's index, or -1.
long CData_FileExRam::FindKey(std::size_t from, std::string_view key) const
{
    for (std::size_t i = from; i < m_lines->GetCount(); ++i) {
        const char *line = m_lines->Get(i);
        if (line[0] == '[')
            return -1;
        // The size test keeps the look at the '=' inside the line. That look also rejects longer
        // keys before any bytes are compared: "sMsn" meets the 'I' of "sMsnInt=".
        if (m_lineSizes[i] > key.size() && line[key.size()] == '=' && SameBytes(line, key))
            return static_cast<long>(i);
    }
    return -1;
}

// On a miss *value is left alone, so callers put their default there first.
int CData_FileExRam::FindValue(std::string_view section, std::string_view key, std::string_view *value,
                               const SectionPlace *place)
{
    if (m_mode != Mode::Reading) {
        TraceFile("GetString() File not opened!");
        return 0;
    }
    // A found section's first line names it (no two headers share one): a record's
    // place spares the compare of its section for every key but the first.
    bool inSection;
    // A place that was not found takes the way by name, which traces the missing section.
    if (place && place->found) {
        if (!m_sectionFound || place->first != m_sectionStart)
            EnterPlace(*place);
        inSection = true;
    } else {
        inSection = SelectSection(section);
    }
    if (inSection) {
        long hit = FindKey(m_cursor, key);
        if (hit < 0)
            hit = FindKey(m_sectionStart, key);
        if (hit >= 0) {
            const auto line = static_cast<std::size_t>(hit);
            m_cursor = line + 1;
            *value = std::string_view(m_lines->Get(line) + key.size() + 1, m_lineSizes[line] - key.size() - 1);
            return 1;
        }
    }
    // After a miss the next search starts at the top of the section again.
    m_cursor = m_sectionStart;
    TraceFile(std::string(section) + " GetString() default: " + std::string(key));
    return 0;
}

int CData_FileExRam::GetString(std::string_view section, std::string_view key, std::string_view def,
                               char *buffer, std::size_t size)
{
    std::string_view value = def;
    const int found = FindValue(section, key, &value);
    if (buffer && size > 0) {
        // A longer value is cut to leave room for the terminating zero; the result still says
        // found.
        const std::size_t n = std::min(value.size(), size - 1);
        std::memcpy(buffer, value.data(), n);
        buffer[n] = '\0';
    }
    return found;
}

// Copies the value, so it may be kept after Close, unlike the view of the next overload.
int CData_FileExRam::GetString(std::string_view section, std::string_view key, std::string_view def,
                               std::string *out, std::size_t maxChars)
{
    std::string_view value;
    const int found = GetString(section, key, def, &value, maxChars);
    out->assign(value);
    return found;
}

int CData_FileExRam::GetString(std::string_view section, std::string_view key, std::string_view def,
                               std::string_view *out, std::size_t maxChars)
{
    // The view shows either the loaded text or the caller's default, so it lasts no longer than
    // the one it came from.
    std::string_view value = def;
    const int found = FindValue(section, key, &value);
    *out = value.substr(0, maxChars);
    return found;
}

int CData_FileExRam::GetStringSearched(const SectionPlace &place, std::string_view section, std::string_view key,
                                       std::string_view def, std::string_view *out, std::size_t maxChars)
{
    std::string_view value = def;
    const int found = FindValue(section, key, &value, &place);
    *out = value.substr(0, maxChars);
    return found;
}

// Works on the file by name and not on the loaded text, so it needs no Open. The result is the
// number of characters stored without the terminating zero, not a found flag.
int CData_FileExRam::GetProfileString(std::string_view section, std::string_view key, std::string_view def,
                                      char *buffer, std::size_t size) const
{
    if (!buffer || size == 0)
        return 0;
    const std::string value = platform::profileString(m_name, section, key, def, size);
    const std::size_t n = std::min(value.size(), size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

bool CData_FileExRam::FindSection(std::string_view section, std::uint32_t *first)
{
    // The last answer is remembered, a miss included, so HasSection followed by reading the
    // section costs one lookup. The empty name is looked up each time, because m_lookedUp is also
    // empty before the first lookup.
    if (section != m_lookedUp || m_lookedUp.empty()) {
        m_lookedUp.assign(section);
        m_lookedUpFound = m_sections->Lookup(section, &m_lookedUpFirst) != nullptr;
    }
    *first = m_lookedUpFirst;
    return m_lookedUpFound;
}

bool CData_FileExRam::HasSection(std::string_view section)
{
    std::uint32_t first = 0;
    const bool found = m_mode == Mode::Reading && FindSection(section, &first);
    // Both flags gather over the whole time the file is open and change in reading mode alone.
    m_anySectionAsked = m_anySectionAsked || m_mode == Mode::Reading;
    m_anySectionFound = m_anySectionFound || found;
    return found;
}

// Neither selects the section nor moves the cursor; that happens when a key is read with the
// place.
CData_FileExRam::SectionPlace CData_FileExRam::FindPlace(std::string_view section)
{
    SectionPlace place;
    // Records are read in the order they were written: the header right behind the
    // keys just read is the usual answer. It is the index's answer too when no two
    // sections share a name (else the first of them is, and the index decides).
    if (m_mode == Mode::Reading && m_cursor < m_lineSizes.size()) {
        const char *line = m_lines->Get(m_cursor);
        const std::string_view header =
            line[0] == '[' ? std::string_view(line + 1, m_lineSizes[m_cursor] - 1) : std::string_view();
        if (line[0] == '[' && header.size() == section.size() &&
            (SameShort(header.data(), section.data(), header.size()) || CompareNoCase(header, section) == 0) &&
            !m_sections->HasEqualKeys()) {
            place = {true, static_cast<std::uint32_t>(m_cursor + 1)};
            m_anySectionAsked = m_anySectionFound = true;
            return place;
        }
    }
    // Straight to the index: the place itself is what the record keeps.
    place.found = m_mode == Mode::Reading && m_sections->Lookup(section, &place.first) != nullptr;
    m_anySectionAsked = m_anySectionAsked || m_mode == Mode::Reading;
    m_anySectionFound = m_anySectionFound || place.found;
    return place;
}
