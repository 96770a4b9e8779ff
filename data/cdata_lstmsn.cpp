/*
 * Holds a list of number texts whose length is fixed at construction and moves it to or from one
 * document section, one key per slot. Reading filters each text through CData_Types, so an
 * unusable number comes back corrected or empty.
 */
#include "data/cdata_lstmsn.h"

#include <cstdio>

#include "data/cdata_file_exram.h"
#include "data/cdata_types.h"

CData_LstMsn::CData_LstMsn(unsigned capacity, std::uint32_t id) : m_texts(capacity)
{
    SetId(id);
    SetName("LstMsn");
}

const char *CData_LstMsn::GetClassName() const
{
    return "CData_LstMsn";
}

bool CData_LstMsn::operator==(const CData &other) const
{
    const auto *list = dynamic_cast<const CData_LstMsn *>(&other);
    return list && GetId() == other.GetId() && m_texts == list->m_texts;
}

std::unique_ptr<CData> CData_LstMsn::NewDeepCopy() const
{
    auto copy = std::make_unique<CData_LstMsn>(GetCount(), GetId());
    copy->CopyBase(*this);
    copy->m_texts = m_texts;
    return copy;
}

int CData_LstMsn::MoveFile(CData_FileExRam &file, int direction, int version)
{
    const RecordName section = GetSection(version, 0);
    for (unsigned i = 0; i < GetCount(); ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "sMsnExt%02u", i);
        if (direction != 0) {
            file.PutString(section, key, m_texts[i]);
        } else {
            std::string text;
            file.GetString(section, key, "", &text, 30);
            // The conversion keeps at most 20 characters: a number of 21 to 30 digits is emptied,
            // not cut.
            CData_Types::StrToMsnExtL(&m_texts[i], text);
        }
    }
    return 1;
}
