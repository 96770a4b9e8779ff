// The description-file import and the text imports, over any file: they end and keep the lists
// within their capacities, and the ports and subscribers of the description import stay within
// theirs. The first byte picks the import and its columns.

#include "fuzz_check.h"
#include "fuzz_world.h"

#include "config/imports/imports.h"
#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/edition_strings.h"

#include <cstdint>
#include <fstream>

namespace {

void WriteFile(const char *name, const std::uint8_t *data, std::size_t size)
{
    // Truncating matters because one process runs many inputs: the tail of a longer earlier file
    // would otherwise remain.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

// Holds whether the import succeeded, stopped halfway or took nothing, so the results of the
// imports are not looked at.
void ExpectWithinCapacities(CData_All &all)
{
    FUZZ_CHECK(all.DialName().GetCount() <= CData_All::kDialName);
    FUZZ_CHECK(all.DialInd().GetCount() <= CData_All::kDialInd);
    FUZZ_CHECK(all.Displays().GetCount() <= CData_All::kDisplays);
    FUZZ_CHECK(all.Ports().GetCount() <= CData_All::kPorts);
    FUZZ_CHECK(all.EndPoints().GetCount() <= CData_All::kEndPoints);
    FUZZ_CHECK(all.EndPointsInt().GetCount() <= CData_All::kEndPointsInt);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Comes before the first input, since the targets use file names relative to the current
    // folder.
    fuzz::EnterOwnWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t pick = data[0];
    const Edition edition = (pick & 1) ? Edition::DialName : Edition::Cfg;
    EditionContext context;
    context.DerivatLoad(EditionSourcesFor(EditionStrings(edition, "DRAVO")));
    context.DerivatToProperties(0);
    // Made current before CData_All is built, and it stays so until the checks are done.
    ScopedEditionContext current(context);
    WriteFile("import.txt", data + 1, size - 1);

    CData_All all;
    // Ranges from 1 to 8, as columns count from 1.
    const int column = 1 + (pick >> 5);
    switch ((pick >> 1) % 4) {
    case 0:
        CData::SetFileName("import.txt");
        all.MoveFileDau();
        break;
    case 1:
        ImportDisplays(all, {.fileName = "import.txt", .column = column, .startLine = 1 + ((pick >> 3) & 3)});
        break;
    case 2:
        ImportNameMsn(all, {.prefix = {}, .fileName = "import.txt", .nameColumn = column, .numberColumn = 1 + (pick >> 3) % 4},
                      [] { return true; });
        break;
    default: {
        NameMsnExImport settings;
        settings.fileName = "import.txt";
        // Ranges from 0 to 3, so zero columns per record is tried too.
        settings.columnsPerRecord = (pick >> 3) % 4;
        settings.entries = NameMsnExImport::DefaultEntries();
        ImportNameMsnEx(all, settings, [] { return true; });
        break;
    }
    }
    ExpectWithinCapacities(all);
    return 0;
}
