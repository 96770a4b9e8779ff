#pragma once
// CData: base of every configuration record (a port, a subscriber, a number, the global
// settings, the lists and the whole configuration). It gives each object its id and its
// name, and the operations through which the rest of the program treats all objects
// alike. Record classes derive from it, set their id in their constructor and call
// SetName with their type name (the class name without "CData_").
//
// Results follow the data model's convention: 1 done / equal, 0 not done. Nothing here
// throws.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "data/object_id.h"
#include "data/record_name.h"

class CData_FileExRam;

// The mode argument of CData::MoveBlock, passed through unchanged by the transfer layer.
namespace TransferRecord {
enum : int {
    ParseReply = 0,    // parse a block received from the PABX into the object
    ParseWriteAck = 1, // parse the one-byte answer of the PABX to a write
    BuildWrite = 2,    // build the block that writes the whole object
    BuildRead = 3,     // build the read request (code, 0, 1 and the index bytes)
    BuildSpecial4 = 4, // special write blocks of a few records (as each record gives)
    BuildSpecial5 = 5,
};
} // namespace TransferRecord

class CData {
public:
    CData() = default;
    virtual ~CData() = default;

    // Slot 1: the class's own name.
    virtual const char *GetClassName() const;
    // Slot 2: equality. The base compares ids; records compare every field too.
    virtual bool operator==(const CData &other) const;
    // Slot 3: always the negation of ==.
    bool operator!=(const CData &other) const { return !(*this == other); }
    // Slot 4: a new object of the same class with every field copied.
    virtual std::unique_ptr<CData> NewDeepCopy() const = 0;
    // Slot 5: direction 0 reads the object's keys from the document file, any other value
    // writes them; version is the file layout version. Result 1 done, 0 the object is not
    // in the file (reading).
    virtual int MoveFile(CData_FileExRam &file, int direction, int version) = 0;
    // Slot 6: read or write the object's PABX record block in `buffer` (mode from
    // TransferRecord). Parsing reads the received payload (the whole span); building
    // writes into the span, never past it. Result: bytes read or written, 0 when the
    // block is not this object's or there is nothing to build. The base traces
    // "MoveBlock() Not implemented!" and gives 0.
    virtual int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter);
    // Slot 7: width in characters of list column n; 0 ends the column list.
    virtual int GetColumnWidth(int column) const;
    // Slot 8: title of list column n.
    virtual std::string GetColumnTitle(int column) const;
    // Slot 9: this object's text in column n ("Inf %d" in the base).
    virtual std::string GetColumnText(int column) const;
    // The text of column n for sorting: a view of the object's own text where it keeps
    // one, else GetColumnText held in `scratch`. Valid while both live unchanged.
    virtual std::string_view GetColumnView(int column, std::string &scratch) const;
    // Slot 10: one trace line of the texts of columns 0..columns-1, each followed by two
    // blanks, under the tag "CData". Result 1.
    virtual int TraceContents(int columns) const;
    // Slot 11: move the object into the port layout of another PABX model (kind 0 none,
    // 1 large to small model, 2 back). Result 1 the object keeps a place, 0 it is to be
    // dropped. The base traces "Transform() Not implemented!" and gives 0.
    virtual int Transform(int kind);

    std::uint32_t GetId() const { return m_uiId; }
    // Whoever changes an id afterwards calls SetName again.
    void SetId(std::uint32_t id) { m_uiId = id; }
    // The object's name and document section: type name, "_" and the id as "%08X".
    std::string_view GetName() const { return m_sName; }
    // Inline, so that the type name's copy is one of known size: every record of a load
    // is named.
    void SetName(std::string_view typeName) { m_sName.AssignNamed(typeName, m_uiId); }
    // The section in a file of layout `version`: in version 1 the two type digits of the
    // id are replaced by `legacyType` as "%02X" (team lists pass 0, 1, 2 for their kinds
    // 0x10, 0x11, 0x12; every other record 0).
    RecordName GetSection(int version, int legacyType) const;

    // The program's one document file, which the whole configuration opens around a load
    // or save and hands to every record's MoveFile.
    static CData_FileExRam &DocumentFile();
    // Set or get the document file's name; 0 when the name is refused (too long) or the
    // buffer is too small, as CData_FileExRam gives.
    static int SetFileName(std::string_view name);
    static int GetFileName(char *buffer, std::size_t size);

    // The port-number map between the port layouts of the large (kind 1: from it, kind
    // 2: to it) and the small PABX models. Module ports and kind 0 keep their place (1);
    // a base-board port answers 0 when the other model has no such port, else 1 with
    // its new index in `port`. Built with the port records (data/records/ports.cpp).
    static int MapPortIndex(int kind, int module, int &port);

protected:
    CData(const CData &) = default;
    CData &operator=(const CData &) = default;

    // Takes over another object's name and id (for NewDeepCopy).
    void CopyBase(const CData &from)
    {
        m_sName = from.m_sName;
        m_uiId = from.m_uiId;
    }
    // Traces "<text>" under this object's own tag (GetClassName).
    void TraceOp(std::string_view text) const;

private:
    RecordName m_sName{"CData"};
    std::uint32_t m_uiId = ObjectId::kNone;
};
