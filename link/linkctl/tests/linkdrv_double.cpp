// A stand-in for the interface library inside the control program under test: it
// takes every block and link event and writes it as a line to the file named by
// PABX_LINKDRV_DOUBLE_LOG ("info 17", "data 40 03018000"), for the test to read.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

void record(const std::string &line)
{
    const char *path = std::getenv("PABX_LINKDRV_DOUBLE_LOG");
    if (!path)
        return;
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string text = line + "\n";
    ssize_t n = ::write(fd, text.data(), text.size());
    (void)n;
    ::close(fd);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) std::int32_t VEMU2_CopyRecData(std::uint32_t service, const void *bytes,
                                                                       std::int32_t length)
{
    char head[32];
    std::snprintf(head, sizeof head, "data %02x ", static_cast<unsigned>(service));
    std::string line = head;
    const auto *p = static_cast<const std::uint8_t *>(bytes);
    for (std::int32_t i = 0; i < length; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", p[i]);
        line += hex;
    }
    record(line);
    return 1;
}

__attribute__((visibility("default"))) std::int32_t VEMU2_LinkInfo(std::uint32_t kind)
{
    record("info " + std::to_string(kind));
    return 1;
}
}
