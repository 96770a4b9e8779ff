/*
 * Moves single values between a record's fields and one section of a document. The constructor
 * fixes the direction and, for reading, finds the section once; each mover then converts text to
 * value or value to text. While writing, the file's count of section headers tells whether the
 * last header is still this record's own.
 */
#include "data/records/file_fields.h"

#include "data/cdata_file_exram.h"
#include "data/cdata_types.h"

namespace records {

// Only reading looks for the section; for writing m_present keeps its initial true and m_place is
// not needed.
FileFields::FileFields(CData_FileExRam &file, int direction, std::string_view section)
    : m_file(file), m_reading(direction == 0), m_section(section)
{
    if (m_reading) {
        m_place = m_file.FindPlace(m_section);
        m_present = m_place.found;
    }
}

// Uses the result of GetString to tell a missing key from an empty one, which ReadText does not
// report. While writing it answers nothing.
std::optional<std::string_view> FileFields::Probe(std::string_view key)
{
    std::string_view text;
    if (!m_reading || !m_file.GetString(m_place, m_section, key, "", &text, kMaxValue))
        return std::nullopt;
    return text;
}

// The count is taken after PutString, so it includes a header written by this very call. Put then
// takes the short way until another section is begun, when the counts differ and it comes back
// here.
void FileFields::PutFirst(std::string_view key, std::string_view text)
{
    m_file.PutString(m_section, key, text);
    m_headersSeen = m_file.SectionHeaders();
}

void FileFields::Value(std::string_view key, int &value, KeywordToText toText, TextToInt fromText,
                       std::string_view missing)
{
    if (m_reading) {
        fromText(&value, ReadText(key, missing));
    } else {
        std::string text;
        toText(&value, &text);
        Put(key, text);
    }
}

void FileFields::Value(std::string_view key, int &value, NumberToText toText, TextToInt fromText,
                       std::string_view missing)
{
    if (m_reading) {
        fromText(&value, ReadText(key, missing));
    } else {
        // The writer may correct a value out of range; the record keeps its own.
        int written = value;
        std::string text;
        toText(&written, &text);
        Put(key, text);
    }
}

void FileFields::Int(std::string_view key, int &value, int min, int max)
{
    if (m_reading) {
        CData_Types::StrToInt(&value, ReadText(key), min, max);
    } else {
        int written = value;
        std::string text;
        CData_Types::IntToStr(&written, &text, min, max);
        Put(key, text);
    }
}

void FileFields::Flag(std::string_view key, int &value)
{
    // The commonest key of a document: no text is made for it.
    if (m_reading)
        CData_Types::StrToBool(&value, ReadText(key));
    else
        Put(key, CData_Types::BoolText(value));
}

void FileFields::Text(std::string_view key, std::string &value, TextFilter filter)
{
    if (m_reading && filter)
        filter(&value, ReadText(key));
    else if (m_reading)
        value = ReadText(key);
    else
        Put(key, value);
}

void FileFields::Id(std::string_view key, std::uint32_t &id, std::uint32_t typeBits)
{
    if (m_reading) {
        // A missing id key means "none", not the empty text's id 0.
        std::optional<std::string_view> text = Probe(key);
        if (!text) {
            id = 0xFFFFFFFFu;
            return;
        }
        CData_Types::StrToId(&id, *text);
        id |= typeBits;
    } else {
        std::string text;
        CData_Types::IdToStr(&id, &text);
        Put(key, text);
    }
}

} // namespace records
