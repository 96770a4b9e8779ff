#pragma once
// Helpers the record tests share: hex texts of blocks, a block build or parse of one
// record, a capability table per case, and a document file written and read back.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/cdata.h"
#include "data/edition_context.h"

namespace records::testing {

using Bytes = std::vector<std::uint8_t>;

// "01 00 1E" and "3x00" (three zero bytes) to bytes; blanks and "|" separate.
Bytes Hex(const std::string &text);
// Bytes as "01 00 1e".
std::string ToHex(const Bytes &bytes);

// Builds `record`'s block in a cleared 300-byte buffer; the bytes written, or empty.
Bytes Build(CData &record, int mode, int parameter = 0);
// Parses `payload` into `record`; MoveBlock's answer.
int Parse(CData &record, const Bytes &payload, int parameter = 0);

// The golden-vector check of one record block, both ways: `record` builds `hex`
// (mode 2, or `mode`), a parse of `hex` into `blank` answers its length and makes it
// equal to `expected`, and a parse of the built block gives back `record`.
void ExpectBlock(CData &record, const std::string &hex, CData &blank, const CData &expected,
                 int parameter = 0);
// A parse of `block` with any one head byte (0 .. headBytes-1) changed, and of `block`
// cut short by one byte, answers 0 and leaves `target` as it was.
void ExpectRefused(CData &target, const Bytes &block, std::size_t headBytes, int parameter = 0);

// A UTF-8 text as the Windows-1252 bytes the data model keeps.
std::string Cp(const char *utf8);

// A capability table for one case: the defaults of row `derivat` (0, 1 or 2) with the
// changes `tweak` makes, current while the object lives.
class Caps {
public:
    explicit Caps(const std::function<void(Properties &)> &tweak = {}, int version = 420);
    Properties &props() { return m_context.props; }
    EditionContext &context() { return m_context; }

private:
    EditionContext m_context;
    std::unique_ptr<ScopedEditionContext> m_scope;
};

// Writes the records to a document file and reads them back into the others (each
// MoveFile's answer of the read in the result).
std::string WriteDocument(const std::vector<CData *> &records, int version = 0);
std::vector<int> ReadDocument(const std::string &text, const std::vector<CData *> &records, int version = 0);

} // namespace records::testing
