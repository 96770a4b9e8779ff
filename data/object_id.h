#pragma once
// Object ids: a 32-bit name of one object of a configuration.
//   bit 31      set: the id names the list of all objects of that type
//   bits 24-30  type number (ObjType below)
//   bits 0-23   up to three index bytes a (16-23), b (8-15), c (0-7), or an entry
//               number, as each type defines
// The numbers are stored data (document sections, editor ids): never renumber them.

#include <cstdint>

namespace ObjType {
enum : int {
    All = 1,                  // CData_All
    Modul = 2,                // CData_Modul
    Global = 3,               // CData_Global
    GlobalPay = 4,            // page of CData_Global: charge data
    GlobalRma = 5,            // page of CData_Global: remote access
    Port = 6,                 // CData_Port
    PortS0 = 7,               // CData_PortS0
    PortAb = 8,               // CData_PortAb
    PortS0Page9 = 9,          // further pages and dialogs of the S0 ports
    PortS0Page10 = 10,        //   (a new object of these types is a CData_PortS0)
    PortS0Page11 = 11,
    EndPoint = 12,            // CData_EndPoint
    EndPointList = 13,        // no class; looked up in the end-point list
    EndPointExtS0 = 14,       // CData_EndPointExtS0
    EndPointInt = 15,         // CData_EndPointInt
    TlnLstTeam = 16,          // CData_TlnLst of kind 0x10
    TlnLstSignal = 17,        // CData_TlnLst of kind 0x11
    TlnLstTeamExt = 18,       // CData_TlnLst of kind 0x12
    SignalIn = 19,            // CData_SignalIn
    SignalOut = 20,           // CData_SignalOut
    TimerVariant = 21,        // CData_TimerVariant
    MsnExt = 22,              // CData_MsnExt
    DialFilterDeny = 24,      // CData_DialFilterDeny
    DialFilterExcept = 25,    // CData_DialFilterExcept
    DialFilterEmergency = 26, // CData_DialFilterEmergency
    DirectCall = 27,          // CData_DirectCall
    DialInd = 28,             // CData_DialInd
    Aws = 29,                 // CData_Aws (its id is 0 inside the whole configuration)
    LcrGlobal = 30,           // CData_LcrGlobal
    LcrCarrier = 31,          // CData_LcrCarrier
    LcrExcept = 32,           // CData_LcrExcept
    DialNameGlobal = 34,      // CData_DialNameGlobal
    DialName = 35,            // CData_DialName
    DisplayGlobal = 36,       // CData_DisplayGlobal
    Display = 37,             // CData_Display
    TransferPage = 113,       // the transfer page (no record)
    PinDialog1 = 114,         // the two PIN dialogs, both on CData_Global
    PinDialog2 = 115,
};
} // namespace ObjType

namespace ObjectId {

constexpr std::uint32_t kListBit = 0x80000000u;
constexpr std::uint32_t kNone = 0xFFFFFFFFu;   // id of an object not yet placed
constexpr int kIndexUnset = 0xFF;               // "index not set" in a constructor argument

constexpr int TypeOf(std::uint32_t id) { return static_cast<int>((id >> 24) & 0x7F); }
constexpr bool IsList(std::uint32_t id) { return (id & kListBit) != 0; }
constexpr int IndexA(std::uint32_t id) { return static_cast<int>((id >> 16) & 0xFF); }
constexpr int IndexB(std::uint32_t id) { return static_cast<int>((id >> 8) & 0xFF); }
constexpr int IndexC(std::uint32_t id) { return static_cast<int>(id & 0xFF); }
constexpr int Entry(std::uint32_t id) { return static_cast<int>(id & 0xFFFFFF); }

// Type and three index bytes: Make(ObjType::EndPointInt, 1, 2, 3) == 0x0F010203.
constexpr std::uint32_t Make(int type, int a = 0, int b = 0, int c = 0)
{
    return (static_cast<std::uint32_t>(type & 0x7F) << 24) |
           (static_cast<std::uint32_t>(a & 0xFF) << 16) |
           (static_cast<std::uint32_t>(b & 0xFF) << 8) | static_cast<std::uint32_t>(c & 0xFF);
}
// Type and entry number: MakeEntry(ObjType::DialName, 300) == 0x2300012C.
constexpr std::uint32_t MakeEntry(int type, int n)
{
    return (static_cast<std::uint32_t>(type & 0x7F) << 24) | (static_cast<std::uint32_t>(n) & 0xFFFFFF);
}
// The id that names the list of all objects of a type.
constexpr std::uint32_t ListOf(int type) { return Make(type) | kListBit; }
// The call-forwarding order of an external S0 number (type 14): the number's module,
// port and index under the call-forwarding type.
constexpr std::uint32_t AwsOf(std::uint32_t externalNumberId)
{
    return Make(ObjType::Aws, IndexA(externalNumberId), IndexB(externalNumberId), IndexC(externalNumberId));
}

} // namespace ObjectId
