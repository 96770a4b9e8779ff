// The document file reader: whatever file it loads, the document it makes is a fixed point.
// Saving it and loading the saved file gives an equal document, and saving that gives the
// same file again (but for the time of the save). The first input byte picks the edition and firm row.

#include "fuzz_check.h"
#include "fuzz_world.h"

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/edition_strings.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The file without the time of the save, which each save writes anew.
std::string ReadFile(const char *name)
{
    std::ifstream in(name, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    for (const char *key : {"\nsDate=", "\nsTime="})
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
            text.erase(at + 1, text.find_first_of("\r\n", at + 1) - at - 1);
    return text;
}

void WriteFile(const char *name, const std::uint8_t *data, std::size_t size)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::EnterOwnWorld();
    CData::SetFileName("fuzz.Elg");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    constexpr std::array<Edition, 5> editions = {Edition::Cfg, Edition::DialInd, Edition::Aws, Edition::Lcr,
                                                 Edition::DialName};
    constexpr std::array<const char *, 4> rows = {"DRAVO", "ZELKO", "BRANDIX", "KASTREL"};
    EditionContext context;
    context.DerivatLoad(EditionSourcesFor(EditionStrings(editions[data[0] % 5], rows[(data[0] / 5) % 4])));
    context.DerivatToProperties(0);
    ScopedEditionContext current(context);

    WriteFile("fuzz.Elg", data + 1, size - 1);
    CData_All loaded;
    if (loaded.MoveFile(0, 0) != CData_All::FileResult::Done)
        return 0;
    FUZZ_CHECK(loaded.MoveFile(2, 0) == CData_All::FileResult::Done);
    const std::string saved = ReadFile("fuzz.Elg");
    CData_All again;
    FUZZ_CHECK(again.MoveFile(0, 0) == CData_All::FileResult::Done);
    FUZZ_CHECK(again == loaded);
    FUZZ_CHECK(again.MoveFile(2, 0) == CData_All::FileResult::Done);
    FUZZ_CHECK(ReadFile("fuzz.Elg") == saved);
    return 0;
}
