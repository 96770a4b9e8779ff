#pragma once
// CData_FileExRam: the document file, an INI-like text with one section per
// configuration object and one "key=value" line per field.
//
// Reading takes the whole file into memory and indexes its lines and section headers,
// so the thousands of look-ups of a load touch no disk:
//   - CR, LF and "]" end a line's text; empty lines are not indexed; the rest of a line
//     behind a "]" counts as a further line; blanks belong to the text;
//   - sections are found without regard to ASCII case; of two sections of the same
//     name the first in the file is found;
//   - keys match with case, only when "=" follows the key at once, and only within the
//     current section (up to the next "[" line); the search starts behind the last hit
//     and wraps once to the section start, so keys read in written order cost one step;
//   - a record finds its section once (FindPlace) and reads its keys within it; the
//     header right behind the keys just read is taken without a look-up when no two
//     sections share a name.
//
// Writing produces, for every change of section, CR LF "[" section "]" CR LF, and for
// every value key "=" value CR LF (the file thus begins with an empty line). A value is
// cut at its first CR, LF or "]", so that it can never read back as another key or
// section. The text is kept in memory and saved atomically by Close: the old file stays
// whole until the new one is complete, and a failed save reports 0.
//
// Texts are 8-bit (Windows-1252) bytes, as stored.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/default_init_allocator.h"
#include "data/line_scan.h"
#include "data/str_containers.h"
#include "data/text_buffer.h"

class CData_FileExRam {
public:
    // Linux has no drive C:; the program names its document before any load or save.
    static constexpr const char *kDefaultDocumentName = "K97n.Elg";
    // Longest file name taken (the platform's path limit, terminator excluded).
    static constexpr std::size_t kMaxName = 4095;
    // Largest document read; a larger file is not a document.
    static constexpr std::size_t kMaxFileSize = 16u << 20;
    // Room for writing and for the line index that stays from one document to the next.
    static constexpr std::size_t kKeptRoom = 1u << 20;

    enum class Error {
        None,
        Missing,     // reading a file that does not exist (nothing is created)
        TooLarge,    // over kMaxFileSize
        NotText,     // holds a NUL byte
        AlreadyOpen, // Open on an open object
        NoName,      // the name is empty
        Io,          // the system refused to read or write
    };

    explicit CData_FileExRam(std::string_view name = {});
    ~CData_FileExRam();
    CData_FileExRam(const CData_FileExRam &) = delete;
    CData_FileExRam &operator=(const CData_FileExRam &) = delete;

    // 1; a name longer than kMaxName gives an empty name and 0.
    int SetFileName(std::string_view name);
    // 1 and the name copied; a buffer smaller than kMaxName + 1 gets an empty text, 0.
    int GetFileName(char *buffer, std::size_t size) const;
    const std::string &FileName() const { return m_name; }

    // read != 0: read the whole file and index it; read == 0: start a new file (saved by
    // Close). 1 ok, 0 failed (see LastError). Open on an open object gives 0 and changes
    // nothing.
    int Open(int read);
    // Ends reading, or saves what was written. 1, or 0 when the save failed (the old
    // file is then unchanged).
    int Close();
    bool IsOpen() const { return m_mode != Mode::Closed; }
    Error LastError() const { return m_error; }

    // Appends a key line (after a section header when the section changed). 1, or 0
    // when the file is not open for writing.
    int PutString(std::string_view section, std::string_view key, std::string_view value);
    // How many section headers the writing has begun so far: a writer that sees the count
    // unchanged since its last key is still in its own section...
    std::uint32_t SectionHeaders() const { return m_headers; }
    // ...and appends there without naming it again. 1, or 0 when not open for writing.
    // Inline, as the key read below: a document's every value passes here.
    int PutInSection(std::string_view key, std::string_view value)
    {
        if (m_mode != Mode::Writing)
            return NotOpenForWriting();
        const std::size_t kept = document_text::LineTextSize(value.data(), value.data() + value.size());
        char *out = m_out.Extend(key.size() + 1 + kept + 2);
        CopyShort(out, key.data(), key.size());
        out += key.size();
        *out++ = '=';
        CopyShort(out, value.data(), kept);
        out += kept;
        out[0] = '\r';
        out[1] = '\n';
        return 1;
    }
    // 1 when the key was found and its value copied (at most size - 1 bytes and a
    // terminator); 0 when the default was copied instead.
    int GetString(std::string_view section, std::string_view key, std::string_view def, char *buffer,
                  std::size_t size);
    // The same into a string of at most maxChars bytes.
    int GetString(std::string_view section, std::string_view key, std::string_view def, std::string *out,
                  std::size_t maxChars);
    // The same as a view of at most maxChars bytes into the text read (or into `def`),
    // valid until Close; no copy.
    int GetString(std::string_view section, std::string_view key, std::string_view def, std::string_view *out,
                  std::size_t maxChars);

    // Reads a value of an INI file that the program did not write (the description
    // file) by the system's profile rules (platform/profile.h), on this object's file
    // name; nothing needs to be open. The number of bytes copied (at most size - 1).
    int GetProfileString(std::string_view section, std::string_view key, std::string_view def, char *buffer,
                         std::size_t size) const;

    // Whether the section stands in the file being read; no trace, and the reading
    // position stays. A record whose section is missing keeps its values.
    bool HasSection(std::string_view section);

    // A section found once for the many keys a record reads of it: HasSection's answer
    // and where the section stands.
    struct SectionPlace {
        bool found = false;
        std::uint32_t first = 0;
    };
    SectionPlace FindPlace(std::string_view section);
    // GetString as a view, in the section FindPlace found for `section`: the section is
    // then neither compared nor looked up again for every key. A record reads its keys in
    // the order it wrote them, so the next line is the usual answer, taken inline.
    int GetString(const SectionPlace &place, std::string_view section, std::string_view key, std::string_view def,
                  std::string_view *out, std::size_t maxChars)
    {
        if (m_mode == Mode::Reading && place.found) {
            if (!m_sectionFound || place.first != m_sectionStart)
                EnterPlace(place);
            if (KeyAtCursor(key, out)) {
                *out = out->substr(0, maxChars);
                return 1;
            }
        }
        return GetStringSearched(place, section, key, def, out, maxChars);
    }
    // Whether the read since Open asked for sections and the file held none of them:
    // then it is no document of the reader's.
    bool MissedEverySection() const { return m_anySectionAsked && !m_anySectionFound; }

private:
    enum class Mode { Closed, Reading, Writing };

    static bool SameBytes(const char *text, std::string_view key) { return SameShort(text, key.data(), key.size()); }
    // The key's line at the reading position, which then moves behind it; false when
    // that line holds another key or a section header.
    bool KeyAtCursor(std::string_view key, std::string_view *value)
    {
        if (m_cursor >= m_lineSizes.size())
            return false;
        const char *line = m_lines->Get(m_cursor);
        const std::uint32_t size = m_lineSizes[m_cursor];
        if (line[0] == '[' || size <= key.size() || line[key.size()] != '=' || !SameBytes(line, key))
            return false;
        *value = std::string_view(line + key.size() + 1, size - key.size() - 1);
        ++m_cursor;
        return true;
    }
    int GetStringSearched(const SectionPlace &place, std::string_view section, std::string_view key,
                          std::string_view def, std::string_view *out, std::size_t maxChars);
    int NotOpenForWriting();

    int Fail(Error error);
    void Index();
    // Sets the current section for reading; false when it is missing.
    bool SelectSection(std::string_view section);
    // Makes the section current, its reading position at its start.
    void EnterSection(std::string_view section, bool found, std::uint32_t first);
    // The same for a found place, its name not copied: a later read by name looks the
    // section up again.
    void EnterPlace(const SectionPlace &place)
    {
        m_sectionNamed = false;
        m_sectionFound = true;
        m_anySectionAsked = m_anySectionFound = true;
        m_sectionStart = m_cursor = place.first;
    }
    // Looks the section up in the index; a record asks HasSection and then reads from
    // the same section, so the last answer is kept and serves both.
    bool FindSection(std::string_view section, std::uint32_t *first);
    // Looks for the key from line `from` to the next section header; its line or -1.
    long FindKey(std::size_t from, std::string_view key) const;
    int FindValue(std::string_view section, std::string_view key, std::string_view *value,
                  const SectionPlace *place = nullptr);

    std::string m_name;
    Mode m_mode = Mode::Closed;
    Error m_error = Error::None;
    bool m_sectionFound = false;
    bool m_anySectionAsked = false;
    bool m_anySectionFound = false;
    std::string m_section;
    bool m_sectionNamed = true; // m_section names the current reading section
    std::string m_lookedUp; // the section FindSection answered last...
    bool m_lookedUpFound = false;
    std::uint32_t m_lookedUpFirst = 0; // ...and its first line
    std::string m_image; // the text read, its line ends replaced by NULs
    std::unique_ptr<CLst_StrPtr> m_lines;
    // Beside m_lines: no key match or value measures a line again.
    std::vector<std::uint32_t, DefaultInitAllocator<std::uint32_t>> m_lineSizes;
    std::unique_ptr<CMap_StrPtr> m_sections;
    std::size_t m_cursor = 0;
    std::size_t m_sectionStart = 0;
    TextBuffer m_out;
    std::uint32_t m_headers = 0;
    std::size_t m_headerAt = 0; // the current section's name in m_out (none: empty)
    std::size_t m_headerSize = 0;
};
