#pragma once
// The record dialogs that edit a few texts of one record (speed-dial entry, phonebook
// entry, phonebook settings, call-by-call carrier): each field is a number or name
// edit with its limit; texts are taken as typed. An optional check may refuse OK
// before anything is written.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/editors/page_state.h"

namespace dialogs {

class TextRecordLogic {
public:
    struct Field {
        int controlId = 0;
        int limit = 0;           // most characters
        bool digitsOnly = false; // a number edit
        std::string *target = nullptr;
        std::string value;
    };
    using Check = std::function<std::optional<editors::SaveError>(const TextRecordLogic &)>;

    explicit TextRecordLogic(std::vector<Field> fields, Check check = {});

    void Load();
    std::optional<editors::SaveError> Save();

    std::string &Value(int controlId);
    const std::string &Value(int controlId) const;
    std::vector<Field> &Fields() { return m_fields; }

private:
    std::vector<Field> m_fields;
    Check m_check;
};

} // namespace dialogs
