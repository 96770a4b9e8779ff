// The texts of the resource library "Tlangde" (Tarifload), German like the rest of the
// user interface. Tarifload's code adds the ids it uses here.
#include "remote/resources/resource_library.h"

namespace remote {

std::span<const platform::StringResource> TlangdeTexts()
{
    return {};
}

} // namespace remote
