/*
 * Chooses the login for the service session from the settings. The default password is used just
 * when none is stored; a stored one that cannot be taken leaves the password empty and sets
 * `problem`.
 */
#include "download/isdnflash/service_login.h"

#include "platform/app_profile.h"
#include "platform/secret_store.h"

namespace isdnflash {

namespace secrets = platform::secrets;

ServiceLogin ReadServiceLogin(const platform::AppProfile &profile)
{
    ServiceLogin login;
    login.userName = profile.getString("Service", "UserName", kDefaultUserName);
    const std::string stored = profile.getString("Service", "Password");
    if (stored.empty()) {
        login.password = kDefaultPassword;
        return login;
    }
    // Refused rather than used, so a clear-text entry cannot go unnoticed.
    if (!secrets::isProtected(stored)) {
        login.problem = "the service password is stored in clear; seal it with pabxsecret";
        return login;
    }
    auto read = secrets::unprotect(secrets::Scope::CurrentUser, stored);
    if (read.status != secrets::Status::Ok) {
        login.problem = "the service password is unreadable: " + read.reason;
        return login;
    }
    login.password = std::move(read.value);
    return login;
}

} // namespace isdnflash
