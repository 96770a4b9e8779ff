#pragma once
// The numbers that belong to an external S0 port (an MSN of a point-to-multipoint
// access or an extension of a point-to-point access), on the end-point base.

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

class CData_EndPoint : public CData {
public:
    CData_EndPoint(int a, int b, int c);
    const char *GetClassName() const override { return "CData_EndPoint"; }
    std::unique_ptr<CData> NewDeepCopy() const override;
    // An end point of its own keeps no keys.
    int MoveFile(CData_FileExRam &file, int direction, int version) override;

    int Module() const;
    int PortIndex() const;
    int SubIndex() const;

protected:
    CData_EndPoint(int type, int a, int b, int c, const char *typeName);
};

class CData_EndPointExtS0 : public records::Record<CData_EndPointExtS0, CData_EndPoint> {
public:
    CData_EndPointExtS0(int module, int port, int index, int pmp);
    const char *GetClassName() const override { return "CData_EndPointExtS0"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;
    int GetColumnWidth(int column) const override;
    std::string GetColumnTitle(int column) const override;
    std::string GetColumnText(int column) const override;
    int Transform(int kind) override;

    int eExtS0Map = 0; // 0 AVA, 1 TEAM, 2 INTERN
    int fPmp;
    std::string sTeam = "00";
    std::string sMsnExt;
    std::string sMsnInt;

    auto Tie() const { return std::tie(eExtS0Map, fPmp, sTeam, sMsnExt, sMsnInt); }
    void Layout(records::BlockCodec &codec, bool request);
};
