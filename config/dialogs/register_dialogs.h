#pragma once
// Makes the call distribution, signalling, calendar, direct-call, call-forwarding,
// directory, LCR and display-text dialogs known to the editor factory.

#include <functional>

class CData_All;

// `sendAws` starts the send-call-forwarding transfer of a configuration; the
// call-forwarding dialog's "Senden" runs it. Without one "Senden" only takes the values.
void RegisterConfigDialogs(std::function<void(CData_All &)> sendAws = {});
