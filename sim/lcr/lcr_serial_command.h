#pragma once
// pabxsim lcr-serial: the PABX's LCR on a pseudo-terminal (lcr_serial_peer.h).

namespace sim::lcr {

int runLcrSerialCommand(int argc, char **argv);

} // namespace sim::lcr
