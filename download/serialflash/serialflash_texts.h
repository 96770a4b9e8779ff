#pragma once
// The texts of the serial download program, by their resource ids.

#include "platform/strings.h"

namespace serialflash {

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
    kTextPleaseOpenAFile = 32774,
    kTextAppTitle = 57344,
    kTextErasing = 57346,
    kTextPortNotOpened = 61204,
    kTextWrongComPort = 61205,
    kTextFileOpenError = 61206,
    kTextVersionFileError = 61207,
    kTextIncomplete = 61208,
    kTextRetryWrite = 61209,
    kTextInitError = 61213,
    kTextPortInitFails = 61214,
    kTextVersionCheck = 61215,
    kTextOverwrite = 61216,
    kTextLoading = 61217,
    kTextUnknown = 61220,
    // Our own: the password setting and the damaged-image refusal.
    kTextNoPassword = 62001,
    kTextNoPasswordCaption = 62002,
    kTextDamagedImage = 62003,
};

const platform::StringTable &Texts();

} // namespace serialflash
