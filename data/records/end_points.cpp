/*
 * Provides the end-point base, which takes module, port and sub-index out of the object id, and
 * the record of an external S0 number built on it. One Layout serves parsing, building and
 * requests, and one MoveFile serves both document directions. The block head is made from the id,
 * so the id must be set before a block is moved. The value of eExtS0Map decides whether the team
 * or the internal number counts, in the block as in the list.
 */
#include "data/records/end_points.h"

#include "data/records/block_codec.h"
#include "data/records/file_fields.h"
#include "data/records/ports.h"
#include "data/records/record_base.h"

using namespace records;

namespace {

// List columns: width and title.
const Column kEndPointExtS0Columns[] = {{17, 300}, {15, 301}, {15, 302}, {10, 303}};

// These values travel as a byte in the block, so their numbers are part of the format.
enum ExtS0Map { kMapAva = 0, kMapTeam = 1, kMapIntern = 2 };
}

// --- CData_EndPoint -------------------------------------------------------------------

CData_EndPoint::CData_EndPoint(int a, int b, int c) : CData_EndPoint(ObjType::EndPoint, a, b, c, "EndPoint") {}

// Lets a derived record put its own type into the id and the name; the public constructor passes
// the plain end point's.
CData_EndPoint::CData_EndPoint(int type, int a, int b, int c, const char *typeName)
{
    SetId(ObjectId::Make(type, a, b, c));
    SetName(typeName);
}

std::unique_ptr<CData> CData_EndPoint::NewDeepCopy() const
{
    return std::make_unique<CData_EndPoint>(*this);
}

int CData_EndPoint::MoveFile(CData_FileExRam &, int, int)
{
    return 1;
}

// The three parts are not stored separately, so a change of the id is enough to move an end point.
int CData_EndPoint::Module() const
{
    return ObjectId::IndexA(GetId());
}

int CData_EndPoint::PortIndex() const
{
    return ObjectId::IndexB(GetId());
}

int CData_EndPoint::SubIndex() const
{
    return ObjectId::IndexC(GetId());
}

// --- CData_EndPointExtS0 -----------------------------------------------------------------

CData_EndPointExtS0::CData_EndPointExtS0(int module, int port, int index, int pmp)
    : Record(ObjType::EndPointExtS0, module, port, index, "EndPointExtS0"), fPmp(pmp)
{
}

int CData_EndPointExtS0::MoveFile(CData_FileExRam &file, int direction, int version)
{
    FileFields f(file, direction, GetSection(version, 0));
    if (!f.SectionPresent())
        return 0;
    f.Value("eExtS0Map", eExtS0Map, CData_Types::ExtS0MapToStr, CData_Types::StrToExtS0Map);
    f.Flag("fPmp", fPmp);
    f.Text("sTeam", sTeam, CData_Types::StrToTeam);
    f.Text("sMsnExt", sMsnExt, CData_Types::StrToMsnExt);
    f.Text("sMsnInt", sMsnInt, CData_Types::StrToMsnInt);
    return 1;
}

// Moves the number with its destination. The six head bytes identify the number by its place, and
// a request consists of them alone.
void CData_EndPointExtS0::Layout(BlockCodec &codec, bool request)
{
    codec.Fixed(3).Fixed(0).Fixed(1);
    codec.Fixed(static_cast<std::uint8_t>(Module()))
        .Fixed(static_cast<std::uint8_t>(PortIndex()))
        .Fixed(static_cast<std::uint8_t>(SubIndex()));
    if (request)
        return;
    const int width = MsnIntLen();
    // The destination has to be moved before the team and the internal number, as the steps below
    // branch on the value just parsed.
    codec.Text(sMsnExt, 16, 16).Byte(eExtS0Map);
    // A parse reads the team or the internal number only for the destination it got.
    int team = eExtS0Map == kMapTeam ? NumberValue(sTeam) : 0;
    // The team byte is in the block for each destination and is 0 when it is not a team. A parse
    // then leaves sTeam as it was.
    codec.Byte(team);
    if (codec.Parsing() && eExtS0Map == kMapTeam)
        sTeam = TwoDigits(team);
    codec.TextIf(eExtS0Map == kMapIntern, sMsnInt, static_cast<std::size_t>(width), width);
}

int CData_EndPointExtS0::MoveBlock(int mode, std::span<std::uint8_t> buffer, int)
{
    return MoveSimpleBlock(*this, mode, buffer);
}

int CData_EndPointExtS0::GetColumnWidth(int column) const
{
    return ColumnWidth(kEndPointExtS0Columns, column);
}

std::string CData_EndPointExtS0::GetColumnTitle(int column) const
{
    return ColumnTitle(kEndPointExtS0Columns, column);
}

// The flag fPmp selects the wording and the form of the number: 12 is shown as it stands or with a
// dash in front. The sub-index is printed without adding one, so the first entry ends in -00. An
// entry without an external number shows no destination.
std::string CData_EndPointExtS0::GetColumnText(int column) const
{
    switch (column) {
    case 0:
        return Res(fPmp ? 271 : 272) + Format("-%02d", SubIndex());
    case 1:
        return Res(fPmp ? 280 : 281);
    case 2:
        if (fPmp)
            return sMsnExt;
        return sMsnExt.empty() ? std::string() : "-" + sMsnExt + " ";
    case 3:
        if (sMsnExt.empty())
            return {};
        switch (eExtS0Map) {
        case kMapAva: return Res(282);
        case kMapTeam: return Res(283) + " " + sTeam;
        case kMapIntern: return Res(284) + " " + sMsnInt;
        default: return {};
        }
    default:
        return CData::GetColumnText(column);
    }
}

// Answers 0 before any change if the port has no place in the other model.
int CData_EndPointExtS0::Transform(int kind)
{
    int port = PortIndex();
    if (!MapPortIndex(kind, Module(), port))
        return 0;
    SetId(WithPort(GetId(), port));
    SetName("EndPointExtS0");
    return 1;
}
