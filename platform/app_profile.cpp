/*
 * Stores a program's settings in one of two places behind one set of calls. The choice is made
 * when the profile is created and follows from whether an INI path is set; each read, write or
 * removal tests it first and then goes to the INI functions or to the current user's registry.
 * Numbers and bytes are turned into text on the INI side only.
 */
#include "platform/app_profile.h"

#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace platform {

namespace {

constexpr auto kUser = RegistryRoot::CurrentUser;

// Gives two letters from 'A' to 'P' per byte, low half first. The byte 0x4E has the halves 14 and
// 4 and becomes "OE".
std::string lettersOf(std::string_view bytes)
{
    std::string out;
    for (char c : bytes) {
        // Taken as unsigned so that a byte from 0x80 up does not shift down to a negative half.
        const auto b = static_cast<unsigned char>(c);
        out += static_cast<char>('A' + (b & 0x0F));
        out += static_cast<char>('A' + (b >> 4));
    }
    return out;
}

// Reverses lettersOf: "OE" gives 14 and 4, and 14 | (4 << 4) is 0x4E again. An odd length or a
// letter outside 'A' to 'P' rejects the whole text, so no partial result is returned.
std::optional<std::string> bytesOf(std::string_view letters)
{
    if (letters.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < letters.size(); i += 2) {
        const int low = letters[i] - 'A';
        const int high = letters[i + 1] - 'A';
        if (low < 0 || low > 15 || high < 0 || high > 15)
            return std::nullopt;
        out += static_cast<char>(low | (high << 4));
    }
    return out;
}

} // namespace

AppProfile AppProfile::inRegistry(std::string_view maker, std::string_view program)
{
    AppProfile p;
    p.m_maker = maker;
    p.m_program = program;
    return p;
}

AppProfile AppProfile::inIniFile(std::filesystem::path file)
{
    AppProfile p;
    // The path must not be empty, because an empty path is what marks a registry profile.
    p.m_iniFile = std::move(file);
    return p;
}

std::string AppProfile::keyOf(std::string_view section) const
{
    return "Software\\" + m_maker + "\\" + m_program + "\\" + std::string(section);
}

std::string AppProfile::getString(std::string_view section, std::string_view entry, std::string_view defaultValue) const
{
    if (!usesRegistry())
        return profileString(m_iniFile, section, entry, defaultValue);
    return registry::readString(kUser, keyOf(section), entry).value_or(std::string(defaultValue));
}

int AppProfile::getInt(std::string_view section, std::string_view entry, int defaultValue) const
{
    if (!usesRegistry())
        return profileInt(m_iniFile, section, entry, defaultValue);
    const auto v = registry::readDword(kUser, keyOf(section), entry);
    // Undoes the cast in writeInt: -1 is stored as 0xFFFFFFFF and comes back as -1.
    return v ? static_cast<int>(*v) : defaultValue;
}

std::optional<std::string> AppProfile::getBinary(std::string_view section, std::string_view entry) const
{
    if (!usesRegistry()) {
        const std::string text = profileString(m_iniFile, section, entry, "", kProfileSizeLimit);
        // Empty text counts as a missing entry, so zero bytes written to an INI file read back as
        // no value.
        return text.empty() ? std::nullopt : bytesOf(text);
    }
    return registry::readBinary(kUser, keyOf(section), entry);
}

bool AppProfile::writeString(std::string_view section, std::string_view entry, std::string_view value)
{
    if (!usesRegistry())
        return writeProfileString(m_iniFile, section, entry, value);
    return registry::write(kUser, keyOf(section), entry, RegistryValue::string(value));
}

bool AppProfile::writeInt(std::string_view section, std::string_view entry, int value)
{
    if (!usesRegistry())
        return writeProfileString(m_iniFile, section, entry, formatInt(value));
    return registry::write(kUser, keyOf(section), entry, RegistryValue::number(static_cast<std::uint32_t>(value)));
}

bool AppProfile::writeBinary(std::string_view section, std::string_view entry, std::string_view bytes)
{
    if (!usesRegistry())
        return writeProfileString(m_iniFile, section, entry, lettersOf(bytes));
    return registry::write(kUser, keyOf(section), entry, RegistryValue::binary(bytes));
}

bool AppProfile::removeEntry(std::string_view section, std::string_view entry)
{
    // Passing no value asks for the entry to be removed, which differs from storing an empty
    // string.
    if (!usesRegistry())
        return writeProfileString(m_iniFile, section, entry, std::nullopt);
    return registry::deleteValue(kUser, keyOf(section), entry);
}

bool AppProfile::removeSection(std::string_view section)
{
    // With neither entry nor value the request covers the whole section.
    if (!usesRegistry())
        return writeProfileString(m_iniFile, section, std::nullopt, std::nullopt);
    return registry::deleteKey(kUser, keyOf(section));
}

} // namespace platform
