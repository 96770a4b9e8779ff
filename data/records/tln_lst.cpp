/*
 * Keeps a list of internal numbers together with its forwarding and timer settings, and converts
 * it to and from a document section, a device block and list columns. The kind, held in the object
 * id with three indexes, steers nearly everything: the default members, the section read, the list
 * number in the block and the wording of the columns. The device properties then decide which
 * optional fields the block has. Reading and building a block share one Layout, so the order of
 * its calls is the block format.
 */
#include "data/records/tln_lst.h"

#include <algorithm>

#include "data/records/block_codec.h"
#include "data/records/file_fields.h"
#include "data/records/record_base.h"

using namespace records;

namespace {

// Default members of a call distribution by service (b) and variant (day, night).
const std::array<std::array<std::array<const char *, 2>, 2>, 4> kAvaMembers = {{
    {{{"10", "40"}, {"14", "41"}}},
    {{{"11", nullptr}, {"15", nullptr}}},
    {{{"12", nullptr}, {"16", nullptr}}},
    {{{"13", nullptr}, {"17", nullptr}}},
}};

} // namespace

CData_TlnLst::CData_TlnLst(int kind, int a, int b, int c)
{
    // An unknown kind gets id 0. MoveBlock and the column methods test the kind again through
    // Kind().
    const bool known = kind >= kKindAva && kind <= kKindTeam;
    SetId(known ? ObjectId::Make(kind, a, b, c) : 0);
    SetName("TlnLst");
    const Properties &caps = Caps();
    if (kind == kKindTfe && caps.m_iDerivat == 2)
        iTimerCall = 30;
    // Fills the slots from the front and skips null entries, so a pair such as "11" and null sets
    // one member. Slots beyond the last number written are left as they are.
    auto setMembers = [this](std::initializer_list<const char *> numbers) {
        std::size_t i = 0;
        for (const char *number : numbers)
            if (number)
                sMsnInt[i++] = number;
    };
    if (kind == kKindAva && b >= 0 && b < 4) {
        // For b = 0 this gives "10" and "40" when c is 0, and "14" and "41" for any other c.
        const auto &pair = kAvaMembers[static_cast<std::size_t>(b)][c == 0 ? 0 : 1];
        setMembers({pair[0], pair[1]});
    }
    if (kind == kKindTfe && caps.m_iDerivat == 1 && b >= 0 && b < 3) {
        static const char *const kBells[3][2] = {{"10", "40"}, {"11", "41"}, {"12", "42"}};
        setMembers({kBells[b][0], kBells[b][1]});
    }
    // This comes last because it replaces the members chosen above: with this derivat b and c no
    // longer matter.
    if (caps.m_iDerivat == 2 && (kind == kKindAva || kind == kKindTfe)) {
        sMsnInt = {};
        if (kind == kKindAva)
            setMembers({"10", "11", "20"});
        else
            setMembers({"10"});
    }
}

int CData_TlnLst::Kind() const
{
    return ObjectId::TypeOf(GetId());
}

int CData_TlnLst::ClearRepeatedMembers()
{
    return ClearRepeated(sMsnInt);
}

int CData_TlnLst::MoveFile(CData_FileExRam &file, int direction, int version)
{
    // Maps the kinds 0x10 to 0x12 to 0 to 2. The clamp keeps the number in that range for any
    // other kind.
    const int legacyType = std::clamp(Kind() - kKindAva, 0, 2);
    FileFields f(file, direction, GetSection(version, legacyType));
    if (!f.SectionPresent())
        return 0;
    f.Value("eCallMap", eCallMap, CData_Types::CallMapToStr, CData_Types::StrToCallMap);
    f.Value("eCallFct", eCallFct, CData_Types::CallFctToStr, CData_Types::StrToCallFct);
    f.Value("iVariant", iVariant, CData_Types::VariantToStr, CData_Types::StrToVariant);
    f.Value("iTimerVariant", iTimerVariant, CData_Types::TimerVariantToStr, CData_Types::StrToTimerVariant);
    f.Value("iTimerCall", iTimerCall, CData_Types::TimerShortToStr, CData_Types::StrToTimerShort);
    f.Flag("fExtern", fExtern);
    f.Text("sMsnExt", sMsnExt, CData_Types::StrToMsnExtL);
    f.Text("sMsnPay", sMsnPay, CData_Types::StrToMsnInt);
    f.Text("sMsnTeam", sMsnTeam, CData_Types::StrToMsnInt);
    // The key names are built once and shared by all lists. Their count is taken from the arrays,
    // so it follows a change of the array size.
    static const NumberedKeys<std::tuple_size_v<decltype(sMsnInt)>> kMsnIntKeys("sMsnInt");
    static const NumberedKeys<std::tuple_size_v<decltype(fLO)>> kLOKeys("fLO");
    // Member and flag of one slot carry the same number in the file, which keeps them paired when
    // read back.
    for (std::size_t i = 0; i < sMsnInt.size(); ++i)
        f.Text(kMsnIntKeys[i], sMsnInt[i], CData_Types::StrToMsnInt);
    for (std::size_t i = 0; i < fLO.size(); ++i)
        f.Flag(kLOKeys[i], fLO[i]);
    return 1;
}

void CData_TlnLst::Layout(BlockCodec &codec, bool request)
{
    const Properties &caps = Caps();
    const int kind = Kind();
    const int a = ObjectId::IndexA(GetId()), b = ObjectId::IndexB(GetId()), c = ObjectId::IndexC(GetId());
    // Bell lists fold both indexes into one number: a = 0, b = 0 gives 11, and a = 1, b = 2 gives
    // 23. The other kinds use b alone.
    const int listNumber = kind == kKindTfe ? a * 10 + b + 11 : b;
    // The first byte is 5, 6 or 7 for the kinds 0x10, 0x11 and 0x12.
    codec.Fixed(static_cast<std::uint8_t>(kind - kKindAva + 5)).Fixed(0).Fixed(1);
    codec.Fixed(static_cast<std::uint8_t>(listNumber)).Fixed(static_cast<std::uint8_t>(c));
    if (request)
        return;
    const int width = MsnIntLen();
    // The member area is at least 20 bytes, room for one external number: a width of 2 would need
    // only 16 and gets 20, a width of 3 gets 24.
    const std::size_t area = std::max<std::size_t>(8u * static_cast<std::size_t>(width), 20u);
    // fExtern has to be moved before the area that follows, since on parsing its new value selects
    // how that area is read. Both forms are given the same area size.
    codec.Byte(iVariant).Byte(fExtern);
    if (fExtern)
        codec.PackedTexts(std::span(&sMsnExt, 1), 8, area, area, 20, false, false);
    else
        codec.PackedTexts(sMsnInt, 8, static_cast<std::size_t>(width), area, width, false);
    codec.Byte(eCallMap).TextIf(fExtern != 0, sMsnPay, static_cast<std::size_t>(width), width);
    // From here on a field takes part only if the device has it, so each test also shifts the
    // place of the fields behind it. The order must stay the same for building and parsing.
    if (caps.m_iTimerVariantCount != 0)
        codec.Byte(iTimerVariant);
    if (caps.m_fTeamCallFct)
        codec.Byte(eCallFct);
    if (caps.m_fTeamLO) {
        // The flags follow their members: packed like the numbers on build.
        std::array<int, 8> flags{};
        // With members in slots 0 and 2 only, flags[0] takes fLO[0] and flags[1] takes fLO[2]; the
        // other six bytes are 0.
        std::size_t packed = 0;
        for (std::size_t i = 0; i < sMsnInt.size(); ++i)
            if (!sMsnInt[i].empty())
                flags[packed++] = fLO[i];
        // Parsing writes straight into fLO. Building sends the packed copy, so the record's own
        // flags stay in their slots. Either way eight flags are moved.
        for (int &flag : codec.Parsing() ? fLO : flags)
            codec.Byte(flag);
    }
    if (caps.m_fTeamMsnTeam)
        codec.Text(sMsnTeam, static_cast<std::size_t>(width), width);
    if (caps.m_fTeamTimerCall)
        codec.Byte(iTimerCall);
}

int CData_TlnLst::MoveBlock(int mode, std::span<std::uint8_t> buffer, int)
{
    const int kind = Kind();
    // The type byte in Layout is computed from the kind and has a meaning only for these three.
    if (kind < kKindAva || kind > kKindTeam)
        return 0;
    return MoveSimpleBlock(*this, mode, buffer);
}

// Guards the column methods: a list of another kind falls back to the texts and widths of the base
// class.
bool CData_TlnLst::Titled() const
{
    const int kind = Kind();
    return kind >= kKindAva && kind <= kKindTeam;
}

int CData_TlnLst::GetColumnWidth(int column) const
{
    if (!Titled())
        return CData::GetColumnWidth(column);
    switch (column) {
    case 0: return Caps().m_iTeamCount > 1 ? 22 : 18;
    case 1: return 5;
    case 2: return 30;
    default: return 0;
    }
}

std::string CData_TlnLst::GetColumnTitle(int column) const
{
    if (!Titled() || column < 0 || column > 2)
        return CData::GetColumnTitle(column);
    // The resource numbers are not in column order: column 1 takes the last of the three and
    // column 2 the middle one.
    static constexpr int kTeamTitles[] = {360, 362, 361};
    static constexpr int kTfeTitles[] = {380, 382, 381};
    return Res((Kind() == kKindTfe ? kTfeTitles : kTeamTitles)[column]);
}

std::string CData_TlnLst::GetColumnText(int column) const
{
    if (!Titled())
        return CData::GetColumnText(column);
    const Properties &caps = Caps();
    const int a = ObjectId::IndexA(GetId()), b = ObjectId::IndexB(GetId()), c = ObjectId::IndexC(GetId());
    switch (column) {
    case 0: {
        std::string text;
        if (Kind() == kKindAva) {
            text = Res(340);
            // The service is named only when there are several teams. A b outside 0 to 3 adds no
            // name, just the blank.
            if (caps.m_iTeamCount > 1)
                text += " " + (b >= 0 && b < 4 ? Res(341 + b) : std::string());
            else if (caps.m_iDerivat == 2)
                text += " " + Res(356);
        } else if (Kind() == kKindTfe) {
            // Both indexes are shown counting from 1, so a = 0 and b = 1 read as 1 and 2. A team
            // below shows b unchanged, with two digits.
            text = Res(345) + Format("-%01d ", a + 1) + Res(346) + Format("-%01d", b + 1);
        } else {
            text = Res(347) + Format("%02d", b);
        }
        return text + " " + Res(c == 1 ? 349 : 348);
    }
    case 1:
        // A timer variant other than 0 takes precedence over the fixed variant in this column.
        if (iTimerVariant)
            return Res(363) + Format("%01d", iTimerVariant);
        // c is the variant this list belongs to, so the text tells whether iVariant currently
        // selects this very list.
        return Res(iVariant == c ? 352 : 353);
    case 2:
        if (fExtern)
            return Res(355) + "  " + sMsnExt;
        return Res(354) + "   " + JoinNonEmpty(sMsnInt, ",");
    case 3:
        return iTimerVariant ? Res(351) + Format("%d", iTimerVariant) : Res(350);
    default:
        return CData::GetColumnText(column);
    }
}
