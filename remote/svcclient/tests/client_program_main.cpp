// A client program on the client service library, for the tests: it loads the library
// named by its first argument through the callers' binding and runs commands from
// standard input, one a line:
//   query <index>                    "query bound|no-interface|..."
//   open                             "open <result> <message id>"
//   connect <flag> [<A> <B>]         "connect <result> <handle>"
//   answer <handle> <accept> [<user> <text>]   ConnectResp; "answer <result>"
//   send <handle> <hex>              "send <result>"
//   sends <handle> <n> <hex>         n sends one after another; "sends <failures>"
//   read <handle> <size>             "read <count> <hex>"
//   numbers <handle>                 "numbers <A> <B>" ("-" for an empty one)
//   disconnect <handle> <immediately>  "disconnect <result>"
//   close                            "close <result>"
// It prints "ready", then each notification as "note <code> <high word> <handle>".
// Started as a kind's program (argv[0] a kind's section, PABX_CLIENT_LIBRARY names the
// library), it plays that kind's program alone: opens, answers the offered call, sends one
// read frame, reads the answer and disconnects with PABX_CLIENT_IMMEDIATELY (0 or 1); its lines
// go to the file PABX_CLIENT_LOG names.
#include "protocol/svc/svc_library.h"

#include "platform/event_loop.h"
#include "platform/message_target.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/epoll.h>
#include <unistd.h>
#include <vector>

namespace {

// Each byte becomes two upper-case digits, so {0x1C, 0x00} gives "1C00". snprintf writes the two
// digits and a terminator, which is why pair holds three characters. With a count of 0 the bytes
// are not touched, so a null pointer will do.
std::string Hex(const std::uint8_t *bytes, std::size_t count)
{
    std::string text;
    char pair[3];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

// Takes the digits in pairs; an odd last digit is dropped, so "1C0" gives the single byte 0x1C.
// Writing the test as i + 1 < size keeps it right for an empty text, where size - 1 would wrap
// round.
std::vector<std::uint8_t> FromHex(const std::string &text)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// These words are part of the line protocol: BoundAndOpened waits for exactly "query bound". The
// "?" is reached only by a value outside the four results.
const char *BindText(svc::BindResult result)
{
    switch (result) {
    case svc::BindResult::Bound: return "bound";
    case svc::BindResult::NoLibrary: return "no-library";
    case svc::BindResult::NoExport: return "no-export";
    case svc::BindResult::NoInterface: return "no-interface";
    }
    return "?";
}

// Opened only when the program was started as a kind and PABX_CLIENT_LOG is set; otherwise Say
// writes to standard output.
std::ofstream g_log;

// std::endl flushes after each line, so a test that waits on the pipe or polls the log file sees
// the line at once.
void Say(const std::string &line)
{
    if (g_log.is_open())
        g_log << line << std::endl;
    else
        std::cout << line << std::endl;
}

// The position in the table is the number handed to Bind, so the order of the names matters:
// "Download" gives 1, "PhoneBook" 6. The whole of argv[0] must match; a program path gives no
// kind, and main then takes commands. The 7 must follow the table's length.
std::optional<std::uint32_t> StartedKind(const std::string &argv0)
{
    static const char *const kSections[] = {"Configuration", "Download", "Charge",    "LCR",
                                            "Maintenance",   "Telemetric", "PhoneBook"};
    for (std::uint32_t i = 0; i < 7; ++i)
        if (argv0 == kSections[i])
            return i;
    return std::nullopt;
}

// Twelve digits, so FromHex makes a frame of six bytes from it.
constexpr const char *kStoreRead = "1C0003990001";

} // namespace

int main(int argc, char **argv)
{
    const auto startedKind = StartedKind(argv[0]);
    // A started kind gets no library argument, so the path comes from the environment; the command
    // mode takes it from argv[1]. If the one that applies is missing, the program ends with 2.
    const char *library = startedKind ? std::getenv("PABX_CLIENT_LIBRARY") : (argc > 1 ? argv[1] : nullptr);
    if (library == nullptr) {
        std::cerr << "usage: svcclient_test_client <library>\n";
        return 2;
    }
    if (startedKind) {
        // Opened for appending, so a later start adds its lines after those of an earlier one.
        if (const char *log = std::getenv("PABX_CLIENT_LOG"))
            g_log.open(log, std::ios::app);
        Say(std::string("started ") + argv[0]);
    }
    // The loop, the binding, message and client are declared before the window because its handler
    // refers to them; locals are destroyed in reverse order, so the window goes first.
    platform::EventLoop loop;
    svc::SvcLibrary binding(svc::SvcLibrary::PathLoader(library));
    // Open fills this with the id its notifications carry; it is 0 until then.
    std::uint32_t message = 0;
    svc::CSvcInterface *client = nullptr;
    // Only the exact text "1" gives 1; an unset variable or another text gives 0.
    const auto immediately = [] {
        const char *value = std::getenv("PABX_CLIENT_IMMEDIATELY");
        return value != nullptr && std::string(value) == "1" ? 1u : 0u;
    };

    platform::CallbackTarget window("TestClientWindow", "", [&](const platform::Message &m) -> platform::LResult {
        // Until Open has set the id, message is 0 and a message with id 0 would match it, hence
        // the second test.
        if (m.id != message || message == 0)
            return 0;
        // wParam carries two 16-bit halves: 0x00060003 would be code 3 with high word 6. The
        // connection handle comes in lParam.
        const auto code = static_cast<unsigned>(m.wParam & 0xFFFF);
        const auto high = static_cast<unsigned>((m.wParam >> 16) & 0xFFFF);
        const auto handle = static_cast<std::uint32_t>(m.lParam);
        Say("note " + std::to_string(code) + " " + std::to_string(high) + " " + std::to_string(handle));
        // In command mode a notification is just reported; what follows it is up to the test's
        // next command.
        if (!startedKind)
            return 0;
        if (code == svc::SVC_CONNECT_IND)
            Say("answer " + std::to_string(client->ConnectResp(handle, 0, 1, nullptr, nullptr, 0)));
        else if (code == svc::SVC_CONNECTED) {
            // Each step of the started kind waits for the notification of the one before: the
            // offered call is answered, the connected call gets the frame, received data is read
            // and the call disconnected.
            const auto frame = FromHex(kStoreRead);
            Say("send " + std::to_string(client->SendData(handle, frame.data(), static_cast<std::uint32_t>(frame.size()), 0)));
        } else if (code == svc::SVC_DATARECEIVED) {
            // For received data the high word serves as the size of the block, for the buffer as
            // well as for the read.
            std::vector<std::uint8_t> buffer(high);
            const int got = client->ReceiveData(handle, buffer.data(), high, 0);
            // A negative result is an error, not a length; it is printed as it is but must become
            // 0 before the cast, or Hex would run far past the buffer.
            Say("read " + std::to_string(got) + " " + Hex(buffer.data(), got > 0 ? std::size_t(got) : 0));
            Say("disconnect " + std::to_string(client->Disconnect(handle, immediately())));
        } else if (code == svc::SVC_DISCONNECT || code == svc::SVC_DISCONNECT_IND) {
            // Either disconnect notification ends the program: the interface is closed first, then
            // the loop is told to stop with 0.
            client->Close();
            loop.quit(0);
        }
        return 0;
    });

    if (startedKind) {
        Say(std::string("query ") + BindText(binding.Bind("SVCZELKO.DLL", *startedKind)));
        client = binding.Interface();
        if (client == nullptr)
            return 1;
        // Open has to come before the loop runs, since it supplies the message id; from here on
        // the window's handler does the work.
        Say("open " + std::to_string(client->Open(window.handle(), &message, 0)));
        return loop.run();
    }

    // Holds input that has no line end yet. A read may stop inside a line or bring several: "op"
    // followed by "en\nclose\n" runs open, then close.
    std::string pending;
    loop.watchFd(STDIN_FILENO, EPOLLIN, [&](std::uint32_t) {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input ends the program like a read error does, so a test can stop it by closing
        // the pipe. A last line without its line end is not run.
        if (got <= 0) {
            loop.quit(0);
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::istringstream line(pending.substr(0, end));
            pending.erase(0, end + 1);
            std::string command;
            line >> command;
            if (command == "query") {
                // A field missing from the line leaves its variable at the value set here, so a
                // bare "query" binds index 0; the later commands rely on the same for their
                // defaults.
                std::uint32_t index = 0;
                line >> index;
                Say(std::string("query ") + BindText(binding.Bind("Pabxsvc.DLL", index)));
                client = binding.Interface();
                continue;
            }
            // Every command but query needs an interface. After a failed query the client is null
            // again, and each further command gets this answer instead of a call.
            if (client == nullptr) {
                Say("no interface");
                continue;
            }
            std::uint32_t handle = 0;
            if (command == "open") {
                const int result = client->Open(window.handle(), &message, 0);
                // The id is printed so that the test can compare it with the one it registers
                // itself under the notification's name.
                Say("open " + std::to_string(result) + " " + std::to_string(message));
            } else if (command == "connect") {
                std::uint32_t flag = 1;
                std::string a, b;
                line >> flag >> a >> b;
                // A number left out is passed as null, not as an empty text: "connect 1 23" gives
                // "23" and null.
                const int result = client->Connect(&handle, 0, a.empty() ? nullptr : a.c_str(),
                                                   b.empty() ? nullptr : b.c_str(), 0, 0, window.handle(), flag);
                Say("connect " + std::to_string(result) + " " + std::to_string(handle));
            } else if (command == "answer") {
                std::uint32_t accept = 1;
                std::string user, text;
                line >> handle >> accept >> user >> text;
                Say("answer " + std::to_string(client->ConnectResp(handle, 0, accept, user.empty() ? nullptr : user.c_str(),
                                                                   text.empty() ? nullptr : text.c_str(), 0)));
            } else if (command == "send" || command == "sends") {
                // "sends 5 20 AABB" sends the two-byte block 20 times on handle 5 without going
                // back to the loop in between, and prints how many calls returned something other
                // than 0. "send" keeps count at 1 and prints the result itself.
                int count = 1, failures = 0, result = 0;
                std::string hex;
                line >> handle;
                if (command == "sends")
                    line >> count;
                line >> hex;
                const auto block = FromHex(hex);
                for (int i = 0; i < count; ++i) {
                    result = client->SendData(handle, block.data(), static_cast<std::uint32_t>(block.size()), 0);
                    failures += result != 0;
                }
                Say(command == "send" ? "send " + std::to_string(result) : "sends " + std::to_string(failures));
            } else if (command == "read") {
                std::uint32_t size = 0;
                line >> handle >> size;
                // The size comes from the command and not from the notification, so a test can ask
                // for less or more than has arrived.
                std::vector<std::uint8_t> buffer(size);
                const int got = client->ReceiveData(handle, buffer.data(), size, 0);
                Say("read " + std::to_string(got) + " " + Hex(buffer.data(), got > 0 ? std::size_t(got) : 0));
            } else if (command == "numbers") {
                // Zeroed, so a number the call does not fill in reads as empty and is printed as
                // "-". The line starts with the call's result: "numbers 0 42 -".
                char a[svc::kConnectionNumberSize] = {}, b[svc::kConnectionNumberSize] = {};
                line >> handle;
                const int result = client->GetConnectionNumbers(handle, a, b, 0, 0);
                Say("numbers " + std::to_string(result) + " " + (a[0] ? a : "-") + " " + (b[0] ? b : "-"));
            } else if (command == "disconnect") {
                std::uint32_t flag = 0;
                line >> handle >> flag;
                Say("disconnect " + std::to_string(client->Disconnect(handle, flag)));
            } else if (command == "close") {
                Say("close " + std::to_string(client->Close()));
            } else {
                Say("unknown " + command);
            }
        }
    });
    // Said once the window and the input watch exist; BoundAndOpened waits for it before sending
    // its first command.
    Say("ready");
    return loop.run();
}
