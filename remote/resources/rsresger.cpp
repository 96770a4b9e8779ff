// The texts of the resource library "RSresGer" (Remotesvc), German like the rest of the
// user interface. Remotesvc's code adds the ids it uses here.
#include "remote/resources/resource_library.h"

namespace remote {

std::span<const platform::StringResource> RSresGerTexts()
{
    return {};
}

} // namespace remote
