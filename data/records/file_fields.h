#pragma once
// One mover for the document keys of every record.
//
// A record's MoveFile names its keys once, in file order, with the conversion of each;
// the same calls write them (direction not 0) or read them (direction 0). Reading takes
// each key with an empty default and at most 30 characters and passes the text through
// the conversion, so a key missing from a present section gets the conversion's
// fallback. A record whose whole section is missing keeps its values: the mover then
// reads nothing and the record's MoveFile answers 0.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/cdata_file_exram.h"
#include "data/cdata_types.h"
#include "data/record_name.h"

namespace records {

// The conversion pairs of CData_Types, in their own shapes: keyword enumerations write
// from a const value, numeric ones may correct the value they write.
using KeywordToText = int (*)(const int *value, std::string *text);
using NumberToText = int (*)(int *value, std::string *text);
using TextToInt = int (*)(int *value, std::string_view text);
using TextFilter = int (*)(std::string *field, std::string_view text);

class FileFields {
public:
    FileFields(CData_FileExRam &file, int direction, std::string_view section);

    bool Reading() const { return m_reading; }
    std::string_view Section() const { return m_section; }
    // Reading: the section stands in the file. Writing: always true.
    bool SectionPresent() const { return m_present; }

    // Reading: the key's text (a view into the file read, valid until it is closed), or
    // nothing when the key is missing.
    std::optional<std::string_view> Probe(std::string_view key);

    // A keyword or numeric enumeration ("e..." and most "i..." keys).
    // `missing` is the text a missing key reads as (empty unless a record says).
    void Value(std::string_view key, int &value, KeywordToText toText, TextToInt fromText,
               std::string_view missing = {});
    void Value(std::string_view key, int &value, NumberToText toText, TextToInt fromText,
               std::string_view missing = {});
    // A decimal integer within min..max (CData_Types::IntToStr / StrToInt).
    void Int(std::string_view key, int &value, int min, int max);
    // "On" / "Off".
    void Flag(std::string_view key, int &value);
    // A text, written as it stands and read through `filter` (taken as it stands without
    // one).
    void Text(std::string_view key, std::string &value, TextFilter filter);
    // An object id as eight hex digits; reading ORs `typeBits` into the id. A missing
    // key reads as no id (0xFFFFFFFF).
    void Id(std::string_view key, std::uint32_t &id, std::uint32_t typeBits);

    // Write one key's text as it stands (writing only). Inline, as ReadText: these two
    // carry every value of a document.
    void Put(std::string_view key, std::string_view text)
    {
        if (m_reading)
            return;
        // No other record began a section since this one's last key: still in its own.
        if (m_headersSeen == m_file.SectionHeaders())
            m_file.PutInSection(key, text);
        else
            PutFirst(key, text);
    }

private:
    // Every record key is read with at most this many characters.
    static constexpr std::size_t kMaxValue = 30;

    // A view into the file's text: the conversions copy what they keep.
    std::string_view ReadText(std::string_view key, std::string_view missing = {})
    {
        std::string_view text;
        m_file.GetString(m_place, m_section, key, missing, &text, kMaxValue);
        return text;
    }
    // The record's first key, which names the section again.
    void PutFirst(std::string_view key, std::string_view text);

    CData_FileExRam &m_file;
    bool m_reading;
    RecordName m_section;
    CData_FileExRam::SectionPlace m_place; // reading: where the section stands
    bool m_present = true;
    // Writing: the file's header count after this record's last key (none yet: -1).
    std::int64_t m_headersSeen = -1;
};

} // namespace records
