#pragma once
// One call-forwarding order of the call-forwarding edition: which calls of an external
// S0 number (or of its whole port) go where. The PABX only takes it; it is never read.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <tuple>

#include "data/cdata.h"
#include "data/records/record.h"

class CData_Aws : public records::Record<CData_Aws> {
public:
    // The id carries the module, port and number index of the external number.
    explicit CData_Aws(std::uint32_t id);
    const char *GetClassName() const override { return "CData_Aws"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    // Mode 2 builds the order; mode 1 reads the PABX's one-byte answer (0 accepted).
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;

    int eAwsService = 0;
    int eAwsType = 0;
    int fDelete = 0;
    int fCompletePort = 1;
    std::string sMsnExt;

    auto Tie() const { return std::tie(eAwsService, eAwsType, fDelete, fCompletePort, sMsnExt); }
};
