/*
 * Ties the service layer to the main window's lifetime and to the application's pointer to it. The
 * constructor makes a message target first and hands its handle and the address of m_message to
 * the layer; later messages with that id go through OnSvcNotify into the layer's OnRx. Without the
 * service medium there is no layer, and the other methods then do nothing or give false.
 */
#include "config/frame/frame_service.h"

#include <cstdio>

#include "config/app/ck97n_app.h"
#include "config/transfer/transfer_stack_builder.h"
#include "data/trace.h"
#include "platform/message_target.h"

namespace {
constexpr std::uint32_t kStateConnected = 0xE00;
constexpr std::uint32_t kKindConfiguration = 0;
constexpr std::uint32_t kKindPhoneBook = 3;
} // namespace

const char *FrameService::LibraryName(const std::string &derivat) {
    if (derivat == "KASTREL")
        return "SvcKastrel.Dll";
    if (derivat == "ZELKO")
        return "SvcZelko.Dll";
    return "Pabxsvc.Dll";
}

FrameService::FrameService(CK97nApp &app, platform::EventLoop &loop, protocol::LayerRegistry &registry,
                           svc::SvcLibrary::Loader loader)
    : m_app(app) {
    const EditionSettings &edition = app.Edition();
    // Cleared before the early return, so an edition without the medium leaves no old pointer.
    app.m_pLayerSvc = nullptr;
    if (!edition.m_fMediaSvc)
        return;
    m_window = std::make_unique<platform::CallbackTarget>(loop, "CMainFrame", "", [this](const platform::Message &m) {
        // An id of 0 means that none has been assigned yet, so no message may match it.
        if (m_message != 0 && m.id == m_message)
            return static_cast<platform::LResult>(OnSvcNotify(m.wParam, m.lParam));
        return platform::LResult{0};
    });
    m_layer = std::make_unique<protocol::CLayerPP_SvcX>(
        registry, m_window->handle(), &m_message, edition.m_fSvcOpenAtStart != 0,
        edition.m_fEditionDialName ? kKindPhoneBook : kKindConfiguration, LibraryName(edition.m_sDerivat),
        std::move(loader));
    app.m_pLayerSvc = m_layer.get();
    app.m_fSvcPresent = m_layer->SvcExist() != 0;
    // Without the service the link takes its place; a stored CAPI medium stays as it is.
    if (!app.m_fSvcPresent && app.Settings().m_iMedia == config::transfer::kMediumService)
        app.Settings().m_iMedia = config::transfer::kMediumLink;
    char text[64];
    std::snprintf(text, sizeof text, "Svc notification: 0x%08xd", m_message);
    data::Trace("CMainFrame", text);
}

FrameService::~FrameService() {
    // Clears the pointer only while it still names this object's layer.
    if (m_app.m_pLayerSvc == m_layer.get())
        m_app.m_pLayerSvc = nullptr;
}

int FrameService::OnSvcNotify(std::uint64_t wParam, std::int64_t lParam) {
    // m_layer is still null while the layer's constructor runs. For wParam 0x00080003 the code is
    // 3 and the length 8.
    if (m_layer)
        m_layer->OnRx(static_cast<std::uint32_t>(wParam & 0xFFFF), -1, static_cast<std::uint32_t>((wParam >> 16) & 0xFFFF),
                      static_cast<std::uint32_t>(lParam));
    return 1;
}

bool FrameService::Connected() { return m_layer && m_layer->GetState() == kStateConnected; }

void FrameService::Disconnect() {
    if (m_layer)
        m_layer->Disconnect(-1);
}
