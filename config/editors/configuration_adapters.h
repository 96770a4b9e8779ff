/*
 * Binds two editor interfaces, the configuration passes and the phone book, to a CData_All, so
 * that editors can work against the abstract types. Both adapters hold nothing but a reference to
 * that object, and several may share one.
 */
#pragma once
// The editors' views of the document's configuration: its passes and look-ups, and its
// phone book.

#include "config/editors/configuration_passes.h"
#include "config/editors/phonebook_page.h"

class CData_All;

namespace editors {

class AllPasses final : public ConfigurationPasses {
public:
    // Takes no ownership of `data`, which has to outlive this object.
    explicit AllPasses(CData_All &data) : m_data(data) {}
    bool IsMohActive() override;
    void Update_MsnInt() override;
    void Update_MsnInt(std::string_view oldNumber, std::string_view newNumber) override;
    void Update_MsnIntDef() override;
    void TransformPabxType(int oldType, int newType) override;
    void Validate() override;
    std::vector<std::string> FreeInternalNumbers(std::string_view current) override;
    void Update_PortToEndPoint() override;
    void Update_EndPointToTfeSignal() override;
    void Update_MsnExtPp() override;
    void Update_MohExt() override;
    void Update_MsnExt(std::uint32_t portId, int count) override;

private:
    CData_All &m_data;
};

class AllDialNameBook final : public DialNameBook {
public:
    explicit AllDialNameBook(CData_All &data) : m_data(data) {}
    CData_LstData *List() override;
    void Sort() override;

private:
    CData_All &m_data;
};

} // namespace editors
