#pragma once
// The settings of one service kind: the current user's values in the kind's section
// ("Application", the four number filters, "User Name", "Password"), with the
// machine-wide "Application", "User Name" and "Password" as defaults that an empty user value
// takes over. Passwords are stored sealed by the secret store: the user's for the
// user, the machine's for the machine. A value stored in clear by an earlier
// installation still reads as the password; one that does not unseal reads as empty.

#include <string>
#include <string_view>

namespace pabxsvc {

class CSvcApp;

inline constexpr const char *kEntryApplication = "Application";
inline constexpr const char *kEntryInCalledNumber = "In Called Number";
inline constexpr const char *kEntryInCallingNumber = "In Calling Number";
inline constexpr const char *kEntryOutCalledNumber = "Out Called Number";
inline constexpr const char *kEntryOutCallingNumber = "Out Calling Number";
inline constexpr const char *kEntryUserName = "User Name";
inline constexpr const char *kEntryPassword = "Password";

class KindSettings {
public:
    KindSettings(CSvcApp &app, std::string section) : m_app(app), m_section(std::move(section)) {}

    const std::string &Section() const { return m_section; }
    std::string Get(std::string_view entry) const;
    bool Set(std::string_view entry, std::string_view value);

    // With the machine-wide fallback, copied into the user's profile.
    std::string Application();
    std::string UserName();
    std::string Password();
    // Sealed for the current user; false when it could not be sealed or stored.
    bool SetPassword(std::string_view password);

private:
    std::string WithMachineDefault(std::string_view entry);

    CSvcApp &m_app;
    std::string m_section;
};

} // namespace pabxsvc
