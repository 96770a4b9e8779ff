/*
 * Moves two numbered lists, names with their numbers and display texts, and the settings record of
 * each list between document sections, PABX blocks and list columns. An entry describes its block
 * in Layout, which MoveSimpleBlock runs for reading, writing and requesting; the entry's index
 * comes from its id and is part of the block head. The settings records have two blocks, chosen by
 * the parameter: 0 is the entry count, handled by MoveCountBlock, and 1 is the setting's own text.
 * The count is not put in the document by MoveFile.
 */
#include "data/records/directories.h"

#include "data/records/block_codec.h"
#include "data/records/file_fields.h"
#include "data/records/record_base.h"

using namespace records;

namespace {

// List columns: width and title.
const Column kDisplayColumns[] = {{4, 402}, {24, 403}, {6, 404}};
const Column kDialNameColumns[] = {{4, 430}, {20, 431}, {24, 432}};

// The count blocks of the two directory settings: code, 0, 0 asks; the reply carries
// the count big-endian in bytes 3-4; code, 0, 1, count (and `tail` zeros) sends it;
// code, 1, 0 clears the PABX's list.
int MoveCountBlock(int mode, std::span<std::uint8_t> buffer, std::uint8_t code, int maxCount,
                   std::size_t tail, std::uint32_t &count)
{
    // Any mode but 0 gets a builder; an unknown mode leaves through default before a byte is
    // written.
    BlockCodec codec = mode == 0 ? BlockCodec::Parser(buffer) : BlockCodec::Builder(buffer);
    int value = static_cast<int>(count);
    switch (mode) {
    case 0:
        // The third byte of the reply may hold anything. The count changes only when the whole
        // reply was read, and is then kept within 0..maxCount.
        codec.Fixed(code).Fixed(0).Zeros(1).Be16(value);
        if (codec.Ok())
            count = static_cast<std::uint32_t>(RangeClamp(value, maxCount, 0));
        break;
    case 3: codec.Fixed(code).Fixed(0).Fixed(0); break;
    // A count of 300 with code 51 goes out as 51, 0, 1, 1, 44.
    case 4: codec.Fixed(code).Fixed(0).Fixed(1).Be16(value).Zeros(tail); break;
    case 5: codec.Fixed(code).Fixed(1).Fixed(0); break;
    default: return 0;
    }
    return codec.Result();
}

// Reads one record of the older layouts; true when `required` was found.
bool ReadRequired(FileFields &f, std::string_view required, std::string &field, TextFilter filter)
{
    // A missing key leaves the field as it was, so the caller can give up without having changed
    // it.
    std::optional<std::string_view> text = f.Probe(required);
    if (!text)
        return false;
    filter(&field, *text);
    return true;
}

} // namespace

// --- CData_DialName -----------------------------------------------------------------------

CData_DialName::CData_DialName(int index)
{
    Renumber(index);
}

void CData_DialName::Renumber(int index)
{
    // The sort after every load renumbers a thousand entries mostly to the ids they have.
    const std::uint32_t id = ObjectId::MakeEntry(ObjType::DialName, index & 0xFFFF);
    // The name is tested too, so an entry with the right id but without a name of this type still
    // gets one.
    if (id == GetId() && GetName().starts_with("DialName_"))
        return;
    // The id is set before the name, since the name is made from the type name and the id.
    SetId(id);
    SetName("DialName");
}

// Versions 0 and 1 are read and written in the record's own section; versions 2 to 4 are other
// section layouts that can only be read. The result is 0 when the layout's required key is
// missing.
int CData_DialName::MoveFile(CData_FileExRam &file, int direction, int version)
{
    const int index = Index();
    if (version == 0 || version == 1) {
        FileFields f(file, direction, GetSection(version, 0));
        // Only the name decides whether the entry exists; an entry without a number is still
        // loaded.
        if (f.Reading() && !ReadRequired(f, "sName", sName, CData_Types::StrToDialName))
            return 0;
        if (!f.Reading())
            f.Put("sName", sName);
        f.Text("sMsnExt", sMsnExt, CData_Types::StrToMsnExtL24);
        return 1;
    }
    if (direction != 0)
        return 0;
    switch (version) {
    case 2: {
        // Here the number is the required key, and the name comes from the notice. An empty notice
        // gives a made-up name, for example "A_7" for index 7.
        FileFields f(file, 0, Format("DialInd_%08X", index));
        if (!ReadRequired(f, "sMsnExt", sMsnExt, CData_Types::StrToMsnExtL24))
            return 0;
        f.Text("sNotice", sName, CData_Types::StrToDialName);
        if (sName.empty())
            sName = Format("A_%d", index);
        return 1;
    }
    case 3: {
        // All entries share the one section LstMsn_00000002 and differ by key: index 5 reads
        // sMsnExt05. No name is read, so a former one is cleared.
        FileFields f(file, 0, Format("LstMsn_%08X", 2));
        if (!ReadRequired(f, Format("sMsnExt%02d", index), sMsnExt, CData_Types::StrToMsnExtL24))
            return 0;
        sName.clear();
        return 1;
    }
    case 4: {
        // This layout counts its sections from 1, so index 0 reads DialName_1.
        FileFields f(file, 0, Format("DialName_%d", index + 1));
        if (!ReadRequired(f, "Msn", sMsnExt, CData_Types::StrToMsnExtL24))
            return 0;
        f.Text("Name", sName, CData_Types::StrToDialName);
        return 1;
    }
    default:
        return 0;
    }
}

// The index is sent high byte first: 300 gives 1 and 44. As these are fixed bytes, a reply for
// another entry is refused on parse. The full block is 5 + 21 + 25 = 51 bytes, the request only
// the 5 of the head.
void CData_DialName::Layout(BlockCodec &codec, bool request)
{
    const int index = Index();
    codec.Fixed(50).Fixed(0).Fixed(1).Fixed(static_cast<std::uint8_t>(index >> 8)).Fixed(static_cast<std::uint8_t>(index));
    if (!request)
        codec.Text(sName, 20, 20, TextCodes::Pabx).Text(sMsnExt, 24, 24);
}

int CData_DialName::MoveBlock(int mode, std::span<std::uint8_t> buffer, int)
{
    return MoveSimpleBlock(*this, mode, buffer);
}

int CData_DialName::GetColumnWidth(int column) const
{
    return ColumnWidth(kDialNameColumns, column);
}

std::string CData_DialName::GetColumnTitle(int column) const
{
    return ColumnTitle(kDialNameColumns, column);
}

std::string CData_DialName::GetColumnText(int column) const
{
    switch (column) {
    case 0: return Format("%03d", Index());
    case 1: return sName;
    case 2: return sMsnExt;
    default: return CData::GetColumnText(column);
    }
}

// Name and number are returned as views of the record's own strings, which saves a copy per cell;
// such a view must not be used after the string changes or the record is gone.
std::string_view CData_DialName::GetColumnView(int column, std::string &scratch) const
{
    switch (column) {
    case 1: return sName;
    case 2: return sMsnExt;
    default: return CData::GetColumnView(column, scratch);
    }
}

// --- CData_DialNameGlobal -------------------------------------------------------------------

CData_DialNameGlobal::CData_DialNameGlobal()
{
    SetId(ObjectId::Make(ObjType::DialNameGlobal));
    SetName("DialNameGlobal");
}

int CData_DialNameGlobal::MoveFile(CData_FileExRam &file, int direction, int version)
{
    FileFields f(file, direction, GetSection(version, 0));
    if (!f.Reading()) {
        f.Put("sMsnLocal", sMsnLocal);
        return 1;
    }
    return ReadRequired(f, "sMsnLocal", sMsnLocal, CData_Types::StrToMsnLocal) ? 1 : 0;
}

int CData_DialNameGlobal::MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter)
{
    // The count block of this list has no bytes after the count, hence the tail of 0.
    if (parameter == 0)
        return MoveCountBlock(mode, buffer, 51, kMaxCount, 0, m_uiCount);
    if (parameter != 1)
        return 0;
    auto layout = [](CData_DialNameGlobal &r, BlockCodec &c, bool request) {
        c.Fixed(52).Fixed(0).Fixed(1);
        if (c.Parsing()) {
            // Bytes 3 and 4 are skipped on a parse, so a reply need not hold the zeros that a
            // build sends there.
            c.Zeros(2).Text(r.sMsnLocal, 10, 10);
            return;
        }
        c.Fixed(0).Fixed(0);
        if (!request)
            c.Text(r.sMsnLocal, 10, 10);
    };
    switch (mode) {
    // The text is parsed into a copy of the record, so a short or refused reply leaves sMsnLocal
    // and the count unchanged.
    case 0: return ParseInto(*this, buffer, [&](CData_DialNameGlobal &r, BlockCodec &c) { layout(r, c, false); });
    case 2:
    case 3: return BuildFrom(*this, buffer, [&](CData_DialNameGlobal &r, BlockCodec &c) { layout(r, c, mode == 3); });
    default: return 0;
    }
}

// --- CData_Display ----------------------------------------------------------------------------

CData_Display::CData_Display(int index)
{
    SetId(ObjectId::MakeEntry(ObjType::Display, index & 0xFFFF));
    SetName("Display");
}

int CData_Display::MoveFile(CData_FileExRam &file, int direction, int version)
{
    FileFields f(file, direction, GetSection(version, 0));
    if (!f.Reading()) {
        f.Put("sText", sText);
        return 1;
    }
    return ReadRequired(f, "sText", sText, CData_Types::StrToDisplay) ? 1 : 0;
}

// The same head form as a name entry, with code 55 and a single text: 5 + 25 = 30 bytes.
void CData_Display::Layout(BlockCodec &codec, bool request)
{
    const int index = Index();
    codec.Fixed(55).Fixed(0).Fixed(1).Fixed(static_cast<std::uint8_t>(index >> 8)).Fixed(static_cast<std::uint8_t>(index));
    if (!request)
        codec.Text(sText, 24, 24, TextCodes::Pabx);
}

int CData_Display::MoveBlock(int mode, std::span<std::uint8_t> buffer, int)
{
    return MoveSimpleBlock(*this, mode, buffer);
}

int CData_Display::GetColumnWidth(int column) const
{
    return ColumnWidth(kDisplayColumns, column);
}

std::string CData_Display::GetColumnTitle(int column) const
{
    return ColumnTitle(kDisplayColumns, column);
}

std::string CData_Display::GetColumnText(int column) const
{
    switch (column) {
    // Shown counting from 1, so index 0 appears as "001", while the name list shows its index 0 as
    // "000".
    case 0: return Format("%03d", Index() + 1);
    case 1: return sText;
    case 2: return Format("%d", static_cast<int>(sText.size()));
    default: return CData::GetColumnText(column);
    }
}

// --- CData_DisplayGlobal -------------------------------------------------------------------------

CData_DisplayGlobal::CData_DisplayGlobal()
{
    SetId(ObjectId::Make(ObjType::DisplayGlobal));
    SetName("DisplayGlobal");
}

int CData_DisplayGlobal::MoveFile(CData_FileExRam &file, int direction, int version)
{
    FileFields f(file, direction, GetSection(version, 0));
    if (!f.Reading()) {
        f.Put("sCharSet", sCharSet);
        return 1;
    }
    return ReadRequired(f, "sCharSet", sCharSet, CData_Types::StrToCharSet) ? 1 : 0;
}

// The text block shares code 55 with the display entries; the second byte, 1 here and 0 there,
// tells them apart.
int CData_DisplayGlobal::MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter)
{
    if (parameter == 0)
        return MoveCountBlock(mode, buffer, 56, kMaxCount, 2, m_uiCount);
    if (parameter != 1)
        return 0;
    constexpr std::size_t kField = 256;
    if (mode == 3)
        return BuildFrom(*this, buffer, [](CData_DisplayGlobal &, BlockCodec &c) { c.Fixed(55).Fixed(1).Fixed(1).Fixed(0).Fixed(0); });
    if (mode == 2) {
        // The copy below writes into the buffer directly, without the codec's checks, so all 262
        // bytes must be there beforehand.
        if (buffer.size() < 6 + kField)
            return 0;
        BlockCodec c = BlockCodec::Builder(buffer);
        // The count byte holds the low byte of the length, as the PABX takes it.
        int length = static_cast<int>(sCharSet.size()) & 0xFF;
        // Zeros clears the whole field before the text is copied in, so a shorter text keeps a
        // zero tail; in the other order it would be wiped.
        c.Fixed(55).Fixed(1).Fixed(1).Fixed(0).Fixed(0).Byte(length).Zeros(kField);
        const std::size_t n = std::min(sCharSet.size(), kField);
        // Offset 6 is the five head bytes plus the count byte.
        std::copy_n(sCharSet.begin(), n, buffer.begin() + 6);
        return c.Result();
    }
    if (mode != 0)
        return 0;
    BlockCodec c = BlockCodec::Parser(buffer);
    int count = 0;
    c.Fixed(55).Fixed(1).Fixed(1).Zeros(2).SignedByte(count).Zeros(kField);
    if (!c.Ok())
        return 0;
    // Reading at offset 6 relies on the check above, which proved that all 256 field bytes are
    // present. Until here the record is untouched, so a refused block changes nothing.
    CData_Types::memcpycstr(&sCharSet, buffer.data() + 6, count);
    return c.Result();
}
