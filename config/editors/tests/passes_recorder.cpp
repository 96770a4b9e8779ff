/*
 * Writes each pass that takes arguments into calls as one text, such as TransformPabxType(6,10),
 * so that a single comparison covers the name, the arguments and the order.
 */
#include "passes_recorder.h"

#include <cstdio>

void PassesRecorder::Update_MsnInt(std::string_view oldNumber, std::string_view newNumber)
{
    calls.push_back("Update_MsnInt(" + std::string(oldNumber) + "," + std::string(newNumber) + ")");
}

void PassesRecorder::TransformPabxType(int oldType, int newType)
{
    calls.push_back("TransformPabxType(" + std::to_string(oldType) + "," + std::to_string(newType) + ")");
}

std::vector<std::string> PassesRecorder::FreeInternalNumbers(std::string_view current)
{
    calls.push_back("FreeInternalNumbers(" + std::string(current) + ")");
    return freeNumbers;
}

void PassesRecorder::Update_MsnExt(std::uint32_t portId, int count)
{
    char id[16];
    // The port id is written as eight hex digits with leading zeros, so 0x12 is recorded as
    // 00000012.
    std::snprintf(id, sizeof id, "%08X", portId);
    calls.push_back("Update_MsnExt(" + std::string(id) + "," + std::to_string(count) + ")");
}
