#pragma once
// The data every process that uses the link shares: which services are open and by
// whom, where their notifications go, the link state and one receive queue per
// service. It lives in named shared memory, so it holds plain integers only (target
// handles are 32-bit ids, processes are pid plus start time), never pointers.

#include <cstdint>

namespace linkdrv {

constexpr int kSlotCount = 6;      // slot 0 answers foreign ids and is never opened
constexpr int kQueueDepth = 16;    // receive queue entries per service
constexpr int kEntryBytes = 2048;  // bytes one queue entry holds
constexpr int kMaxSendBytes = 2038; // longest block the line carries in one frame

enum LinkState : std::uint32_t {
    kLinkReleased = 0,
    kLinkUp = 1,
    kLinkRequestPending = 16,
    kLinkServiceAnswered = 17,
    kLinkNoService = 18,
};

// A process, told apart from a later one that reuses its pid by its start time.
struct ProcessStamp {
    std::int32_t pid = 0;
    std::uint64_t startTime = 0;

    bool empty() const { return pid == 0; }
    friend bool operator==(const ProcessStamp &, const ProcessStamp &) = default;
};

struct QueueEntry {
    std::uint32_t length;
    std::uint8_t data[kEntryBytes];
};

struct ServiceSlot {
    std::int32_t newestIndex;  // index of the newest waiting entry, -1 when empty
    std::uint32_t opened;
    std::uint32_t notifyTarget;
    std::uint32_t notifyOn;
    ProcessStamp owner;        // the process that opened the service
    QueueEntry queue[kQueueDepth]; // oldest first
};

struct LinkSharedSection {
    std::uint32_t magic;       // kSectionMagic once the fields below hold their initial values
    std::uint32_t layoutSize;  // sizeof(LinkSharedSection) of the library that set it up
    ServiceSlot slots[kSlotCount];
    std::uint32_t controlTarget;  // the control program's target, as last found
    std::uint32_t messageId;      // id of "CTI_LayerII_Event"
    std::int32_t openCount;
    std::uint32_t linkState;
    ProcessStamp controlProcess;  // the control program started by the first open
    std::uint32_t traceMask;
};

constexpr std::uint32_t kSectionMagic = 0x56454D32; // "VEM2"

// Brings a zeroed (or foreign-looking) section to its initial values. Returns true when
// it did so, false when the section was already set up by a library of this layout.
bool initialiseSection(LinkSharedSection &section);

// Slot of a link service id: 1..5 for 0x20, 0x30, 0x40, 0x42, 0x80, else 0.
int slotOf(std::uint32_t service);

} // namespace linkdrv
