#pragma once
// Fixtures of the page tests: a document of the test's own and the services
// around it, with a status bar that remembers what it showed.

#include <memory>
#include <string>
#include <vector>

#include "lcr/core/tests/lcr_fixtures.h"
#include "lcr/pages/page_services.h"

namespace lcr::test {

class RecordingStatusBar : public PageStatusBar {
public:
    void SetMessageText(std::string_view text) override { messages.emplace_back(text); }
    void SetIdleText() override { messages.emplace_back("<idle>"); }
    void SetProviderCountText(std::string_view text) override { countTexts.emplace_back(text); }
    void SetIcon(int icon) override { icons.push_back(icon); }
    std::vector<std::string> messages, countTexts;
    std::vector<int> icons;
};

class PageTest : public LcrDocTest {
protected:
    explicit PageTest(std::uint32_t features = 10);
    std::string Text(unsigned id) const;
    // Puts the providers into the document as they are.
    void SetProviders(const std::vector<ProviderRecord> &records);

    std::unique_ptr<CTarifloadDoc> doc;
    RecordingStatusBar status;
    std::unique_ptr<PageServices> services;
};

} // namespace lcr::test
