#pragma once
// The main frame's LCR commands without widgets: reading and sending the LCR data through
// the chosen interface, and which custom provider commands the third menu offers.

#include <cstdint>
#include <functional>

namespace lcr {

class CTarifloadDoc;

enum FrameCommand : int {
    ID_LCR_SEND = 32772,
    ID_LCR_RECEIVE = 32774,
    ID_PROVIDER_SELECTION = 32778,
    ID_CUSTOM_PROVIDER_NEW = 40004,
    ID_CUSTOM_PROVIDER_EDIT = 40005,
    ID_CUSTOM_PROVIDER_DELETE = 40006,
};

struct CustomProviderCommands {
    bool create = false, edit = false, remove = false;
};
// Without a table image none; with one "new", and "edit" and "delete" while the current tree
// item is a custom provider.
CustomProviderCommands CustomProviderCommandStates(const CTarifloadDoc &doc);

// The framework's question whether to save a changed document first; its answer never
// stops the transfer.
using SaveModified = std::function<bool()>;

// Reads everything from the PABX into the document (marked modified). The interface's result.
int OnReceiveLcrData(CTarifloadDoc &doc, const SaveModified &saveModified);
// Sends the document and takes the table read back. The interface's result.
int OnSendLcrData(CTarifloadDoc &doc, const SaveModified &saveModified);

} // namespace lcr
