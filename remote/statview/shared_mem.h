#pragma once
// CSharedMem: one mapping of a named shared-memory area, as the trace library and
// the service sessions use it. Failures show "Could not initialize shared memory
// area." through the prompter given (standard error when none).
//
//   CSharedMem area;
//   if (area.Open(FALSE, nullptr, 0, 4096))          // nullptr: "mhMapFile"
//       std::strcpy(static_cast<char *>(area.m_pView), "");

#include "platform/shared_memory.h"

#include <cstdint>

namespace ui {
class Prompter;
}

namespace statview {

inline constexpr const char *kDefaultAreaName = "mhMapFile";
inline constexpr const char *kSharedMemoryFailedText = "Could not initialize shared memory area.";

class CSharedMem {
public:
    explicit CSharedMem(ui::Prompter *prompter = nullptr) : m_prompter(prompter) {}
    ~CSharedMem() { Close(); }
    CSharedMem(const CSharedMem &) = delete;
    CSharedMem &operator=(const CSharedMem &) = delete;

    void SetPrompter(ui::Prompter *prompter) { m_prompter = prompter; }

    // 1 on success, 0 on failure. create: make the area with the 64-bit size given
    // and empty its text; an area of that name that exists already gives 0 at once
    // (the handle is kept, nothing is mapped). Without create: open and map an
    // existing area as it is.
    int Open(int create, const char *name, std::uint32_t sizeHigh, std::uint32_t sizeLow);
    void Close();

    void *m_pView = nullptr;
    // The mapping object; it holds the view's memory in this stand-in.
    platform::SharedMemory *m_hMapping = nullptr;

private:
    int fail();

    ui::Prompter *m_prompter;
    platform::SharedMemory m_mapping;
};

} // namespace statview
