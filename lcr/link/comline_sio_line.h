#pragma once
// SioLine on the serial I/O library: "Comline.dll" (libcomline.so) loaded by name, its export
// "QueryInterface" asked for the serial object (1), set up with the program's settings name.

#include "lcr/link/sio_line.h"
#include "platform/library.h"

#include <functional>
#include <string>

namespace comline {
class CSioInterface;
}

namespace lcr {

class ComlineSioLine : public SioLine {
public:
    using Loader = std::function<bool(platform::Library &)>;
    // `settingsName`: where the library keeps its port settings (the program's registry name).
    explicit ComlineSioLine(std::string settingsName, Loader loader = {});
    ~ComlineSioLine() override;

    bool Bind() override;
    void Release() override;
    bool Bound() const override { return m_sio != nullptr; }
    int Setup(platform::Handle window) override;
    int Open() override;
    void Close() override;
    int Write(std::span<const std::uint8_t> bytes) override;
    int Read(std::span<std::uint8_t> buffer) override;
    void ConfigDialog(platform::Handle window, int standalone) override;

private:
    std::string m_settingsName;
    Loader m_loader;
    platform::Library m_library;
    comline::CSioInterface *m_sio = nullptr;
};

} // namespace lcr
