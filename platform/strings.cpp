/*
 * Looks up program texts by id in a map of views, with later tables laid over earlier ones. The
 * views point into the caller's strings, which must outlive the table and its copies. The mutex
 * covers just the list of missing ids, so overlays and handler changes must be finished before
 * other threads look texts up.
 */
#include "platform/strings.h"

#include "platform/text.h"

#include <algorithm>

namespace platform {

StringTable::StringTable(std::span<const StringResource> base)
{
    overlay(base);
}

StringTable::StringTable(const StringTable &other)
    : m_texts(other.m_texts), m_onMissing(other.m_onMissing)
{
    std::lock_guard guard(other.m_missingLock);
    m_missing = other.m_missing;
}

StringTable &StringTable::operator=(const StringTable &other)
{
    if (this != &other) {
        m_texts = other.m_texts;
        m_onMissing = other.m_onMissing;
        std::vector<unsigned> missing;
        {
            // The two locks are held one after the other, never together, so crossed assignments
            // cannot block each other.
            std::lock_guard guard(other.m_missingLock);
            missing = other.m_missing;
        }
        std::lock_guard guard(m_missingLock);
        m_missing = std::move(missing);
    }
    return *this;
}

void StringTable::overlay(std::span<const StringResource> entries)
{
    // A null text is stored as "", which still counts as present.
    for (const StringResource &e : entries)
        m_texts[e.id] = e.text ? e.text : "";
}

bool StringTable::contains(unsigned id) const
{
    return m_texts.count(id) != 0;
}

std::optional<std::string_view> StringTable::find(unsigned id) const
{
    const auto it = m_texts.find(id);
    if (it == m_texts.end())
        return std::nullopt;
    return it->second;
}

std::string_view StringTable::lookup(unsigned id) const
{
    if (const auto text = find(id))
        return *text;
    {
        // An id is recorded once, but the handler below is called on each request, after the lock
        // is released, so it may call missingIds().
        std::lock_guard guard(m_missingLock);
        if (std::find(m_missing.begin(), m_missing.end(), id) == m_missing.end())
            m_missing.push_back(id);
    }
    if (m_onMissing)
        m_onMissing(id);
    return {};
}

std::string StringTable::text(unsigned id) const
{
    return std::string(lookup(id));
}

std::string StringTable::bytes(unsigned id) const
{
    return utf8ToCp1252(lookup(id));
}

std::vector<unsigned> StringTable::missingIds() const
{
    std::lock_guard guard(m_missingLock);
    return m_missing;
}

void StringTable::setMissingHandler(std::function<void(unsigned id)> handler)
{
    m_onMissing = std::move(handler);
}

} // namespace platform
