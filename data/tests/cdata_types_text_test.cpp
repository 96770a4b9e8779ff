/*
 * Checks the conversions that bring entered text into the form of a PABX field. Each one drops
 * characters that its filter does not pass, then checks the length, and either cuts the text,
 * empties it or puts a fallback in its place. The cases are rows of a table that TextFields::Check
 * runs one by one, comparing return code, field and trace. Some limits come from the edition
 * context that the fixture makes current, so a test may change that context between two calls of
 * Check.
 */
#include <gtest/gtest.h>

#include "data/cdata_types.h"
#include "data/edition_context.h"
#include "trace_capture.h"

namespace {

using TextConversion = int (*)(std::string *, std::string_view);

// One call and everything it should leave behind. The result is 1 when the input passes unchanged;
// with 0 the trace names each step that objected, in the order they ran.
struct TextCase {
    const char *name;
    TextConversion fn;
    std::string input;
    std::string expected;
    int result;
    std::vector<std::string> trace; // the CData_Types lines
};

class TextFields : public ::testing::Test {
protected:
    EditionContext context; // 128-character set, internal numbers of up to 2 digits
    // Declared after the context because members are constructed in order and destroyed in
    // reverse: the scope refers to the context and has to end before it. It sees later changes to
    // the context's members.
    ScopedEditionContext scope{context};

    void Check(const std::vector<TextCase> &cases)
    {
        for (const TextCase &c : cases) {
            // A new capture for each row keeps the lines of earlier rows out of the comparison.
            TraceCapture trace;
            // The old text shows that the conversion replaces the field even where the expected
            // result is empty.
            std::string field = "stale";
            EXPECT_EQ(c.fn(&field, c.input), c.result) << c.name << "(" << c.input << ")";
            EXPECT_EQ(field, c.expected) << c.name << "(" << c.input << ")";
            EXPECT_EQ(trace.texts("CData_Types"), c.trace) << c.name << "(" << c.input << ")";
        }
    }
};

// Digit strings at and just beyond the length limits: 20 passes StrToMsnExtL and 21 does not, 24
// passes StrToMsnExtL24 and 25 does not.
const std::string k17(17, '1'), k20(20, '2'), k21(21, '2'), k24(24, '4'), k25(25, '4');

} // namespace

// However many characters are dropped, the filter traces one line: the name row loses a tab and a
// control character but expects a single entry. StrToMsnStr lets "*" and "#" through, StrToNumStr
// does not.
TEST_F(TextFields, FiltersDropWhatDoesNotPass)
{
    Check({
        {"StrToNumStr", CData_Types::StrToNumStr, "12#4", "124", 0, {"StrToNumStr() Invalid char!"}},
        {"StrToNumStr", CData_Types::StrToNumStr, "", "", 1, {}},
        {"StrToMsnStr", CData_Types::StrToMsnStr, "*12#", "*12#", 1, {}},
        {"StrToNameStr", CData_Types::StrToNameStr, "Ab\tc\x01", "Abc", 0, {"StrToNameStr() Invalid char!"}},
    });
}

// The length counts after filtering. In the row with two trace lines the space is dropped first,
// and the 17 digits that remain are still too long, so the field ends up empty. The character line
// carries the name of the shared filter, the length line that of the called conversion.
TEST_F(TextFields, NumbersAreFilteredThenEmptiedWhenTooLong)
{
    Check({
        {"StrToMsnExt", CData_Types::StrToMsnExt, "0 30-1234", "0301234", 0, {"StrToMsnStr() Invalid char!"}},
        {"StrToMsnExt", CData_Types::StrToMsnExt, k17, "", 0, {"StrToMsnExt() Invalid length!"}},
        {"StrToMsnExt", CData_Types::StrToMsnExt, "1 " + std::string(16, '1'), "", 0,
         {"StrToMsnStr() Invalid char!", "StrToMsnExt() Invalid length!"}},
        {"StrToMsnExtL", CData_Types::StrToMsnExtL, k20, k20, 1, {}},
        {"StrToMsnExtL", CData_Types::StrToMsnExtL, k21, "", 0, {"StrToMsnExtL() Invalid length!"}},
        {"StrToMsnExtL24", CData_Types::StrToMsnExtL24, k24, k24, 1, {}},
        {"StrToMsnExtL24", CData_Types::StrToMsnExtL24, k25, "", 0, {"StrToMsnExtL24() Invalid length!"}},
        {"StrToMsnLocal", CData_Types::StrToMsnLocal, "030", "030", 1, {}},
        {"StrToMsnLocal", CData_Types::StrToMsnLocal, "01234567890", "", 0, {"StrToMsnLocal() Invalid length!"}},
        {"StrToMsnPre", CData_Types::StrToMsnPre, "*8", "8", 0, {"StrToNumStr() Invalid char!"}},
        {"StrToMsnPre", CData_Types::StrToMsnPre, "123456789", "", 0, {"StrToMsnPre() Invalid length!"}},
        {"StrToMsnDialDirect", CData_Types::StrToMsnDialDirect, "123", "123", 1, {}},
        {"StrToMsnDialDirect", CData_Types::StrToMsnDialDirect, "1234", "", 0,
         {"StrToMsnDialDirect() Invalid length!"}},
        {"StrToMsnInt", CData_Types::StrToMsnInt, "1#", "1#", 1, {}},
        {"StrToMsnInt", CData_Types::StrToMsnInt, "123", "", 0, {"StrToMsnInt() Invalid length!"}},
    });
}

// The limit is read from the context at each conversion. With 0x103 the low byte gives 3, so four
// digits are refused; taken whole, the number would be 259 and let them pass.
TEST_F(TextFields, InternalNumbersFollowTheCapabilityTable)
{
    context.props.m_iMsnIntLen = 3;
    Check({{"StrToMsnInt", CData_Types::StrToMsnInt, "123", "123", 1, {}}});
    context.props.m_iMsnIntLen = 0x103; // only the low byte counts
    Check({{"StrToMsnInt", CData_Types::StrToMsnInt, "1234", "", 0, {"StrToMsnInt() Invalid length!"}}});
}

// A single digit is not padded: "7" empties the field, and only "07" is accepted.
TEST_F(TextFields, TwoDigitFieldsTakeNothingOrExactlyTwo)
{
    Check({
        {"StrToTeam", CData_Types::StrToTeam, "7", "", 0, {"StrToTeam() Invalid length!"}},
        {"StrToTeam", CData_Types::StrToTeam, "", "", 1, {}},
        {"StrToTeam", CData_Types::StrToTeam, "07", "07", 1, {}},
        {"StrToGrp", CData_Types::StrToGrp, "5", "", 0, {"StrToGrp() Invalid length!"}},
        {"StrToGrp", CData_Types::StrToGrp, "05", "05", 1, {}},
        {"StrToGrp", CData_Types::StrToGrp, "123", "", 0, {"StrToGrp() Invalid length!"}},
    });
}

// A dial prefix is empty or one character long. Anything longer becomes "0000" with result 0, even
// when the input was "0000" already. A PIN needs exactly six digits, and unlike the prefix it may
// not be empty; otherwise the factory PIN of the context takes its place.
TEST_F(TextFields, FallbackTextsOfPrefixAndPin)
{
    Check({
        {"StrToDialPre", CData_Types::StrToDialPre, "0", "0", 1, {}},
        {"StrToDialPre", CData_Types::StrToDialPre, "", "", 1, {}},
        {"StrToDialPre", CData_Types::StrToDialPre, "12", "0000", 0, {"StrToDialPre() Invalid length!"}},
        {"StrToDialPre", CData_Types::StrToDialPre, "0000", "0000", 0, {"StrToDialPre() Invalid length!"}},
        {"StrToPinExt", CData_Types::StrToPinExt, "123456", "123456", 1, {}},
        {"StrToPinExt", CData_Types::StrToPinExt, "", "482915", 0, {"StrToPinExt() Invalid length!"}},
        {"StrToPinExt", CData_Types::StrToPinExt, "12345", "482915", 0, {"StrToPinExt() Invalid length!"}},
        {"StrToPinExt", CData_Types::StrToPinExt, "1234567", "482915", 0, {"StrToPinExt() Invalid length!"}},
    });
    context.edition.m_sFactoryPinExt = "246810"; // a machine setting replaced the factory PIN
    Check({{"StrToPinExt", CData_Types::StrToPinExt, "", "246810", 0, {"StrToPinExt() Invalid length!"}}});
}

// Names that are too long keep their beginning instead of being emptied: "Carrier 12345" is cut to
// ten characters, "Carrier 12". The umlaut is one byte, \xFC, and passes in both character sets.
TEST_F(TextFields, NamesAreFilteredByTheActiveSetAndCut)
{
    const std::string name25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    Check({
        {"StrToDialName", CData_Types::StrToDialName, name25, name25.substr(0, 20), 0,
         {"StrToDialName() Invalid length!"}},
        {"StrToDialName", CData_Types::StrToDialName, "M\xFCller@", "M\xFCller@", 1, {}},
        {"StrToCarrierName", CData_Types::StrToCarrierName, "Carrier 12345", "Carrier 12", 0,
         {"StrToCarrierName() Invalid length!"}},
        {"StrToDisplay", CData_Types::StrToDisplay, std::string(25, 'x'), std::string(24, 'x'), 0,
         {"StrToDisplay() Invalid length!"}},
        {"StrToCharSet", CData_Types::StrToCharSet, std::string(257, 'x'), std::string(256, 'x'), 0,
         {"StrToCharSet() Invalid length!"}},
        {"StrToPayStr", CData_Types::StrToPayStr, "EURO1234", "EURO12", 0, {"StrToPayStr() Invalid length!"}},
        {"StrToPayStr", CData_Types::StrToPayStr, "\x01\x80", "\x01\x80", 1, {}}, // not filtered
    });
    // The trace names StrToNameStr because StrToDialName leaves the character check to it.
    context.props.m_fCharSet128 = 0; // "@" is not in the 84 set
    Check({{"StrToDialName", CData_Types::StrToDialName, "M\xFCller@", "M\xFCller", 0,
            {"StrToNameStr() Invalid char!"}}});
}

// Here the input view points into the very string that is written, so the conversion must not
// overwrite the field before it has read all of it. CStringToStr takes the source first and the
// destination second.
TEST_F(TextFields, AFieldMayBeFilteredInPlace)
{
    std::string field = "0 30-1234";
    EXPECT_EQ(CData_Types::StrToMsnExt(&field, field), 0);
    EXPECT_EQ(field, "0301234");
    std::string out;
    EXPECT_EQ(CData_Types::CStringToStr(&field, &out), 1);
    EXPECT_EQ(out, "0301234");
}
