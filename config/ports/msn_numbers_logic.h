#pragma once
// The number dialogs of an external S0 port: the ten numbers (MSNs) of a
// point-to-multipoint access (template 755) and the system number with the ten
// direct-dial numbers of a point-to-point access (template 756), both "Externe
// Rufnummern"; and the single number of a dial filter or LCR exception (template 751,
// "Rufnummer").

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "config/editors/page_state.h"

class CData_All;
class CData_MsnExt;
class CData_PortS0;

namespace editors {

// The ten external number assignments of one S0 port, edit k paired with
// assignment k. A missing assignment keeps its edit out of both directions.
class AssignmentNumbers {
public:
    static constexpr int kCount = 10;

    AssignmentNumbers(CData_All &data, std::uint32_t portRelatedId);
    void Load(std::array<std::string, kCount> &numbers) const;
    void Save(const std::array<std::string, kCount> &numbers) const;
    bool Exists(int k) const;

private:
    std::uint32_t AssignmentId(int k) const;
    CData_All &m_data;
    int m_a, m_b;
};

class MsnPmpLogic {
public:
    static constexpr int kFirstNumber = 7800; // "MSN 0" ... "MSN 9"
    static constexpr int kNumberLength = 16;

    MsnPmpLogic(CData_All &data, std::uint32_t id) : m_numbers(data, id) {}
    void Load();
    std::optional<SaveError> Save();
    const PageState &State() const { return m_state; }

    std::array<std::string, AssignmentNumbers::kCount> m_sMsnExt;

private:
    AssignmentNumbers m_numbers;
    PageState m_state;
};

class MsnPpLogic {
public:
    static constexpr int kSystemBox = 7810; // "Anlagenrufnummer und Durchwahl"
    static constexpr int kSystemNumber = 7811;
    static constexpr int kFirstNumber = 7820; // "Durchwahl 0" ... "Durchwahl 9"
    static constexpr int kSystemNumberLength = 16;

    MsnPpLogic(CData_All &data, std::uint32_t id);
    void Load();
    std::optional<SaveError> Save();
    const PageState &State() const { return m_state; }
    // The direct-dial edits' limit: the port's length, 1 when it has none.
    int DirectDialLength() const;

    std::string m_sPpMsnExt;
    std::array<std::string, AssignmentNumbers::kCount> m_sMsnExt;

private:
    CData_PortS0 *Port() const;

    CData_All &m_data;
    std::uint32_t m_portId;
    AssignmentNumbers m_numbers;
    PageState m_state;
};

class MsnExtLogic {
public:
    static constexpr int kNumber = 7900; // "Rufnummer"

    MsnExtLogic(CData_All &data, std::uint32_t id);
    void Load();
    std::optional<SaveError> Save();
    const PageState &State() const { return m_state; }
    // The record's longest number, read when the dialog is made.
    int MaxLength() const { return m_maxLength; }

    std::string m_sMsnExt;

private:
    CData_MsnExt *Record() const;

    CData_All &m_data;
    std::uint32_t m_id;
    int m_maxLength = 16;
    PageState m_state;
};

} // namespace editors
