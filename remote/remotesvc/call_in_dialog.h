#pragma once
// CCallInDlg without its widget: the offers the libraries make for one incoming
// call, the decision without the user when confirmation is off, the 20-second
// count-down, and the chosen service code. The widget shows it and feeds it ticks.

#include "remote/include/service_library_interface.h"
#include "remote/remotesvc/service_library.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace remotesvc {

struct IncomingCall {
    remote::ConnectionId connection = remote::kNoConnection;
    std::string calledNumber;
    std::string callingNumber;
    std::array<std::uint8_t, remote::kCapiSubaddressSize> callingSubaddress{};
};

// The offer list of the dialog: texts with their service codes.
class OfferItems final : public remote::OfferList {
public:
    struct Item {
        std::string text;
        std::uint32_t code;
    };
    int AddItem(const std::string &text, std::uint32_t serviceCode) override;
    std::uint32_t ItemCode(int item) const override;
    void DeleteItem(int item) override;
    int ItemCount() const override { return static_cast<int>(m_items.size()); }
    const std::vector<Item> &Items() const { return m_items; }

private:
    std::vector<Item> m_items;
};

inline constexpr std::int64_t kCallInTimeoutMs = 20000;
inline constexpr std::int64_t kCallInTickMs = 500;

class CCallInDlg {
public:
    enum class Result { Open, Ok, Cancel };

    // askCallerText: string 12; countDownFormat: the count-down control's text ("%d").
    CCallInDlg(IncomingCall call, std::string askCallerText, std::string countDownFormat);
    ~CCallInDlg();
    CCallInDlg(const CCallInDlg &) = delete;
    CCallInDlg &operator=(const CCallInDlg &) = delete;

    // The opening: the libraries' offers, the reduction to the matching ones and,
    // with confirmation off, the decision without the user. Then the count-down.
    void Open(ServiceLibraries &libraries, bool confirmCall, std::int64_t nowMs);
    // Every 500 ms: the count-down, and cancel once 20 s have passed.
    void OnTimer(std::int64_t nowMs);
    // OK with an item (or none: cancel); Cancel.
    void Choose(int item);
    void Cancel();

    Result result() const { return m_result; }
    std::uint32_t ChosenCode() const { return m_chosenCode; }
    const IncomingCall &Call() const { return m_call; }
    const OfferItems &Offers() const { return m_offers; }
    const std::string &CountDownText() const { return m_countDownText; }
    bool BlinkVisible() const { return m_blinkVisible; }
    // How many call-in dialogs are open now (for cascading them).
    static int OpenCount();

private:
    void ShowCountDown(int seconds);

    IncomingCall m_call;
    std::string m_askCallerText;
    std::string m_countDownFormat;
    OfferItems m_offers;
    std::int64_t m_startMs = 0;
    std::uint32_t m_chosenCode = 0;
    Result m_result = Result::Open;
    std::string m_countDownText;
    bool m_blinkVisible = true;
};

} // namespace remotesvc
