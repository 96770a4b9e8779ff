#pragma once
// Loading the service libraries that the machine-wide values "Service Library 1",
// "Service Library 2", ... of "Services" name, only from the program folder, and
// opening them; closing and unloading them again.

#include "remote/remotesvc/service_library.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace statview {
class StateTracer;
}
namespace ui {
class Prompter;
}

namespace remotesvc {

struct ServiceLibrarySetUp {
    platform::Handle manager = 0;
    remote::CIsdnportWnd *port = nullptr;
    remote::ServiceList *services = nullptr;
    remote::StateList *states = nullptr;
    ui::Prompter *prompter = nullptr;
    std::string openFailedFormat; // string 21, "%s" the library's name
    // The program folder; empty: the running program's.
    std::filesystem::path folder;
};

// "Service Library n" of the machine's "Services" key (made when missing); none
// when the value is missing or empty.
std::optional<std::string> ReadServiceLibraryValue(int n);

// InitServices: every library named, in order, loaded, bound and opened.
ServiceLibraries InitServices(const ServiceLibrarySetUp &setUp, statview::StateTracer &trace,
                              const std::function<std::optional<std::string>(int)> &readValue = ReadServiceLibraryValue);
// DeinitServices: Close and unload each in list order.
void DeinitServices(ServiceLibraries &libraries);

} // namespace remotesvc
