#pragma once
// CData_LstMsn: a fixed list of number texts, kept for older document layouts. Its
// count always equals its capacity; every text starts empty.

#include <string>
#include <vector>

#include "data/cdata.h"

class CData_LstMsn : public CData {
public:
    CData_LstMsn(unsigned capacity, std::uint32_t id);

    unsigned GetCount() const { return static_cast<unsigned>(m_texts.size()); }
    // Text i; i must be below the count.
    const std::string &GetAt(unsigned i) const { return m_texts[i]; }
    std::string &GetAt(unsigned i) { return m_texts[i]; }

    const char *GetClassName() const override;
    bool operator==(const CData &other) const override;
    std::unique_ptr<CData> NewDeepCopy() const override;
    // Keys "sMsnExt%02d" in the section GetSection(version, 0). Reading takes at most 30
    // characters, default empty, through CData_Types::StrToMsnExtL. 1.
    int MoveFile(CData_FileExRam &file, int direction, int version) override;

private:
    std::vector<std::string> m_texts;
};
