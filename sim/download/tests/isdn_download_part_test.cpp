// The PABX's download service as the session side hands it the PC's packets.
#include "sim/download/isdn_download_part.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace sim::download;
using sim::pabx::Bytes;

namespace {

const std::string kAck = "\x02\x06\x03", kNak = "\x02\x15\x03", kEot = "\x02\x04\x03";

// Puts the FE 20 20 prefix in front of a frame, as the PC does for text frames.
Bytes Text(const std::string &frame)
{
    Bytes packet{0xFE, 0x20, 0x20};
    packet.insert(packet.end(), frame.begin(), frame.end());
    return packet;
}

// The one answer's frame, its length field checked against the bytes.
std::string Only(const std::vector<Bytes> &answers)
{
    if (answers.size() != 1 || answers[0].size() < 3)
        return "<none>";
    const Bytes &p = answers[0];
    // Because of this check an answer with a lying length cannot go through here; that test reads
    // the packet itself.
    EXPECT_EQ(std::size_t(p[1]) << 8 | p[2], p.size() - 3);
    return std::string(p.begin() + 3, p.end());
}

// Takes a plain function pointer, so only lambdas without captures can be passed.
IsdnDownloadOptions With(void (*set)(IsdnDownloadOptions &))
{
    IsdnDownloadOptions options;
    set(options);
    return options;
}

std::string Stx(const std::string &body) { return "\x02" + body + "\x03"; }

TEST(IsdnDownloadPartTest, TheManufacturerReplyNamesTheModelWithAndWithoutOem)
{
    struct Row {
        std::string model, oem, text;
    } rows[] = {
        {"K97n", "", "Dravo K97n"},
        {"K53wv", "1.23", "Dravo K53wv OEM: V1.23"},
        {"Q31/51", "", "Dravo Q31/51 S0 (2B+D)"},
        {"operator", "", "Dravo K-Lantor-QS550"},
    };
    for (const auto &row : rows) {
        IsdnDownloadOptions options;
        options.model = row.model;
        options.oemVersion = row.oem;
        IsdnDownloadPart part(options);
        // An empty session will do, as Data() does not use it.
        EXPECT_EQ(Only(part.Data({}, Bytes{0x1A})), row.text);
    }
    IsdnDownloadPart silent(With([](IsdnDownloadOptions &o) { o.noManufacturerReply = true; }));
    EXPECT_TRUE(silent.Data({}, Bytes{0x1A}).empty());
}

TEST(IsdnDownloadPartTest, ATextDownloadFillsTheFlashAndEndsWithEot)
{
    IsdnDownloadPart part(With([](IsdnDownloadOptions &o) { o.oemVersion = "2.30"; }));
    EXPECT_EQ(Only(part.Data({}, Text(Stx("0")))), kAck);
    // The text is built from the default model and version, then the OEM part, which sits between
    // the dashes and the date.
    EXPECT_EQ(Only(part.Data({}, Text(Stx("1")))), Stx("2OK K97n V2.30 -- OEM: V2.30 15.03.99   "));
    // Only the 5 decides the answer; the 01 behind it is not looked at.
    EXPECT_EQ(Only(part.Data({}, Text(Stx("501")))), Stx("6"));
    EXPECT_EQ(Only(part.Data({}, Text(Stx("3S206000100AABB97\r")))), kAck);
    // The S8 record marks the end, which turns the answer from ACK into EOT.
    EXPECT_EQ(Only(part.Data({}, Text(Stx("3S804000000FB\r")))), kEot);
    EXPECT_EQ(Only(part.Data({}, Text(Stx("4")))), kAck);
    EXPECT_TRUE(part.Restarted());
    EXPECT_EQ(part.Image()[0x100], 0xAA);
    EXPECT_EQ(part.Image()[0x101], 0xBB);
    EXPECT_EQ(part.Image()[0x102], 0xFF);
}

TEST(IsdnDownloadPartTest, ADamagedBinaryFrameGetsANak)
{
    IsdnDownloadPart part(IsdnDownloadOptions{});
    // Length 9 is 6 bytes up to the length, one data byte, the check and ETX. The A is added
    // separately because "\x09A" would be read as one hex escape.
    std::string frame = std::string("\x02:\x00\x00\x00\x09", 6) + "A";
    unsigned sum = 0;
    for (char c : frame)
        sum += static_cast<unsigned char>(c);
    // The sum is 0x86, which gives the check 0x79; the damaged frame gets 0x78, one too low.
    const std::string good = frame + char((0xFF - sum) & 0xFF) + "\x03";
    const std::string bad = frame + char((0xFE - sum) & 0xFF) + "\x03";
    Bytes packet{0xFE, 0x00, 0x00};
    // Copied while packet holds nothing but the prefix, so that both frames start from the same
    // three bytes.
    Bytes badPacket = packet;
    packet.insert(packet.end(), good.begin(), good.end());
    badPacket.insert(badPacket.end(), bad.begin(), bad.end());
    // The damaged frame goes first: the good one must still land at offset 0, which shows that the
    // refused frame did not move the write position.
    EXPECT_EQ(Only(part.Data({}, badPacket)), kNak);
    EXPECT_EQ(Only(part.Data({}, packet)), kAck);
    EXPECT_EQ(part.Image()[0], 'A');
}

TEST(IsdnDownloadPartTest, FaultSwitchesShapeTheAnswers)
{
    IsdnDownloadPart naks(With([](IsdnDownloadOptions &o) { o.nakFrame = 1;
        o.nakTimes = 2; }));
    EXPECT_EQ(Only(naks.Data({}, Text(Stx("0")))), kNak);
    EXPECT_EQ(Only(naks.Data({}, Text(Stx("0")))), kNak);
    // A forced NAK takes the frame number back, so this is frame 1 for the third time, but both
    // NAKs are used up.
    EXPECT_EQ(Only(naks.Data({}, Text(Stx("0")))), kAck);

    IsdnDownloadPart silent(With([](IsdnDownloadOptions &o) { o.silentAfter = 2; }));
    EXPECT_EQ(Only(silent.Data({}, Text(Stx("0")))), kAck);
    EXPECT_TRUE(silent.Data({}, Text(Stx("1"))).empty());

    IsdnDownloadPart digit(With([](IsdnDownloadOptions &o) { o.onlyVersionDigit = true; }));
    digit.Data({}, Text(Stx("0")));
    // No STX and ETX here, unlike the full version information.
    EXPECT_EQ(Only(digit.Data({}, Text(Stx("1")))), "2");

    IsdnDownloadPart lying(With([](IsdnDownloadOptions &o) { o.lyingLength = true; }));
    const auto answer = lying.Data({}, Text(Stx("0")));
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0][2], 4); // one more than the 3 bytes behind the header
}

TEST(IsdnDownloadPartTest, TheSwitchesAreTakenWithTheirValuesAndBadOnesRefused)
{
    // Covers a good text and a good number, a value that is no number, a missing value, an unknown
    // download switch and a switch that belongs to someone else.
    struct Row {
        std::vector<std::string> args;
        bool taken, bad;
    } rows[] = {
        {{"--download-model", "K53wv"}, true, false},
        {{"--download-nak-frame", "3"}, true, false},
        {{"--download-nak-frame", "x"}, true, true},
        {{"--download-image"}, true, true},
        {{"--download-unknown"}, true, true},
        {{"--pace"}, false, false},
    };
    for (auto &row : rows) {
        // The pointers lead into the strings of row.args, which must outlive the call. There is no
        // closing null pointer, so the parser has to go by argc.
        std::vector<char *> argv;
        for (auto &a : row.args)
            argv.push_back(a.data());
        IsdnDownloadOptions options;
        int i = 0;
        bool bad = false;
        EXPECT_EQ(TakeIsdnDownloadOption(int(argv.size()), argv.data(), i, options, bad), row.taken) << row.args[0];
        EXPECT_EQ(bad, row.bad) << row.args[0];
        if (row.taken && !row.bad) {
            // i stands on the value, ready for the caller's loop to step to the next switch.
            EXPECT_EQ(i, 1);
        }
    }
}

TEST(IsdnDownloadPartTest, TheRestartWritesTheFlashToTheImageFile)
{
    const std::string path = testing::TempDir() + "isdn_download_image.bin";
    // Removes a file left by an earlier run, which could otherwise make the test pass without any
    // write.
    std::remove(path.c_str());
    // The path is built again inside the lambda because With() allows no capture of the variable
    // above.
    IsdnDownloadPart part(With([](IsdnDownloadOptions &o) { o.imagePath = testing::TempDir() + "isdn_download_image.bin"; }));
    part.Data({}, Text(Stx("3S206000000AABB97\r")));
    // No end record has come; the restart alone triggers the write.
    part.Data({}, Text(Stx("4")));
    std::FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);
    // The file holds the full 0x100000 bytes although only one record came, because the erased
    // rest is written too.
    EXPECT_EQ(std::ftell(f), long(FlashImage::kSize));
    std::fseek(f, 0, SEEK_SET);
    EXPECT_EQ(std::fgetc(f), 0xAA);
    std::fclose(f);
    std::remove(path.c_str());
}

} // namespace
