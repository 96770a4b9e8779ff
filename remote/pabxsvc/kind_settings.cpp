/*
 * Reads and writes a kind's entries in the user's profile and fills gaps from the machine-wide
 * one. A default that is found is copied to the user, so a getter can write. Passwords take their
 * own path, because they are unsealed and sealed again on the way.
 */
#include "remote/pabxsvc/kind_settings.h"

#include "platform/secret_store.h"
#include "remote/pabxsvc/svc_app.h"
#include "remote/statview/state_trace.h"

namespace pabxsvc {

namespace secrets = platform::secrets;

std::string KindSettings::Get(std::string_view entry) const
{
    return m_app.Profile().getString(m_section, entry);
}

bool KindSettings::Set(std::string_view entry, std::string_view value)
{
    return m_app.Profile().writeString(m_section, entry, value);
}

std::string KindSettings::WithMachineDefault(std::string_view entry)
{
    std::string value = Get(entry);
    if (value.empty()) {
        value = m_app.LM_GetProfileString(m_section, entry);
        // If this copy fails, the value is still returned and the default is looked up again next
        // time.
        if (!value.empty())
            Set(entry, value);
    }
    return value;
}

std::string KindSettings::Application() { return WithMachineDefault(kEntryApplication); }

std::string KindSettings::UserName() { return WithMachineDefault(kEntryUserName); }

std::string KindSettings::Password()
{
    const std::string stored = Get(kEntryPassword);
    // A user value that does not unseal is not replaced by the machine-wide one.
    if (!stored.empty()) {
        auto read = secrets::unprotect(secrets::Scope::CurrentUser, stored);
        if (read.status == secrets::Status::Unreadable)
            m_app.Trace().StateTrace(2, "password of %s unreadable: %s", m_section.c_str(), read.reason.c_str());
        return read.value;
    }
    const std::string machine = m_app.LM_GetProfileString(m_section, kEntryPassword);
    if (machine.empty())
        return {};
    auto read = secrets::unprotect(secrets::Scope::Machine, machine);
    if (read.status == secrets::Status::Unreadable) {
        m_app.Trace().StateTrace(2, "machine-wide password of %s unreadable: %s", m_section.c_str(),
                                 read.reason.c_str());
        return {};
    }
    // Sealed anew for the user, since the machine's value is sealed in another scope.
    if (!read.value.empty())
        SetPassword(read.value);
    return read.value;
}

bool KindSettings::SetPassword(std::string_view password)
{
    // An empty password is stored unsealed, so Password() sees no user value and asks the
    // machine-wide entry.
    if (password.empty())
        return Set(kEntryPassword, {});
    std::string error;
    auto sealed = secrets::protect(secrets::Scope::CurrentUser, password, &error);
    // The entry stored before stays unchanged.
    if (!sealed) {
        m_app.Trace().StateTrace(2, "password of %s not stored: %s", m_section.c_str(), error.c_str());
        return false;
    }
    return Set(kEntryPassword, *sealed);
}

} // namespace pabxsvc
