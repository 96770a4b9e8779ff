#pragma once
// An internal subscriber: the internal number of a terminal on an a/b port or an
// internal S0 bus, its rights and features, the external numbers it may send and its
// charge counter.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <tuple>

#include "data/records/end_points.h"

class CData_EndPointInt : public records::Record<CData_EndPointInt, CData_EndPoint> {
public:
    // The block parameters from this value on select the charge-counter block.
    static constexpr int kChargeBlock = 0x10000;

    CData_EndPointInt(int module, int port, int index, std::string msnInt);
    const char *GetClassName() const override { return "CData_EndPointInt"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;
    int GetColumnWidth(int column) const override;
    std::string GetColumnTitle(int column) const override;
    std::string GetColumnText(int column) const override;
    int TraceContents(int columns) const override;
    int Transform(int kind) override;

    // Sets the id and rebuilds the name. 1.
    int SetId(std::uint32_t id);
    // The settings of a subscriber whose port is a voice-mail system.
    void SetVoiceMail();

    int eLineAccess = 0;
    int eIntTlnType = 0;
    int eIntTlnAws = 0;
    int eIntTlnHold = 0;
    int eIntTlnExtSig = 0;
    int fS0Bus = 1; // set by the port pass; copied, never compared, saved or sent
    int fNoCallNrA = 0;
    int fNoCallNrB = 0;
    int fNoKnock = 0;
    int fAutoExt = 0;
    int fMsnFilter = 0;
    int fKeyPad = 0;
    int fPayInfo = 1;
    int fDialPre = 0;
    int fVariantSwitch = 0;
    int fTfeAccess = 0;
    int fRemoteAccess = 1;
    int fIntercom = 0;
    int fAnnounce = 0;
    int fLcr = 1;
    int fMsnShow = 0;
    int fPayLimit = 0;
    int iPayLimit = 0;
    int iPayCounter = 0;
    std::string sMsnInt;
    std::string sGrp = "00";
    std::uint32_t uiOutPortIdSel = 0xFFFFFFFFu;
    std::array<std::uint32_t, 6> uiOutPortId; // "uiOutPortId01".."uiOutPortId06"

    auto Tie() const
    {
        return std::tie(eLineAccess, eIntTlnType, eIntTlnAws, eIntTlnHold, eIntTlnExtSig, fNoCallNrA,
                        fNoCallNrB, fNoKnock, fAutoExt, fMsnFilter, fKeyPad, fPayInfo, fDialPre,
                        fVariantSwitch, fTfeAccess, fRemoteAccess, fIntercom, fAnnounce, fLcr, fMsnShow,
                        fPayLimit, iPayLimit, iPayCounter, sMsnInt, sGrp, uiOutPortIdSel, uiOutPortId);
    }

private:
    void LayoutMain(records::BlockCodec &codec, int index, bool request);
    void LayoutBody(records::BlockCodec &codec, int index);
    void LayoutCharge(records::BlockCodec &codec, bool request);
};
