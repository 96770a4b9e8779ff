#pragma once
// The serial I/O library Comline as the serial-record transfer calls it: bound by name, its
// serial object set up for a notification window, the port opened, records written whole and
// received characters read after each kMsgCommNotify. ComlineSioLine binds libcomline.so behind
// it; tests script it.

#include "platform/message.h"

#include <cstdint>
#include <span>

namespace lcr {

class SioLine {
public:
    virtual ~SioLine() = default;
    // V24_OpenDll: the library and its serial object; V24_CloseDll lets both go.
    virtual bool Bind() = 0;
    virtual void Release() = 0;
    virtual bool Bound() const = 0;
    // The object's slots: 2 set-up (0 ready), 0 open (0 opened), 1 close, 5 write (bytes
    // written), 6 read (bytes read), 7 the configuration dialog.
    virtual int Setup(platform::Handle window) = 0;
    virtual int Open() = 0;
    virtual void Close() = 0;
    virtual int Write(std::span<const std::uint8_t> bytes) = 0;
    virtual int Read(std::span<std::uint8_t> buffer) = 0;
    virtual void ConfigDialog(platform::Handle window, int standalone) = 0;
};

} // namespace lcr
