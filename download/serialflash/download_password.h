#pragma once
// The download password of the login frame: stored sealed in the current user's
// settings ("Software\Dravo\ISDN-Telefonanlagen Download\Download", "Password") by
// set-download-password, never in clear. Empty when it is missing, unreadable or
// not five digits and three capital letters: then no login goes out.

#include <string>

namespace platform {
class AppProfile;
}

namespace serialflash {

std::string ReadDownloadPassword(const platform::AppProfile &profile);

} // namespace serialflash
