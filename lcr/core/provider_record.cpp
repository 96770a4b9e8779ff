#include "lcr/core/provider_record.h"

#include <cstring>

namespace lcr {

std::string ProviderRecord::Name() const {
    const void *end = std::memchr(name, 0, sizeof name);
    return std::string(name, end ? static_cast<const char *>(end) - name : sizeof name);
}

} // namespace lcr
