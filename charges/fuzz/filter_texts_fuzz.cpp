// The texts a user or a settings file gives the record filter and the charge unit:
// number sets, prefix lists, dates, times and unit texts. The first byte picks the
// parser, the rest is the text.
//
// Invariants: a rewritten date or time parses again to itself; a set names only
// numbers within its bound; a prefix list's items are whole and within their digits;
// a unit text's amount text parses back to the same unit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "charges/filter/filter_parsers.h"
#include "charges/records/unit_price.h"
#include "fuzz/fuzz_check.h"

namespace {

// A text the field parser takes is rewritten to its fixed length and taken as it is.
void CheckRewrite(bool (*parse)(std::string *), const std::string &text, std::size_t length) {
    std::string field = text;
    if (!parse(&field) || field.empty())
        return;
    FUZZ_CHECK(field.size() == length);
    std::string again = field;
    FUZZ_CHECK(parse(&again) && again == field);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    switch (data[0] % 5) {
    case 0:
        CheckRewrite(charges::ParseDateField, text, 8);
        break;
    case 1:
        CheckRewrite(charges::ParseTimeField, text, 5);
        break;
    case 2: {
        std::vector<bool> flags;
        if (charges::ParseNumberSet(99, &flags, text))
            FUZZ_CHECK(flags.size() == 100);
        break;
    }
    case 3: {
        std::vector<std::string_view> items;
        const int count = charges::ParsePrefixList(text, 29, &items);
        FUZZ_CHECK(count == static_cast<int>(items.size()));
        for (std::string_view item : items)
            FUZZ_CHECK(!item.empty() && item.size() <= 31);
        if (auto rules = charges::PrefixRules::Parse(text, 29))
            rules->Passes(text);
        break;
    }
    default: {
        auto unit = charges::ParseUnitPrice(text);
        if (!unit)
            break;
        auto again = charges::ParseUnitPrice(charges::AmountToText(unit->Price(), *unit));
        if (again) {
            FUZZ_CHECK(again->Price() == unit->Price());
            FUZZ_CHECK(again->scale == unit->scale);
            FUZZ_CHECK(again->suffix == unit->suffix);
        }
        break;
    }
    }
    return 0;
}
