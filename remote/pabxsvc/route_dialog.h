#pragma once
// CRouteSvcDlg: the route dialog of an accepted call, which lets the user hand the
// call to one of the service kinds that accept it. It fills its list by asking the
// kinds, answers at once when none or one accepts, gives up after 20 s, and reports
// by posting SVC_ROUTEDLG to the service layer that owns it, which destroys it.
// The logic lives here; a view (a Qt widget, or none) shows it.

#include "platform/message_target.h"
#include "remote/include/service_lists.h"
#include "remote/pabxsvc/layer_context.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pabxsvc {

// The list box (control 1008): the kinds' names and their codes.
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

class RouteDialogView {
public:
    virtual ~RouteDialogView() = default;
    virtual void Show(const std::string &title, const std::string &callText, const std::vector<OfferItems::Item> &items,
                      int selected) = 0;
    virtual void ShowCountDown(const std::string &text) = 0;
    // steps > 0: centred, then moved right and down by steps cascade steps.
    virtual void Cascade(int steps) = 0;
};

class CRouteSvcDlg {
public:
    static constexpr std::int64_t kTimeoutMs = 20000;
    static constexpr std::int64_t kTickMs = 500;
    // The template's texts.
    static constexpr const char *kTitle = "Dienst wählen";
    static constexpr const char *kCallFormat = "Anruf von %s";
    static constexpr const char *kCountDownFormat = "Abbruch in %d s";

    CRouteSvcDlg(LayerContext &context, platform::Handle owner, std::string called, std::string calling,
                 std::uint32_t serviceCode);
    ~CRouteSvcDlg();
    CRouteSvcDlg(const CRouteSvcDlg &) = delete;
    CRouteSvcDlg &operator=(const CRouteSvcDlg &) = delete;

    // Fills, answers at once for none or one kind, cascades and starts the count-down.
    void OnInitDialog(RouteDialogView *view);
    void OnTimer();
    void Select(int item) { m_selected = item; }
    void OnOK();
    void OnCancel();

    static int OpenDialogs();
    const OfferItems &Items() const { return m_items; }
    int Selected() const { return m_selected; }
    int CascadeSteps() const { return m_cascadeSteps; }
    const std::string &Title() const { return m_title; }
    const std::string &CountDownText() const { return m_countDown; }

private:
    void Post(std::uint16_t answer, std::uint32_t code);
    void StopTimer();

    LayerContext &m_context;
    platform::Handle m_owner;
    std::string m_called;
    std::string m_calling;
    std::uint32_t m_serviceCode;
    OfferItems m_items;
    RouteDialogView *m_view = nullptr;
    std::unique_ptr<platform::CallbackTarget> m_timer;
    std::int64_t m_start = 0;
    int m_selected = -1;
    int m_cascadeSteps = 0;
    std::string m_title;
    std::string m_countDown;
};

// The route dialogs of the master: one per waiting call, each with the view the
// factory makes (none in a program without a GUI).
class RouteDialogManager final : public RouteDialogs {
public:
    using ViewFactory = std::function<std::unique_ptr<RouteDialogView>(CRouteSvcDlg &dialog)>;
    explicit RouteDialogManager(ViewFactory factory = {}) : m_factory(std::move(factory)) {}
    void SetContext(LayerContext *context) { m_context = context; }
    ~RouteDialogManager() override;

    void Open(platform::Handle layerWindow, const std::string &called, const std::string &calling,
              std::uint32_t serviceCode) override;
    void Close(platform::Handle layerWindow) override;
    CRouteSvcDlg *Find(platform::Handle layerWindow) const;

private:
    struct Entry {
        platform::Handle owner;
        std::unique_ptr<CRouteSvcDlg> dialog;
        std::unique_ptr<RouteDialogView> view;
    };
    LayerContext *m_context = nullptr;
    ViewFactory m_factory;
    std::vector<Entry> m_dialogs;
};

} // namespace pabxsvc
