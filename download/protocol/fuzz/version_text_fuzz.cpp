// Version files and version replies as a PABX or a disk may hold them. Invariants:
// every field has its fixed width at most and is a piece of the text it was cut
// from; the checksum and model exist only behind a flag; binary mode follows the
// version's first character (always on for the operator's model).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "download/protocol/version_file.h"
#include "download/protocol/version_reply.h"

namespace {
void Require(bool condition)
{
    if (!condition)
        std::abort();
}
bool PieceOf(std::string_view text, std::string_view piece) { return text.find(piece) != std::string_view::npos; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::string_view head = std::string_view(text).substr(0, download::VersionFile::kMaxText);

    const download::VersionFile file = download::ReadVersionFile(text);
    Require(file.version.size() <= 4 && file.date.size() <= 11 && file.flag.size() <= 1 && file.checksum.size() <= 4);
    Require(file.model.size() < download::VersionFile::kMaxText);
    Require(text.starts_with(file.version) && PieceOf(head, file.date) && PieceOf(head, file.checksum));
    Require(file.checksum.empty() || !file.flag.empty());
    Require(file.model.empty() || !file.checksum.empty());

    const download::VersionReply reply = download::ReadVersionReply(text);
    Require(reply.version.size() <= 4 && reply.oemVersion.size() <= 4);
    Require(PieceOf(text, reply.version) && PieceOf(text, reply.date) && PieceOf(text, reply.model));
    if (reply.operatorModel)
        Require(reply.binary && reply.shownVersion == reply.oemVersion);
    else
        Require(reply.binary == (!reply.version.empty() && reply.version[0] > '1'));
    return 0;
}
