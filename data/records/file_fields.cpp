#include "data/records/file_fields.h"

#include "data/cdata_file_exram.h"
#include "data/cdata_types.h"

namespace records {

namespace {
// Every record key is read with at most this many characters.
constexpr std::size_t kMaxValue = 30;
} // namespace

FileFields::FileFields(CData_FileExRam &file, int direction, std::string_view section)
    : m_file(file), m_reading(direction == 0), m_section(section)
{
    if (m_reading)
        m_present = m_file.HasSection(m_section);
}

std::optional<std::string_view> FileFields::Probe(std::string_view key)
{
    std::string_view text;
    if (!m_reading || !m_file.GetString(m_section, key, "", &text, kMaxValue))
        return std::nullopt;
    return text;
}

void FileFields::Put(std::string_view key, std::string_view text)
{
    if (!m_reading)
        m_file.PutString(m_section, key, text);
}

namespace {
// A view into the file's text: the conversions copy what they keep.
std::string_view ReadText(CData_FileExRam &file, std::string_view section, std::string_view key,
                          std::string_view missing = {})
{
    std::string_view text;
    file.GetString(section, key, missing, &text, kMaxValue);
    return text;
}
} // namespace

void FileFields::Value(std::string_view key, int &value, KeywordToText toText, TextToInt fromText,
                       std::string_view missing)
{
    if (m_reading) {
        fromText(&value, ReadText(m_file, m_section, key, missing));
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
        fromText(&value, ReadText(m_file, m_section, key, missing));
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
        CData_Types::StrToInt(&value, ReadText(m_file, m_section, key), min, max);
    } else {
        int written = value;
        std::string text;
        CData_Types::IntToStr(&written, &text, min, max);
        Put(key, text);
    }
}

void FileFields::Flag(std::string_view key, int &value)
{
    Value(key, value, CData_Types::BoolToStr, CData_Types::StrToBool);
}

void FileFields::Text(std::string_view key, std::string &value, TextFilter filter)
{
    if (m_reading && filter)
        filter(&value, ReadText(m_file, m_section, key));
    else if (m_reading)
        value = ReadText(m_file, m_section, key);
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
