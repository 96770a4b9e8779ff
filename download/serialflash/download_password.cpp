#include "download/serialflash/download_password.h"

#include "download/serialflash/serial_download.h"
#include "platform/app_profile.h"
#include "platform/secret_store.h"

namespace serialflash {

std::string ReadDownloadPassword(const platform::AppProfile &profile)
{
    const std::string stored = profile.getString("Download", "Password");
    if (!platform::secrets::isProtected(stored))
        return {}; // a password in clear is not taken: the install step seals it
    auto read = platform::secrets::unprotect(platform::secrets::Scope::CurrentUser, stored);
    if (read.status != platform::secrets::Status::Ok || !IsWellFormedPassword(read.value))
        return {};
    return read.value;
}

} // namespace serialflash
