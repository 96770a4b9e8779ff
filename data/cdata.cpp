/*
 * Gives configuration records their common behaviour: defaults for the operations a record class
 * does not override, the section name for a file version, and access to the one document file. The
 * defaults for blocks and model changes trace a message and answer 0, so a missing override shows
 * in the trace. Tracing goes through GetClassName, so the line carries the derived class's tag.
 */
#include "data/cdata.h"

#include <algorithm>
#include <cstring>

#include "data/cdata_file_exram.h"
#include "data/trace.h"

namespace {
constexpr char kHex[] = "0123456789ABCDEF";
} // namespace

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

std::string_view CData::GetColumnView(int column, std::string &scratch) const
{
    scratch = GetColumnText(column);
    return scratch;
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

// The id's eight digits end the name, so its type digits start eight from the end: with legacyType
// 1, "_11000301" becomes "_01000301". The change is made in a copy; the object keeps its name.
RecordName CData::GetSection(int version, int legacyType) const
{
    RecordName section = m_sName;
    const std::size_t size = section.Size();
    if (version == 1 && size >= 8) {
        const unsigned type = static_cast<unsigned>(legacyType) & 0xFF;
        section[size - 8] = kHex[type >> 4];
        section[size - 7] = kHex[type & 0xF];
    }
    return section;
}

// Made at the first call and shared by all objects from then on.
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
