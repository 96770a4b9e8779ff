#pragma once
// A small record for the base-class and list tests: an id, a name (column 0), a
// number (column 1) and a Transform that renumbers ids and drops those reaching 0.

#include <string>

#include "data/cdata.h"
#include "data/cdata_file_exram.h"

class TestRecord : public CData {
public:
    explicit TestRecord(std::uint32_t id, std::string name = {}, int number = 0)
        : m_name(std::move(name)), m_number(number)
    {
        SetId(id);
        SetName("Test");
    }
    const char *GetClassName() const override { return "TestRecord"; }
    bool operator==(const CData &other) const override
    {
        auto *o = dynamic_cast<const TestRecord *>(&other);
        return o && CData::operator==(other) && o->m_name == m_name && o->m_number == m_number;
    }
    std::unique_ptr<CData> NewDeepCopy() const override { return std::make_unique<TestRecord>(*this); }
    int MoveFile(CData_FileExRam &file, int direction, int version) override
    {
        const RecordName section = GetSection(version, 0);
        if (direction != 0)
            return file.PutString(section, "sName", m_name);
        return file.GetString(section, "sName", "", &m_name, 30);
    }
    std::string GetColumnText(int column) const override
    {
        return column == 0 ? m_name : std::to_string(m_number);
    }
    // Kind 1: the id goes down by one; kind 2: it is halved. Id 0 has no place.
    int Transform(int kind) override
    {
        SetId(kind == 1 ? GetId() - 1 : GetId() / 2);
        SetName("Test");
        return GetId() != 0;
    }

    std::string m_name;
    int m_number;
};
