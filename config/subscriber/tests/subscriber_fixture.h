#pragma once
// A configuration of the default model with a subscriber on each kind of port the
// sheet's rules tell apart: an internal S0 bus, a telephone, a door intercom, a
// voice-mail system and the music-on-hold input.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "data/all/cdata_all.h"
#include "data/edition_context.h"

class CData_EndPointInt;
class CData_PortAb;
class CData_TlnLst;

class SubscriberFixture : public ::testing::Test {
protected:
    static constexpr std::uint32_t kS0Tln = 0x0F000101;        // "21" on the S0 bus "Basis S0-2"
    static constexpr std::uint32_t kPhoneTln = 0x0F000400;     // "40" on "Basis a/b-1"
    static constexpr std::uint32_t kVoiceMailTln = 0x0F000500; // "41" on "Basis a/b-2"
    static constexpr std::uint32_t kMohTln = 0x0F000900;       // "45" on "Basis a/b-6"
    static constexpr std::uint32_t kDoorTln = 0x0F000B00;      // "47" on "Basis a/b-8"
    // The one external port of the default model, "Basis S0-4", and its first numbers.
    static constexpr std::uint32_t kExtPort = 0x07000300;
    static constexpr std::uint32_t kExtNumber0 = 0x0E000300;
    static constexpr std::uint32_t kExtNumber1 = 0x0E000301;
    // "Basis S0-3" once AddSecondExternalPort made it external, and its number.
    static constexpr std::uint32_t kSecondExtPort = 0x07000200;
    static constexpr std::uint32_t kSecondExtNumber = 0x0E000200;

    SubscriberFixture();

    CData_EndPointInt &Tln(std::uint32_t id);
    CData_PortAb &AbPort(std::uint32_t subscriberId);
    // The first list of that kind (CData_TlnLst::kKind...).
    CData_TlnLst &FirstList(int kind);
    // Makes "Basis S0-3" an external port with the number "5550".
    void AddSecondExternalPort();
    // Music on hold from "Basis a/b-6".
    void SetMohActive();

    EditionContext context;
    ScopedEditionContext scope{context};
    CData_All data;
};
