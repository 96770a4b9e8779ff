#pragma once
// What every port dialog runs after OK: the passes that bring end points, door
// intercoms, internal numbers and music on hold in line with the ports.

namespace editors {

class ConfigurationPasses;

void RunPortPasses(ConfigurationPasses &passes);

} // namespace editors
