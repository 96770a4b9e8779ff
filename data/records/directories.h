#pragma once
// The phonebook of the phonebook edition with its settings, and the display texts with
// their character set. Names and texts travel in the PABX character codes.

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

class CData_DialName : public records::Record<CData_DialName> {
public:
    explicit CData_DialName(int index);
    const char *GetClassName() const override { return "CData_DialName"; }
    // Reads the file layouts 0 to 4, writes 0 and 1.
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;
    int GetColumnWidth(int column) const override;
    std::string GetColumnTitle(int column) const override;
    std::string GetColumnText(int column) const override;
    std::string_view GetColumnView(int column, std::string &scratch) const override;

    int Index() const { return ObjectId::Entry(GetId()) & 0xFFFF; }
    // Gives the entry another place in the list (its id and name follow).
    void Renumber(int index);

    std::string sName;
    std::string sMsnExt;

    auto Tie() const { return std::tie(sName, sMsnExt); }
    void Layout(records::BlockCodec &codec, bool request);
};

class CData_DialNameGlobal : public records::Record<CData_DialNameGlobal> {
public:
    static constexpr int kMaxCount = 1000;

    CData_DialNameGlobal();
    const char *GetClassName() const override { return "CData_DialNameGlobal"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    // Parameter 0: the entry count; 1: the settings.
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;

    std::string sMsnLocal;
    std::uint32_t m_uiCount = 0; // entries exchanged with the PABX; not in the document

    auto Tie() const { return std::tie(sMsnLocal); }
};

class CData_Display : public records::Record<CData_Display> {
public:
    explicit CData_Display(int index);
    const char *GetClassName() const override { return "CData_Display"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;
    int GetColumnWidth(int column) const override;
    std::string GetColumnTitle(int column) const override;
    std::string GetColumnText(int column) const override;

    int Index() const { return ObjectId::Entry(GetId()) & 0xFFFF; }

    std::string sText;

    auto Tie() const { return std::tie(sText); }
    void Layout(records::BlockCodec &codec, bool request);
};

class CData_DisplayGlobal : public records::Record<CData_DisplayGlobal> {
public:
    static constexpr int kMaxCount = 300;

    CData_DisplayGlobal();
    const char *GetClassName() const override { return "CData_DisplayGlobal"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    // Parameter 0: the text count; 1: the character set.
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;

    std::string sCharSet;
    std::uint32_t m_uiCount = 0; // texts exchanged with the PABX; not in the document

    auto Tie() const { return std::tie(sCharSet); }
};
