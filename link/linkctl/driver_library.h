#pragma once
// The two calls into the interface library, bound from liblinkdrv.so in the program's
// own folder (never a bare name, so no other library can stand in for it).

#include <string>

#include "link/core/link_driver_calls.h"

namespace linkctl {

class DriverLibrary : public pabxlink::LinkDriverCalls {
public:
    ~DriverLibrary() override;
    // False with a reason when the library or one of its two exports is missing.
    bool load(const std::string &path);
    const std::string &error() const { return m_error; }

    int CopyRecData(std::uint32_t service, const std::uint8_t *bytes, std::uint32_t length) override;
    int LinkInfo(std::uint32_t kind) override;

    static std::string defaultPath();

private:
    using CopyRecDataFn = std::int32_t (*)(std::uint32_t, const void *, std::int32_t);
    using LinkInfoFn = std::int32_t (*)(std::uint32_t);
    void *m_handle = nullptr;
    CopyRecDataFn m_copyRecData = nullptr;
    LinkInfoFn m_linkInfo = nullptr;
    std::string m_error;
};

} // namespace linkctl
