// Writes the seed corpora of the fuzz targets into a folder (scripts/fuzz --seeds): the saved
// default configuration of every edition, the simulator's golden blocks as record blocks and as
// the replies of a configuration read, the same replies as link frames, and a few CAPI
// messages and process packets. Small on purpose: the fuzzer finds the rest.

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/edition_strings.h"
#include "platform/ipc_wire.h"
#include "protocol/capi/capi_message.h"
#include "protocol/clock_timer_host.h"
#include "protocol/layer_data.h"
#include "protocol/states/transfer_state_machine.h"
#include "protocol/tests/layer_fixtures.h"
#include "sim/line/line_codec.h"
#include "sim/pabx/block_store.h"
#include "sim/pabx/golden_blocks.h"
#include "transfer_job.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Set by main before the first seed; the paths of the seeds and of the scratch file start here.
fs::path g_out;

// Writes one seed as target/name under g_out. A file of that name from an earlier run is replaced.
void Seed(const std::string &target, const std::string &name, const Bytes &bytes)
{
    fs::create_directories(g_out / target);
    std::ofstream out(g_out / target / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Puts one byte in front of a block, for seeds that open with a choice: Cat(3, {7, 8}) gives {3,
// 7, 8}.
Bytes Cat(std::uint8_t first, const Bytes &rest)
{
    Bytes out{first};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// A file that cannot be opened gives empty Bytes, as its stream is at its end at once.
Bytes ReadFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Saves each edition's validated configuration through one scratch file and reads it back as a
// seed whose first byte is the edition's index.
void Documents()
{
    constexpr std::array<Edition, 5> editions = {Edition::Cfg, Edition::DialInd, Edition::Aws, Edition::Lcr,
                                                 Edition::DialName};
    for (std::size_t e = 0; e < editions.size(); ++e) {
        EditionContext context;
        context.DerivatLoad(EditionSourcesFor(EditionStrings(editions[e], "DRAVO")));
        context.DerivatToProperties(0);
        // Stands before the configuration is built and, being declared earlier, is destroyed after
        // it, so the edition stays current for all of its life.
        ScopedEditionContext current(context);
        CData::SetFileName((g_out / "seed.Elg").string());
        CData_All all;
        all.Validate();
        // An edition that cannot be saved is skipped but keeps its index, so the later ones do not
        // move: edition3 still starts with byte 3.
        if (all.MoveFile(2, 0) != CData_All::FileResult::Done)
            continue;
        Seed("fuzz_document", "edition" + std::to_string(e), Cat(static_cast<std::uint8_t>(e), ReadFile(g_out / "seed.Elg")));
        fs::remove(g_out / "seed.Elg");
    }
}

// The replies of the simulator's PABX to a configuration read, in order.
std::vector<Bytes> ReadReplies()
{
    using namespace protocol;
    fuzz::TransferJob transfer(kJobReadConfig);
    CLayerPP_Data &data = transfer.top;
    testing::ScriptedBottom bottom(transfer.registry);
    bottom.LinkUp(&data, 0);
    data.Open();
    bottom.Connect();
    sim::pabx::BlockStore pabx;
    sim::pabx::LoadGolden(pabx, sim::pabx::Firmware::V420);
    std::vector<Bytes> replies;
    // Delivering a reply can make the layer write its next request, so the size is read anew on
    // each pass. The read ends when no request is left or the state is no longer 0x301.
    for (std::size_t k = 0; k < bottom.written.size() && data.GetState() == 0x301; ++k) {
        replies.push_back(pabx.Answer(bottom.written[k]));
        bottom.Deliver(replies.back());
    }
    data.Close();
    return replies;
}

// Runs the simulated read once and packs its replies in three forms, each framed the way its fuzz
// target takes its input apart.
void Replies()
{
    const std::vector<Bytes> replies = ReadReplies();
    // The whole read, and its first replies alone.
    Bytes whole{static_cast<std::uint8_t>(protocol::kJobReadConfig)};
    // fuzz_transfer expects a length byte before each message, so a reply of 5 bytes adds 6 to the
    // seed. One byte can announce 255 at most.
    for (const Bytes &r : replies) {
        whole.push_back(static_cast<std::uint8_t>(r.size()));
        whole.insert(whole.end(), r.begin(), r.end());
    }
    Seed("fuzz_transfer", "read_config", whole);
    // Each distinct block as a record block, for every record kind that takes it.
    int n = 0;
    for (const Bytes &r : replies) {
        // The record block starts behind the first three bytes, so a reply of three or fewer has
        // none. The limit of 40 counts seeds written, not replies looked at.
        if (r.size() <= 3 || n >= 40)
            continue;
        const Bytes payload(r.begin() + 3, r.end());
        // Kinds are tried from 1 upwards and the first that takes the block ends the search, so a
        // reply gives at most one seed. All of them lie below 0x80, so the mask in fuzz_records
        // leaves them unchanged.
        for (std::uint8_t type = 1; type < 0x40; ++type) {
            auto record = CData_All::NewData(std::uint32_t{type} << 24);
            if (!record || type == ObjType::All)
                continue;
            // Each kind parses a copy of its own, so the seed holds the payload as it came,
            // whatever earlier tries did to theirs.
            Bytes copy = payload;
            if (record->MoveBlock(0, copy, 0) > 0) {
                // The second byte, 0, picks the first entry of kParameters in fuzz_records, which
                // is the parameter 0 used in this try.
                Bytes seed{type, 0};
                seed.insert(seed.end(), payload.begin(), payload.end());
                Seed("fuzz_records", "block" + std::to_string(n++), seed);
                break;
            }
        }
    }
    // The same replies as the link brings them: the service answer, the set-up's answer, then
    // I frames in sequence, each chunk behind its length byte (see fuzz_link).
    Bytes line;
    // Only the bytes 0 to 0x7F mean "feed n + 1 bytes" to fuzz_link, so a piece holds at most 128.
    // A block of 300 becomes pieces of 128, 128 and 44 behind 0x7F, 0x7F and 0x2B.
    const auto chunk = [&line](const Bytes &bytes) {
        for (std::size_t pos = 0; pos < bytes.size(); pos += 0x80) {
            const std::size_t n = std::min<std::size_t>(0x80, bytes.size() - pos);
            line.push_back(static_cast<std::uint8_t>(n - 1));
            line.insert(line.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                        bytes.begin() + static_cast<std::ptrdiff_t>(pos + n));
        }
    };
    const std::string answer = "\r\nCTI 9600\r\n";
    chunk(Bytes(answer.begin(), answer.end()));
    chunk(sim::line::encodeShort(sim::line::control::kUUA, 0));
    // The send number counts modulo 8, so the ninth frame carries 0 again. The engine hands up
    // only frames in sequence, so a gap here would stop the rest from getting through.
    for (std::size_t i = 0; i < replies.size() && i < 12; ++i)
        chunk(sim::line::encodeI(0x40, static_cast<std::uint8_t>(i & 7), 0, replies[i]));
    Seed("fuzz_link", "read_config", line);
}

void CapiMessages()
{
    namespace capi = protocol::capi;
    // One buffer serves all messages; each is copied out at its finished length before the next
    // overwrites it.
    std::array<std::uint8_t, 64> buffer{};
    const auto message = [&](std::uint8_t command, std::uint8_t sub, const Bytes &parameters) {
        capi::MessageWriter w(buffer, 17, command, sub, 1);
        for (std::uint8_t b : parameters)
            w.U8(b);
        const std::size_t n = w.Finish();
        return Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    };
    Bytes script;
    // The messages keep the order of one call, from the connection through the data to the end of
    // the logical link. Each goes behind its length byte.
    for (const Bytes &m : {message(capi::command::Connect, capi::subcommand::Conf, {1, 1, 0, 0, 0, 0}),
                           message(capi::command::ConnectActive, capi::subcommand::Ind, {1, 1, 0, 0, 0, 0, 0, 0}),
                           message(capi::command::ConnectB3, capi::subcommand::Conf, {1, 1, 1, 0, 0, 0}),
                           message(capi::command::ConnectB3Active, capi::subcommand::Ind, {1, 1, 1, 0, 0}),
                           message(capi::command::DataB3, capi::subcommand::Ind,
                                   {1, 1, 1, 0, 0, 0, 0, 0, 4, 0, 9, 0, 0, 0}),
                           message(capi::command::DisconnectB3, capi::subcommand::Ind, {1, 1, 1, 0, 0, 0, 0})}) {
        script.push_back(static_cast<std::uint8_t>(m.size()));
        script.insert(script.end(), m.begin(), m.end());
    }
    Seed("fuzz_capi", "call", script);
}

void Packets()
{
    // Both packets come from the same encode that fuzz_packets compares with: one carries data,
    // the other is a reply with a status and a negative lParam.
    platform::ipc::Packet post;
    post.message = 0xC000;
    post.wParam = 0x302;
    post.data = {1, 2, 3};
    Seed("fuzz_packets", "post", platform::ipc::encode(post));
    platform::ipc::Packet reply;
    reply.kind = platform::ipc::PacketKind::Reply;
    reply.status = platform::ipc::ReplyStatus::NoTarget;
    reply.lParam = -1;
    Seed("fuzz_packets", "reply", platform::ipc::encode(reply));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_maker FOLDER\n");
        return 2;
    }
    g_out = argv[1];
    // Needed before Documents, which saves its scratch file straight into this folder before Seed
    // has made any.
    fs::create_directories(g_out);
    Documents();
    Replies();
    CapiMessages();
    Packets();
    return 0;
}
