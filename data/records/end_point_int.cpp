/*
 * Moves an internal subscriber between its fields, the keys of a document section and the byte
 * blocks of the PABX. MoveBlock picks the layout from the parameter and the direction from the
 * mode, then hands the layout to ParseInto or BuildFrom. Each layout walks its bytes in one order
 * for both directions and asks codec.Parsing() only where reading and writing differ. The object
 * id is the store of module, port and index, so a parse rebuilds the id and Transform rewrites the
 * port inside it.
 */
#include "data/records/end_point_int.h"

#include <algorithm>
#include <limits>

#include "data/records/block_codec.h"
#include "data/records/file_fields.h"
#include "data/records/ports.h"
#include "data/records/record_base.h"
#include "data/trace.h"

using namespace records;

namespace {

// List columns: width and title.
const Column kEndPointIntColumns[] = {{13, 310}, {15, 311}, {5, 312}, {6, 313}, {14, 314}};

// Marks an id slot that refers to nothing. MapId passes it through and LayoutBody leaves it out of
// the packed list.
constexpr std::uint32_t kUnset = 0xFFFFFFFFu;
constexpr int kPayMax = 999999; // the document's range of the limit and the counter

// Ties a document key to the member it moves, so that one loop in MoveFile serves both reading and
// writing. A flag missing from the table is neither saved nor loaded by that loop.
struct FlagKey {
    const char *key;
    int CData_EndPointInt::*field;
};

// The subscriber's flags in document order.
constexpr FlagKey kFlags[] = {
    {"fNoCallNrA", &CData_EndPointInt::fNoCallNrA}, {"fNoCallNrB", &CData_EndPointInt::fNoCallNrB},
    {"fNoKnock", &CData_EndPointInt::fNoKnock},     {"fAutoExt", &CData_EndPointInt::fAutoExt},
    {"fMsnFilter", &CData_EndPointInt::fMsnFilter}, {"fKeyPad", &CData_EndPointInt::fKeyPad},
    {"fPayInfo", &CData_EndPointInt::fPayInfo},     {"fDialPre", &CData_EndPointInt::fDialPre},
    {"fVariantSwitch", &CData_EndPointInt::fVariantSwitch},
    {"fTfeAccess", &CData_EndPointInt::fTfeAccess},
    {"fRemoteAccess", &CData_EndPointInt::fRemoteAccess},
    {"fIntercom", &CData_EndPointInt::fIntercom},   {"fAnnounce", &CData_EndPointInt::fAnnounce},
    {"fLcr", &CData_EndPointInt::fLcr},             {"fMsnShow", &CData_EndPointInt::fMsnShow},
    {"fPayLimit", &CData_EndPointInt::fPayLimit},
};

// The eleven flag bytes of the block body (B+2 .. B+12), in block order.
constexpr int CData_EndPointInt::*kBodyFlags[] = {
    &CData_EndPointInt::fNoCallNrA, &CData_EndPointInt::fNoCallNrB,    &CData_EndPointInt::fNoKnock,
    &CData_EndPointInt::fAutoExt,   &CData_EndPointInt::fMsnFilter,    &CData_EndPointInt::fKeyPad,
    &CData_EndPointInt::fPayInfo,   &CData_EndPointInt::fDialPre,      &CData_EndPointInt::fVariantSwitch,
    &CData_EndPointInt::fTfeAccess, &CData_EndPointInt::fRemoteAccess,
};

// A 32-bit value from the PABX, clamped into the document's range.
int ClampPay(std::uint32_t raw)
{
    // The cut comes before the cast, because a raw value above 0x7FFFFFFF does not fit an int:
    // 0xFFFFFFFF becomes 2147483647 here instead of -1, which would end up at the wrong end of the
    // range.
    const auto wide = static_cast<int>(std::min<std::uint32_t>(raw, std::numeric_limits<int>::max()));
    return RangeClamp(wide, kPayMax, 0);
}

// The same object id with its port mapped into the other model; unset when the port has
// no place there.
std::uint32_t MapId(int kind, std::uint32_t id)
{
    // An unset id has no module or port to look up, so it must not reach the mapping below.
    if (id == kUnset)
        return id;
    // MapPortIndex gets the port as a variable it can change; the module is looked up but stays as
    // it is in the resulting id.
    int port = ObjectId::IndexB(id);
    if (!CData::MapPortIndex(kind, ObjectId::IndexA(id), port))
        return kUnset;
    return WithPort(id, port);
}

} // namespace

// The header's defaults hold for every derivat but 2, which switches four features on and sets the
// variant switch for the numbers 10 and 20 alone. The body must test the member sMsnInt, as the
// parameter msnInt has already been moved from.
CData_EndPointInt::CData_EndPointInt(int module, int port, int index, std::string msnInt)
    : Record(ObjType::EndPointInt, module, port, index, "EndPointInt"), sMsnInt(std::move(msnInt))
{
    // The array has no initialiser in the header, so without this its six ids would hold
    // indeterminate values.
    uiOutPortId.fill(kUnset);
    if (Caps().m_iDerivat == 2) {
        eIntTlnAws = eIntTlnHold = eIntTlnExtSig = fAutoExt = 1;
        fVariantSwitch = sMsnInt == "10" || sMsnInt == "20";
    }
}

int CData_EndPointInt::SetId(std::uint32_t id)
{
    CData::SetId(id);
    SetName("EndPointInt");
    return 1;
}

// Overwrites nine fields and keeps no copy of their former values. The numbers, the group and the
// charge values stay as they are.
void CData_EndPointInt::SetVoiceMail()
{
    fNoKnock = 1;
    fPayInfo = 1;
    fVariantSwitch = 0;
    fRemoteAccess = 0;
    fDialPre = 0;
    fAnnounce = 0;
    fIntercom = 0;
    eIntTlnExtSig = 0;
    eLineAccess = 3;
}

// The same calls read or write, depending on the direction given to FileFields, and their order is
// the key order of a written section. The answer is 0 only when the section to be read is missing;
// the fields are untouched then.
int CData_EndPointInt::MoveFile(CData_FileExRam &file, int direction, int version)
{
    FileFields f(file, direction, GetSection(version, 0));
    if (!f.SectionPresent())
        return 0;
    f.Value("eLineAccess", eLineAccess, CData_Types::LineAccessToStr, CData_Types::StrToLineAccess);
    f.Value("eIntTlnType", eIntTlnType, CData_Types::IntTlnTypeToStr, CData_Types::StrToIntTlnType);
    f.Value("eIntTlnAws", eIntTlnAws, CData_Types::IntTlnAwsToStr, CData_Types::StrToIntTlnAws);
    f.Value("eIntTlnHold", eIntTlnHold, CData_Types::IntTlnHoldToStr, CData_Types::StrToIntTlnHold);
    f.Value("eIntTlnExtSig", eIntTlnExtSig, CData_Types::IntTlnExtSigToStr,
            CData_Types::StrToIntTlnAutoexetSignal);
    for (const FlagKey &flag : kFlags)
        f.Flag(flag.key, this->*flag.field);
    f.Value("iPayLimit", iPayLimit, CData_Types::PayLimitToStr, CData_Types::StrToPayLimit);
    f.Value("iPayCounter", iPayCounter, CData_Types::PayLimitToStr, CData_Types::StrToPayLimit);
    f.Text("sMsnInt", sMsnInt, CData_Types::StrToMsnInt);
    f.Text("sGrp", sGrp, CData_Types::StrToGrp);
    // The type bits are added on reading, so the id names an S0 port even if the text lacks them.
    // A missing key gets no bits and stays 0xFFFFFFFF.
    f.Id("uiOutPortIdSel", uiOutPortIdSel, ObjectId::Make(ObjType::PortS0));
    // The key names are built once and shared by all subscribers. Their number follows the size of
    // the array, so the loop cannot run past them.
    static const NumberedKeys<std::tuple_size_v<decltype(uiOutPortId)>> kOutPortKeys("uiOutPortId", 2);
    for (std::size_t i = 0; i < uiOutPortId.size(); ++i)
        f.Id(kOutPortKeys[i], uiOutPortId[i], ObjectId::Make(ObjType::EndPointExtS0));
    return 1;
}

// Lays out the head and, unless only a request is wanted, the body. The newer head names the
// subscriber by index, so index 5 gives 30, 0, 1, 0, 5 with the number behind it; the old head
// goes straight from 4, 0, 1 to the number.
void CData_EndPointInt::LayoutMain(BlockCodec &codec, int index, bool request)
{
    const int width = MsnIntLen();
    // Must be saved before codec.Text, which replaces sMsnInt on a parse; the old head is checked
    // against this copy.
    const std::string expected = sMsnInt;
    if (Caps().m_iBlockVariant != 0) {
        codec.Fixed(30).Fixed(0).Fixed(1).Fixed(0).Fixed(static_cast<std::uint8_t>(index));
        if (request)
            return;
        if (codec.Parsing() && codec.Peek() == 0)
            codec.Refuse(); // a subscriber block without a number is not a subscriber's
        codec.Text(sMsnInt, static_cast<std::size_t>(width), width);
    } else {
        // The old head carries no index: the reply is recognised by the number asked for.
        if (request && !codec.Parsing())
            sMsnInt = TwoDigits(index);
        codec.Fixed(4).Fixed(0).Fixed(1).Text(sMsnInt, static_cast<std::size_t>(width), width);
        if (request)
            return;
        // A record that holds 12 refuses a reply that carries 13, so the data of one subscriber
        // does not pass for that of another.
        if (codec.Parsing() && sMsnInt != expected)
            codec.Refuse();
    }
    LayoutBody(codec, index);
}

void CData_EndPointInt::LayoutBody(BlockCodec &codec, int index)
{
    const Properties &caps = Caps();
    // Module, port, group and the selected port exist in the record only inside ids or as text.
    // They travel through locals, which a parse turns back into ids and text at the end.
    int module = Module();
    int port = PortIndex();
    codec.Byte(module).Byte(port);
    for (int CData_EndPointInt::*flag : kBodyFlags)
        codec.Byte(this->*flag);
    int group = NumberValue(sGrp);
    codec.Byte(group).Byte(eLineAccess);
    int selModule = ObjectId::IndexA(uiOutPortIdSel);
    int selPort = ObjectId::IndexB(uiOutPortIdSel);
    codec.Byte(selModule).Byte(selPort);

    // The set outgoing numbers travel packed, the missing ones as FF FF FF.
    std::array<std::uint32_t, 6> packed;
    packed.fill(kUnset);
    int count = 0;
    // Gaps close up here: with ids in slots 0 and 3 only, packed holds them in 0 and 1 and count
    // is 2. Reading that block back fills slots 0 and 1, so the original positions are not kept.
    for (std::uint32_t id : uiOutPortId)
        if (id != kUnset)
            packed[static_cast<std::size_t>(count++)] = id;
    codec.Byte(count);
    if (codec.Parsing())
        count = ClampCount(count, 6); // six entries are all the record holds
    // All six triples are moved whatever the count says, which keeps the later bytes at the same
    // distance. On a parse the count decides which of them become ids: with a count of 2, slots 2
    // to 5 are set to kUnset.
    for (std::size_t i = 0; i < 6; ++i) {
        int a = ObjectId::IndexA(packed[i]), b = ObjectId::IndexB(packed[i]), c = ObjectId::IndexC(packed[i]);
        codec.Byte(a).Byte(b).Byte(c);
        if (codec.Parsing())
            uiOutPortId[i] = static_cast<int>(i) < count ? ObjectId::Make(ObjType::EndPointExtS0, a, b, c) : kUnset;
    }

    // From here on a byte is in the block only if the model has the feature. The order of these
    // tests is the byte order, and Caps() must fit the model the block belongs to, or each later
    // field is read from the wrong place.
    if (caps.m_fTlnType)
        codec.Byte(eIntTlnType);
    if (caps.m_fTlnIntercom)
        codec.Byte(fIntercom);
    if (caps.m_fTlnAnnounce)
        codec.Byte(fAnnounce);
    if (caps.m_fTlnPayLimit) {
        // The codec moves an unsigned 32-bit value, so the limit passes through a copy. A parse
        // clamps it on the way back; a build sends the field unchanged.
        auto limit = static_cast<std::uint32_t>(iPayLimit);
        codec.Byte(fPayLimit).Be32(limit);
        if (codec.Parsing())
            iPayLimit = ClampPay(limit);
    }
    if (caps.m_fTlnAws)
        codec.Byte(eIntTlnAws);
    if (caps.m_fTlnHold)
        codec.Byte(eIntTlnHold);
    if (caps.m_fTlnExtSig)
        codec.Byte(eIntTlnExtSig);
    if (caps.m_fTlnLcr)
        codec.Byte(fLcr);
    if (caps.m_fTlnMsnShow)
        codec.Byte(fMsnShow);

    // The id, the group and the selected port change only after a good parse, so a refused block
    // does not give the subscriber another identity. The index comes from the caller, as the body
    // carries just module and port.
    if (codec.Parsing() && codec.Ok()) {
        CData::SetId(ObjectId::Make(ObjType::EndPointInt, module, port, index));
        sGrp = TwoDigits(group);
        uiOutPortIdSel = ObjectId::Make(ObjType::PortS0, selModule, selPort, 0);
    }
}

// Moves the charge counter, with the subscriber's number as the key in place of an index. A
// request ends behind the number; a reply must repeat the number the record held before the parse,
// then comes a zero byte and the counter, which is clamped like the pay limit.
void CData_EndPointInt::LayoutCharge(BlockCodec &codec, bool request)
{
    const int width = MsnIntLen();
    const std::string expected = sMsnInt;
    codec.Fixed(12).Fixed(0).Fixed(1).Text(sMsnInt, static_cast<std::size_t>(width), width);
    if (request)
        return;
    if (codec.Parsing() && sMsnInt != expected)
        codec.Refuse();
    auto counter = static_cast<std::uint32_t>(iPayCounter);
    codec.Zeros(1).Be32(counter);
    if (codec.Parsing())
        iPayCounter = ClampPay(counter);
}

// Parameters 0 to 0xFFFF select the main block and 0x10000 to 0x1FFFF the charge block; others
// answer 0. Mode 0 parses, 2 builds the full block, 3 builds the request head, and 4 exists for
// the main block alone.
int CData_EndPointInt::MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter)
{
    if (parameter >= kChargeBlock && parameter < 2 * kChargeBlock) {
        if (mode == 0)
            return ParseInto(*this, buffer, [](CData_EndPointInt &r, BlockCodec &c) { r.LayoutCharge(c, false); });
        if (mode == 2 || mode == 3)
            return BuildFrom(*this, buffer, [mode](CData_EndPointInt &r, BlockCodec &c) { r.LayoutCharge(c, mode == 3); });
        return 0;
    }
    if (parameter < 0 || parameter >= kChargeBlock)
        return 0;
    // The head has a single byte for the index, so only the low byte counts: parameter 0x0103
    // addresses index 3.
    const int index = parameter & 0xFF;
    switch (mode) {
    case 0:
        return ParseInto(*this, buffer, [index](CData_EndPointInt &r, BlockCodec &c) { r.LayoutMain(c, index, false); });
    case 2:
    case 3:
        return BuildFrom(*this, buffer, [index, mode](CData_EndPointInt &r, BlockCodec &c) {
            r.LayoutMain(c, index, mode == 3);
        });
    case 4: // clear every subscriber
        // The record is not used, as the block names nobody. In the newer form FF FF takes the
        // place of the zero and the index; in the old form a zero stands where the number would
        // begin.
        return BuildFrom(*this, buffer, [](CData_EndPointInt &, BlockCodec &c) {
            if (Caps().m_iBlockVariant != 0)
                c.Fixed(30).Fixed(0).Fixed(1).Fixed(0xFF).Fixed(0xFF);
            else
                c.Fixed(4).Fixed(0).Fixed(1).Fixed(0);
        });
    default:
        return 0;
    }
}

int CData_EndPointInt::GetColumnWidth(int column) const
{
    return ColumnWidth(kEndPointIntColumns, column);
}

std::string CData_EndPointInt::GetColumnTitle(int column) const
{
    return ColumnTitle(kEndPointIntColumns, column);
}

// The cases must keep the order of kEndPointIntColumns. Column 0 counts from 1, so sub-index 0 is
// shown as -01.
std::string CData_EndPointInt::GetColumnText(int column) const
{
    switch (column) {
    case 0: return Res(273) + Format("-%02d", SubIndex() + 1);
    case 1: return {};
    case 2: return sMsnInt;
    case 3: return sGrp;
    // The texts for values 0 to 4 are the resources 290 to 294, so value 3 shows 293. The range
    // test keeps any other value from fetching an unrelated text.
    case 4: return eLineAccess >= 0 && eLineAccess <= 4 ? Res(290 + eLineAccess) : std::string();
    default: return CData::GetColumnText(column);
    }
}

// Writes the subscriber as one trace line; an unset outgoing number appears as ffffffff.
int CData_EndPointInt::TraceContents(int) const
{
    std::string line = Format("%08x ", GetId()) + Format("%2s: ", sMsnInt.c_str()) + Format("%08x ", uiOutPortIdSel);
    for (std::uint32_t id : uiOutPortId)
        line += Format("%08x,", id);
    data::Trace("CData_EndPointInt", line);
    return 1;
}

// If the subscriber's own port has no place in the other model, the answer is 0 and nothing has
// changed yet. A port or number it merely refers to may get lost: that id becomes unset and the
// answer is still 1.
int CData_EndPointInt::Transform(int kind)
{
    int port = PortIndex();
    if (!MapPortIndex(kind, Module(), port))
        return 0;
    SetId(WithPort(GetId(), port));
    uiOutPortIdSel = MapId(kind, uiOutPortIdSel);
    for (std::uint32_t &id : uiOutPortId)
        id = MapId(kind, id);
    return 1;
}
