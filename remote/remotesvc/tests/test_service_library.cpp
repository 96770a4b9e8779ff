// A service library for the manager's tests: the five exports and the optional one,
// each writing a line to the file REMOTESVC_TESTLIB_LOG names. What it offers and
// serves comes from the environment:
//   REMOTESVC_TESTLIB_OPEN     the result of Open (default 0)
//   REMOTESVC_TESTLIB_OFFER    a code it offers for every call (none: it asks -1)
//   REMOTESVC_TESTLIB_SERVES   the code it serves
// AcceptCall answers a call without a pipe and takes a pipe's call as it is.
#include "remote/include/service_library_interface.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

remote::CIsdnportWnd *g_port = nullptr;
platform::Handle g_manager = 0;
std::vector<remote::ConnectionId> g_calls;

void Log(const std::string &line)
{
    const char *path = std::getenv("REMOTESVC_TESTLIB_LOG");
    if (!path)
        return;
    if (FILE *file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

long Setting(const char *name, long fallback)
{
    const char *value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 0) : fallback;
}

std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

std::string Text(const char *text) { return text ? text : "-"; }

int Check(remote::OfferList *offers, const char *called, const char *calling, const char *form, std::uint32_t code)
{
    Log(std::string(form) + " " + (offers ? "list" : "none") + " " + Text(called) + " " + Text(calling) + " " +
        Hex(code));
    if (offers) {
        const long offer = Setting("REMOTESVC_TESTLIB_OFFER", -1);
        if (offer < 0)
            return -1;
        offers->AddItem("Testdienst", static_cast<std::uint32_t>(offer));
        return 1;
    }
    return code == static_cast<std::uint32_t>(Setting("REMOTESVC_TESTLIB_SERVES", -1)) ? 1 : 0;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int Open(platform::Handle manager, remote::CIsdnportWnd *port,
                                                remote::ServiceList *services, remote::StateList *)
{
    Log("Open");
    const int result = static_cast<int>(Setting("REMOTESVC_TESTLIB_OPEN", 0));
    if (result == 0) {
        g_port = port;
        g_manager = manager;
        if (services)
            services->AddRow("Testdienst", 0, manager);
    }
    return result;
}

__attribute__((visibility("default"))) int Close()
{
    Log("Close");
    // Nothing of ours outlives the library.
    for (auto call : g_calls)
        if (g_port)
            g_port->DisConnect(call);
    g_calls.clear();
    g_port = nullptr;
    return 0;
}

__attribute__((visibility("default"))) int CheckCallAcceptance(remote::OfferList *offers, const char *called,
                                                               const char *calling, std::uint32_t code)
{
    return Check(offers, called, calling, "CheckCallAcceptance", code);
}

__attribute__((visibility("default"))) int CheckCallAcceptanceEx(remote::OfferList *offers, const char *called,
                                                                 const char *calling, const std::uint8_t *,
                                                                 std::uint32_t code)
{
    return Check(offers, called, calling, "CheckCallAcceptanceEx", code);
}

__attribute__((visibility("default"))) int AcceptCall(remote::ConnectionId connection, remote::DataPipeId pipe,
                                                      std::uint32_t code)
{
    Log("AcceptCall " + std::string(pipe == remote::kNoDataPipe ? "nopipe" : "pipe") + " " + Hex(code));
    g_calls.push_back(connection);
    if (g_port && pipe == remote::kNoDataPipe)
        g_port->AnswerConnect(connection, 0, g_manager, 0, nullptr, 2);
    return 0;
}

__attribute__((visibility("default"))) int CheckInCallNumbers(const char *, std::uint32_t size)
{
    Log("CheckInCallNumbers " + std::to_string(size));
    return 0;
}
}
