#pragma once
// The call-by-call settings: the switch, the carriers (their prefix number and name)
// and, in number_records.h, the numbers excluded from call-by-call.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <tuple>

#include "data/cdata.h"
#include "data/records/record.h"

namespace records {
class BlockCodec;
}

class CData_LcrGlobal : public records::Record<CData_LcrGlobal> {
public:
    CData_LcrGlobal();
    const char *GetClassName() const override { return "CData_LcrGlobal"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;

    int fLcrCallByCall = 0;

    auto Tie() const { return std::tie(fLcrCallByCall); }
    void Layout(records::BlockCodec &codec, bool request);
};

class CData_LcrCarrier : public records::Record<CData_LcrCarrier> {
public:
    explicit CData_LcrCarrier(int n);
    const char *GetClassName() const override { return "CData_LcrCarrier"; }
    // Layouts 0 and 1 read and write; layout 2 only reads (the carrier numbers of the
    // old number list).
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;
    int GetColumnWidth(int column) const override;
    std::string GetColumnTitle(int column) const override;
    std::string GetColumnText(int column) const override;

    int Number() const { return ObjectId::IndexC(GetId()); }

    std::string sMsn;
    std::string sName;

    auto Tie() const { return std::tie(sName, sMsn); }
    void Layout(records::BlockCodec &codec, bool request);
};
