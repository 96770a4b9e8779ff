/*
 * Holds the switch points of one weekday as three parallel arrays, where one index names the same
 * point in each, and moves them between a document section, a device block and the text of a list
 * row. The constructor puts calendar and day into the object id, and the later methods read them
 * back from there. The document carries all four points, while the block and the list row stop at
 * the number the device's properties give.
 */
#include "data/records/timer_variant.h"

#include <algorithm>
#include <utility>

#include "data/records/block_codec.h"
#include "data/records/file_fields.h"
#include "data/records/record_base.h"

using namespace records;

namespace {

// List columns: width and title.
const Column kTimerVariantColumns[] = {{18, 450}, {35, 453}};

// The factory points: 08:00 day, 16:00 night, two unset at 00:00.
constexpr int kFactoryHour[4] = {8, 16, 0, 0};
constexpr int kFactoryVariant[4] = {0, 1, CData_TimerVariant::kUnset, CData_TimerVariant::kUnset};
// The text a missing key reads as, telling "no such key" apart from any real value.
constexpr const char *kMissing = "999";
} // namespace

CData_TimerVariant::CData_TimerVariant(int calendar, int day)
{
    SetId(ObjectId::Make(ObjType::TimerVariant, 0, calendar, day));
    SetName("TimerVariant");
    // The arrays have no initializers of their own, so this loop gives them their first values.
    for (std::size_t p = 0; p < 4; ++p)
        SetFactoryPoint(p);
}

void CData_TimerVariant::SetFactoryPoint(std::size_t point)
{
    iHour[point] = kFactoryHour[point];
    iMinute[point] = 0;
    iVariant[point] = kFactoryVariant[point];
}

int CData_TimerVariant::MoveFile(CData_FileExRam &file, int direction, int version)
{
    FileFields f(file, direction, GetSection(version, 0));
    // Without the section the points keep the values they had.
    if (!f.SectionPresent())
        return 0;
    for (std::size_t p = 0; p < 4; ++p) {
        // Keys count from 1, so point 0 is stored under number 1.
        const NumberedKey hourKey("iHour", p + 1);
        const NumberedKey minuteKey("iMinute", p + 1);
        const NumberedKey variantKey("iVariant", p + 1);
        if (!f.Reading()) {
            f.Value(hourKey, iHour[p], CData_Types::HourToStr, CData_Types::StrToHour);
            f.Value(minuteKey, iMinute[p], CData_Types::MinuteToStr, CData_Types::StrToMinute);
            f.Int(variantKey, iVariant[p], 0, 255);
            continue;
        }
        const std::string_view hour = f.Probe(hourKey).value_or(kMissing);
        // The hour decides whether a point is stored at all. Without it the whole point goes back
        // to its factory values, and its minute and variant keys are not looked at.
        if (hour == kMissing) {
            SetFactoryPoint(p);
            continue;
        }
        CData_Types::StrToHour(&iHour[p], hour);
        f.Value(minuteKey, iMinute[p], CData_Types::MinuteToStr, CData_Types::StrToMinute);
        const std::string_view variant = f.Probe(variantKey).value_or(kMissing);
        // A point with an hour but no variant alternates by position: points 0 and 2 become day
        // (0), points 1 and 3 night (1).
        if (variant == kMissing)
            iVariant[p] = p % 2 == 0 ? 0 : 1;
        else
            CData_Types::StrToInt(&iVariant[p], variant, 0, 255);
    }
    return 1;
}

void CData_TimerVariant::Layout(BlockCodec &codec, bool request)
{
    codec.Fixed(20).Fixed(0).Fixed(1).Fixed(static_cast<std::uint8_t>(Calendar())).Fixed(static_cast<std::uint8_t>(Day()));
    if (request)
        return;
    // The arrays hold four points, so a larger count must not reach the loop.
    const int points = std::clamp(Caps().m_iTimerVariantCount, 0, 4);
    for (std::size_t p = 0; p < static_cast<std::size_t>(points); ++p) {
        codec.SignedByte(iHour[p]).SignedByte(iMinute[p]);
        // With exactly two points the block has no variants, and iVariant is not touched here.
        if (points != 2)
            codec.Byte(iVariant[p]);
    }
}

int CData_TimerVariant::MoveBlock(int mode, std::span<std::uint8_t> buffer, int)
{
    return MoveSimpleBlock(*this, mode, buffer);
}

void CData_TimerVariant::Sort()
{
    // The latest time, 23:59, gives 23 * 256 + 59 = 5947, so adding 32768 puts an unset point
    // behind every set one.
    auto key = [this](std::size_t p) { return (iVariant[p] >= kUnset ? 32768 : 0) + iHour[p] * 256 + iMinute[p]; };
    for (int round = 0; round < 4; ++round)
        for (std::size_t p = 0; p + 1 < 4; ++p)
            if (key(p) > key(p + 1)) {
                // All three arrays swap together, or a time would end up with another point's
                // variant.
                std::swap(iHour[p], iHour[p + 1]);
                std::swap(iMinute[p], iMinute[p + 1]);
                std::swap(iVariant[p], iVariant[p + 1]);
            }
}

int CData_TimerVariant::GetColumnWidth(int column) const
{
    return ColumnWidth(kTimerVariantColumns, column);
}

std::string CData_TimerVariant::GetColumnTitle(int column) const
{
    return ColumnTitle(kTimerVariantColumns, column);
}

std::string CData_TimerVariant::GetColumnText(int column) const
{
    if (column == 0) {
        std::string text = Res(460) + Format("-%1d ", Calendar() + 1);
        if (Day() >= 0 && Day() <= 6)
            text += Res(461 + Day());
        return text;
    }
    if (column != 1)
        return CData::GetColumnText(column);
    std::string text;
    const int points = std::clamp(Caps().m_iTimerVariantCount, 0, 4);
    for (std::size_t p = 0; p < static_cast<std::size_t>(points); ++p) {
        // Only variants 0 and 1 are shown, which also leaves out kUnset.
        if (iVariant[p] >= 2 || iVariant[p] < 0)
            continue;
        if (!text.empty())
            text += ",  ";
        text += Format("%02d:%02d ", iHour[p], iMinute[p]) + Res(iVariant[p] == 0 ? 454 : 455);
    }
    return text.empty() ? Res(456) : text;
}
