/*
 * Copies the order's values into the dialog's fields on Load and back on Save. Save checks the
 * target number first, so a refusal leaves the order untouched. Load also asks the port whether
 * its numbers can be forwarded singly.
 */
#include "config/dialogs/aws_logic.h"

#include "data/all/cdata_all.h"
#include "data/object_id.h"
#include "data/records/aws.h"
#include "data/records/ports.h"

namespace dialogs {

namespace {
constexpr int kPortTypeExtS0Pp = 2;
} // namespace

AwsLogic::AwsLogic(CData_All &data, CData_Aws &order) : m_data(data), m_order(order) {}

bool AwsLogic::OnSystemAccess() const
{
    const std::uint32_t id = m_order.GetId();
    // The port has the same first two index bytes as the number. A null result or a record of
    // another type counts as no system access.
    auto *port = dynamic_cast<CData_PortS0 *>(
        m_data.GetData(ObjectId::Make(ObjType::PortS0, ObjectId::IndexA(id), ObjectId::IndexB(id))));
    return port && port->ePortType == kPortTypeExtS0Pp;
}

void AwsLogic::Load()
{
    m_eAwsService = m_order.eAwsService;
    m_eAwsType = m_order.eAwsType;
    m_sMsnExt = m_order.sMsnExt;
    m_fDelete = m_order.fDelete;
    m_fCompletePort = m_order.fCompletePort;
    const bool systemAccess = OnSystemAccess();
    if (systemAccess)
        m_fCompletePort = 1;
    // Called in both cases, so a reload with another kind of port enables the box again.
    m_state.Enable({kCompletePort}, !systemAccess);
}

std::optional<editors::SaveError> AwsLogic::Save()
{
    if (std::string message = editors::CheckText(m_sMsnExt, 20, true); !message.empty())
        return editors::SaveError{kMsnExt, message};
    m_order.eAwsService = m_eAwsService;
    m_order.eAwsType = m_eAwsType;
    m_order.sMsnExt = m_sMsnExt;
    m_order.fDelete = m_fDelete;
    m_order.fCompletePort = m_fCompletePort;
    return std::nullopt;
}

} // namespace dialogs
