#pragma once
// The login that Isdnflash hands to the service session when the PABX calls: the user
// name in isdnflash.ini ("Service", "UserName", default "User Name"), the password
// sealed by the secret store at "Service", "Password" (set with
// `pabxsecret --ini config isdnflash.ini Service Password`), "Fernladen" while none is
// stored. A password stored in clear or unreadable is not taken: the login then has
// none, and the reason (never the value) is given for the trace.

#include <string>

namespace platform {
class AppProfile;
}

namespace isdnflash {

inline constexpr const char *kDefaultUserName = "User Name";
inline constexpr const char *kDefaultPassword = "Fernladen";

struct ServiceLogin {
    std::string userName;
    std::string password;
    std::string problem; // why the stored password was not taken; empty when it was
};

ServiceLogin ReadServiceLogin(const platform::AppProfile &profile);

} // namespace isdnflash
