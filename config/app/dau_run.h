#pragma once
// The unattended run ("/DAU"): the description file "Tkkonfig.ini" is imported into the
// document and sent to the PABX over the link, "Tkkonfig.def" keeps what was sent, and
// section "Tk-Anlage" of win.ini tells whoever started the run how it went:
//
//   Configuration  "0" at the start, "1" once the PABX took the configuration
//   Program        "CF"  written by the configuration program
//   Version        "01"  layout of these marks
//   Mode           "DA"  an unattended run
//   Medium         "00"  over the computer-telephony link
//   Job            "02"  sending the configuration
//   Source         "IN"  from the description file
//   Error          "Tkkonfig.ini" when the description could not be read: nothing was sent
//                  and "Tkkonfig.def" was left as it was

#include <filesystem>
#include <functional>

class AppTransfer;
class CK97nApp;

struct DauWindowHooks {
    std::function<void()> hideMainWindow;
    std::function<void()> destroyMainWindow;
};

// The win.ini of the user: the configuration folder's.
std::filesystem::path WinIniPath();

// Runs the whole unattended run; the program then ends with the result, always 1.
int DoDau(CK97nApp &app, AppTransfer &transfer, const DauWindowHooks &windows);
