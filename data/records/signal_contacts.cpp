/*
 * Models the report inputs and switching outputs of the PABX, each identified by its entry number.
 * MoveFile exchanges the members with a section of the configuration file, MoveBlock runs Layout
 * to compose or parse the PABX block, and the column methods feed a list whose widths and titles
 * both classes share. Field widths for internal numbers and the length of the output block depend
 * on the capability table in force. Transform matters only for the output, which refers to an S0
 * port by id.
 */
#include "data/records/signal_contacts.h"

#include "data/records/block_codec.h"
#include "data/records/file_fields.h"
#include "data/records/ports.h"
#include "data/records/record_base.h"

using namespace records;

namespace {

// List columns: width and title. Both contacts share the columns of the door-intercom list.
const Column kSignalColumns[] = {{25, 380}, {5, 382}, {30, 381}};

// The contact numbers a report input can link to (Signal_LinkSet keeps 1..8).
constexpr int kMaxSignalOut = 8;
} // namespace

// --- CData_SignalIn -----------------------------------------------------------------

CData_SignalIn::CData_SignalIn(int n)
{
    // Only the low byte of n goes into the id.
    SetId(ObjectId::MakeEntry(ObjType::SignalIn, n & 0xFF));
    SetName("SignalIn");
}

int CData_SignalIn::ClearRepeatedMembers()
{
    // Only the internal numbers are cleared of repeats; sMsnExt is left alone.
    return ClearRepeated(sMsnInt);
}

int CData_SignalIn::MoveFile(CData_FileExRam &file, int direction, int version)
{
    FileFields f(file, direction, GetSection(version, 0));
    if (!f.SectionPresent())
        return 0;
    f.Value("eSignalInVariant", eSignalInVariant, CData_Types::SignalInVariantToStr,
            CData_Types::StrToSignalInVariant);
    // The link reaches every contact, so the key keeps 0..8 (the 0..2 conversion of the
    // keyword table would lose a link to contacts 3 to 8).
    f.Int("iSignalOut", iSignalOut, 0, kMaxSignalOut);
    f.Value("iTimerCall", iTimerCall, CData_Types::TimerShortToStr, CData_Types::StrToTimerShort);
    f.Text("sMsnIntSig", sMsnIntSig, CData_Types::StrToMsnInt);
    f.Text("sMsnIntBox", sMsnIntBox, CData_Types::StrToMsnInt);
    // The key lists take their length from the member arrays, so the loops below cannot run past
    // them. They are built on the first call and shared by all inputs.
    static const NumberedKeys<std::tuple_size_v<decltype(sMsnExt)>> kMsnExtKeys("sMsnExt");
    static const NumberedKeys<std::tuple_size_v<decltype(sMsnInt)>> kMsnIntKeys("sMsnInt");
    for (std::size_t i = 0; i < sMsnExt.size(); ++i)
        f.Text(kMsnExtKeys[i], sMsnExt[i], CData_Types::StrToMsnExtL);
    for (std::size_t i = 0; i < sMsnInt.size(); ++i)
        f.Text(kMsnIntKeys[i], sMsnInt[i], CData_Types::StrToMsnInt);
    return 1;
}

void CData_SignalIn::Layout(BlockCodec &codec, bool request)
{
    // The four bytes that identify the block; a request consists of these alone.
    codec.Fixed(25).Fixed(0).Fixed(1).Fixed(static_cast<std::uint8_t>(Number()));
    if (request)
        return;
    const int width = MsnIntLen();
    const auto slot = static_cast<std::size_t>(width);
    codec.SignedByte(eSignalInVariant);
    // Eight slots of MsnIntLen() bytes each: with a length of 3 the area takes 24 bytes. The
    // external numbers below have a set size, 2 slots of 20 bytes.
    codec.PackedTexts(sMsnInt, 8, slot, 8 * slot, width, true);
    codec.PackedTexts(sMsnExt, 2, 20, 40, 20, true);
    codec.Text(sMsnIntSig, slot, width).Text(sMsnIntBox, slot, width);
    codec.SignedByte(iTimerCall).SignedByte(iSignalOut);
}

int CData_SignalIn::MoveBlock(int mode, std::span<std::uint8_t> buffer, int)
{
    return MoveSimpleBlock(*this, mode, buffer);
}

int CData_SignalIn::GetColumnWidth(int column) const
{
    return ColumnWidth(kSignalColumns, column);
}

std::string CData_SignalIn::GetColumnTitle(int column) const
{
    return ColumnTitle(kSignalColumns, column);
}

std::string CData_SignalIn::GetColumnText(int column) const
{
    switch (column) {
    case 0: return Res(320) + Format(" %1d", Number());
    case 1: return Res(eSignalInVariant != 0 ? 321 : 322);
    // The variant chooses which numbers are listed, 1 the internal and 2 the external ones; with
    // another value the column stays empty.
    case 2:
        if (eSignalInVariant == 1)
            return Res(323) + "   " + JoinNonEmpty(sMsnInt, ",");
        if (eSignalInVariant == 2)
            return Res(324) + "  " + JoinNonEmpty(sMsnExt, ", ");
        return {};
    case 3: return {};
    default: return CData::GetColumnText(column);
    }
}

// --- CData_SignalOut ------------------------------------------------------------------

CData_SignalOut::CData_SignalOut(int n)
{
    SetId(ObjectId::MakeEntry(ObjType::SignalOut, n & 0xFF));
    SetName("SignalOut");
}

int CData_SignalOut::MoveFile(CData_FileExRam &file, int direction, int version)
{
    FileFields f(file, direction, GetSection(version, 0));
    if (!f.SectionPresent())
        return 0;
    f.Value("eSignalOutVariant", eSignalOutVariant, CData_Types::SignalOutVariantToStr,
            CData_Types::StrToSignalOutVariant);
    f.Value("iTimerSwitch", iTimerSwitch, CData_Types::TimerLongToStr, CData_Types::StrToTimerLong);
    f.Text("sMsnInt", sMsnInt, CData_Types::StrToMsnInt);
    f.Id("uiIdEndPointExtS0", uiIdEndPointExtS0, 0);
    f.Id("uiIdTlnLstTfe", uiIdTlnLstTfe, 0);
    return 1;
}

void CData_SignalOut::Layout(BlockCodec &codec, bool request)
{
    codec.Fixed(26).Fixed(0).Fixed(1).Fixed(static_cast<std::uint8_t>(Number()));
    if (request)
        return;
    codec.SignedByte(eSignalOutVariant).Be16(iTimerSwitch);
    // Without this feature the block ends after variant and timer, and a parse leaves the number
    // and both ids as they were.
    if (!Caps().m_fSignalOutTfe)
        return;
    const int width = MsnIntLen();
    codec.Text(sMsnInt, static_cast<std::size_t>(width), width);
    // The codec works on plain integers, so the id is split into its three indexes here and put
    // together again after a parse.
    int a = ObjectId::IndexA(uiIdEndPointExtS0), b = ObjectId::IndexB(uiIdEndPointExtS0),
        c = ObjectId::IndexC(uiIdEndPointExtS0);
    codec.Byte(a).Byte(b).Byte(c);
    // The bell list travels as its list number door * 10 + button + 11.
    int list = (ObjectId::IndexA(uiIdTlnLstTfe) * 10 + ObjectId::IndexB(uiIdTlnLstTfe) + 11) & 0xFF;
    codec.Byte(list);
    // Composing must not touch the ids, so they are rebuilt only when the locals hold values from
    // the block.
    if (codec.Parsing()) {
        uiIdEndPointExtS0 = ObjectId::Make(ObjType::EndPointExtS0, a, b, c);
        const int d = list - 11;
        uiIdTlnLstTfe = ObjectId::Make(ObjType::TlnLstSignal, d / 10, d % 10, 0);
    }
}

int CData_SignalOut::MoveBlock(int mode, std::span<std::uint8_t> buffer, int)
{
    return MoveSimpleBlock(*this, mode, buffer);
}

int CData_SignalOut::GetColumnWidth(int column) const
{
    return ColumnWidth(kSignalColumns, column);
}

std::string CData_SignalOut::GetColumnTitle(int column) const
{
    return ColumnTitle(kSignalColumns, column);
}

std::string CData_SignalOut::GetColumnText(int column) const
{
    switch (column) {
    case 0: return Res(325) + Format(" %1d", Number());
    case 1: return Res(eSignalOutVariant != 0 ? 326 : 327);
    // Variants 1 to 6 map to texts 328 to 333. The range test matters, since variant 0 would give
    // 327, the "Nein" of column 1.
    case 2: return eSignalOutVariant >= 1 && eSignalOutVariant <= 6 ? Res(327 + eSignalOutVariant) : std::string();
    case 3: return {};
    default: return CData::GetColumnText(column);
    }
}

// Makes the link follow its S0 port to the other model. With kind 1, base-board port 3 becomes
// port 1, while a link to port 1 has no counterpart and is set to 0xFFFFFFFF. The result is 1 even
// then, as the output itself remains.
int CData_SignalOut::Transform(int kind)
{
    // An id of all ones means no link; its index bytes name no port and must not be mapped.
    if (uiIdEndPointExtS0 != 0xFFFFFFFFu) {
        int port = ObjectId::IndexB(uiIdEndPointExtS0);
        uiIdEndPointExtS0 = MapPortIndex(kind, ObjectId::IndexA(uiIdEndPointExtS0), port)
                                ? WithPort(uiIdEndPointExtS0, port)
                                : 0xFFFFFFFFu;
    }
    return 1;
}
