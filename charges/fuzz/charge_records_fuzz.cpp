// Charge records from outside: a record file, a text line, and the binary values the
// PABX sends. The first byte picks the form, the rest is the input.
//
// Invariants: nothing reads past a value and its NUL; a decoded record keeps the
// field limits; a record file that loads writes text that loads to the same text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "charges/records/charge_context.h"
#include "charges/records/charge_rec.h"
#include "charges/records/charge_rec_list.h"
#include "fuzz/fuzz_check.h"

namespace {

using charges::CChargeRec;
using charges::CChargeRecList;

constexpr std::uint32_t kRecordFileWords[] = {0x101002, 0x179E02, 0x145E02};

void CheckLimits(const CChargeRec &record) {
    FUZZ_CHECK(record.count == 1);
    FUZZ_CHECK(record.client.size() <= CChargeRec::kMaxClient);
    FUZZ_CHECK(record.external.size() <= CChargeRec::kMaxExternal);
    FUZZ_CHECK(record.kind >= -1 && record.kind <= 15);
    FUZZ_CHECK(record.units >= -1);
    FUZZ_CHECK((record.units < 0) == (record.amount < 0));
    for (char c : record.external)
        FUZZ_CHECK(c != ':' && c != ';');
}

void RecordFile(const std::string &text) {
    CChargeRecList list;
    if (!list.LoadText(text)) {
        FUZZ_CHECK(list.Count() == 0);
        return;
    }
    for (std::size_t i = 0; i < list.Count(); ++i)
        CheckLimits(*list.GetAt(i));
    for (std::uint32_t word : kRecordFileWords) {
        std::string first, second;
        list.WriteText(&first, word);
        CChargeRecList again;
        FUZZ_CHECK(again.LoadText(first));
        FUZZ_CHECK(again.Count() == list.Count());
        again.WriteText(&second, word);
        FUZZ_CHECK(first == second);
    }
    for (int key = 0; key <= 14; ++key)
        list.Sort(key, key % 2);
    for (int kind = 0; kind <= 5; ++kind) {
        CChargeRecList rows;
        FUZZ_CHECK(rows.Summarize(list, kind));
    }
}

void Binary(const std::uint8_t *data, std::size_t size, bool extended) {
    // An exact copy with the NUL behind it, so that the sanitizer sees any read beyond.
    std::vector<char> value(data, data + size);
    value.push_back(0);
    CChargeRec record;
    const bool valid = extended ? record.DecodeExtended(value.data(), size) : record.Decode(value.data(), size);
    if (valid && size > 0)
        CheckLimits(record);
    std::string line;
    record.FormatLine(&line, 0x7FFF03);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    charges::ChargeContext context;
    charges::ScopedChargeContext scope(context);
    const std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    switch (data[0] % 4) {
    case 0:
        RecordFile(rest);
        break;
    case 1: {
        CChargeRec record;
        if (rest.find('\0') == std::string::npos && record.Decode(rest.c_str(), 0))
            CheckLimits(record);
        break;
    }
    case 2:
        Binary(data + 1, size - 1, false);
        break;
    default:
        Binary(data + 1, size - 1, true);
        break;
    }
    return 0;
}
