#pragma once
// What the global pages ask of the whole configuration after a save or for a choice
// list: the consistency passes and look-ups of CData_All. The program hands in its
// document's configuration; tests hand in a recorder.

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
};

} // namespace editors
