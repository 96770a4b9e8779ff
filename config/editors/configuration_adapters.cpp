/*
 * Passes the editors' requests on to the configuration, so that they depend on small interfaces
 * and not on CData_All. Nearly all methods forward directly and keep no state beyond the
 * reference; the list of free numbers and the port lookup do a little work of their own.
 */
#include "config/editors/configuration_adapters.h"

#include "config/editor/combo_fill.h"
#include "data/all/cdata_all.h"
#include "data/records/ports.h"

namespace editors {

bool AllPasses::IsMohActive() { return m_data.IsMohActive() != 0; }

void AllPasses::Update_MsnInt() { m_data.Update_MsnInt(); }

void AllPasses::Update_MsnInt(std::string_view oldNumber, std::string_view newNumber)
{
    m_data.Update_MsnInt(oldNumber, newNumber);
}

void AllPasses::Update_MsnIntDef() { m_data.Update_MsnIntDef(); }

void AllPasses::TransformPabxType(int oldType, int newType) { m_data.TransformPabxType(oldType, newType); }

void AllPasses::Validate() { m_data.Validate(); }

// The fill's empty first entry is kept, so the result begins with an empty string, followed by the
// free numbers in ascending order.
std::vector<std::string> AllPasses::FreeInternalNumbers(std::string_view current)
{
    std::vector<std::string> numbers;
    for (const ComboEntry &entry : ComboFillMsnIntFree(m_data, std::string(current)).entries)
        numbers.push_back(entry.text.toStdString()); // digits only
    return numbers;
}

void AllPasses::Update_PortToEndPoint() { m_data.Update_PortToEndPoint(); }

void AllPasses::Update_EndPointToTfeSignal() { m_data.Update_EndPointToTfeSignal(); }

void AllPasses::Update_MsnExtPp() { m_data.Update_MsnExtPp(); }

void AllPasses::Update_MohExt() { m_data.Update_MohExt(); }

void AllPasses::Update_MsnExt(std::uint32_t portId, int count)
{
    // The cast gives null when the id names no object or one that is no port, and that null is
    // passed on.
    m_data.Update_MsnExt(dynamic_cast<const CData_Port *>(m_data.GetData(portId)), count);
}

CData_LstData *AllDialNameBook::List() { return &m_data.DialName(); }

void AllDialNameBook::Sort() { m_data.Sort_DialName(); }

} // namespace editors
