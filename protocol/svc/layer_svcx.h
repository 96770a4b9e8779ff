#pragma once
// CLayerPP_SvcX: the bottom layer of a transfer over the client service library. Transport and
// session run on the service side, so the transfer layer sits directly on top and its data
// frames travel bare. The program makes one object at start and keeps it: with "open at start"
// the library stays open for the program's life, so the PABX can call in, and a connection that
// is up when a transfer begins is reported to the stack 50 ms after its Open.
//
// The owner forwards every notification of the library to OnRx(code, -1, length, handle). The
// layer acts only on notifications about the connection it holds (an offered call when it holds
// none), so news of another program's connection cannot move a transfer.

#include "protocol/layer.h"
#include "protocol/svc/svc_library.h"

#include <cstdint>
#include <string>

namespace protocol {

class CLayerPP_SvcX : public CLayerPP {
public:
    static constexpr std::uint32_t kDeferredConnectMs = 50;
    static constexpr const char *kDefaultLibrary = "Pabxsvc.DLL";

    // kind: 0 configuration, 1 charges, 2 download, 3 phone book. `library` may be null (the
    // default name). The loader finds the library (by role in the program folder unless a test
    // gives its own).
    CLayerPP_SvcX(LayerRegistry &registry, platform::Handle notifyWindow, std::uint32_t *messageVariable,
                  bool openAtStart, std::uint32_t kind, const char *library,
                  svc::SvcLibrary::Loader loader = svc::SvcLibrary::ProgramFolderLoader());
    ~CLayerPP_SvcX() override;

    const char *GetName() const override { return "CLayerPP_SvcX"; }
    int Open(std::int32_t unused = kUnused) override;
    int Close(std::int32_t unused = kUnused) override;
    int Read(std::uint8_t *buffer, std::uint32_t size, std::int32_t unused = kUnused) override;
    int Write(const std::uint8_t *buffer, std::uint32_t length, std::int32_t unused = kUnused) override;
    void OnRx(std::uint32_t code, std::int32_t word1 = -1, std::uint32_t length = 0, std::uint32_t handle = 0) override;
    void OnTimer() override;

    // 1 when the service can be opened.
    int SvcExist();
    // Ends the connection on the user's command, an incoming one too. Returns 1.
    int Disconnect(std::int32_t unused = kUnused);
    // 1 when the library's dialog reports success.
    int ConfigDialog();

    // The service index that "QueryInterface" gets for a kind.
    static std::uint32_t ServiceIndex(std::uint32_t kind);

    std::uint32_t Connection() const { return m_connection; }
    bool IsIncoming() const { return m_incoming; }
    bool HasInterface() const { return m_library.Interface() != nullptr; }
    // How binding the library went at construction (a program may tell the user).
    svc::BindResult Binding() const { return m_binding; }
    int LastResult() const { return m_lastResult; }

private:
    svc::CSvcInterface *Svc() const { return m_library.Interface(); }
    bool OpenLibrary(std::string_view traceText);
    // Ends the connection (when there is one and `keepIncoming` does not spare it) and closes
    // the library unless it stays open from the start.
    void Shut(bool keepIncoming);
    void Answer();
    void Connected();
    // Reads and drops what is left of a frame too long for the reader's buffer.
    void Discard(std::uint32_t count);

    platform::Handle m_notifyWindow;
    std::uint32_t *m_messageVariable;
    bool m_openAtStart;
    int m_lastResult = 0;
    std::uint32_t m_connection = 0;
    bool m_incoming = false;
    svc::SvcLibrary m_library;
    svc::BindResult m_binding = svc::BindResult::NoLibrary;
    std::uint32_t m_kind;
};

} // namespace protocol
