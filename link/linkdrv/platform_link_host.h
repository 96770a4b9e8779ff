#pragma once
// The interface library's surroundings on the platform layer: the section lock and
// the request event of the mapped section, messages to targets, the control program
// started from the program folder and watched on the caller's loop.

#include "link/linkdrv/link_driver_host.h"
#include "link/linkdrv/section_mapping.h"

#include <map>
#include <memory>

namespace linkdrv {

class PlatformLinkHost final : public LinkDriverHost {
public:
    explicit PlatformLinkHost(SectionMapping &mapping);
    ~PlatformLinkHost() override;

    void lockSection() override;
    void unlockSection() override;
    ProcessStamp currentProcess() override;
    bool processAlive(const ProcessStamp &process) override;
    std::uint32_t registerMessage(const char *name) override;
    void post(std::uint32_t target, std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) override;
    std::uint32_t findControlProgram() override;
    ProcessStamp processOfTarget(std::uint32_t target) override;
    void sendClose(std::uint32_t target) override;
    std::uint32_t sendCopyData(std::uint32_t target, std::uint32_t sender, std::uint32_t dataWord,
                               const void *bytes, std::size_t length) override;
    bool waitProcessEnd(const ProcessStamp &process, int timeoutMs) override;
    std::string controlProgramPath() override;
    bool startControlProgram(ProcessStamp &started) override;
    void resetRequestEvent() override;
    bool waitRequestEvent(int timeoutMs) override;
    void signalRequestEvent() override;
    void watchProcess(const ProcessStamp &process, std::function<void(const ProcessStamp &)> ended) override;
    void trace(int level, const std::string &text) override;

private:
    struct Watch;
    SectionMapping &m_mapping;
    std::unique_ptr<Watch> m_watch;
};

} // namespace linkdrv
