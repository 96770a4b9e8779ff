/*
 * Takes the folder from PABX_MACHINE_DIR; unset or empty gives "/etc/pabx".
 */
#include "link/core/machine_folder.h"

#include <cstdlib>

namespace pabxlink {

std::string MachineFolder()
{
    const char *dir = std::getenv("PABX_MACHINE_DIR");
    return (dir && *dir) ? std::string(dir) : std::string("/etc/pabx");
}

} // namespace pabxlink
