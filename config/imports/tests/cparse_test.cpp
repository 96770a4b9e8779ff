/*
 * Checks how CParse splits bytes into lines, columns and tokens. The helpers write a small file
 * into the working directory, call NextLine() until it returns 0 and keep what each call
 * delivered, so that tests can compare whole files at once. Further tests cover line counting, the
 * cuts at size limits with their traces, the two text encodings, and a file that cannot be opened.
 */
#include "config/imports/cparse.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/tests/trace_capture.h"

namespace {

using Line = std::vector<std::vector<std::string>>;

struct Delivered {
    int result;
    Line columns;
};

void Write(const std::string &path, const std::string &bytes)
{
    // Binary mode keeps \r and \n as given, also where text mode would change them; the temporary
    // stream closes at the end of the statement, so the bytes are written before a parser opens
    // the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The delivery with result 0 is kept too, as it may hold a last line without a line end; the list
// therefore has at least one element.
std::vector<Delivered> ReadAll(CParse &parse)
{
    std::vector<Delivered> lines;
    for (;;) {
        Delivered line{parse.NextLine(), {}};
        for (int c = 0; c < parse.GetColumnCount(); ++c)
            line.columns.push_back(parse.GetTokens(c));
        lines.push_back(line);
        if (line.result == 0)
            return lines;
    }
}

std::vector<Delivered> Tokenize(const std::string &bytes, const char *tokenSeparators = nullptr)
{
    Write("in.txt", bytes);
    CParse parse("in.txt", nullptr, nullptr, tokenSeparators, nullptr);
    return ReadAll(parse);
}

struct Case {
    const char *name;
    std::string bytes;
    std::vector<Delivered> lines;
};

// GoogleTest finds this by its name in Case's namespace and prints the case name instead of the
// struct's bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class Tokenizer : public ::testing::TestWithParam<Case> {};

TEST_P(Tokenizer, SplitsLinesColumnsAndTokens)
{
    const auto &c = GetParam();
    const auto lines = Tokenize(c.bytes);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].result, c.lines[i].result) << "line " << i;
        EXPECT_EQ(lines[i].columns, c.lines[i].columns) << "line " << i;
    }
}

// An empty pair of braces is a column without tokens. In SkipBytesJoinNeighbours the literal is
// split after \x01, because a following b would be read as part of the hex escape; the 4 counts a,
// \x01, b and \r.
INSTANTIATE_TEST_SUITE_P(Bytes, Tokenizer, ::testing::Values(
    Case{"TwoTabsLeaveAnEmptyColumn", "a\t\tb\r", {{1, {{"a"}, {}, {"b"}}}, {0, {{""}}}}},
    Case{"TwoLinesThenTheEmptyTail", "x\ry\r", {{1, {{"x"}}}, {1, {{"y"}}}, {0, {{""}}}}},
    Case{"NoLineEndStillDelivers", "ab", {{0, {{"ab"}}}}},
    Case{"BlankAndCommaSplitTokens", "Hans Meier,x\t1\r", {{1, {{"Hans", "Meier", "x"}, {"1"}}}, {0, {{""}}}}},
    Case{"SkipBytesJoinNeighbours", std::string("a\x01" "b\r", 4), {{1, {{"ab"}}}, {0, {{""}}}}},
    Case{"TrailingTabGivesAnEmptyToken", "a\t", {{0, {{"a"}, {""}}}}},
    Case{"CrLfIsOneLineEnd", "a\r\nb\r\n", {{1, {{"a"}}}, {1, {{"b"}}}, {0, {{""}}}}},
    Case{"LfAloneEndsALine", "1\nB", {{1, {{"1"}}}, {0, {{"B"}}}}},
    Case{"EmptyFile", "", {{0, {{""}}}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Tokenizer, CountsLines)
{
    Write("in.txt", "a\rb\rc");
    CParse parse("in.txt");
    EXPECT_EQ(parse.NextLine(), 1);
    EXPECT_EQ(parse.GetLineCount(), 1);
    EXPECT_EQ(parse.NextLine(), 1);
    EXPECT_EQ(parse.NextLine(), 0);
    EXPECT_EQ(parse.GetLineCount(), 2);
    EXPECT_FALSE(parse.IsLineBlank());
}

// A token keeps 50 of its 60 characters and a column 50 of its 55 tokens, with one trace for each
// one dropped: 10 and 5. Columns stop at 51.
TEST(Tokenizer, CutsTokensTokenListsAndColumnsWithTraces)
{
    TraceCapture trace;
    std::string tokens;
    for (int i = 0; i < 55; ++i)
        tokens += "t ";
    const auto lines = Tokenize(std::string(60, 'x') + "\t" + tokens + "\t" + std::string(60, '\t') + "z\r");
    const auto &columns = lines.front().columns;
    EXPECT_EQ(columns[0], std::vector<std::string>{std::string(50, 'x')});
    EXPECT_EQ(columns[1].size(), 50u);
    ASSERT_EQ(columns.size(), 51u);
    EXPECT_EQ(columns[50], std::vector<std::string>{"z"}); // the rest of the line joins the last column
    const auto texts = trace.texts("CParse");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "NextLine() too much chars!"), 10);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "NextLine() too much toks!"), 5);
    EXPECT_GT(std::count(texts.begin(), texts.end(), "NextLine() too much cols!"), 0);
}

// The UTF-8 pair C3 BC and the single byte FC both arrive as FC, so the token is Windows-1252
// either way.
TEST(Tokenizer, ReadsUtf8AndWindows1252Alike)
{
    const auto utf8 = Tokenize("M\xC3\xBCller\r");
    const auto cp1252 = Tokenize("M\xFCller\r");
    EXPECT_EQ(utf8.front().columns, (Line{{"M\xFCller"}}));
    EXPECT_EQ(cp1252.front().columns, utf8.front().columns);
}

TEST(Tokenizer, EmptySeparatorSetKeepsBlanksInTheToken)
{
    const auto lines = Tokenize("Hans Meier\r", "");
    EXPECT_EQ(lines.front().columns, (Line{{"Hans Meier"}}));
}

TEST(Tokenizer, MissingFileIsNotOpenAndDeliversNothing)
{
    TraceCapture trace;
    {
        CParse parse("absent.txt");
        EXPECT_FALSE(parse.IsOpen());
        EXPECT_EQ(parse.NextLine(), 0);
        EXPECT_TRUE(parse.IsLineBlank());
    }
    // The inner block has ended the parser's life, so its Destructor() trace is already there.
    EXPECT_EQ(trace.texts("CParse"), (std::vector<std::string>{"Constructor()", "Destructor()"}));
}

} // namespace
