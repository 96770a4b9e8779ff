#pragma once
// The texts of the ISDN download program, by their resource ids.

#include "platform/strings.h"

namespace isdnflash {

enum TextId : unsigned {
    kTextWrongAnswer = 105,
    kTextProtocolError = 106,
    kTextTimeout = 107,
    kTextTimeoutCaption = 108,
    kTextSuccess = 109,
    kTextSuccessCaption = 110,
    kTextTooManyErrors = 118,
    kTextTooManyErrorsCaption = 119,
    kTextDownloadStarted = 32773,
    kTextOpenAfterCall = 32774,
    kTextFileOpenError = 61206,
    kTextVersionFileError = 61207,
    kTextIncomplete = 61208,
    kTextRetryWrite = 61209,
    kTextVersionCheck = 61215,
    kTextOverwrite = 61216,
    kTextOpenedWaiting = 61217,
    kTextLoading = 61218,
    kTextConnectionLost = 61219,
    kTextConnectionLostCaption = 61220,
    kTextUnknown = 61223,
    // Our own: the damaged-image refusal.
    kTextDamagedImage = 62003,
};

const platform::StringTable &Texts();

} // namespace isdnflash
