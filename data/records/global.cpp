/*
 * Holds the settings that apply to the whole PABX and moves them to and from the document and the
 * numbered blocks. MoveBlock checks mode and parameter and hands one layout to ParseInto or
 * BuildFrom; the layout puts the head and lets a Layout method move the body. Caps() decides which
 * fields a block contains, and the edition supplies the version and the factory PINs. The access
 * PIN read from the PABX and a new one waiting to be sent are separate fields, which PinToSend
 * brings together.
 */
#include "data/records/global.h"

#include "data/records/block_codec.h"
#include "data/records/file_fields.h"
#include "data/records/pin_text.h"
#include "data/records/record_base.h"
#include "platform/clock.h"

using namespace records;

namespace {

// The first byte of a block. The codes kNumber, kTimer and kPin each serve more than one setting,
// told apart by the sub-number in the head.
enum Code : std::uint8_t {
    kIdentity = 16, kCharge = 11, kMoh = 17, kNumber = 18, kClock = 19, kRemote = 15, kTimer = 32, kPin = 31,
};

// Asks the context at each call, so a change of the current edition takes effect without a stored
// reference going stale.
const EditionSettings &Edition()
{
    return EditionContext::Current().edition;
}

// The reported PABX type by the model byte of the identity block.
int PabxTypeOfModel(int model)
{
    // A model byte not listed counts as type 6, so an unknown model still gets a type.
    switch (model) {
    case 0x90:
    case 0xC0: return 10;
    case 0xB0: return 11;
    case 0xD0:
    case 0xE0: return 9;
    default: return 6;
    }
}

// The head of a block: code, 0, 1, and the sub-number where the code has one.
void Head(BlockCodec &codec, std::uint8_t code, int sub = -1)
{
    // Without a sub-number the head has three bytes: kMoh gives 17, 0, 1. With one it has four:
    // kNumber and sub 1 give 18, 0, 1, 1.
    codec.Fixed(code).Fixed(0).Fixed(1);
    if (sub >= 0)
        codec.Fixed(static_cast<std::uint8_t>(sub));
}

} // namespace

// The pay factor and the pay text start from resource texts, passed through the same conversions
// that read them from a document. Derivat 2 then changes three fields. The access PIN and the
// entered PIN both begin as the factory's, so they agree at the start.
CData_Global::CData_Global()
{
    SetId(ObjectId::Make(ObjType::Global));
    SetName("Global");
    CData_Types::StrToPayFactExp(&ePayFactExp, Res(491));
    CData_Types::StrToPayFactMant(&iPayFactMant, Res(490));
    CData_Types::StrToPayStr(&sPayStr, Res(492));
    if (Caps().m_iDerivat == 2) {
        ePayRecordType = 1;
        ePayRecordOut = 1;
        sSvcMsnInt = "19";
    }
    sPinExt = Edition().m_sFactoryPinExt;
    m_sPinAccess = Edition().m_sFactoryPinAccess;
    m_sPinEntered = Edition().m_sFactoryPinAccess;
}

// The limits belong to the higher step: version 199 gives 4, 200 and 409 give 6, and 410 gives 8.
int CData_Global::GetBlockCount()
{
    const int version = Edition().m_iVersion;
    return version < 200 ? 4 : version < 410 ? 6 : 8;
}

// An empty m_sPinNew means that no change is waiting, and the PIN already in use is sent. The
// result refers to a member, so the layouts copy it before they pass it to the codec.
const std::string &CData_Global::PinToSend() const
{
    return m_sPinNew.empty() ? m_sPinAccess : m_sPinNew;
}

int CData_Global::MoveFile(CData_FileExRam &file, int direction, int version)
{
    FileFields f(file, direction, GetSection(version, 0));
    // The music-on-hold key tells whether the record is in the file at all.
    if (f.Reading() && !f.Probe("eMohSel"))
        return 0;
    // Both stamps come from one reading of the clock, so date and time belong to the same moment
    // even around midnight. They are set before the keys are written, as the f.Text calls below
    // write these two fields.
    if (!f.Reading()) {
        const std::int64_t now = CData_Types::TimeNow();
        CData_Types::DateToStr(now, &sDate);
        CData_Types::TimeToStr(now, &sTime);
    }
    f.Value("eMohSel", eMohSel, CData_Types::MohSelToStr, CData_Types::StrToMohSel);
    f.Value("eIntS0Pay", eIntS0Pay, CData_Types::IntS0PayToStr, CData_Types::StrToIntS0Pay);
    f.Value("ePayFreq", ePayFreq, CData_Types::PayFreqToStr, CData_Types::StrToPayFreq);
    f.Value("ePayRecordType", ePayRecordType, CData_Types::PayRecordTypeToStr, CData_Types::StrToPayRecordType);
    f.Value("ePayRecordOut", ePayRecordOut, CData_Types::PayRecordOutToStr, CData_Types::StrToPayRecordOut);
    f.Value("ePayFactExp", ePayFactExp, CData_Types::PayFactExpToStr, CData_Types::StrToPayFactExp);
    f.Value("eRmaType", eRmaType, CData_Types::RmaTypeToStr, CData_Types::StrToRmaType);
    // A document without this key reads as hour 16 instead of going through the conversion as an
    // empty text. The two timers below do the same with 15.
    f.Value("iRmaTimerHour", iRmaTimerHour, CData_Types::HourToStr, CData_Types::StrToHour, "16");
    f.Value("iRmaTimerMinute", iRmaTimerMinute, CData_Types::MinuteToStr, CData_Types::StrToMinute);
    f.Value("iPayRecordMsnHideIn", iPayRecordMsnHideIn, CData_Types::PayRecordMsnHideToStr,
            CData_Types::StrToPayRecordMsnHide);
    f.Value("iPayRecordMsnHideOut", iPayRecordMsnHideOut, CData_Types::PayRecordMsnHideToStr,
            CData_Types::StrToPayRecordMsnHide);
    f.Value("iPayFactMant", iPayFactMant, CData_Types::PayFactMantToStr, CData_Types::StrToPayFactMant);
    f.Value("iTimerAws", iTimerAws, CData_Types::TimerShortToStr, CData_Types::StrToTimerShort, "15");
    f.Value("iTimerCall", iTimerCall, CData_Types::TimerShortToStr, CData_Types::StrToTimerShort, "15");
    f.Flag("fFollowMeExt", fFollowMeExt);
    f.Flag("fPinMasterClr", fPinMasterClr);
    f.Flag("fPinExtClr", fPinExtClr);
    f.Flag("fRmaAllways", fRmaAllways);
    f.Text("sDialPre", sDialPre, CData_Types::StrToDialPre);
    f.Text("sDate", sDate, nullptr);
    f.Text("sTime", sTime, nullptr);
    f.Text("sVers1", sVers1, nullptr);
    f.Text("sVers2", sVers2, nullptr);
    f.Text("sCountry", sCountry, nullptr);
    f.Text("sCheckSum", sCheckSum, nullptr);
    f.Text("sRmaMsnExt", sRmaMsnExt, CData_Types::StrToMsnExtL);
    f.Text("sRmaMsnExt1", sRmaMsnExt1, CData_Types::StrToMsnExtL);
    f.Text("sRmaMsnExt2", sRmaMsnExt2, CData_Types::StrToMsnExtL);
    f.Text("sSvcMsnInt", sSvcMsnInt, CData_Types::StrToMsnInt);
    f.Text("sPayStr", sPayStr, CData_Types::StrToPayStr);
    f.Text("sMsnLocal", sMsnLocal, CData_Types::StrToMsnLocal);
    // The PIN stands encoded in the document, which f.Text cannot handle alone because it writes a
    // field as it stands. Reading therefore fetches the raw text, decodes it and then filters it;
    // writing encodes it and uses Put. The access PIN gets no key in this section.
    if (f.Reading()) {
        std::string stored;
        f.Text("sPinExt", stored, nullptr);
        CData_Types::StrToPinExt(&sPinExt, DecodePinText(stored));
    } else {
        f.Put("sPinExt", EncodePinText(sPinExt));
    }
    return 1;
}

// Runs on a parse only. The version text is split in two: StrToVersion takes its part into sVers1
// and StrBehindVersion the part for sVers2.
void CData_Global::LayoutIdentity(BlockCodec &codec)
{
    std::string version, checkSum, country;
    int model = 0;
    codec.ZeroTerminated(version).ZeroTerminated(checkSum).ZeroTerminated(country).Byte(model);
    // The texts are still in locals here, so a block that breaks off leaves the former identity
    // untouched.
    if (!codec.Ok())
        return;
    CData_Types::StrToVersion(&sVers1, version);
    CData_Types::StrBehindVersion(&sVers2, version);
    sCheckSum = checkSum;
    sCountry = country;
    m_iPabxTypeReported = PabxTypeOfModel(model);
}

// Each field a model lacks moves the later ones forward: without m_fPayFact the five bytes of the
// factor drop out and sPayStr follows at once. Caps() must therefore describe the model the block
// belongs to, and the order of the steps must not change.
void CData_Global::LayoutCharge(BlockCodec &codec)
{
    const Properties &caps = Caps();
    codec.Zeros(1).Byte(eIntS0Pay).ByteIf(caps.m_fPayRecordMsnHide != 0, iPayRecordMsnHideOut).Zeros(3).Byte(ePayFreq);
    // Without the feature the block says nothing about this field, so a parse clears it rather
    // than keep an older value.
    if (codec.Parsing() && !caps.m_fPayRecordMsnHide)
        iPayRecordMsnHideOut = 0;
    if (caps.m_fPayRecordMsnHide)
        codec.Byte(iPayRecordMsnHideIn);
    if (caps.m_fPayRecordType)
        codec.Byte(ePayRecordType);
    if (caps.m_fPayFact)
        codec.Be32(iPayFactMant).Byte(ePayFactExp);
    if (caps.m_fPayStr)
        codec.Text(sPayStr, 6, 6);
    if (caps.m_fPayRecordOut)
        codec.Byte(ePayRecordOut);
}

// Moves the music-on-hold choice, followed by whatever else the model keeps in this block.
void CData_Global::LayoutMoh(BlockCodec &codec)
{
    const Properties &caps = Caps();
    // EXT, and anything the byte cannot name, travels as 255 and reads back as EXT.
    int moh = eMohSel >= 0 && eMohSel <= 2 ? eMohSel : 255;
    codec.Byte(moh);
    if (codec.Parsing())
        eMohSel = moh >= 0 && moh <= 2 ? moh : 3;
    // Where the PIN has its own block, five zero bytes stand here and the PIN is left alone.
    // Otherwise a parse stores it as the PIN in use, while a build sends a waiting new PIN first.
    if (caps.m_fPinOwnBlock)
        codec.Zeros(5);
    else if (codec.Parsing())
        codec.Text(m_sPinAccess, 4, 4);
    else {
        std::string pin = PinToSend();
        codec.Text(pin, 4, 4);
    }
    if (caps.m_fFollowMe)
        codec.Byte(fFollowMeExt);
    if (caps.m_fMsnLocal)
        codec.Text(sMsnLocal, 10, 10);
}

// The flag comes before the two further numbers, and each part is there only if the model has it.
void CData_Global::LayoutRemoteAccess(BlockCodec &codec)
{
    const Properties &caps = Caps();
    codec.Byte(eRmaType).Byte(iRmaTimerHour).Byte(iRmaTimerMinute).Text(sRmaMsnExt, 20, 20);
    if (caps.m_fRmaAllways)
        codec.Byte(fRmaAllways);
    if (caps.m_fRmaMsnExt23)
        codec.Text(sRmaMsnExt1, 20, 20).Text(sRmaMsnExt2, 20, 20);
}

// The field comes in by reference, so one method serves both timers: sub 0 is iTimerAws and sub 1
// is iTimerCall. The value takes two bytes, the high one first, so 15 travels as 0, 15.
void CData_Global::LayoutTimer(BlockCodec &codec, int sub, int &seconds, bool request)
{
    Head(codec, kTimer, sub);
    if (!request)
        codec.Be16(seconds);
}

// Sub 1 moves the extension PIN in both directions through one field. For sub 0 the directions
// differ: a parse fills m_sPinAccess, a build takes its text from PinToSend.
void CData_Global::LayoutPin(BlockCodec &codec, int sub, bool request)
{
    Head(codec, kPin, sub);
    if (request)
        return;
    if (sub == 1) {
        codec.Text(sPinExt, 6, 6);
    } else if (codec.Parsing()) {
        codec.Text(m_sPinAccess, 6, 4);
    } else {
        std::string pin = PinToSend();
        codec.Text(pin, 6, 6);
    }
}

// Sends the factory PIN if the matching clear flag is set and an empty text if not. The PINs held
// in the record do not change.
void CData_Global::LayoutPinReset(BlockCodec &codec, int sub)
{
    Head(codec, kPin, sub);
    const bool reset = sub == 0 ? fPinMasterClr != 0 : fPinExtClr != 0;
    std::string pin;
    if (reset)
        pin = sub == 0 ? Edition().m_sFactoryPinAccess : Edition().m_sFactoryPinExt;
    codec.Text(pin, 6, 6);
}

// Mode 0 parses, 2 builds, 3 builds requests and 4 builds a PIN reset; other modes answer 0. A
// parameter without a block is refused inside the layout, so its result comes from ParseInto or
// BuildFrom.
int CData_Global::MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter)
{
    const bool request = mode == 3;
    const bool special = mode == 4;
    if (mode != 0 && mode != 2 && mode != 3 && mode != 4)
        return 0;
    // Mode 4 is the PIN reset: blocks 7, 8 send the access-PIN record's alone.
    if (special && parameter != kPinAccessBlock && parameter != kPinExtBlock && parameter != 7 && parameter != 8)
        return 0;

    // Fields are reached through r and not through this, because the helper that runs the layout
    // supplies the record to work on.
    auto layout = [&](CData_Global &r, BlockCodec &c) {
        switch (parameter) {
        case 0:
            Head(c, kIdentity);
            if (request)
                return;
            // The identity only comes from the PABX; a build has none to send and puts three zero
            // bytes in its place.
            if (c.Parsing())
                r.LayoutIdentity(c);
            else
                c.Zeros(3);
            return;
        case 1:
            Head(c, kCharge);
            if (!request)
                r.LayoutCharge(c);
            return;
        case 2:
            Head(c, kMoh);
            if (!request)
                r.LayoutMoh(c);
            return;
        case 3:
            Head(c, kNumber, 0);
            if (!request)
                c.Text(r.sDialPre, 4, 1);
            return;
        case 4: {
            if (c.Parsing()) {
                c.Refuse(); // the clock is only set, never read
                return;
            }
            Head(c, kClock);
            if (request)
                return;
            // All five fields come from one reading of the clock. The year is cut to two digits to
            // fit its byte: 2031 travels as 31.
            const platform::WallTime now = platform::toWallTime(CData_Types::TimeNow(), true);
            int fields[] = {now.day, now.month, now.year % 100, now.hour, now.minute};
            for (int &field : fields)
                c.Byte(field);
            return;
        }
        case 5:
            Head(c, kRemote);
            if (!request)
                r.LayoutRemoteAccess(c);
            return;
        case 6:
            Head(c, kNumber, 1);
            if (!request)
                c.Text(r.sSvcMsnInt, 4, MsnIntLen());
            return;
        case 7:
        case 8:
            if (special) {
                r.LayoutPinReset(c, 0);
                return;
            }
            // Block 7 strings three parts together, each with its own head: timer 0, timer 1 and
            // the access PIN. Block 8 leaves out the first. A request has the same sequence but
            // consists of the heads alone.
            if (parameter == 7)
                r.LayoutTimer(c, 0, r.iTimerAws, request);
            r.LayoutTimer(c, 1, r.iTimerCall, request);
            r.LayoutPin(c, 0, request);
            return;
        case kPinAccessBlock:
        case kPinExtBlock: {
            // The layouts expect 0 for the access PIN and 1 for the extension PIN, so kPinExtBlock
            // has to follow kPinAccessBlock directly.
            const int sub = parameter - kPinAccessBlock;
            if (special)
                r.LayoutPinReset(c, sub);
            else
                r.LayoutPin(c, sub, request);
            return;
        }
        default:
            c.Refuse();
            return;
        }
    };
    if (mode == 0)
        return ParseInto(*this, buffer, layout);
    return BuildFrom(*this, buffer, layout);
}
