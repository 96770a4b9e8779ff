#pragma once
// A list of up to eight internal numbers a call is distributed to: the call
// distribution per service and day/night variant (kind 0x10), a door-intercom bell list
// (kind 0x11) or a team (kind 0x12).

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

class CData_TlnLst : public records::Record<CData_TlnLst> {
public:
    static constexpr int kKindAva = 0x10;
    static constexpr int kKindTfe = 0x11;
    static constexpr int kKindTeam = 0x12;

    CData_TlnLst(int kind, int a, int b, int c);
    const char *GetClassName() const override { return "CData_TlnLst"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;
    int GetColumnWidth(int column) const override;
    std::string GetColumnTitle(int column) const override;
    std::string GetColumnText(int column) const override;
    // Slot 12.
    int ClearRepeatedMembers();

    int Kind() const;

    int eCallMap = 0;
    int eCallFct = 0;
    int iVariant = 0;
    int iTimerVariant = 0;
    int iTimerCall = 40;
    int fExtern = 0;
    std::string sMsnExt;
    std::string sMsnPay;
    std::string sMsnTeam;
    std::array<std::string, 8> sMsnInt; // "sMsnInt1".."sMsnInt8"
    std::array<int, 8> fLO{};           // "fLO1".."fLO8"

    auto Tie() const
    {
        return std::tie(eCallMap, eCallFct, iVariant, iTimerVariant, iTimerCall, fExtern, sMsnExt, sMsnPay,
                        sMsnTeam, sMsnInt, fLO);
    }
    void Layout(records::BlockCodec &codec, bool request);

private:
    bool Titled() const;
};
