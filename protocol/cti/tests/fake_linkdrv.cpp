// A stand-in link library with the exports a client binds, recording every call. Built twice:
// complete, and without VEMU2_GetState to play an incomplete library.

#include "protocol/cti/tests/fake_linkdrv.h"

#include <algorithm>
#include <cstring>

namespace {
// Calls made by the layer and reads made by the test meet in this one object. It outlives each
// layer, so counters run on until the test assigns a fresh state.
FakeLinkdrvState g_state;
}

extern "C" {

__attribute__((visibility("default"))) FakeLinkdrvState *FakeLinkdrv_Control()
{
    return &g_state;
}

__attribute__((visibility("default"))) std::int32_t VEMU2_OpenConnection(std::uint32_t service)
{
    // Counts attempts, so an open that is answered with a refusal is counted too.
    ++g_state.opens;
    g_state.service = service;
    return g_state.openResult;
}

__attribute__((visibility("default"))) std::int32_t VEMU2_CloseConnection(std::uint32_t)
{
    ++g_state.closes;
    return 1;
}

__attribute__((visibility("default"))) std::uint32_t VEMU2_EnableNotification(std::uint32_t, std::uint32_t window)
{
    ++g_state.enables;
    g_state.window = window;
    return g_state.enableResult;
}

__attribute__((visibility("default"))) std::int32_t VEMU2_SendData(std::uint32_t, const void *bytes, std::int32_t length)
{
    ++g_state.sends;
    const auto *b = static_cast<const std::uint8_t *>(bytes);
    // Keeps only the latest block. A negative length is taken as 0, since it would otherwise form
    // a backwards range.
    g_state.sent.assign(b, b + std::max(length, 0));
    return g_state.sendResult;
}

__attribute__((visibility("default"))) std::int32_t VEMU2_ReceiveData(std::uint32_t, void *buffer, std::int32_t size)
{
    // Hands over the smaller of queue and buffer: two queued bytes and a 256-byte buffer give 2.
    const auto n = std::min<std::size_t>(g_state.toReceive.size(), static_cast<std::size_t>(std::max(size, 0)));
    std::memcpy(buffer, g_state.toReceive.data(), n);
    // A queued block is delivered once; the next call returns 0 until the test queues more.
    g_state.toReceive.clear();
    return static_cast<std::int32_t>(n);
}

#ifndef FAKE_LINKDRV_INCOMPLETE
__attribute__((visibility("default"))) void VEMU2_GetState(std::uint32_t, std::uint16_t *words)
{
    ++g_state.getStates;
    words[0] = 0;
}
#endif

// The answer 0 lets a test see that ConfigDialog reports 1 regardless of what the dialog returns.
__attribute__((visibility("default"))) std::int32_t Vemu2ConfigDialog(std::uint32_t parent)
{
    ++g_state.dialogs;
    g_state.dialogParent = parent;
    return 0;
}
}
