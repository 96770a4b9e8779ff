#include "config/ports/port_passes.h"

#include "config/editors/configuration_passes.h"

namespace editors {

void RunPortPasses(ConfigurationPasses &passes)
{
    // Each pass reads what the one before it made: keep this order.
    passes.Update_PortToEndPoint();
    passes.Update_EndPointToTfeSignal();
    passes.Update_MsnInt();
    passes.Update_MsnIntDef();
    passes.Update_MsnExtPp();
    passes.Update_MohExt();
}

} // namespace editors
