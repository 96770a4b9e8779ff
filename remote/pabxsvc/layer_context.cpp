/*
 * Gives the layers their display texts, as stored or with one number filled in, and turns event
 * codes into the names used in traces.
 */
#include "remote/pabxsvc/layer_context.h"

#include "remote/pabxsvc/layer_codes.h"

namespace pabxsvc {

std::string LayerContext::Text(unsigned id) const { return texts.text(id); }

std::string LayerContext::Text(unsigned id, int number) const
{
    // The number is put in as plain text, not through a printf format, so other percent signs
    // survive; a text without "%d" comes back unchanged.
    std::string text = texts.text(id);
    const auto at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

const char *LayerEventName(std::uint32_t code)
{
    // Only the low word counts: 0x00120006 still names LAYER_DATAPIPE_SENT.
    switch (EventOf(code)) {
    case LAYER_CONNECTED: return "LAYER_CONNECTED";
    case LAYER_DISCONNECTED: return "LAYER_DISCONNECTED";
    case LAYER_DATAPIPE_OPEN: return "LAYER_DATAPIPE_OPEN";
    case LAYER_DATAPIPE_OPENED: return "LAYER_DATAPIPE_OPENED";
    case LAYER_DATAPIPE_CLOSED: return "LAYER_DATAPIPE_CLOSED";
    case LAYER_DATAPIPE_SENT: return "LAYER_DATAPIPE_SENT";
    case LAYER_BCC_STATE_OK: return "LAYER_BCC_STATE_OK";
    case LAYER_BCC_STATE_TRANSID: return "LAYER_BCC_STATE_TRANSID";
    case LAYER_BCC_STATE_ERROR: return "LAYER_BCC_STATE_ERROR";
    case LAYER_ERR_LAYER4TIMEOUT: return "LAYER_ERR_LAYER4TIMEOUT";
    case LAYER_ERR_LAYER6TIMEOUT: return "LAYER_ERR_LAYER6TIMEOUT";
    default: return "unknown";
    }
}

} // namespace pabxsvc
