/*
 * Carries numbers between memory, the settings file and the PABX's blocks, and supplies the text
 * of their list columns. The filter and exception numbers share one implementation in
 * CData_MsnExt, which asks the concrete class for its block code, number length and column title.
 * Speed-dial entries and direct calls have their own field lists and pass their blocks to
 * MoveSimpleBlock. In every record here a single Layout describes both the short request and the
 * full block, so a change to it alters what is sent and what is expected back.
 */
#include "data/records/number_records.h"

#include <algorithm>

#include "data/records/block_codec.h"
#include "data/records/file_fields.h"
#include "data/records/record_base.h"

using namespace records;

namespace {

// List columns: width and title.
const Column kDirectCallColumns[] = {{5, 493}, {5, 494}, {5, 495}, {20, 496}};
const Column kDialIndColumns[] = {{3, 420}, {20, 421}, {20, 422}};

// The PABX may answer any number record with a 20-digit field.
constexpr std::size_t kWideReply = 25;
} // namespace

// --- CData_MsnExt and its classes ------------------------------------------------------

CData_MsnExt::CData_MsnExt(int type, int index, const char *typeName)
{
    // The mask keeps the index within one byte, the same size as the index byte that Layout writes
    // into the block.
    SetId(ObjectId::MakeEntry(type, index & 0xFF));
    SetName(typeName);
}

int CData_MsnExt::MoveFile(CData_FileExRam &file, int direction, int version)
{
    // Only file layout 0 holds these records; other versions return 0 and leave the number as it
    // was.
    if (version != 0)
        return 0;
    FileFields f(file, direction, GetSection(version, 0));
    if (!f.SectionPresent())
        return 0;
    // The converter follows the class's length: a limit of 20 takes the long form, the default of
    // 16 the normal one.
    f.Text("sMsnExt", sMsnExt, GetMsnMaxLen() > 16 ? CData_Types::StrToMsnExtL : CData_Types::StrToMsnExt);
    return 1;
}

void CData_MsnExt::Layout(BlockCodec &codec, bool request)
{
    // The header names the block and the entry: deny number 3 starts with 9, 0, 1, 3. A request is
    // these four bytes alone.
    codec.Fixed(static_cast<std::uint8_t>(GetBlockCode())).Fixed(0).Fixed(1).Fixed(static_cast<std::uint8_t>(Index()));
    if (request)
        return;
    const int maxLen = GetMsnMaxLen();
    codec.Text(sMsnExt, static_cast<std::size_t>(maxLen), maxLen);
}

int CData_MsnExt::MoveBlock(int mode, std::span<std::uint8_t> buffer, int)
{
    // Modes 2 and 3 both build into the buffer: 2 the full block, 3 the request without the
    // number. Mode 0 parses a reply, and any other mode returns 0.
    if (mode == 2 || mode == 3)
        return BuildFrom(*this, buffer, [mode](CData_MsnExt &r, BlockCodec &c) { r.Layout(c, mode == 3); });
    if (mode != 0)
        return 0;
    // The reply carries the number in a field of the class's width, or of 20 digits
    // whose bytes behind the class's width are zero; the answer is the length taken.
    const std::size_t own = 5 + static_cast<std::size_t>(GetMsnMaxLen());
    std::size_t taken = buffer.size();
    // With 16 digits own is 21, so a reply of 25 bytes passes if bytes 21 to 24 are zero, and 25
    // is returned. With 20 digits own is already 25 and the first test settles it. Any other
    // length is refused before the record is touched.
    if (taken != own) {
        if (taken != kWideReply || own > kWideReply ||
            !std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(own), buffer.end(), [](std::uint8_t b) { return b == 0; }))
            return 0;
    }
    // The class is abstract, so the parse keeps the one field itself instead of a copy.
    const std::string before = sMsnExt;
    // The parser sees just the class's own width, so the zero bytes of a wide reply never reach
    // Layout. The length check above guarantees that the buffer holds at least own bytes.
    BlockCodec codec = BlockCodec::Parser(buffer.first(own));
    Layout(codec, false);
    // Layout parses straight into sMsnExt, so a block that fails may already have changed it; the
    // saved number goes back before 0 is returned.
    if (codec.Result() == 0) {
        sMsnExt = before;
        return 0;
    }
    return static_cast<int>(taken);
}

int CData_MsnExt::GetColumnWidth(int column) const
{
    // Columns past the second get width 0, while their title and text are left to CData.
    return column == 0 ? 5 : column == 1 ? 16 : 0;
}

std::string CData_MsnExt::GetColumnTitle(int column) const
{
    return column == 0 ? Res(468) : column == 1 ? Res(TitleId()) : CData::GetColumnTitle(column);
}

std::string CData_MsnExt::GetColumnText(int column) const
{
    return column == 0 ? Format("%02d", Index()) : column == 1 ? sMsnExt : CData::GetColumnText(column);
}

CData_DialFilterDeny::CData_DialFilterDeny(int index) : Record(ObjType::DialFilterDeny, index, "DialFilterDeny") {}

CData_DialFilterExcept::CData_DialFilterExcept(int index)
    : Record(ObjType::DialFilterExcept, index, "DialFilterExcept") {}

CData_DialFilterEmergency::CData_DialFilterEmergency(int index)
    : Record(ObjType::DialFilterEmergency, index, "DialFilterEmergency") {}

CData_LcrExcept::CData_LcrExcept(int index) : Record(ObjType::LcrExcept, index, "LcrExcept") {}

// --- CData_DialInd ------------------------------------------------------------------------

CData_DialInd::CData_DialInd(int index)
{
    // Construction and a later move in the list take the same path, so id and name are set alike
    // in both.
    Renumber(index);
}

void CData_DialInd::Renumber(int index)
{
    SetId(ObjectId::MakeEntry(ObjType::DialInd, index & 0xFF));
    SetName("DialInd");
}

int CData_DialInd::MoveFile(CData_FileExRam &file, int direction, int version)
{
    // The version is not checked here; it only helps to pick the section, and a section that is
    // absent returns 0 with both fields unchanged.
    FileFields f(file, direction, GetSection(version, 0));
    if (!f.SectionPresent())
        return 0;
    f.Text("sMsnExt", sMsnExt, CData_Types::StrToMsnExtL);
    f.Text("sNotice", sNotice, CData_Types::StrToDialName);
    return 1;
}

void CData_DialInd::Layout(BlockCodec &codec, bool request)
{
    // The notice has no place in this layout, so parsing a block through it does not touch
    // sNotice.
    codec.Fixed(8).Fixed(0).Fixed(1).Fixed(static_cast<std::uint8_t>(Index()));
    if (!request)
        codec.Text(sMsnExt, 20, 20);
}

int CData_DialInd::MoveBlock(int mode, std::span<std::uint8_t> buffer, int)
{
    return MoveSimpleBlock(*this, mode, buffer);
}

int CData_DialInd::GetColumnWidth(int column) const
{
    return ColumnWidth(kDialIndColumns, column);
}

std::string CData_DialInd::GetColumnTitle(int column) const
{
    return ColumnTitle(kDialIndColumns, column);
}

std::string CData_DialInd::GetColumnText(int column) const
{
    switch (column) {
    case 0: return Format("%02d", Index());
    case 1: return sMsnExt;
    case 2: return sNotice;
    default: return CData::GetColumnText(column);
    }
}

std::string_view CData_DialInd::GetColumnView(int column, std::string &scratch) const
{
    // The number and the notice are returned as views into the record, without a copy. Such a view
    // holds only until the string is changed or the record is destroyed. The index has no stored
    // text, so column 0 goes to CData with the caller's scratch string.
    switch (column) {
    case 1: return sMsnExt;
    case 2: return sNotice;
    default: return CData::GetColumnView(column, scratch);
    }
}

// --- CData_DirectCall ----------------------------------------------------------------------

CData_DirectCall::CData_DirectCall(int index)
{
    SetId(ObjectId::MakeEntry(ObjType::DirectCall, index & 0xFF));
    SetName("DirectCall");
}

int CData_DirectCall::MoveFile(CData_FileExRam &file, int direction, int version)
{
    FileFields f(file, direction, GetSection(version, 0));
    if (!f.SectionPresent())
        return 0;
    f.Flag("fActiv", fActiv);
    f.Text("sMsnInt", sMsnInt, CData_Types::StrToMsnInt);
    f.Text("sMsnExt", sMsnExt, CData_Types::StrToMsnExtL);
    return 1;
}

void CData_DirectCall::Layout(BlockCodec &codec, bool request)
{
    codec.Fixed(29).Fixed(0).Fixed(1).Fixed(static_cast<std::uint8_t>(Index()));
    if (request)
        return;
    // The internal number's width comes from MsnIntLen() and not from a constant, so the length of
    // the block depends on it. It has to be the same for building a block and for parsing its
    // answer.
    const int width = MsnIntLen();
    // The external number comes before the internal one here, the reverse of the order in MoveFile
    // and in the list.
    codec.Byte(fActiv).Text(sMsnExt, 20, 20).Text(sMsnInt, static_cast<std::size_t>(width), width);
}

int CData_DirectCall::MoveBlock(int mode, std::span<std::uint8_t> buffer, int)
{
    return MoveSimpleBlock(*this, mode, buffer);
}

int CData_DirectCall::GetColumnWidth(int column) const
{
    return ColumnWidth(kDirectCallColumns, column);
}

std::string CData_DirectCall::GetColumnTitle(int column) const
{
    return ColumnTitle(kDirectCallColumns, column);
}

std::string CData_DirectCall::GetColumnText(int column) const
{
    switch (column) {
    case 0: return Format("%02d", Index());
    // The flag is shown as one of two resource texts: 352 when it is set, 353 when it is 0.
    case 1: return Res(fActiv ? 352 : 353);
    case 2: return sMsnInt;
    case 3: return sMsnExt;
    default: return CData::GetColumnText(column);
    }
}
