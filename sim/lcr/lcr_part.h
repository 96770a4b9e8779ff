#pragma once
// The PABX's LCR side behind its session side (user id 4), on the link (service 0x42) and on
// ISDN alike: a store of the LCR record blocks 24, 27 (40 provider slots), 100 and 15, and a
// table store that takes 'T' parts and gives 'R' parts on 'V' and 'S'. After a download
// request ('T' 'P') it "fetches" the data server's image and sends it in parts.
//
// Its coding is its own: it checks the PC's frames rather than sharing their code.

#include "sim/pabx/service_part.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim::lcr {

using sim::pabx::Bytes;

struct LcrFaults {
    bool badStatus = false;                 // every write answered with status 1
    bool noTable = false;                   // 'V' answered with "no table" even when one is held
    std::optional<std::size_t> refusePart;  // table part k (0-based) answered with result 1
    std::optional<std::size_t> shortPartAt; // part k of a read sent one byte short of its length
};

struct LcrOptions {
    LcrFaults faults;
    std::string dumpPath;  // the LCR store written here after each logout
    std::string serverImagePath; // the data server's image; empty: the built-in one
};

// Takes the switch at argv[i] (and its value) when it is one of the LCR side's.
bool TakeLcrOption(int argc, char **argv, int &i, LcrOptions &options, bool &bad);
const char *LcrUsage();

// The built-in image of the data server: one provider, its charge block, small sections.
Bytes ServerImage();

class LcrPart : public sim::pabx::ServicePart {
public:
    static constexpr std::uint8_t kUserId = 4;
    static constexpr std::size_t kPartLength = 489;

    explicit LcrPart(LcrOptions options = {});
    void RegisterIn(sim::pabx::ServiceParts &parts) { parts.Register(kUserId, *this); }

    std::vector<Bytes> Data(const sim::pabx::ServiceSession &session, const Bytes &frame) override;
    void Logout(const sim::pabx::ServiceSession &) override;

    // The store.
    std::map<std::uint8_t, Bytes> blocks; // 24, 100, 15: their bodies
    Bytes providers[40];                  // 8-byte entries
    Bytes table;                          // empty: none
    std::size_t downloadRequests = 0;
    // The dump: one line per block and slot and the table, in hex.
    std::string Dump() const;

private:
    std::vector<Bytes> Read(const Bytes &frame);
    std::vector<Bytes> Write(const Bytes &frame);
    std::vector<Bytes> TableCommand(const Bytes &frame);
    Bytes NextPart();
    Bytes Status(std::uint8_t command, std::uint8_t result) const;

    LcrOptions m_options;
    Bytes m_incoming;       // the table being sent by the PC
    std::size_t m_partsIn = 0;
    std::size_t m_readOffset = 0, m_partsOut = 0;
    bool m_reading = false;
    Bytes m_serverImage;
};

} // namespace sim::lcr
