#pragma once
// The settings the PABX keeps once: music on hold, charge display and charge records,
// remote access, trunk code, service number, system timers, the PINs, and the PABX's
// identity as it reports it.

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

class CData_Global : public records::Record<CData_Global> {
public:
    // Block parameters beyond the numbered global blocks 0..8.
    static constexpr int kPinAccessBlock = 100;
    static constexpr int kPinExtBlock = 101;

    CData_Global();
    const char *GetClassName() const override { return "CData_Global"; }
    // Every field but the save stamp and the three access-PIN fields.
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;

    // The number of global blocks (parameters 1 to this) a transfer reads and writes.
    static int GetBlockCount();
    // The access PIN a write block sends: the new one when a PIN change set it, else
    // the PABX's current one, so a configuration send never resets it.
    const std::string &PinToSend() const;

    int m_iPabxTypeReported = 6; // as the identity block reports it; not in the document
    int eMohSel = 1;
    int eIntS0Pay = 0;
    int ePayFreq = 2;
    int ePayRecordType = 0;
    int ePayRecordOut = 2;
    int ePayFactExp = 3;
    int eRmaType = 0;
    int iRmaTimerHour = 16;
    int iRmaTimerMinute = 0;
    int iPayRecordMsnHideIn = 0;
    int iPayRecordMsnHideOut = 0;
    int iPayFactMant = 1;
    int iTimerAws = 15;
    int iTimerCall = 15;
    int fFollowMeExt = 0;
    int fPinMasterClr = 0;
    int fPinExtClr = 0;
    int fRmaAllways = 0;
    std::string sDialPre = "0";
    std::string sDate;
    std::string sTime;
    std::string sVers1;
    std::string sVers2;
    std::string sCountry;
    std::string sCheckSum;
    std::string sRmaMsnExt;
    std::string sRmaMsnExt1;
    std::string sRmaMsnExt2;
    std::string sSvcMsnInt = "59";
    std::string sPayStr;
    std::string sMsnLocal;
    std::string sPinExt;
    // The access PIN as exchanged with the PABX, the one the user typed for the check
    // before a transfer, and the one a PIN change writes (empty: keep the current one).
    // None is in the document.
    std::string m_sPinAccess;
    std::string m_sPinEntered;
    std::string m_sPinNew;

    auto Tie() const
    {
        return std::tie(m_iPabxTypeReported, eMohSel, eIntS0Pay, ePayFreq, ePayRecordType, ePayRecordOut,
                        ePayFactExp, eRmaType, iRmaTimerHour, iRmaTimerMinute, iPayRecordMsnHideIn,
                        iPayRecordMsnHideOut, iPayFactMant, iTimerAws, iTimerCall, fFollowMeExt, fPinMasterClr,
                        fPinExtClr, fRmaAllways, sDialPre, sVers1, sVers2, sCountry, sCheckSum, sRmaMsnExt,
                        sRmaMsnExt1, sRmaMsnExt2, sSvcMsnInt, sPayStr, sMsnLocal, sPinExt);
    }

private:
    void LayoutIdentity(records::BlockCodec &codec);
    void LayoutCharge(records::BlockCodec &codec);
    void LayoutMoh(records::BlockCodec &codec);
    void LayoutRemoteAccess(records::BlockCodec &codec);
    void LayoutTimer(records::BlockCodec &codec, int sub, int &seconds, bool request);
    void LayoutPin(records::BlockCodec &codec, int sub, bool request);
    void LayoutPinReset(records::BlockCodec &codec, int sub);
};
