/*
 * Keeps a registry of keys and typed values in one INI file for each root: a key is a section
 * named by its full path, and a value is an entry whose text starts with its type. sectionOf(),
 * entryOf() and encode() turn names and values into text an INI line can hold; unescape(),
 * nameOfEntry() and decode() turn them back. Look-ups read the file afresh without a lock. Edits
 * go through change(), which locks, reads, edits and replaces the file, so that writers in several
 * processes do not lose each other's work.
 */
#include "platform/registry.h"

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/ini.h"
#include "platform/profile.h"
#include "platform/text.h"

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform::registry {

namespace {

// Folds A to Z alone, whatever the locale; other bytes, such as those of UTF-8 letters, must match
// exactly.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// "\Software\\Dravo\" -> "Software\Dravo"
std::string normalKey(std::string_view key)
{
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] == '\\' && (out.empty() || out.back() == '\\'))
            continue;
        out += key[i];
    }
    // The loop above lets one trailing backslash through; dropping it here makes "A\" and "A" name
    // the same section.
    while (!out.empty() && out.back() == '\\')
        out.pop_back();
    return out;
}

// Escapes as %XX the bytes an INI line cannot carry as they are: '%' itself,
// control bytes, blanks at the ends and the further bytes in `special`.
std::string escape(std::string_view text, std::string_view special)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Only the outermost blank on each side is escaped, which is enough to shield those inside
        // it: two blanks and an "a" give "%20 a".
        const bool blankAtEnd = (c == ' ' || c == '\t') && (i == 0 || i + 1 == text.size());
        if (c == '%' || c < 0x20 || c == 0x7F || blankAtEnd || special.find(static_cast<char>(c)) != std::string_view::npos)
            out += "%" + formatHex(c, 2);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::optional<std::string> unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const auto v = i + 2 < text.size() ? parseInt(text.substr(i + 1, 2), 16) : std::nullopt;
        // A sign after the '%' is refused, so "%-1" is no escape. One bad escape fails the whole
        // text.
        if (!v || text[i + 1] == '-' || text[i + 1] == '+')
            return std::nullopt;
        out += static_cast<char>(*v);
        i += 2;
    }
    return out;
}

bool sameKey(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

std::string sectionOf(std::string_view key)
{
    // A ']' in the key would end the section header early.
    return escape(normalKey(key), "]");
}

std::string entryOf(std::string_view name)
{
    if (name.empty())
        return "@";
    std::string e = escape(name, "=");
    // A value really named "@" is written as "%40", which keeps it apart from the unnamed value. A
    // leading '[' or ';' would make the line look like a header or a comment.
    if (e == "@" || e.front() == '[' || e.front() == ';')
        e = "%" + formatHex(static_cast<unsigned char>(e.front()), 2) + e.substr(1);
    return e;
}

std::string encode(const RegistryValue &v)
{
    switch (v.type) {
    case RegistryType::Dword:
        // Padded to eight digits: 16 is written as "dword:00000010".
        return "dword:" + formatHex(v.dword, 8);
    case RegistryType::Binary: {
        std::string out = "hex:";
        for (std::size_t i = 0; i < v.bytes.size(); ++i)
            out += (i ? "," : "") + formatHex(static_cast<unsigned char>(v.bytes[i]), 2, false);
        return out;
    }
    case RegistryType::String:
        break;
    }
    return "sz:" + escape(v.bytes, "");
}

std::optional<RegistryValue> decode(std::string_view text)
{
    if (text.starts_with("sz:")) {
        auto s = unescape(text.substr(3));
        return s ? std::optional(RegistryValue::string(*s)) : std::nullopt;
    }
    if (text.starts_with("dword:")) {
        const auto v = parseInt(text.substr(6), 16);
        // Keeps the cast below from cutting a number that does not fit 32 bits.
        if (!v || *v < 0 || *v > 0xFFFFFFFF)
            return std::nullopt;
        return RegistryValue::number(static_cast<std::uint32_t>(*v));
    }
    if (text.starts_with("hex:")) {
        std::string bytes;
        std::string_view rest = text.substr(4);
        while (!rest.empty()) {
            const auto v = parseInt(rest.substr(0, 2), 16);
            // A byte is two characters followed by a comma or the end: "01,02" loses three
            // characters in the first round and two in the second.
            if (!v || rest.substr(0, 2).size() != 2 || (rest.size() > 2 && rest[2] != ','))
                return std::nullopt;
            bytes += static_cast<char>(*v);
            rest.remove_prefix(rest.size() > 2 ? 3 : 2);
        }
        return RegistryValue::binary(bytes);
    }
    return std::nullopt;
}

// "@" stands for the unnamed value; escapes give the name back.
std::string nameOfEntry(const std::string &entry)
{
    if (entry == "@")
        return {};
    return unescape(entry).value_or(entry);
}

bool isInside(const std::string &section, const std::string &key)
{
    // The empty key is the root, which holds every section.
    if (key.empty())
        return true;
    // The backslash test keeps "Software\Dravo2" from counting as inside "Software\Dravo": the
    // character at index 14 is '2'. A key is not inside itself.
    return section.size() > key.size() && section[key.size()] == '\\' &&
           sameKey(std::string_view(section).substr(0, key.size()), key);
}

// Holds the root's lock file while a change reads and replaces the file.
class WriteLock {
public:
    explicit WriteLock(const fs::path &file)
    {
        // The lock sits on a file of its own because saving replaces registry.ini, and a lock on
        // the replaced file would no longer keep others out.
        const std::string lock = file.string() + ".lock";
        m_fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~WriteLock()
    {
        // Closing gives up the lock. The lock file itself stays, since deleting it would let two
        // processes hold locks on different files of the same name.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Runs edit on the parsed document while the lock is held, then saves the result. When edit
// returns false nothing is written, so a refused name or value leaves the file as it was.
bool change(RegistryRoot root, const std::function<bool(IniDocument &)> &edit)
{
    const fs::path file = fileOf(root);
    // The folder comes first, as the lock file is created in it.
    if (!ensureFolder(file.parent_path(), root == RegistryRoot::CurrentUser ? 0700 : 0755))
        return false;
    WriteLock lock(file);
    if (!lock.held())
        return false;
    const FileContents contents = readWholeFile(file, kProfileSizeLimit);
    if (!contents.ok() && contents.status != ReadStatus::Missing)
        return false; // never replace a file we could not read
    IniDocument doc = IniDocument::parse(contents.bytes);
    if (!edit(doc))
        return false;
    SaveOptions options;
    options.newFileMode = root == RegistryRoot::CurrentUser ? 0600 : 0644;
    return saveFileAtomically(file, doc.text(), nullptr, options);
}

} // namespace

fs::path fileOf(RegistryRoot root)
{
    return (root == RegistryRoot::CurrentUser ? configFolder() : machineFolder()) / "registry.ini";
}

std::optional<RegistryValue> read(RegistryRoot root, std::string_view key, std::string_view name)
{
    const auto text = readProfile(fileOf(root)).value(sectionOf(key), entryOf(name));
    // Text that does not decode reads the same as a missing value.
    return text ? decode(*text) : std::nullopt;
}

// A value of another type counts as absent; nothing is converted. readDword() and readBinary()
// keep the same rule.
std::optional<std::string> readString(RegistryRoot root, std::string_view key, std::string_view name)
{
    const auto v = read(root, key, name);
    return v && v->type == RegistryType::String ? std::optional(v->bytes) : std::nullopt;
}

std::optional<std::uint32_t> readDword(RegistryRoot root, std::string_view key, std::string_view name)
{
    const auto v = read(root, key, name);
    return v && v->type == RegistryType::Dword ? std::optional(v->dword) : std::nullopt;
}

std::optional<std::string> readBinary(RegistryRoot root, std::string_view key, std::string_view name)
{
    const auto v = read(root, key, name);
    return v && v->type == RegistryType::Binary ? std::optional(v->bytes) : std::nullopt;
}

bool keyExists(RegistryRoot root, std::string_view key)
{
    const std::string k = normalKey(key);
    for (const std::string &section : readProfile(fileOf(root)).sectionNames()) {
        const auto name = unescape(section);
        // A key needs no section of its own: "Software\Dravo\Phone" makes "Software" exist as
        // well.
        if (name && (sameKey(*name, k) || isInside(*name, k)))
            return true;
    }
    return false;
}

std::vector<std::string> valueNames(RegistryRoot root, std::string_view key)
{
    std::vector<std::string> names;
    for (const std::string &entry : readProfile(fileOf(root)).keyNames(sectionOf(key)))
        names.push_back(nameOfEntry(entry));
    return names;
}

std::vector<std::string> subKeyNames(RegistryRoot root, std::string_view key)
{
    const std::string k = normalKey(key);
    std::vector<std::string> names;
    for (const std::string &section : readProfile(fileOf(root)).sectionNames()) {
        const auto name = unescape(section);
        if (!name || !isInside(*name, k))
            continue;
        // For the key "Software" and the section "Software\Dravo\Phone", start is 9 and the next
        // backslash is at 14, which gives "Dravo". With no further backslash the length comes out
        // huge and substr() stops at the end.
        const std::size_t start = k.empty() ? 0 : k.size() + 1;
        std::string child = name->substr(start, name->find('\\', start) - start);
        // Several sections can share one child; the first spelling met is the one returned.
        if (std::none_of(names.begin(), names.end(), [&](const std::string &n) { return sameKey(n, child); }))
            names.push_back(child);
    }
    return names;
}

bool write(RegistryRoot root, std::string_view key, std::string_view name, const RegistryValue &value)
{
    // The root itself can hold no values, as it has no section name.
    if (normalKey(key).empty())
        return false;
    return change(root, [&](IniDocument &doc) { return doc.setValue(sectionOf(key), entryOf(name), encode(value)); });
}

bool createKey(RegistryRoot root, std::string_view key)
{
    if (normalKey(key).empty())
        return false;
    if (readProfile(fileOf(root)).hasSection(sectionOf(key)))
        return true;
    // An INI file has no empty section of its own: the header goes in with a
    // placeholder that is removed at once.
    return change(root, [&](IniDocument &doc) {
        // Looked up again under the lock, because another process may have made the key since the
        // check above; the placeholder steps would then wipe its unnamed value.
        if (doc.hasSection(sectionOf(key)))
            return true;
        doc.setValue(sectionOf(key), "@", "sz:");
        doc.removeKey(sectionOf(key), "@");
        return true;
    });
}

bool deleteValue(RegistryRoot root, std::string_view key, std::string_view name)
{
    // Deleting what is not there succeeds without a lock or a rewrite.
    if (!readProfile(fileOf(root)).value(sectionOf(key), entryOf(name)))
        return true;
    return change(root, [&](IniDocument &doc) {
        // The result is ignored: another process may have removed the entry meanwhile, and that is
        // success too.
        doc.removeKey(sectionOf(key), entryOf(name));
        return true;
    });
}

bool deleteKey(RegistryRoot root, std::string_view key)
{
    const std::string k = normalKey(key);
    if (k.empty())
        return false;
    return change(root, [&](IniDocument &doc) {
        for (const std::string &section : doc.sectionNames()) {
            const auto name = unescape(section);
            // Compares the unescaped name but removes by the section's raw text. Deeper keys go
            // along with their parent, and a section whose name does not unescape is left alone.
            if (name && (sameKey(*name, k) || isInside(*name, k)))
                doc.removeSection(section);
        }
        return true;
    });
}

} // namespace platform::registry
