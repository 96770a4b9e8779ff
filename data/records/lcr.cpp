/*
 * Moves the call-by-call switch and the carrier entries between memory, the settings file and the
 * PABX's blocks. MoveFile goes through FileFields, which is given the direction, so reading and
 * writing share most of the field list. MoveBlock hands the record on with a Layout that describes
 * the request and the full block in one place. A carrier's number is not a field of its own: it
 * comes from the record's id and from there reaches the block, the old list's key and the first
 * list column.
 */
#include "data/records/lcr.h"

#include "data/records/block_codec.h"
#include "data/records/file_fields.h"
#include "data/records/record_base.h"

using namespace records;

namespace {

// List columns: width and title.
const Column kLcrCarrierColumns[] = {{5, 480}, {12, 481}, {10, 483}};

} // namespace

// --- CData_LcrGlobal --------------------------------------------------------------------

CData_LcrGlobal::CData_LcrGlobal()
{
    SetId(ObjectId::Make(ObjType::LcrGlobal));
    SetName("LcrGlobal");
}

int CData_LcrGlobal::MoveFile(CData_FileExRam &file, int direction, int version)
{
    FileFields f(file, direction, GetSection(version, 0));
    if (!f.SectionPresent())
        return 0;
    f.Flag("fLcrCallByCall", fLcrCallByCall);
    return 1;
}

void CData_LcrGlobal::Layout(BlockCodec &codec, bool request)
{
    // A request ends after these three bytes; the full block adds the switch as a fourth.
    codec.Fixed(24).Fixed(0).Fixed(1);
    if (!request)
        codec.Byte(fLcrCallByCall);
}

int CData_LcrGlobal::MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter)
{
    // The switch has a single block, so any parameter but 0 returns 0.
    return parameter == 0 ? MoveSimpleBlock(*this, mode, buffer) : 0;
}

// --- CData_LcrCarrier ---------------------------------------------------------------------

CData_LcrCarrier::CData_LcrCarrier(int n)
{
    SetId(ObjectId::MakeEntry(ObjType::LcrCarrier, n & 0xFF));
    SetName("LcrCarrier");
}

int CData_LcrCarrier::MoveFile(CData_FileExRam &file, int direction, int version)
{
    if (version == 0 || version == 1) {
        FileFields f(file, direction, GetSection(version, 0));
        if (f.Reading()) {
            // The name doubles as the test that the carrier is stored: without sName the read
            // returns 0 before either field changes.
            std::optional<std::string_view> name = f.Probe("sName");
            if (!name)
                return 0;
            CData_Types::StrToCarrierName(&sName, *name);
        } else {
            f.Put("sName", sName);
        }
        f.Text("sMsn", sMsn, CData_Types::StrToMsnPre);
        return 1;
    }
    if (version != 2 || direction != 0)
        return 0;
    // Carrier 4, for example, reads the key sMsnExt04 in section LstMsn_00000003.
    FileFields f(file, 0, Format("LstMsn_%08X", 3));
    std::optional<std::string_view> number = f.Probe(Format("sMsnExt%02d", Number()));
    if (!number)
        return 0;
    CData_Types::StrToMsnPre(&sMsn, *number);
    // The old list gives a number but no name, so a name held from before must not stay beside the
    // new prefix.
    sName.clear();
    return 1;
}

void CData_LcrCarrier::Layout(BlockCodec &codec, bool request)
{
    codec.Fixed(21).Fixed(0).Fixed(1).Fixed(static_cast<std::uint8_t>(Number()));
    if (request)
        return;
    codec.Text(sMsn, 8, 8);
    // The name is in the block only with this capability. As it comes last, the number before it
    // keeps its place either way.
    if (Caps().m_fLcrCarrierMsn)
        codec.Text(sName, 10, 10, TextCodes::Pabx);
}

int CData_LcrCarrier::MoveBlock(int mode, std::span<std::uint8_t> buffer, int)
{
    return MoveSimpleBlock(*this, mode, buffer);
}

int CData_LcrCarrier::GetColumnWidth(int column) const
{
    return ColumnWidth(kLcrCarrierColumns, column);
}

std::string CData_LcrCarrier::GetColumnTitle(int column) const
{
    return ColumnTitle(kLcrCarrierColumns, column);
}

std::string CData_LcrCarrier::GetColumnText(int column) const
{
    switch (column) {
    case 0: return Format("%01d", Number());
    case 1: return sMsn;
    case 2: return sName;
    default: return CData::GetColumnText(column);
    }
}
