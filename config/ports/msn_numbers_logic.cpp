/*
 * Moves external numbers between the records and the edit texts, with a length limit set by the
 * kind of editor. The two S0 editors share AssignmentNumbers, which finds the assignments from the
 * port's indexes and a slot number; the third edits a single record. Each editor's Save checks its
 * texts before writing, so a refusal changes no record. Load has to come before Save, because Save
 * writes back whatever the members hold, empty texts included.
 */
#include "config/ports/msn_numbers_logic.h"

#include "data/all/cdata_all.h"
#include "data/object_id.h"
#include "data/records/end_points.h"
#include "data/records/number_records.h"
#include "data/records/ports.h"

namespace editors {

namespace {
// The first number of `numbers` (from edit `firstId` on) longer than `limit`.
template <std::size_t N>
std::optional<SaveError> CheckNumbers(const std::array<std::string, N> &numbers, int firstId, int limit)
{
    // Stops at the first refused text and turns its slot into a control id: slot 3 counted from
    // 7800 gives 7803.
    for (std::size_t k = 0; k < N; ++k)
        if (std::string message = CheckText(numbers[k], limit, false); !message.empty())
            return SaveError{firstId + static_cast<int>(k), message};
    return std::nullopt;
}
} // namespace

// Only indexes A and B of the given id are used, so the id of another object with the port's two
// indexes works too.
AssignmentNumbers::AssignmentNumbers(CData_All &data, std::uint32_t portRelatedId)
    : m_data(data), m_a(ObjectId::IndexA(portRelatedId)), m_b(ObjectId::IndexB(portRelatedId))
{
}

std::uint32_t AssignmentNumbers::AssignmentId(int k) const
{
    return ObjectId::Make(ObjType::EndPointExtS0, m_a, m_b, k);
}

bool AssignmentNumbers::Exists(int k) const
{
    return dynamic_cast<CData_EndPointExtS0 *>(m_data.GetData(AssignmentId(k))) != nullptr;
}

void AssignmentNumbers::Load(std::array<std::string, kCount> &numbers) const
{
    // A slot without a record keeps the text it already has; it is not cleared.
    for (int k = 0; k < kCount; ++k)
        if (auto *assignment = dynamic_cast<CData_EndPointExtS0 *>(m_data.GetData(AssignmentId(k))))
            numbers[k] = assignment->sMsnExt;
}

void AssignmentNumbers::Save(const std::array<std::string, kCount> &numbers) const
{
    for (int k = 0; k < kCount; ++k)
        if (auto *assignment = dynamic_cast<CData_EndPointExtS0 *>(m_data.GetData(AssignmentId(k))))
            assignment->sMsnExt = numbers[k];
}

void MsnPmpLogic::Load()
{
    m_numbers.Load(m_sMsnExt);
    m_state = PageState{};
    // An edit without its assignment would save nowhere.
    for (int k = 0; k < AssignmentNumbers::kCount; ++k)
        m_state.Enable({kFirstNumber + k}, m_numbers.Exists(k));
}

std::optional<SaveError> MsnPmpLogic::Save()
{
    if (auto refusal = CheckNumbers(m_sMsnExt, kFirstNumber, kNumberLength))
        return refusal;
    m_numbers.Save(m_sMsnExt);
    return std::nullopt;
}

// The dialog's id is turned into the id of the port with the same two indexes, which Port() then
// looks up on each call.
MsnPpLogic::MsnPpLogic(CData_All &data, std::uint32_t id)
    : m_data(data), m_portId(ObjectId::Make(ObjType::PortS0, ObjectId::IndexA(id), ObjectId::IndexB(id))),
      m_numbers(data, id)
{
}

CData_PortS0 *MsnPpLogic::Port() const { return dynamic_cast<CData_PortS0 *>(m_data.GetData(m_portId)); }

int MsnPpLogic::DirectDialLength() const
{
    const CData_PortS0 *port = Port();
    // A length of 3 gives a limit of 3; a missing port or a length of zero or less gives 1, so the
    // limit is at least 1.
    return port && port->iPpLen > 0 ? port->iPpLen : 1;
}

void MsnPpLogic::Load()
{
    const CData_PortS0 *port = Port();
    if (port)
        m_sPpMsnExt = port->sPpMsnExt;
    m_numbers.Load(m_sMsnExt);
    m_state = PageState{};
    m_state.Enable({kSystemBox, kSystemNumber}, port != nullptr);
    // The system number needs only a port, but the direct-dial edits also need a length other than
    // zero and an assignment in their slot.
    const bool directDial = port && port->iPpLen != 0;
    for (int k = 0; k < AssignmentNumbers::kCount; ++k)
        m_state.Enable({kFirstNumber + k}, directDial && m_numbers.Exists(k));
}

std::optional<SaveError> MsnPpLogic::Save()
{
    if (std::string message = CheckText(m_sPpMsnExt, kSystemNumberLength, false); !message.empty())
        return SaveError{kSystemNumber, message};
    if (auto refusal = CheckNumbers(m_sMsnExt, kFirstNumber, DirectDialLength()))
        return refusal;
    if (CData_PortS0 *port = Port())
        port->sPpMsnExt = m_sPpMsnExt;
    m_numbers.Save(m_sMsnExt);
    return std::nullopt;
}

MsnExtLogic::MsnExtLogic(CData_All &data, std::uint32_t id) : m_data(data), m_id(id)
{
    // Done in the constructor so that the limit is known before Load. Without a record the default
    // of 16 stays.
    if (const CData_MsnExt *record = Record())
        m_maxLength = record->GetMsnMaxLen();
}

CData_MsnExt *MsnExtLogic::Record() const { return dynamic_cast<CData_MsnExt *>(m_data.GetData(m_id)); }

void MsnExtLogic::Load()
{
    if (const CData_MsnExt *record = Record())
        m_sMsnExt = record->sMsnExt;
}

std::optional<SaveError> MsnExtLogic::Save()
{
    if (std::string message = CheckText(m_sMsnExt, m_maxLength, false); !message.empty())
        return SaveError{kNumber, message};
    if (CData_MsnExt *record = Record())
        record->sMsnExt = m_sMsnExt;
    return std::nullopt;
}

} // namespace editors
