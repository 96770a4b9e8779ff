// The texts of the resource library "IPresEng" (Isdnport), German like the rest of the
// user interface. Isdnport's code adds the ids it uses here.
#include "remote/resources/resource_library.h"

namespace remote {

std::span<const platform::StringResource> IPresEngTexts()
{
    return {};
}

} // namespace remote
