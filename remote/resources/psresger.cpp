// The texts of the resource library "PSresGer" (Pabxsvc), German like the rest of the
// user interface. Pabxsvc's code adds the ids it uses here.
#include "remote/resources/resource_library.h"

namespace remote {

std::span<const platform::StringResource> PSresGerTexts()
{
    return {};
}

} // namespace remote
