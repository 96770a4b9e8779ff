/*
 * Checks that a trace line written by CheckLCRTable reaches standard error with its prefix and a
 * "\r\n" ending, once the registry holds a trace level for the application name that is set.
 */
#include <gtest/gtest.h>

#include "lcr/core/lcr_trace.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/core/tests/lcr_fixtures.h"
#include "platform/registry.h"

namespace lcr::test {
namespace {

// The library reads its settings once per process, so this program holds this one test.
TEST(LcrTrace, LinesGoToTarifloadsTraceLibraryUnderTheProgramsName) {
    // Has to come before the first trace line, because the level is read once.
    ASSERT_TRUE(platform::registry::write(platform::RegistryRoot::CurrentUser, "Software\\Dravo\\Tarifdesk PABX\\Debug",
                                          "Level", platform::RegistryValue::number(2)));
    SetTraceApplicationName("Tarifdesk PABX");
    testing::internal::CaptureStderr();
    CTarifloadDoc::CheckLCRTable(Hex("00 DD"));
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_NE(lines.find("Tarifload: CTarifloadDoc::CheckLCRTable\r\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Tarifload:   ...error international number table\r\n"), std::string::npos) << lines;
}

} // namespace
} // namespace lcr::test
