// The LCR records and the link's session messages, in both envelopes, and what the readers do
// with short, lying and oversized answers.
#include "lcr/link/lcr_codec.h"
#include "lcr_fixtures.h"

namespace lcr::test {
namespace {

class LcrCodecTest : public LcrDocTest {};

TEST_F(LcrCodecTest, EnvelopesWrapAndUnwrapTheSameFrame)
{
    const ByteVector frame = Hex("1C 00 03 18 00 01");
    // The length 08 counts the type 03, the session reference 07 and the six bytes of the frame.
    // The bare envelope adds nothing and leaves the reference unused.
    EXPECT_EQ(Wrap(Envelope::Link, 0x07, frame), Hex("02 F0 80 00 08 03 07 1C 00 03 18 00 01"));
    EXPECT_EQ(Wrap(Envelope::Bare, 0x07, frame), frame);
    for (Envelope e : {Envelope::Link, Envelope::Bare}) {
        // The view points into the message: it must outlive the checks.
        const ByteVector message = Wrap(e, 0x07, frame);
        const auto view = Unwrap(e, 0x07, message);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->command, 0x1C);
        EXPECT_TRUE(view->LengthAgrees());
        // The frame holds block 24 with nothing after its head, so the reader gives an empty body,
        // which differs from the missing value returned for a bad frame.
        EXPECT_EQ(ReadAnswerBody(*view, 24)->size(), 0u);
    }
}

TEST_F(LcrCodecTest, UnwrapRefusesShortLyingAndForeignMessages)
{
    const char *refused[] = {
        "02 F0 80 00 08 03 07 1C 00 03 18 00",    // one byte short of its BCC length
        "02 F0 80 00 08 03 07 1C 00 03 18 00 01 FF", // one byte more
        "02 F0 80 00 08 04 07 1C 00 03 18 00 01", // a state, not data
        "02 F0 80 00 08 03 08 1C 00 03 18 00 01", // another session
        "02 F0 80 00 03 03 07 1C",                // no data frame head
        "02 F0 80",
    };
    for (const char *hex : refused)
        EXPECT_FALSE(Unwrap(Envelope::Link, 0x07, Hex(hex))) << hex;
    // Two bytes cannot hold a command and its two-byte length.
    EXPECT_FALSE(Unwrap(Envelope::Bare, 0, Hex("1C 00")));
    // A data frame whose own length field lies: the envelope takes it, the readers do not.
    const auto lying = Unwrap(Envelope::Bare, 0, Hex("1C 00 2A 18 00 01 05"));
    ASSERT_TRUE(lying);
    EXPECT_FALSE(lying->LengthAgrees());
    EXPECT_FALSE(ReadAnswerBody(*lying, 24));
    // The outer length 5 is right, but the inner one promises three table bytes and only two
    // follow. Both lengths have to agree with the data before any bytes are handed out; the third
    // line shows the matching form.
    EXPECT_FALSE(TablePartBytes(*Unwrap(Envelope::Bare, 0, Hex("52 00 05 51 00 03 AA BB"))));
    EXPECT_FALSE(TablePartBytes(*Unwrap(Envelope::Bare, 0, Hex("52 00 04 51 00 03 AA"))));
    EXPECT_EQ(TablePartBytes(*Unwrap(Envelope::Bare, 0, Hex("52 00 05 51 00 02 AA BB")))->size(), 2u);
}

TEST_F(LcrCodecTest, SessionMessagesOfTheLink)
{
    EXPECT_EQ(BccLogin("lcrtest"),
              Hex("02 F0 80 00 18 01 00 05 00 01 04 01 00 08 6C 63 72 74 65 73 74 00 02 00 04 4C 43 52 00"));
    EXPECT_EQ(BccLogout(0x07, "lcrtest"), Hex("02 F0 80 00 11 02 07 05 00 01 04 01 00 08 6C 63 72 74 65 73 74 00"));
    // The reference is the byte after the type, here 09. It is given only if the status byte is 01
    // and the length fits: the next line has status 02, the one after it claims 11 bytes where 10
    // follow.
    EXPECT_EQ(LoginAnswerReference(Hex("02 F0 80 00 0A 04 09 03 00 01 01 05 00 01 04")), 0x09);
    EXPECT_FALSE(LoginAnswerReference(Hex("02 F0 80 00 0A 04 09 03 00 01 02 05 00 01 04")));
    EXPECT_FALSE(LoginAnswerReference(Hex("02 F0 80 00 0B 04 09 03 00 01 01 05 00 01 04")));
    // A logout answer carries status 00, the value that would be a refusal in a login answer. The
    // next message announces six bytes and has five.
    EXPECT_TRUE(IsLogoutAnswer(Hex("02 F0 80 00 06 04 09 03 00 01 00")));
    EXPECT_FALSE(IsLogoutAnswer(Hex("02 F0 80 00 06 04 09 03 00 01")));
    EXPECT_TRUE(IsPiAnswer(Hex("03 01 16 00")));
    // Only the low nibble of the third byte is compared, and extra bytes at the end do no harm;
    // fewer than four bytes are refused.
    EXPECT_TRUE(IsPiAnswer(Hex("03 01 F6 00 99")));
    EXPECT_FALSE(IsPiAnswer(Hex("03 01 80 00")));
    EXPECT_FALSE(IsPiAnswer(Hex("03 01 16")));
}

TEST_F(LcrCodecTest, SettingsGoOutAndComeBackEqual)
{
    CTarifloadDoc doc(Environment(), true), back(Environment(), true);
    doc.m_bLcrEnabled = true;
    doc.m_nLcrMode = 1;
    doc.m_strServerNumber = "0180512345";
    doc.m_strCarrierPrefix = "10";
    // The initializer runs day, month, year, minute, hour, but the body carries the hour before
    // the minute and the year in two digits: 18 0C 1A 17 2D is 24, 12, 26, 23, 45.
    doc.m_dtSchedule = LcrDateTime{24, 12, 2026, 45, 23};
    doc.m_nTotalFallbackDepth = 4;
    doc.m_nCarrierFallbackDepth = 2;
    doc.m_wAvgConnMinutes = 3;
    doc.m_wAvgConnSeconds = 20;
    const ByteVector body = SettingsBody(doc, false);
    ASSERT_EQ(body.size(), kSettingsBodyLength);
    // The first byte joins the enabled state and the mode, 4 + 1. Then come the total fallback
    // depth 4, the carrier fallback depth 2 and the server number's length, 10.
    EXPECT_EQ(ByteVector(body.begin(), body.begin() + 4), Hex("05 04 02 0A"));
    EXPECT_EQ(ByteVector(body.begin() + 24, body.begin() + 29), Hex("18 0C 1A 17 2D"));
    // Six bytes of command, length and block head in front of the 39 of the body.
    EXPECT_EQ(WriteBlock(24, body).size(), 45u);
    ASSERT_TRUE(ApplySettings(body, back, false));
    EXPECT_EQ(back.m_nLcrMode, 1);
    EXPECT_EQ(back.m_strServerNumber, doc.m_strServerNumber);
    EXPECT_EQ(back.m_dtSchedule, doc.m_dtSchedule);
    EXPECT_EQ(back.m_strCarrierPrefix, "10");
    EXPECT_EQ(back.m_wAvgConnSeconds, 20);
    // The router form of the body has its own length, so the flag must match on writing and
    // reading.
    EXPECT_EQ(SettingsBody(doc, true).size(), kRouterSettingsBodyLength);
}

TEST_F(LcrCodecTest, ModeValuesAndLengthsOfTheBodyAreHeldToTheirFields)
{
    // 0 and 1 mean disabled, 2 and 3 switch on m_bLcrMode2, 4 to 6 give the mode as value minus 4,
    // and from 7 on the download flag is set and the mode is value minus 7, held to 2: 10 would
    // give 3 and 255 far more, yet both end as 2.
    struct Case {
        std::uint8_t mode;
        bool enabled, mode2, download;
        int lcrMode;
    } cases[] = {{0, false, false, false, 7}, {1, false, false, false, 7}, {2, true, true, false, 7},
                 {3, true, true, false, 7},   {4, true, false, false, 0},  {6, true, false, false, 2},
                 {7, true, false, true, 0},   {9, true, false, true, 2},   {10, true, false, true, 2},
                 {255, true, false, true, 2}};
    for (const Case &c : cases) {
        CTarifloadDoc doc(Environment(), true);
        // 7 is no mode the body can produce, so finding it afterwards proves that the field was
        // left alone.
        doc.m_nLcrMode = 7;
        ByteVector body(39, 0);
        body[0] = c.mode;
        // The length byte comes from the other side and may exceed its field. It is cut to the 20
        // bytes there are, or to two for the prefix, so reading never runs into the next field.
        body[3] = 200; // a server number "longer" than its field
        body[34] = 9;  // and a prefix
        ASSERT_TRUE(ApplySettings(body, doc, false));
        EXPECT_EQ(doc.m_bLcrEnabled, c.enabled) << int(c.mode);
        EXPECT_EQ(doc.m_bLcrMode2, c.mode2) << int(c.mode);
        EXPECT_EQ(doc.m_bPabxDownload, c.download) << int(c.mode);
        EXPECT_EQ(doc.m_nLcrMode, c.lcrMode) << int(c.mode);
        EXPECT_EQ(doc.m_strServerNumber.size(), 20u);
        EXPECT_EQ(doc.m_strCarrierPrefix.size(), 2u);
    }
    CTarifloadDoc doc(Environment(), true);
    // One byte short of the 39 is enough to refuse the whole body.
    EXPECT_FALSE(ApplySettings(ByteVector(38, 0), doc, false));
}

TEST_F(LcrCodecTest, ProviderEntriesAndTheirDigits)
{
    CTarifloadDoc doc(Environment(), true);
    // Nine bytes: index, digit count, six digit places and the last flag. The digits 010197 lose
    // the prefix 010 and are packed as 19 70.
    EXPECT_TRUE(ApplyProvider(Hex("00 06 30 31 30 31 39 37 01"), 0, doc));
    // An entry without digits is valid and simply does not count as selected.
    EXPECT_TRUE(ApplyProvider(Hex("01 00 00 00 00 00 00 00 00"), 1, doc));
    // 2F is the character just below 0, and 41 in the next line is a letter; both are refused
    // because they cannot be packed as digits. The third refusal is an entry that breaks off after
    // its digits.
    EXPECT_FALSE(ApplyProvider(Hex("02 05 30 31 30 2F 33 00 00"), 2, doc));
    EXPECT_FALSE(ApplyProvider(Hex("03 06 30 31 30 33 33 41 00"), 3, doc));
    EXPECT_FALSE(ApplyProvider(Hex("04 05 30 31 30 33"), 4, doc));
    EXPECT_EQ(doc.m_nSelectedProviders, 1);
    EXPECT_EQ(doc.m_pProviderList[0].code[0], 0x19);
    EXPECT_EQ(doc.m_pProviderList[0].code[1], 0x70);
    EXPECT_EQ(doc.m_pProviderList[0].flags, 0x03);
    // Written back, the record gives the same entry.
    EXPECT_EQ(ProviderWrite(doc, 0), Hex("1D 00 0C 1B 00 01 00 06 30 31 30 31 39 37 01"));
    EXPECT_EQ(ProviderWrite(doc, 5), Hex("1D 00 0C 1B 00 01 05 00 00 00 00 00 00 00 00"));
    // A count that says more are selected than the list holds: no entry.
    doc.m_nSelectedProviders = 3;
    // The frame carries the index alone, with length 4 instead of 12.
    EXPECT_EQ(ProviderWrite(doc, 2), Hex("1D 00 04 1B 00 01 02"));
}

TEST_F(LcrCodecTest, AccessAndBaseSettingsRoundTrip)
{
    CTarifloadDoc doc(Environment(), true), back(Environment(), true);
    doc.m_bRmaEnabled = true;
    doc.m_strRma1 = "0123";
    // Longer than its field, so it goes out cut to 20 characters and comes back that way.
    doc.m_strRma2 = std::string(30, '7');
    doc.m_strRma3 = "x";
    doc.m_nBaseMode = 1;
    const ByteVector rma = RmaBody(doc);
    ASSERT_EQ(rma.size(), kRmaBodyLength);
    EXPECT_EQ(rma[0], 3);
    EXPECT_EQ(rma[25], 20);
    ASSERT_TRUE(ApplyRma(rma, back));
    ASSERT_TRUE(ApplyBase(BaseBody(doc), back));
    EXPECT_EQ(back.m_strRma1, "0123");
    EXPECT_EQ(back.m_strRma2, std::string(20, '7'));
    EXPECT_EQ(back.m_strRma3, "x");
    EXPECT_TRUE(back.m_bRmaEnabled);
    EXPECT_EQ(back.m_nBaseMode, 1);
    // Each block that is applied sets its own bit, so the document can tell which blocks have been
    // read.
    EXPECT_EQ(back.m_nRouterBlocksRead, unsigned(CTarifloadDoc::kReadBaseMode | CTarifloadDoc::kReadRmaSettings));
    EXPECT_FALSE(ApplyRma(ByteVector(66, 0), back));
}

TEST_F(LcrCodecTest, TableCommandsAndAnswers)
{
    EXPECT_EQ(TablePart(Hex("AA BB")), Hex("54 00 05 51 00 02 AA BB"));
    // An empty part is a frame of its own, with an inner length of zero; the send uses it to close
    // the table.
    EXPECT_EQ(TablePart({}), Hex("54 00 03 51 00 00"));
    EXPECT_EQ(TableReadRequest(), Hex("56 00 00"));
    EXPECT_EQ(TableAck(), Hex("53 00 02 D0 00"));
    EXPECT_EQ(DownloadRequest(), Hex("54 00 03 50 00 00"));
    EXPECT_EQ(Wrap(Envelope::Link, 7, DownloadRequest()).size(), 13u);
    // When this vector grows, the inner vectors are moved and keep their buffers, so views made
    // earlier stay valid.
    std::vector<ByteVector> kept; // the views point into these
    const auto frame = [&kept](const char *hex) {
        kept.push_back(Hex(hex));
        return *Unwrap(Envelope::Bare, 0, kept.back());
    };
    EXPECT_EQ(TableConfResult(frame("55 00 02 D0 00")), 0);
    // The PABX's result byte is passed on as it is, so 0 and 3 are both results; a frame marked D1
    // instead of D0 gives none.
    EXPECT_EQ(TableConfResult(frame("55 00 02 D0 03")), 3);
    EXPECT_FALSE(TableConfResult(frame("55 00 02 D1 00")));
    EXPECT_EQ(ReadTableConf(frame("57 00 02 D0 00")), TableReadConf::TableFollows);
    // The two-byte answers differ only in the last byte: E0 says there is no table, E1 is a
    // refusal.
    EXPECT_EQ(ReadTableConf(frame("57 00 03 D0 FF E0")), TableReadConf::NoTable);
    EXPECT_EQ(ReadTableConf(frame("57 00 03 D0 FF E1")), TableReadConf::Refused);
}

} // namespace
} // namespace lcr::test
