#pragma once
// The door-intercom signal contacts: a report input, which calls internal or external
// numbers when it fires, and a switching contact, whose variant says what it drives.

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

class CData_SignalIn : public records::Record<CData_SignalIn> {
public:
    explicit CData_SignalIn(int n);
    const char *GetClassName() const override { return "CData_SignalIn"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;
    int GetColumnWidth(int column) const override;
    std::string GetColumnTitle(int column) const override;
    std::string GetColumnText(int column) const override;
    // Slot 12.
    int ClearRepeatedMembers();

    int Number() const { return ObjectId::IndexC(GetId()); }

    int eSignalInVariant = 0; // 0 off, 1 internal, 2 external
    int iSignalOut = 0;       // linked switching contact 1..8, 0 none
    int iTimerCall = 60;
    std::string sMsnIntSig;
    std::string sMsnIntBox;
    std::array<std::string, 2> sMsnExt;
    std::array<std::string, 8> sMsnInt;

    auto Tie() const
    {
        return std::tie(eSignalInVariant, iSignalOut, iTimerCall, sMsnIntSig, sMsnIntBox, sMsnExt, sMsnInt);
    }
    void Layout(records::BlockCodec &codec, bool request);
};

class CData_SignalOut : public records::Record<CData_SignalOut> {
public:
    explicit CData_SignalOut(int n);
    const char *GetClassName() const override { return "CData_SignalOut"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;
    int GetColumnWidth(int column) const override;
    std::string GetColumnTitle(int column) const override;
    std::string GetColumnText(int column) const override;
    // Keeps the contact; its external number follows the port into the other model.
    int Transform(int kind) override;

    int Number() const { return ObjectId::IndexC(GetId()); }

    int eSignalOutVariant = 0;
    int iTimerSwitch = 3;
    std::string sMsnInt;
    std::uint32_t uiIdEndPointExtS0 = 0xFFFFFFFFu;
    std::uint32_t uiIdTlnLstTfe = 0xFFFFFFFFu;

    auto Tie() const { return std::tie(eSignalOutVariant, iTimerSwitch, sMsnInt, uiIdEndPointExtS0, uiIdTlnLstTfe); }
    void Layout(records::BlockCodec &codec, bool request);
};
