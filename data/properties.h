#pragma once
// Properties: the capability table. What the edited or connected PABX can do, as the
// records, passes, editors and protocol layers read it: counts, port numbers,
// time-outs and feature switches. Only EditionContext::DerivatToProperties writes it;
// readers take a member's value at the moment they run. The initial values are the
// table's defaults, before any firmware cut, edition, row or model applies.

namespace PabxType {
enum : int { K97N = 6, K77N = 7, K57N = 8, K53WV = 9, K53V = 10, K51 = 11, K31 = 12 };
} // namespace PabxType

struct Properties {
    int m_iPabxType = 6;          // model the table was made for (PabxType)
    int m_iDerivat = 0;           // variant of defaults, column texts, block fields (1 ZELKO, 2 KASTREL)
    int m_iBlockVariant = 1;      // layout variant of the internal-subscriber block
    int m_iMsnIntLen = 2;         // maximum digits of an internal number
    int m_iTimeoutConnect = 15000;// connect time-out of the data layer, ms
    int m_iTimeoutReply = 5000;   // reply time-out per request, ms
    int m_iModulCount = 4;        // module places
    int m_iPortTfe1 = 11;         // a/b port of door intercom 1
    int m_iPortTfe2 = 10;         // a/b port of door intercom 2
    int m_iPortMoh = 9;           // a/b port of the music-on-hold input
    int m_iTeamExtCount = 40;     // team lists of kind 0x12
    int m_iTeamCount = 4;         // team lists of kind 0x10
    int m_iDirectCallCount = 20;  // direct-call entries
    int m_iEmergencyCount = 3;    // emergency numbers
    int m_iTimerVariantCount = 4; // switch points per calendar day (0 none, 2 without day/night)
    int m_iTfeCount = 2;          // door intercoms the door-intercom checks look at
    int m_iModul1S0 = 2;          // how many modules of each kind may be fitted (0 = not offered)
    int m_iModul2S0 = 2;
    int m_iModul4S0 = 2;
    int m_iModul4AB = 2;
    int m_iModul8AB = 2;
    int m_fListCompact = 1;       // list pages use the compact layout
    int m_fPinCheck = 1;          // the master PIN is asked before reading PINs or sending
    int m_fPinExt = 1;            // the PABX has an external remote-access PIN of 6 digits
    int m_fPabxType6 = 1;         // the model may be chosen
    int m_fPabxType7 = 1;
    int m_fPabxType8 = 1;
    int m_fPabxType9 = 1;
    int m_fPabxType10 = 1;
    int m_fPabxType11 = 1;
    int m_fPabxType12 = 1;
    int m_fModul8AB = 1;          // the 8-a/b module choice is shown
    int m_fModulSlots = 1;        // the model has module places
    int m_fS0Port0IntFixed = 0;   // base-board S0 port 0 can only be internal
    int m_fS0Port1ExtFixed = 0;   // base-board S0 port 1 external by default and only external
    int m_fPortMohFixed = 0;      // the music-on-hold port is dedicated
    int m_fPortTfeFixed = 0;      // the door-intercom ports are dedicated
    int m_fTfeDef123D12 = 0;      // door intercom 1's port defaults to a/b type 7
    int m_fTfeDefDoorline = 0;    // ... to a/b type 9 (wins over m_fTfeDef123D12)
    int m_fMsnInt9 = 0;           // the one-digit internal number "9" exists
    int m_fAbOffNoTln = 1;        // an a/b port out of operation gets no internal subscriber
    int m_fStatusCount = 1;       // the status bar carries pane 5520
    int m_fPabxVersion = 1;       // the PABX software version field is shown
    int m_fAbClip = 1;            // a/b option caller number display
    int m_fAbPayInfo = 1;         // a/b option charge pulse
    int m_fAbLongFlash = 0;       // a/b option long flash
    int m_fLcrGlobal = 1;         // the LCR global record is read and sent
    int m_fRemoteAccess = 1;      // remote access and its first number
    int m_fRmaAllways = 1;        // remote access always active
    int m_fRmaMsnExt23 = 1;       // second and third remote-access numbers
    int m_fFollowMe = 1;          // remote switching, follow-me, room monitoring
    int m_fSvcMsnInt = 1;         // the service number
    int m_fTfe4Wire = 1;          // a/b type door intercom 4-wire
    int m_fTfeDoorline = 1;       // a/b type door intercom door line
    int m_fAbAnnounce = 1;        // a/b type announcement device
    int m_fAbVms = 1;             // a/b type voice mail system
    int m_fIntS0Pay = 1;          // charge information on the internal S0 bus
    int m_fPayFreq = 1;           // charge pulse frequency 12/16 kHz
    int m_fPayFact = 1;           // tariff unit factor
    int m_fPayStr = 1;            // currency text
    int m_fPayRecordMsnHide = 1;  // number shortening in charge records
    int m_fPayRecordType = 1;     // charge records for incoming calls
    int m_fPayRecordOut = 1;      // charge record output form
    int m_fS0DialDirectOut = 1;   // the S0 port block carries the outgoing direct-dial number
    int m_fTlnSendDialPre = 1;    // subscriber option to send the trunk code
    int m_fTlnIntercom = 1;       // internal-subscriber block fields
    int m_fTlnAnnounce = 1;
    int m_fTlnPayLimit = 1;
    int m_fTlnType = 1;
    int m_fTlnAws = 1;
    int m_fTlnHold = 1;
    int m_fTlnExtSig = 1;
    int m_fTlnLcr = 1;
    int m_fTlnMsnShow = 1;
    int m_fTlnGsmBox = 1;         // subscriber type GSM box (with m_fTlnType)
    int m_fTeamCallFct = 1;       // team block fields
    int m_fTeamTimerCall = 1;
    int m_fTeamMsnTeam = 1;
    int m_fTeamLO = 1;
    int m_fSignalInOut = 1;       // the signal-input feature
    int m_fTfe = 1;               // door intercoms are supported
    int m_fSignalOutTfe = 1;      // the switch-contact block carries its internal number
    int m_fLcrCarrierMsn = 1;     // the carrier block carries the carrier's name
    int m_fDialPre = 1;           // a global trunk code can be chosen
    int m_fPinOwnBlock = 1;       // the PINs travel in global block 100 instead of block 2
    int m_fTimerAws = 1;          // system timer for call forwarding
    int m_fTimerCall = 1;         // system timer for the group call
    int m_fDisplayGlobal = 0;     // the display global record is sent
    int m_fCharSet128 = 1;        // the PABX character table has 128 characters, else 84
    int m_fMsnLocal = 1;          // the global block carries the local area code

    bool operator==(const Properties &) const = default;
};
