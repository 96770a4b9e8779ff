#pragma once
// The rules of the interface library over its shared section: opening and closing
// services (starting and ending the control program), notifications, sending blocks
// to the control program and the receive queues it fills. One object per process; the
// section and the host are given to it. Results are the exports' result codes.

#include "link/linkdrv/link_driver_host.h"
#include "link/linkdrv/shared_section.h"

#include <cstdint>
#include <string>
#include <vector>

namespace linkdrv {

inline constexpr char kNotificationName[] = "CTI_LayerII_Event";

class LinkDriver {
public:
    LinkDriver(LinkSharedSection &section, LinkDriverHost &host);

    std::int32_t openConnection(std::uint32_t service);
    std::int32_t closeConnection(std::uint32_t service);
    std::uint32_t enableNotification(std::uint32_t service, std::uint32_t target);
    std::int32_t sendData(std::uint32_t service, const void *bytes, std::int32_t length);
    std::int32_t receiveData(std::uint32_t service, void *buffer, std::int32_t size);
    void getState(std::uint32_t service, std::uint16_t *words);
    std::int32_t copyRecData(std::uint32_t service, const void *bytes, std::int32_t length);
    std::int32_t linkInfo(std::uint32_t kind);

    // What a release does, when the control program is found to have ended without
    // one: only when the section still names that process as the control program.
    void controlProgramEnded(const ProcessStamp &process);

    // A line of the link trace, as the library's own attach and detach write them.
    void traceLine(int level, const std::string &text) { m_host.trace(level, text); }

private:
    struct Notice {
        std::uint32_t target;
        std::uint32_t service;
        std::uint32_t event;
    };
    class SectionLock;

    void releaseAllLocked(std::vector<Notice> &notices);
    void closeSlotLocked(int slot, std::uint32_t service, std::vector<Notice> &notices);
    void freeDeadOwnersLocked();
    void failFirstOpenLocked(std::vector<Notice> &notices);
    void postAll(const std::vector<Notice> &notices);
    void watchControlProgram();
    void trace(int level, const char *format, ...) __attribute__((format(printf, 3, 4)));

    LinkSharedSection &m_section;
    LinkDriverHost &m_host;
    ProcessStamp m_watched;
};

} // namespace linkdrv
