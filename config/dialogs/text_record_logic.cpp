/*
 * Moves texts between a record and an editable copy. Load fills each field's value from its
 * target; Save runs the optional check, then the text rules, and copies back only if both pass.
 */
#include "config/dialogs/text_record_logic.h"

#include <algorithm>
#include <stdexcept>

namespace dialogs {

TextRecordLogic::TextRecordLogic(std::vector<Field> fields, Check check)
    : m_fields(std::move(fields)), m_check(std::move(check))
{
}

void TextRecordLogic::Load()
{
    for (Field &field : m_fields)
        field.value = *field.target;
}

std::optional<editors::SaveError> TextRecordLogic::Save()
{
    if (m_check)
        if (auto refusal = m_check(*this))
            return refusal;
    // All fields are checked before the first is written, so a refusal on the second leaves the
    // record wholly unchanged.
    for (const Field &field : m_fields)
        if (std::string message = editors::CheckText(field.value, field.limit, field.digitsOnly); !message.empty())
            return editors::SaveError{field.controlId, message};
    for (const Field &field : m_fields)
        *field.target = field.value;
    return std::nullopt;
}

std::string &TextRecordLogic::Value(int controlId)
{
    return const_cast<std::string &>(static_cast<const TextRecordLogic &>(*this).Value(controlId));
}

const std::string &TextRecordLogic::Value(int controlId) const
{
    const auto it = std::find_if(m_fields.begin(), m_fields.end(),
                                 [controlId](const Field &field) { return field.controlId == controlId; });
    // An unknown id throws, as there is no string the returned reference could stand for.
    if (it == m_fields.end())
        throw std::out_of_range("no such field");
    return it->value;
}

} // namespace dialogs
