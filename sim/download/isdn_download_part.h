#pragma once
// The PABX's download service behind the session side (user id 2): the PC's packets
// (0x1A, FE 20 20 + text frame, FE 00 00 + binary frame) go in, the PABX's answers come
// out: the manufacturer reply as a 3-byte header and text, everything else as
// [type][length, 2 bytes big-endian][frame].
//
//   IsdnDownloadPart download(options);
//   pabx.Parts().Register(2, download);
//   download.Image();   // the flash once the restart came

#include "sim/download/download_peer.h"
#include "sim/download/flash_image.h"
#include "sim/pabx/service_part.h"

namespace sim::download {

struct IsdnDownloadOptions {
    std::string model = "K97n";  // K97n, K53v, K53wv, K31/51, Q31/51, operator
    std::string version = "2.30";
    std::string oemVersion;      // with it both answers carry "OEM: V..."
    bool onlyVersionDigit = false; // the version information is just "2"
    bool noManufacturerReply = false;
    int nakFrame = 0, nakTimes = 0; // NAK the frame of this number this many times
    int silentAfter = 0;          // no answer from the frame of this number on
    bool lyingLength = false;     // every length field claims one byte more than follows
    std::string imagePath;        // the flash is written there at the restart
};

// Takes the download switch at argv[i] (and its value) into options; false when argv[i]
// is none of them, `bad` when its value is missing or wrong.
bool TakeIsdnDownloadOption(int argc, char **argv, int &i, IsdnDownloadOptions &options, bool &bad);
const char *IsdnDownloadUsage();

class IsdnDownloadPart : public sim::pabx::ServicePart {
public:
    explicit IsdnDownloadPart(IsdnDownloadOptions options) : m_options(std::move(options)) {}

    std::vector<sim::pabx::Bytes> Data(const sim::pabx::ServiceSession &session, const sim::pabx::Bytes &data) override;

    const std::vector<std::uint8_t> &Image() const { return m_flash.Bytes(); }
    bool Restarted() const { return m_restarted; }
    std::size_t FramesSeen() const { return m_frameNumber; }
    const std::vector<std::string> &Complaints() const { return m_complaints; }

private:
    sim::pabx::Bytes Packet(const std::string &frame) const;
    std::string ModelText() const;
    std::vector<sim::pabx::Bytes> Answer(const std::string &frame);

    IsdnDownloadOptions m_options;
    FlashImage m_flash;
    std::size_t m_frameNumber = 0;
    int m_naksGiven = 0;
    bool m_restarted = false;
    std::vector<std::string> m_complaints;
};

} // namespace sim::download
