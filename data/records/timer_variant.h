#pragma once
// One weekday of one calendar: up to four switch points at which the PABX changes
// between the day and the night variant of its call distribution.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <tuple>

#include "data/cdata.h"
#include "data/records/record.h"

namespace records {
class BlockCodec;
}

class CData_TimerVariant : public records::Record<CData_TimerVariant> {
public:
    static constexpr int kUnset = 255; // variant of a point not in use

    CData_TimerVariant(int calendar, int day);
    const char *GetClassName() const override { return "CData_TimerVariant"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;
    int GetColumnWidth(int column) const override;
    std::string GetColumnTitle(int column) const override;
    std::string GetColumnText(int column) const override;

    // Orders the points by time, unset points last; equal times keep their order.
    void Sort();

    int Calendar() const { return ObjectId::IndexB(GetId()); }
    int Day() const { return ObjectId::IndexC(GetId()); }

    std::array<int, 4> iVariant;
    std::array<int, 4> iHour;
    std::array<int, 4> iMinute;

    auto Tie() const { return std::tie(iVariant, iHour, iMinute); }
    void Layout(records::BlockCodec &codec, bool request);

private:
    void SetFactoryPoint(std::size_t point);
};
