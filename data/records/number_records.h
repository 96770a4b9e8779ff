/*
 * Declares records that each hold one numbered entry, with the entry's place kept in the object id
 * and not in a separate field. The filter and exception classes add little more than a block code,
 * a title and, for one of them, a greater length; CData_MsnExt does the file, block and column
 * work by calling those virtual methods. Speed-dial entries and direct calls derive from Record
 * directly and bring their own versions of that work. MoveFile and MoveBlock return 0 when nothing
 * was taken over.
 */
#pragma once
// The number records: one number of a dial filter (denied, exception, emergency) or
// of the LCR exceptions, on the abstract number record CData_MsnExt; and the speed-dial
// entries and direct calls.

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

// Derives from CData itself, and the concrete classes name it as the second argument of Record. It
// stays abstract through GetBlockCode, so code in this class cannot make a copy of the record and
// has to work on the fields in place.
class CData_MsnExt : public CData {
public:
    const char *GetClassName() const override { return "CData_MsnExt"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;
    int GetColumnWidth(int column) const override;
    std::string GetColumnTitle(int column) const override;
    std::string GetColumnText(int column) const override;

    // Slot 12: the longest number the class keeps.
    virtual int GetMsnMaxLen() const { return 16; }
    // Slot 13: the block code.
    virtual int GetBlockCode() const = 0;

    // Read back from the id on every call, so it follows at once when the id is set anew.
    int Index() const { return ObjectId::IndexC(GetId()); }

    std::string sMsnExt;

    auto Tie() const { return std::tie(sMsnExt); }
    // Describes the block for building and parsing alike; with request set it stops after the four
    // header bytes and leaves the number alone.
    void Layout(records::BlockCodec &codec, bool request);

protected:
    // The type and the index together form the id, and typeName becomes the record's name. Of the
    // index only the low eight bits are kept, so 256 would become 0.
    CData_MsnExt(int type, int index, const char *typeName);
    // The title of column 1.
    virtual int TitleId() const { return 469; }
};

// Keeps the default limit of 16 digits, so its full block is 21 bytes long.
class CData_DialFilterDeny : public records::Record<CData_DialFilterDeny, CData_MsnExt> {
public:
    explicit CData_DialFilterDeny(int index);
    const char *GetClassName() const override { return "CData_DialFilterDeny"; }
    int GetBlockCode() const override { return 9; }

protected:
    int TitleId() const override { return 470; }
};

class CData_DialFilterExcept : public records::Record<CData_DialFilterExcept, CData_MsnExt> {
public:
    explicit CData_DialFilterExcept(int index);
    const char *GetClassName() const override { return "CData_DialFilterExcept"; }
    int GetBlockCode() const override { return 10; }

protected:
    int TitleId() const override { return 471; }
};

class CData_DialFilterEmergency : public records::Record<CData_DialFilterEmergency, CData_MsnExt> {
public:
    explicit CData_DialFilterEmergency(int index);
    const char *GetClassName() const override { return "CData_DialFilterEmergency"; }
    // This one value steers three things: the file converter for long numbers, the width of the
    // number in the block, and the expected reply, which grows from 21 to 25 bytes.
    int GetMsnMaxLen() const override { return 20; }
    int GetBlockCode() const override { return 28; }

protected:
    int TitleId() const override { return 472; }
};

class CData_LcrExcept : public records::Record<CData_LcrExcept, CData_MsnExt> {
public:
    explicit CData_LcrExcept(int index);
    const char *GetClassName() const override { return "CData_LcrExcept"; }
    // The block code is the first byte of the block and must differ from those of the other number
    // classes, as nothing else in the header tells them apart.
    int GetBlockCode() const override { return 22; }

protected:
    int TitleId() const override { return 484; }
};

class CData_DialInd : public records::Record<CData_DialInd> {
public:
    explicit CData_DialInd(int index);
    const char *GetClassName() const override { return "CData_DialInd"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;
    int GetColumnWidth(int column) const override;
    std::string GetColumnTitle(int column) const override;
    std::string GetColumnText(int column) const override;
    // The view may point into this record or into scratch, so both must outlive its use.
    std::string_view GetColumnView(int column, std::string &scratch) const override;

    int Index() const { return ObjectId::IndexC(GetId()); }
    // Gives the entry another place in the list (its id and name follow).
    void Renumber(int index);

    std::string sMsnExt;
    std::string sNotice; // shown only on the PC; the block does not carry it

    // The notice counts as a field here although it is absent from the block.
    auto Tie() const { return std::tie(sMsnExt, sNotice); }
    void Layout(records::BlockCodec &codec, bool request);
};

class CData_DirectCall : public records::Record<CData_DirectCall> {
public:
    explicit CData_DirectCall(int index);
    const char *GetClassName() const override { return "CData_DirectCall"; }
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override;
    int GetColumnWidth(int column) const override;
    std::string GetColumnTitle(int column) const override;
    std::string GetColumnText(int column) const override;

    int Index() const { return ObjectId::IndexC(GetId()); }

    int fActiv = 0;
    // Its width in the block is taken from MsnIntLen(), while the external number has a fixed 20
    // digits.
    std::string sMsnInt;
    std::string sMsnExt;

    auto Tie() const { return std::tie(fActiv, sMsnInt, sMsnExt); }
    void Layout(records::BlockCodec &codec, bool request);
};
