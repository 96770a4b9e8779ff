/*
 * Loads a kind's settings into plain public fields, lets the user's choices change them, and
 * writes them back at OK. OnInitDialog has to run first, since it builds the entry list that the
 * selection indexes. Nothing reaches the settings from SelectInCalled or OnReset; they change only
 * the fields, which OnOK then stores.
 */
#include "remote/pabxsvc/config_dialog.h"

#include "platform/registry.h"
#include "platform/user.h"
#include "remote/pabxsvc/kind_settings.h"

#include <algorithm>

namespace pabxsvc {

namespace {
constexpr const char *kRemotesvcPreferences = "Software\\Dravo\\Marvik\\Preferences";
constexpr const char *kIncomingCalledNumbers = "Incoming called numbers";

std::string Limited(std::string text)
{
    if (text.size() > CSvcConfigDlg::kMaxCredentialLength)
        text.resize(CSvcConfigDlg::kMaxCredentialLength);
    return text;
}
} // namespace

CSvcConfigDlg::CSvcConfigDlg(KindSettings &settings, std::string kindName, std::string noNumberText)
    : m_settings(settings), m_kindName(std::move(kindName)), m_noNumberText(std::move(noNumberText))
{
}

std::vector<std::string> CSvcConfigDlg::IncomingCalledNumbers()
{
    auto value = platform::registry::read(platform::RegistryRoot::CurrentUser, kRemotesvcPreferences,
                                          kIncomingCalledNumbers);
    std::vector<std::string> numbers;
    if (!value)
        return numbers;
    const std::string &bytes = value->bytes;
    std::size_t at = 0;
    // "42\0\0" "43" gives 42 and 43: empty strings are skipped, and the last one may lack its
    // terminator.
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\0', at);
        if (end == std::string::npos)
            end = bytes.size();
        if (end > at)
            numbers.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    return numbers;
}

void CSvcConfigDlg::OnInitDialog()
{
    title = std::string(kTitle) + " " + m_kindName;
    inCalling = m_settings.Get(kEntryInCallingNumber);
    const std::string inCalled = m_settings.Get(kEntryInCalledNumber);
    application = m_settings.Application();
    inCalledEntries = {m_noNumberText};
    for (std::string &number : IncomingCalledNumbers())
        inCalledEntries.push_back(std::move(number));
    inCalledSelection = 0;
    if (!inCalled.empty()) {
        // The search starts behind entry 0, so a stored number that equals the text for none is
        // not taken for it. A number no longer offered leaves entry 0 selected.
        const auto found = std::find(inCalledEntries.begin() + 1, inCalledEntries.end(), inCalled);
        if (found != inCalledEntries.end())
            inCalledSelection = static_cast<int>(found - inCalledEntries.begin());
    }
    inCallingEnabled = inCalledSelection != 0;
    outCalling = m_settings.Get(kEntryOutCallingNumber);
    outCalled = m_settings.Get(kEntryOutCalledNumber);
    // Only the presence is passed on. Asking may already copy a machine-wide password into the
    // user's profile.
    passwordStored = !m_settings.Password().empty();
    password.clear();
    userName = Limited(m_settings.Get(kEntryUserName));
}

void CSvcConfigDlg::SelectInCalled(int entry)
{
    // An index outside the list, such as the -1 of a combo box without selection, counts as none.
    inCalledSelection = entry >= 0 && entry < static_cast<int>(inCalledEntries.size()) ? entry : 0;
    inCallingEnabled = inCalledSelection != 0;
}

void CSvcConfigDlg::OnReset()
{
    inCalling.clear();
    SelectInCalled(0);
    userName = Limited(platform::loginName());
}

bool CSvcConfigDlg::OnOK()
{
    std::string inCalled;
    // The calling number filters only together with a called number, so it goes when none is
    // selected.
    if (inCalledSelection == 0)
        inCalling.clear();
    else
        inCalled = inCalledEntries[static_cast<std::size_t>(inCalledSelection)];
    const std::string newPassword = password.empty() ? m_settings.Password() : Limited(password);
    bool stored = m_settings.Set(kEntryInCallingNumber, inCalling);
    // Set stands left of the &&, so the remaining settings are still written after one has failed.
    stored = m_settings.Set(kEntryInCalledNumber, inCalled) && stored;
    stored = m_settings.Set(kEntryApplication, application) && stored;
    stored = m_settings.Set(kEntryOutCallingNumber, outCalling) && stored;
    stored = m_settings.Set(kEntryOutCalledNumber, outCalled) && stored;
    stored = m_settings.SetPassword(newPassword) && stored;
    stored = m_settings.Set(kEntryUserName, Limited(userName)) && stored;
    // The typed text is dropped whether or not storing succeeded.
    password.clear();
    return stored;
}

} // namespace pabxsvc
