/*
 * Page logic calls these passes when it loads or saves, and here they change no data: each
 * recorded call is appended to one shared list. Tests compare that list, or its last entry, after
 * an action. The two answers a page can ask for come from public fields, which a test may set
 * before the page is loaded.
 */
#pragma once
// A configuration stand-in that records which passes a page ran, in order.

#include <string>
#include <vector>

#include "config/editors/configuration_passes.h"

class PassesRecorder : public editors::ConfigurationPasses {
public:
    // Asking for this leaves no entry in calls, so lists of expected passes need not mention it.
    bool mohActive = false;
    // The first entry is empty, so a page can offer "no number" as a choice.
    std::vector<std::string> freeNumbers{"", "20", "21"};
    std::vector<std::string> calls;

    bool IsMohActive() override { return mohActive; }
    void Update_MsnInt() override { calls.push_back("Update_MsnInt()"); }
    void Update_MsnInt(std::string_view oldNumber, std::string_view newNumber) override;
    void Update_MsnIntDef() override { calls.push_back("Update_MsnIntDef()"); }
    void TransformPabxType(int oldType, int newType) override;
    void Validate() override { calls.push_back("Validate()"); }
    std::vector<std::string> FreeInternalNumbers(std::string_view current) override;
    void Update_PortToEndPoint() override { calls.push_back("Update_PortToEndPoint()"); }
    void Update_EndPointToTfeSignal() override { calls.push_back("Update_EndPointToTfeSignal()"); }
    void Update_MsnExtPp() override { calls.push_back("Update_MsnExtPp()"); }
    void Update_MohExt() override { calls.push_back("Update_MohExt()"); }
    void Update_MsnExt(std::uint32_t portId, int count) override;
};
