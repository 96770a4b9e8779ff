#pragma once
// What the filter dialog (CDlg_Filter) edits: the fields it opens with from the filter
// settings, the checks of OK in their order, and the new filter it stores.

#include <cstdint>
#include <optional>
#include <string>

namespace charges {

class ChargeContext;

enum FilterControl : int {
    kCtlSubscriberCheck = 1012,
    kCtlRangeCheck = 1013,
    kCtlNumberCheck = 1014,
    kCtlMsnCheck = 1015,
    kCtlLimitCheck = 1016,
    kCtlLimitDuration = 1017,
    kCtlLimitUnits = 1018,
    kCtlLimitMinimum = 1019,
    kCtlLimitMaximum = 1020,
    kCtlStartDate = 1021,
    kCtlEndDate = 1022,
    kCtlStartTime = 1023,
    kCtlEndTime = 1024,
    kCtlSubscribers = 1025,
    kCtlNumbers = 1026,
    kCtlLimit = 1027,
    kCtlMsnList = 1028,
    kCtlMsnGroup = 1031,
    kCtlMsnHint = 1032,
    kCtlIncoming = 1098,
    kCtlOutgoing = 1099,
    kCtlDirectionCheck = 1100,
    kCtlCarrierCheck = 1105,
    kCtlCarrierList = 1106,
    kCtlAreaCodeCheck = 1107,
    kCtlAreaCodeList = 1108,
    kCtlAddAreaCodes = 1109,
    kCtlHideAreaCodes = 1110,
};

// The values of the dialog's controls; texts are Windows-1252 bytes.
struct FilterDialogFields {
    bool rangeCheck = false;
    std::string startDate, startTime, endDate, endTime;
    bool subscriberCheck = false;
    std::string subscribers;
    bool msnCheck = false; // the MSN or client-number check
    std::string msnList;
    bool numberCheck = false;
    std::string numbers;
    bool limitCheck = false;
    std::string limit;
    bool limitUnits = false;   // else the duration
    bool limitMaximum = false; // else the minimum
    bool directionCheck = false;
    bool incoming = false, outgoing = false;
    bool carrierFilter = false;
    bool areaCodeFilter = false;
    bool addAreaCodes = false, hideAreaCodes = false;
};

// A check of OK that failed: the message and the control that gets the focus.
struct FilterRefusal {
    unsigned textId;
    int control;
};

class FilterDialogLogic {
public:
    // What the MSN group edits, by the default column word.
    enum class ListKind { Msns, Clients, None };

    FilterDialogLogic(ChargeContext &context, std::uint32_t columnWord);

    void Open();
    // Runs the checks; on success the filter settings are stored and nothing is returned.
    std::optional<FilterRefusal> Ok();

    ListKind Lists() const { return m_lists; }
    // False when the records have no duration: the limit is then on units.
    bool DurationLimitAllowed() const;

    FilterDialogFields fields;

private:
    std::optional<FilterRefusal> CheckDates();

    ChargeContext &m_context;
    std::uint32_t m_columnWord;
    ListKind m_lists;
};

} // namespace charges
