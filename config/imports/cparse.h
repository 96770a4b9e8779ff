#pragma once
// CParse: the tokenizer of the import files. Each line is split into columns and
// each column into tokens by a table of character classes, one per byte value.
//
// The file is read whole when the tokenizer is made. A file that is valid UTF-8 and
// holds non-ASCII characters is converted to Windows-1252 first (so files written on
// Linux keep their umlauts); any other file is taken as Windows-1252 bytes. When CR is
// a line end, CR LF and a lone LF end a line as well.

#include <cstdint>
#include <string>
#include <vector>

class CParse {
public:
    // Null for a set takes its default. The default token characters are the digits,
    // the Latin letters, ".+*#", the blank and the German umlauts and sharp s; the
    // column separator is TAB, the token separators blank and comma, the line end CR.
    CParse(const std::string &fileName, const char *tokenChars = nullptr,
           const char *columnSeparators = nullptr, const char *tokenSeparators = nullptr,
           const char *lineEnds = nullptr);
    ~CParse();
    CParse(const CParse &) = delete;
    CParse &operator=(const CParse &) = delete;

    // False when the file could not be read; NextLine then delivers one empty line.
    bool IsOpen() const { return m_open; }

    // Reads the next line: 1 when a line end closed it, 0 at the end of the file. In
    // both cases its columns and tokens are filled.
    int NextLine();
    void FreeLine();

    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    // Tokens of column 0..count-1; an unknown column has none.
    const std::vector<std::string> &GetTokens(int column) const;
    // Lines closed by a line end so far.
    int GetLineCount() const { return m_lineCount; }
    // No byte at all was read for the current line (the nothing after a final line end).
    bool IsLineBlank() const { return m_lineBytes == 0; }

    static constexpr int kMaxTokenChars = 50;
    static constexpr int kMaxTokens = 50;
    static constexpr int kMaxColumns = 51;

private:
    enum Class : std::uint8_t { Skip = 1, Token = 2, ColumnSep = 3, TokenSep = 4, LineEnd = 5, EndOfFile = 6 };

    void BuildClassTable(const std::string &tokenChars, const std::string &columnSeparators,
                         const std::string &tokenSeparators, const std::string &lineEnds);
    void PushToken(const std::string &text);

    std::uint8_t m_class[256];
    std::string m_bytes;
    std::size_t m_pos = 0;
    bool m_open = false;
    int m_current = 0;
    std::string m_token;
    std::vector<std::vector<std::string>> m_columns;
    int m_lineCount = 0;
    int m_lineBytes = 0;
};
