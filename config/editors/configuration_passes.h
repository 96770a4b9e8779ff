#pragma once
// What the global pages ask of the whole configuration after a save or for a choice
// list: the consistency passes and look-ups of CData_All. The program hands in its
// document's configuration; tests hand in a recorder.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace editors {

class ConfigurationPasses {
public:
    virtual ~ConfigurationPasses() = default;
    virtual bool IsMohActive() = 0;
    virtual void Update_MsnInt() = 0;
    virtual void Update_MsnInt(std::string_view oldNumber, std::string_view newNumber) = 0;
    virtual void Update_MsnIntDef() = 0;
    virtual void TransformPabxType(int oldType, int newType) = 0;
    virtual void Validate() = 0;
    // The entries ComboFillMsnIntFree offers for the current number: an empty entry,
    // then the free internal numbers.
    virtual std::vector<std::string> FreeInternalNumbers(std::string_view current) = 0;
    // The passes after a port changed its kind or mode.
    virtual void Update_PortToEndPoint() = 0;
    virtual void Update_EndPointToTfeSignal() = 0;
    virtual void Update_MsnExtPp() = 0;
    virtual void Update_MohExt() = 0;
    // Gives the external number assignments 0 .. count-1 of the S0 port `portId` the
    // numbers "0" .. and empties the others.
    virtual void Update_MsnExt(std::uint32_t portId, int count) = 0;
};

} // namespace editors
