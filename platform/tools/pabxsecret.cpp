// pabxsecret: stores a secret (a service password, ...) read from standard input,
// sealed by the secret store, at the place where a program reads it:
//
//   pabxsecret --registry user|machine <key> <value name>
//   pabxsecret --ini data|config <file name> <section> <key>
//
// A registry value is sealed for its scope (the machine's values with the machine
// key, which only its owner can write); an INI file of the user's data or config
// folder is sealed for the user. The first line of standard input is the secret,
// without its line end. Nothing is echoed.

#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/secret_store.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

using namespace platform;

namespace {

constexpr std::size_t kMaxSecret = 1024;

int usage()
{
    std::fprintf(stderr, "usage: pabxsecret --registry user|machine <key> <value name>\n"
                         "       pabxsecret --ini data|config <file name> <section> <key>\n"
                         "The secret is the first line of standard input.\n");
    return 2;
}

int fail(const std::string &why)
{
    std::fprintf(stderr, "pabxsecret: %s\n", why.c_str());
    return 1;
}

bool plainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::optional<std::string> readSecret()
{
    std::string line;
    if (!std::getline(std::cin, line) && line.empty())
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > kMaxSecret)
        return std::nullopt;
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool toRegistry = args.size() == 4 && args[0] == "--registry" && (args[1] == "user" || args[1] == "machine");
    const bool toIni = args.size() == 5 && args[0] == "--ini" && (args[1] == "data" || args[1] == "config");
    if (!toRegistry && !toIni)
        return usage();
    if (toIni && !plainFileName(args[2]))
        return fail("the INI file is named without a folder: " + args[2]);

    const auto secret = readSecret();
    if (!secret)
        return fail("no secret on standard input (one line of at most " + std::to_string(kMaxSecret) + " bytes)");

    const auto scope = toRegistry && args[1] == "machine" ? secrets::Scope::Machine : secrets::Scope::CurrentUser;
    std::string error;
    const auto sealed = secrets::protect(scope, *secret, &error);
    if (!sealed)
        return fail("cannot seal the secret: " + error);

    if (toRegistry) {
        const auto root = scope == secrets::Scope::Machine ? RegistryRoot::LocalMachine : RegistryRoot::CurrentUser;
        if (!registry::write(root, args[2], args[3], RegistryValue::string(*sealed)))
            return fail("cannot write " + registry::fileOf(root).string());
        return 0;
    }
    const auto folder = args[1] == "data" ? dataFolder() : configFolder();
    if (!ensureFolder(folder))
        return fail("cannot make the folder " + folder.string());
    const auto file = folder / args[2];
    if (!writeProfileString(file, args[3], std::string_view(args[4]), std::string_view(*sealed)))
        return fail("cannot write " + file.string());
    return 0;
}
