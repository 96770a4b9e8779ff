/*
 * Models the ports of a PABX as objects whose id carries module and port index, and moves them
 * between a section file, PABX blocks and list columns. The S0 and a/b classes build on
 * CData_Port: their file methods run its version first, their block layouts start with its
 * LayoutHead, and their column texts extend or fall back on its texts. Transform carries a port to
 * the other model through TransformPort and MapPortIndex, then CheckType fits its kind to the new
 * place. Rules about fixed ports are read from Caps() at each call, not stored in the object.
 */
#include "data/records/ports.h"

#include "data/records/block_codec.h"
#include "data/records/file_fields.h"
#include "data/records/record_base.h"
#include "data/trace.h"

using namespace records;

namespace {

// One past the last index 0..11, so a single comparison tells it from a real target.
constexpr int kPortNone = 12; // the other model has no such base-board port

// New base-board index per old index, for kind 1 (large to small) and kind 2 (back).
constexpr int kPortMap[2][12] = {
    {0, kPortNone, kPortNone, 1, 2, 3, 4, 5, 6, 7, 8, 9},
    {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, kPortNone, kPortNone},
};

// LayoutHead passes these numbers to the block as they are, and column 3 relies on kExtPmp to
// kIntPmp being consecutive, so renumbering changes both.
enum PortKind { kNon = 0, kExtPmp = 1, kExtPp = 2, kIntPmp = 3, kIntPp = 4, kIntAb = 5 };

} // namespace

// Replaces port by its index on the other model and gives 1, or gives 0 and leaves port as it was.
// Kind 1 turns 5 into 3 and kind 2 turns 3 back into 5; kind 1 refuses 1 and 2, kind 2 refuses 10
// and 11.
int CData::MapPortIndex(int kind, int module, int &port)
{
    // Ports on a module keep their index, and kind 0 changes nothing. This test comes first, so
    // such ports succeed without a look at the index range.
    if (module != 0 || kind == 0)
        return 1;
    // Must precede the lookup, since kind - 1 and port index the array directly.
    if (port < 0 || port >= 12 || (kind != 1 && kind != 2))
        return 0;
    const int mapped = kPortMap[kind - 1][port];
    if (mapped >= kPortNone)
        return 0;
    port = mapped;
    return 1;
}

// --- CData_Modul -------------------------------------------------------------------

CData_Modul::CData_Modul() : ePabxType(Caps().m_iPabxType)
{
    SetId(ObjectId::Make(ObjType::Modul));
    SetName("Modul");
}

int CData_Modul::MoveFile(CData_FileExRam &file, int direction, int version)
{
    FileFields f(file, direction, GetSection(version, 0));
    if (!f.SectionPresent())
        return 0;
    f.Value("ePabxType", ePabxType, CData_Types::PabxTypeToStr, CData_Types::StrToPabxType);
    // Places count from 1 in the keys but from 0 in the array: eModulType1 belongs to
    // eModulType[0].
    for (int place = 1; place <= 2; ++place)
        f.Value(NumberedKey("eModulType", static_cast<std::size_t>(place)), eModulType[place - 1], CData_Types::ModulTypeToStr,
                CData_Types::StrToModulType);
    return 1;
}

// --- CData_Port ----------------------------------------------------------------------

CData_Port::CData_Port(int module, int port) : CData_Port(ObjType::Port, module, port, "Port") {}

CData_Port::CData_Port(int type, int module, int port, const char *typeName)
{
    // Module and port are kept only in the id, from which Module() and PortIndex() read them back.
    SetId(ObjectId::Make(type, module, port, 0));
    SetName(typeName);
}

int CData_Port::Module() const
{
    return ObjectId::IndexA(GetId());
}

int CData_Port::PortIndex() const
{
    return ObjectId::IndexB(GetId());
}

int CData_Port::MoveFile(CData_FileExRam &file, int direction, int version)
{
    FileFields f(file, direction, GetSection(version, 0));
    if (!f.SectionPresent())
        return 0;
    f.Value("ePortType", ePortType, CData_Types::PortTypeToStr, CData_Types::StrToPortType);
    f.Text("sMsnIntDef", sMsnIntDef, CData_Types::StrToMsnInt);
    return 1;
}

// The result tells a derived Layout whether to go on: false means a request, which ends after
// module and port.
bool CData_Port::LayoutHead(BlockCodec &codec, bool request)
{
    codec.Fixed(1).Fixed(0).Fixed(1);
    codec.Fixed(static_cast<std::uint8_t>(Module())).Fixed(static_cast<std::uint8_t>(PortIndex()));
    if (request)
        return false;
    // When parsing, this sets ePortType before the caller continues; CData_PortS0::Layout needs it
    // to choose the fields that follow.
    codec.Byte(ePortType);
    return true;
}

void CData_Port::Layout(BlockCodec &codec, bool request)
{
    LayoutHead(codec, request);
}

int CData_Port::MoveBlock(int mode, std::span<std::uint8_t> buffer, int)
{
    // Layout is not virtual, so each port class repeats this override to hand over itself under
    // its own type.
    return MoveSimpleBlock(*this, mode, buffer);
}

int CData_Port::GetColumnWidth(int column) const
{
    // With m_iDerivat 2 an a/b port already shows its terminal text in column 1, so column 2 is
    // hidden by width 0 and column 1 takes over its title.
    const bool abInKastrel = Caps().m_iDerivat == 2 && ePortType == kIntAb;
    switch (column) {
    case 0: return 13;
    case 1: return 12;
    case 2: return abInKastrel ? 0 : 25;
    default: return 0;
    }
}

std::string CData_Port::GetColumnTitle(int column) const
{
    switch (column) {
    case 0: return Res(260);
    case 1: return Res(Caps().m_iDerivat == 2 && ePortType == kIntAb ? 262 : 261);
    case 2: return Res(262);
    default: return CData::GetColumnTitle(column);
    }
}

std::string CData_Port::GetColumnText(int column) const
{
    switch (column) {
    case 0:
        // The trailing blank lets the derived classes append their part, as in "Basis S0-1".
        return OnBaseBoard() ? Res(220) + " " : Res(221) + Format("-%d ", Module());
    case 1:
        return Res(ePortType == kExtPmp || ePortType == kExtPp ? 224 : 225) + " ";
    case 2:
        if (ePortType == kExtPmp || ePortType == kIntPmp)
            return Res(226);
        if (ePortType == kExtPp || ePortType == kIntPp)
            return Res(227);
        return CData::GetColumnText(column);
    case 3:
        if (ePortType >= kExtPmp && ePortType <= kIntPmp)
            return "10";
        return ePortType == kIntPp || ePortType == kIntAb ? "1" : "";
    case 4:
    case 5:
        return {};
    default:
        return CData::GetColumnText(column);
    }
}

int CData_Port::TraceContents(int) const
{
    data::Trace("CData_Port", Format("%08x ", GetId()) + "  " + GetColumnText(0));
    return 1;
}

void CData_Port::MoveToPort(int port, const char *typeName)
{
    SetId(WithPort(GetId(), port));
    SetName(typeName);
}

int CData_Port::TransformPort(int kind, const char *typeName)
{
    // On a 0 from MapPortIndex neither id nor name has changed, so the object still stands for its
    // old port.
    int port = PortIndex();
    if (!MapPortIndex(kind, Module(), port))
        return 0;
    MoveToPort(port, typeName);
    return 1;
}

// --- CData_PortS0 --------------------------------------------------------------------

CData_PortS0::CData_PortS0(int module, int port) : Record(ObjType::PortS0, module, port, "PortS0")
{
    // The same condition as IsFixedExt(). Every port of a module starts as kIntPmp, even index 3,
    // which CheckType leaves free to be external.
    const bool external = module == 0 && (port == 3 || (port == 1 && Caps().m_fS0Port1ExtFixed));
    ePortType = external ? kExtPmp : kIntPmp;
}

int CData_PortS0::MoveFile(CData_FileExRam &file, int direction, int version)
{
    if (!CData_Port::MoveFile(file, direction, version))
        return 0;
    FileFields f(file, direction, GetSection(version, 0));
    f.Flag("fLongCabel", fLongCabel);
    f.Value("iPpLen", iPpLen, CData_Types::PpLenToStr, CData_Types::StrToPpLen);
    f.Text("sPpMsnExt", sPpMsnExt, CData_Types::StrToMsnExt);
    f.Text("sMsnDialDirect", sMsnDialDirect, CData_Types::StrToMsnDialDirect);
    return 1;
}

void CData_PortS0::Layout(BlockCodec &codec, bool request)
{
    if (!LayoutHead(codec, request))
        return;
    // The parse decides by the kind it has just read from byte 5.
    codec.Zeros(3).ByteIf(ePortType == kIntPmp, fLongCabel).Zeros(2).ByteIf(ePortType == kExtPp, iPpLen);
    // One 16-character field serves two members: sPpMsnExt for kExtPp, sMsnIntDef for kIntPmp.
    if (ePortType == kExtPp)
        codec.Text(sPpMsnExt, 16, 16);
    else
        codec.TextIf(ePortType == kIntPmp, sMsnIntDef, 16, 16);
    if (Caps().m_fS0DialDirectOut)
        codec.Text(sMsnDialDirect, 3, 3);
}

int CData_PortS0::MoveBlock(int mode, std::span<std::uint8_t> buffer, int)
{
    return MoveSimpleBlock(*this, mode, buffer);
}

bool CData_PortS0::IsFixedExt() const
{
    return OnBaseBoard() && (PortIndex() == 3 || (PortIndex() == 1 && Caps().m_fS0Port1ExtFixed));
}

// Never true together with IsFixedExt(): that one needs base-board port 1 or 3, this one
// base-board port 0 or a module. The order of the two tests in CheckType therefore does not
// matter.
bool CData_PortS0::IsFixedInt() const
{
    if (!OnBaseBoard())
        return PortIndex() != 3;
    return PortIndex() == 0 && Caps().m_fS0Port0IntFixed;
}

// A fixed port with the wrong direction falls back to the Pmp kind of the right one, so kExtPp
// becomes kIntPmp, not kIntPp. kNon stays as it is.
void CData_PortS0::CheckType()
{
    if (IsFixedInt() && (ePortType == kExtPmp || ePortType == kExtPp))
        ePortType = kIntPmp;
    if (IsFixedExt() && (ePortType == kIntPmp || ePortType == kIntPp))
        ePortType = kExtPmp;
}

std::string CData_PortS0::GetColumnText(int column) const
{
    switch (column) {
    case 0:
        return CData_Port::GetColumnText(0) + Res(223) + Format("-%d", PortIndex() + 1);
    case 1:
        return CData_Port::GetColumnText(1) + Res(IsFixedExt() || IsFixedInt() ? 231 : 228);
    case 4:
        return ePortType == kExtPp ? sPpMsnExt : std::string();
    case 5:
        return ePortType == kExtPp && !sMsnDialDirect.empty() ? "-" + sMsnDialDirect : std::string();
    case 6:
        return Res(fLongCabel ? 229 : 230);
    default:
        return CData_Port::GetColumnText(column);
    }
}

int CData_PortS0::Transform(int kind)
{
    if (!TransformPort(kind, "PortS0"))
        return 0;
    // Has to follow the move, because the fixed direction depends on the new port index.
    CheckType();
    return 1;
}

// --- CData_PortAb --------------------------------------------------------------------

CData_PortAb::CData_PortAb(int module, int port) : Record(ObjType::PortAb, module, port, "PortAb")
{
    const Properties &caps = Caps();
    ePortType = kIntAb;
    // IsMohPort() can be asked here because the base constructor has already set the id.
    if ((IsMohPort() && caps.m_fPortMohFixed) || (module == 0 && port == caps.m_iPortTfe1 && caps.m_fPortTfeFixed))
        ePortAbType = 0;
    if (caps.m_iDerivat == 2) {
        fCallerId = 1;
        // Comes after the fixed-port rule and overrides its 0. With m_iModulCount 4, base-board
        // port 6 starts as type 5 and port 7 as type 3.
        if (module == 0 && port == caps.m_iModulCount + 2)
            ePortAbType = 5;
        else if (module == 0 && port == caps.m_iModulCount + 3)
            ePortAbType = 3;
    }
}

int CData_PortAb::MoveFile(CData_FileExRam &file, int direction, int version)
{
    if (!CData_Port::MoveFile(file, direction, version))
        return 0;
    FileFields f(file, direction, GetSection(version, 0));
    f.Value("ePortAbType", ePortAbType, CData_Types::PortAbTypeToStr, CData_Types::StrToPortAbType);
    f.Flag("fMfvDial", fMfvDial);
    f.Flag("fPayInfo", fPayInfo);
    f.Flag("fCallerId", fCallerId);
    f.Flag("fLongFlash", fLongFlash);
    return 1;
}

void CData_PortAb::Layout(BlockCodec &codec, bool request)
{
    if (!LayoutHead(codec, request))
        return;
    // The block carries 1 or 2 where the member holds a flag, so a local stands in between; after
    // a parse, every value but 2 sets fMfvDial to 1.
    int dialling = fMfvDial ? 1 : 2;
    codec.Byte(ePortAbType).Byte(dialling).Byte(fPayInfo).Zeros(1).Byte(fCallerId).Byte(fLongFlash).Zeros(1);
    codec.Text(sMsnIntDef, 16, MsnIntLen());
    if (codec.Parsing())
        fMfvDial = dialling != 2;
}

int CData_PortAb::MoveBlock(int mode, std::span<std::uint8_t> buffer, int)
{
    return MoveSimpleBlock(*this, mode, buffer);
}

bool CData_PortAb::IsMohPort() const
{
    return OnBaseBoard() && PortIndex() == Caps().m_iPortMoh;
}

bool CData_PortAb::IsTfePort() const
{
    // The second port m_iPortTfe2 counts only while m_fPortTfeFixed is off.
    const Properties &caps = Caps();
    return OnBaseBoard() &&
           (PortIndex() == caps.m_iPortTfe1 || (!caps.m_fPortTfeFixed && PortIndex() == caps.m_iPortTfe2));
}

// Types 6 and 7 to 9 are confined to their own ports and become 1 elsewhere; a fixed port holding
// another type becomes 0. The fixed tests come last, so type 8 on a fixed m_iPortMoh that is no
// TFE port goes to 1 and ends at 0.
void CData_PortAb::CheckType()
{
    const Properties &caps = Caps();
    if (IsMoh() && !IsMohPort())
        ePortAbType = 1;
    if (IsTfe() && !IsTfePort())
        ePortAbType = 1;
    if (caps.m_fPortMohFixed && IsMohPort() && !IsMoh())
        ePortAbType = 0;
    if (caps.m_fPortTfeFixed && IsTfePort() && !IsTfe())
        ePortAbType = 0;
}

std::string CData_PortAb::TerminalText() const
{
    const int derivat = Caps().m_iDerivat;
    switch (ePortAbType) {
    case 1: return Res(241);
    case 2: return Res(242);
    case 3: return Res(243);
    case 4: return Res(244);
    case 5: return Res(245);
    // With m_iDerivat 2, column 0 already names the port with text 246, so type 6 only reads
    // "Aktiv" here.
    case 6: return Res(derivat == 2 ? 255 : 246);
    case 7: return Res(247);
    case 8: return Res(derivat == 1 ? 249 : 248);
    case 9: return Res(251);
    case 10: return Res(252);
    case 11: return Res(253);
    default: return Res(240);
    }
}

std::string CData_PortAb::GetColumnText(int column) const
{
    const Properties &caps = Caps();
    switch (column) {
    case 0: {
        if (caps.m_iDerivat == 2 && IsTfePort())
            return Res(254);
        if (caps.m_iDerivat == 2 && IsMohPort())
            return Res(246);
        // Base-board a/b ports are counted from index m_iModulCount: with 4, index 4 shows as 1.
        // On a module index 0 shows as 1.
        const int number = OnBaseBoard() ? PortIndex() - caps.m_iModulCount + 1 : PortIndex() + 1;
        return CData_Port::GetColumnText(0) + Res(222) + Format("-%d", number);
    }
    case 1:
        return caps.m_iDerivat == 2 ? TerminalText() : CData_Port::GetColumnText(1);
    case 2:
        return TerminalText();
    default:
        return CData_Port::GetColumnText(column);
    }
}

int CData_PortAb::Transform(int kind)
{
    if (!TransformPort(kind, "PortAb"))
        return 0;
    CheckType();
    return 1;
}
