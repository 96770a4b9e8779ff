/*
 * Settles one incoming call as Ok or Cancel, either at once in Open or later through Choose,
 * Cancel or the count-down. Open must come first, since it gathers the offers and sets the start
 * time that OnTimer measures from. The time is always passed in, so callers must use one clock
 * throughout.
 */
#include "remote/remotesvc/call_in_dialog.h"

#include "remote/include/service_notification.h"

#include <cstdio>

namespace remotesvc {
namespace {

// Counts dialog objects from constructor to destructor, whether or not Open was called.
int g_openDialogs = 0;

bool MatchedBoth(std::uint32_t code)
{
    constexpr auto both = remote::kServiceCodeCalledMatched | remote::kServiceCodeCallingMatched;
    return (code & both) == both;
}

} // namespace

int OfferItems::AddItem(const std::string &text, std::uint32_t serviceCode)
{
    m_items.push_back({text, serviceCode});
    return static_cast<int>(m_items.size()) - 1;
}

std::uint32_t OfferItems::ItemCode(int item) const
{
    return item >= 0 && item < ItemCount() ? m_items[static_cast<std::size_t>(item)].code : 0;
}

void OfferItems::DeleteItem(int item)
{
    if (item >= 0 && item < ItemCount())
        m_items.erase(m_items.begin() + item);
}

CCallInDlg::CCallInDlg(IncomingCall call, std::string askCallerText, std::string countDownFormat)
    : m_call(std::move(call)), m_askCallerText(std::move(askCallerText)), m_countDownFormat(std::move(countDownFormat))
{
    ++g_openDialogs;
}

CCallInDlg::~CCallInDlg() { --g_openDialogs; }

int CCallInDlg::OpenCount() { return g_openDialogs; }

void CCallInDlg::Open(ServiceLibraries &libraries, bool confirmCall, std::int64_t nowMs)
{
    bool askCaller = false;
    int offers = 0;
    for (auto &library : libraries) {
        const int made = library->CheckCallAcceptance(&m_offers, m_call.calledNumber.c_str(),
                                                      m_call.callingNumber.c_str(), m_call.callingSubaddress.data(), 0);
        // A negative answer is no count: it asks for the caller item instead of adding offers.
        if (made < 0)
            askCaller = true;
        else
            offers += made;
    }
    if (offers > 1) {
        bool anyMatchedBoth = false;
        for (const auto &item : m_offers.Items())
            anyMatchedBoth = anyMatchedBoth || MatchedBoth(item.code);
        // One full match is enough to drop every offer that lacks either flag. The loop runs
        // backwards because DeleteItem shifts the later items down.
        if (anyMatchedBoth)
            for (int i = m_offers.ItemCount() - 1; i >= 0; --i)
                if (!MatchedBoth(m_offers.ItemCode(i)))
                    m_offers.DeleteItem(i);
    }
    // Two or more remaining offers need the user even with confirmation off.
    if (!confirmCall && m_offers.ItemCount() < 2) {
        if (m_offers.ItemCount() == 1)
            Choose(0);
        else if (askCaller)
            m_result = Result::Ok;
        else
            m_result = Result::Cancel;
        return;
    }
    if (m_offers.ItemCount() == 0) {
        if (!askCaller) {
            m_result = Result::Cancel;
            return;
        }
        // Code 0 marks this item as no service; choosing it gives Ok with code 0.
        m_offers.AddItem(m_askCallerText, 0);
    }
    m_startMs = nowMs;
    ShowCountDown(static_cast<int>(kCallInTimeoutMs / 1000));
}

void CCallInDlg::OnTimer(std::int64_t nowMs)
{
    if (m_result != Result::Open)
        return;
    const std::int64_t elapsed = nowMs - m_startMs;
    if (elapsed >= kCallInTimeoutMs) {
        Cancel();
        return;
    }
    // Whole seconds, rounded down: 500 ms after the start, 19500 / 1000 shows 19, and the last
    // half second shows 0.
    ShowCountDown(static_cast<int>((m_startMs + kCallInTimeoutMs - nowMs) / 1000));
    m_blinkVisible = !m_blinkVisible;
}

void CCallInDlg::Choose(int item)
{
    // A list without a selection passes -1, which ends here as a cancel.
    if (item < 0 || item >= m_offers.ItemCount()) {
        Cancel();
        return;
    }
    m_chosenCode = m_offers.ItemCode(item) & remote::kServiceCodeMask;
    m_result = Result::Ok;
}

void CCallInDlg::Cancel()
{
    // A decision already made stands; a late Cancel does not undo an Ok.
    if (m_result == Result::Open)
        m_result = Result::Cancel;
}

void CCallInDlg::ShowCountDown(int seconds)
{
    char text[256];
    std::snprintf(text, sizeof text, "%d", seconds);
    // The format is searched, not handed to snprintf, so other percent signs in it do no harm.
    // Without "%d" it is shown unchanged.
    const auto at = m_countDownFormat.find("%d");
    m_countDownText = at == std::string::npos ? m_countDownFormat
                                              : m_countDownFormat.substr(0, at) + text + m_countDownFormat.substr(at + 2);
}

} // namespace remotesvc
