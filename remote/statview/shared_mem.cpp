/*
 * Opens or creates a named memory area and publishes its view and handle, which point into this
 * object's own mapping and last until Close or the next Open.
 */
#include "remote/statview/shared_mem.h"

#include "ui/prompter.h"

#include <cstdio>
#include <limits>

namespace statview {

int CSharedMem::fail()
{
    if (m_prompter)
        m_prompter->Tell(kSharedMemoryFailedText, ui::Severity::Error);
    else
        std::fprintf(stderr, "%s\n", kSharedMemoryFailedText);
    return 0;
}

int CSharedMem::Open(int create, const char *name, std::uint32_t sizeHigh, std::uint32_t sizeLow)
{
    Close();
    const std::uint64_t size = (std::uint64_t{sizeHigh} << 32) | sizeLow;
    // The two halves form one size: high 1 and low 0 ask for 4294967296 bytes, too many where
    // size_t has 32 bits.
    if (size > std::numeric_limits<std::size_t>::max())
        return fail();
    const char *areaName = name ? name : kDefaultAreaName;
    const auto mode = create ? platform::SharedMemory::Mode::OpenOrCreate : platform::SharedMemory::Mode::OpenExisting;
    if (!m_mapping.open(areaName, static_cast<std::size_t>(size), mode,
                        [](void *memory, std::size_t) { static_cast<char *>(memory)[0] = 0; }))
        return fail();
    m_hMapping = &m_mapping;
    // No message here: a result of 0 with m_hMapping set tells the caller that the area existed
    // already.
    if (create && !m_mapping.created())
        return 0; // someone made it before us; the handle stays, the view does not
    m_pView = m_mapping.data();
    return 1;
}

void CSharedMem::Close()
{
    m_mapping.close();
    m_pView = nullptr;
    m_hMapping = nullptr;
}

} // namespace statview
