#pragma once
// The shared section as every process of the user maps it: a file in the user's
// private runtime folder (0600; the folder is 0700 and goes at logout), holding a
// robust process-shared mutex, the request event and the section itself. A holder
// that dies does not block the others: the next locker takes the mutex over.
// The file, rather than a name in the system's shared memory, ties the section to
// the session's runtime folder, so a session of its own (a test's) has its own link.

#include "link/linkdrv/shared_section.h"

#include <string>

namespace linkdrv {

class SectionMapping {
public:
    SectionMapping() = default;
    ~SectionMapping();
    SectionMapping(const SectionMapping &) = delete;
    SectionMapping &operator=(const SectionMapping &) = delete;

    // Maps the section, creating and initialising it when it is not there yet.
    bool open(std::string *error = nullptr);
    bool isOpen() const { return m_shared != nullptr; }
    LinkSharedSection &section();

    void lock();
    void unlock();

    // An automatically reset event: a wait consumes the signal.
    void resetEvent();
    bool waitEvent(int timeoutMs);
    void signalEvent();

    static std::string path();

private:
    struct Shared;
    static bool initialise(Shared *shared);
    Shared *m_shared = nullptr;
};

} // namespace linkdrv
