#pragma once
// The hardware side of a configuration: the PABX model with its module places, and
// every port of the base board and the modules (an S0 port or an a/b port).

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

class CData_Modul : public records::Record<CData_Modul> {
public:
    CData_Modul();
    const char *GetClassName() const override { return "CData_Modul"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;

    int ePabxType;
    int eModulType[2] = {0, 0}; // module places 1 and 2

    auto Tie() const { return std::tie(ePabxType, eModulType[0], eModulType[1]); }
};

class CData_Port : public records::Record<CData_Port> {
public:
    CData_Port(int module, int port);
    const char *GetClassName() const override { return "CData_Port"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;
    int GetColumnWidth(int column) const override;
    std::string GetColumnTitle(int column) const override;
    std::string GetColumnText(int column) const override;
    int TraceContents(int columns) const override;

    int Module() const;
    int PortIndex() const;
    bool OnBaseBoard() const { return Module() == 0; }

    int ePortType = 0;
    std::string sMsnIntDef;

    auto Tie() const { return std::tie(ePortType, sMsnIntDef); }
    void Layout(records::BlockCodec &codec, bool request);

protected:
    CData_Port(int type, int module, int port, const char *typeName);
    // Block 1 up to the port kind (bytes 0-5); a request stops before the kind.
    bool LayoutHead(records::BlockCodec &codec, bool request);
    // Moves the object to the port `port` of the same module and renames it.
    void MoveToPort(int port, const char *typeName);
    // The common part of Transform of the port kinds: 0 when the port has no place.
    int TransformPort(int kind, const char *typeName);
};

class CData_PortS0 : public records::Record<CData_PortS0, CData_Port> {
public:
    CData_PortS0(int module, int port);
    const char *GetClassName() const override { return "CData_PortS0"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;
    std::string GetColumnText(int column) const override;
    int Transform(int kind) override;

    bool IsFixedExt() const;
    bool IsFixedInt() const;
    void CheckType();

    int fLongCabel = 0;
    int iPpLen = 2;
    std::string sPpMsnExt;
    std::string sMsnDialDirect;

    auto Tie() const
    {
        return std::tuple_cat(CData_Port::Tie(), std::tie(fLongCabel, iPpLen, sPpMsnExt, sMsnDialDirect));
    }
    void Layout(records::BlockCodec &codec, bool request);
};

class CData_PortAb : public records::Record<CData_PortAb, CData_Port> {
public:
    CData_PortAb(int module, int port);
    const char *GetClassName() const override { return "CData_PortAb"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;
    std::string GetColumnText(int column) const override;
    int Transform(int kind) override;

    bool IsMohPort() const;
    bool IsTfePort() const;
    bool IsMoh() const { return ePortAbType == 6; }
    bool IsTfe() const { return ePortAbType >= 7 && ePortAbType <= 9; }
    bool IsVoiceMail() const { return ePortAbType == 11; }
    void CheckType();

    int ePortAbType = 1;
    int fMfvDial = 1;
    int fPayInfo = 0;
    int fCallerId = 0;
    int fLongFlash = 0;

    auto Tie() const
    {
        return std::tuple_cat(CData_Port::Tie(),
                              std::tie(ePortAbType, fMfvDial, fPayInfo, fCallerId, fLongFlash));
    }
    void Layout(records::BlockCodec &codec, bool request);

private:
    std::string TerminalText() const;
};
