#include "data/cdata.h"

#include <algorithm>
#include <cstdio>

#include "data/cdata_file_exram.h"
#include "data/trace.h"

const char *CData::GetClassName() const
{
    return "CData";
}

bool CData::operator==(const CData &other) const
{
    return m_uiId == other.m_uiId;
}

int CData::MoveBlock(int, std::span<std::uint8_t>, int)
{
    TraceOp("MoveBlock() Not implemented!");
    return 0;
}

int CData::GetColumnWidth(int) const
{
    return 0;
}

std::string CData::GetColumnTitle(int) const
{
    return {};
}

std::string CData::GetColumnText(int column) const
{
    return "Inf " + std::to_string(column);
}

int CData::TraceContents(int columns) const
{
    std::string line;
    for (int i = 0; i < columns; ++i) {
        line += GetColumnText(i);
        line += "  ";
    }
    data::Trace("CData", line);
    return 1;
}

int CData::Transform(int)
{
    TraceOp("Transform() Not implemented!");
    return 0;
}

void CData::SetName(std::string_view typeName)
{
    // "%08X" by hand: every record of a load is named, a thousand phonebook entries twice.
    static constexpr char kHex[] = "0123456789ABCDEF";
    m_sName.resize(typeName.size() + 9);
    std::copy(typeName.begin(), typeName.end(), m_sName.begin());
    char *id = m_sName.data() + typeName.size();
    *id++ = '_';
    for (int shift = 28; shift >= 0; shift -= 4)
        *id++ = kHex[(m_uiId >> shift) & 0xF];
}

std::string CData::GetSection(int version, int legacyType) const
{
    std::string section = m_sName;
    if (version == 1 && section.size() >= 8) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(legacyType) & 0xFF);
        section[section.size() - 8] = digits[0];
        section[section.size() - 7] = digits[1];
    }
    return section;
}

CData_FileExRam &CData::DocumentFile()
{
    static CData_FileExRam file(CData_FileExRam::kDefaultDocumentName);
    return file;
}

int CData::SetFileName(std::string_view name)
{
    return DocumentFile().SetFileName(name);
}

int CData::GetFileName(char *buffer, std::size_t size)
{
    return DocumentFile().GetFileName(buffer, size);
}

void CData::TraceOp(std::string_view text) const
{
    data::Trace(GetClassName(), text);
}
