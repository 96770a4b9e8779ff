// Character filters and the text fields with their length limits.

#include <algorithm>

#include "data/cdata_types.h"
#include "data/cdata_types_internal.h"
#include "data/edition_context.h"

using namespace cdata_types;

namespace {

using Filter = int (*)(std::string *, std::string_view);

// `test` is a predicate object, so that the per-character test is inlined.
template <class Test>
int Filtered(std::string *out, std::string_view text, Test test, std::string_view name)
{
    if (std::all_of(text.begin(), text.end(), test)) { // the usual case: taken as it stands
        out->assign(text.data(), text.size());
        return 1;
    }
    std::string kept; // built apart, so `text` may view `*out` itself
    kept.reserve(text.size());
    for (char c : text)
        if (test(c))
            kept.push_back(c);
    const bool complete = kept.size() == text.size();
    *out = std::move(kept);
    if (complete)
        return 1;
    TraceCorrection(name, kInvalidChar);
    return 0;
}

// What a text outside its length limit becomes.
enum class Overlong { Cut, Empty, Replace };

struct FieldRule {
    std::string_view name;
    Filter filter;              // null: copied unchanged
    std::size_t maxLength;
    std::size_t exactly = 0;    // nonzero: the length must be exactly this...
    bool emptyAllowed = true;   // ...or 0 when this is set
    Overlong overlong = Overlong::Empty;
};

// Filter, then check the length; outside it trace, correct the field and give 0.
int LimitedField(std::string *field, std::string_view text, const FieldRule &rule,
                 std::string_view replacement = {})
{
    int result = 1;
    if (rule.filter)
        result = rule.filter(field, text);
    else
        field->assign(text);
    const std::size_t n = field->size();
    bool fits;
    if (rule.exactly)
        fits = n == rule.exactly || (n == 0 && rule.emptyAllowed);
    else
        fits = n <= rule.maxLength;
    if (fits)
        return result;
    TraceCorrection(rule.name, kInvalidLength);
    switch (rule.overlong) {
    case Overlong::Cut:
        field->resize(rule.maxLength);
        break;
    case Overlong::Empty:
        field->clear();
        break;
    case Overlong::Replace:
        field->assign(replacement);
        break;
    }
    return 0;
}

// Objects, not functions: a function pointer would be called for every character.
constexpr auto NumTest = [](char c) { return CData_Types::IsNumChar(c) != 0; };
constexpr auto MsnTest = [](char c) { return CData_Types::IsMsnChar(c) != 0; };

constexpr Filter kNum = &CData_Types::StrToNumStr;
constexpr Filter kMsn = &CData_Types::StrToMsnStr;
constexpr Filter kName = &CData_Types::StrToNameStr;

} // namespace

int CData_Types::StrToNumStr(std::string *out, std::string_view text)
{
    return Filtered(out, text, NumTest, "StrToNumStr");
}

int CData_Types::StrToMsnStr(std::string *out, std::string_view text)
{
    return Filtered(out, text, MsnTest, "StrToMsnStr");
}

int CData_Types::StrToNameStr(std::string *out, std::string_view text)
{
    // The edition's set is looked up once per text, not once per character.
    const std::array<unsigned char, 256> &members = CharSetMembers();
    return Filtered(
        out, text, [&members](char c) { return members[static_cast<unsigned char>(c)] != 0; }, "StrToNameStr");
}

int CData_Types::StrToDialName(std::string *field, std::string_view text)
{
    return LimitedField(field, text, {"StrToDialName", kName, 20, 0, true, Overlong::Cut});
}

int CData_Types::StrToCarrierName(std::string *field, std::string_view text)
{
    return LimitedField(field, text, {"StrToCarrierName", kName, 10, 0, true, Overlong::Cut});
}

int CData_Types::StrToDisplay(std::string *field, std::string_view text)
{
    return LimitedField(field, text, {"StrToDisplay", kName, 24, 0, true, Overlong::Cut});
}

int CData_Types::StrToCharSet(std::string *field, std::string_view text)
{
    return LimitedField(field, text, {"StrToCharSet", kName, 256, 0, true, Overlong::Cut});
}

int CData_Types::StrToPayStr(std::string *field, std::string_view text)
{
    return LimitedField(field, text, {"StrToPayStr", nullptr, 6, 0, true, Overlong::Cut});
}

int CData_Types::StrToMsnInt(std::string *field, std::string_view text)
{
    const std::size_t limit = static_cast<unsigned>(EditionContext::Current().props.m_iMsnIntLen) & 0xFF;
    return LimitedField(field, text, {"StrToMsnInt", kMsn, limit});
}

int CData_Types::StrToMsnExt(std::string *field, std::string_view text)
{
    return LimitedField(field, text, {"StrToMsnExt", kMsn, 16});
}

int CData_Types::StrToMsnExtL(std::string *field, std::string_view text)
{
    return LimitedField(field, text, {"StrToMsnExtL", kMsn, 20});
}

int CData_Types::StrToMsnExtL24(std::string *field, std::string_view text)
{
    return LimitedField(field, text, {"StrToMsnExtL24", kMsn, 24});
}

int CData_Types::StrToMsnLocal(std::string *field, std::string_view text)
{
    return LimitedField(field, text, {"StrToMsnLocal", kMsn, 10});
}

int CData_Types::StrToDialPre(std::string *field, std::string_view text)
{
    // The fallback is itself too long: every later reading corrects it again to the same.
    return LimitedField(field, text, {"StrToDialPre", kNum, 1, 0, true, Overlong::Replace}, "0000");
}

int CData_Types::StrToMsnPre(std::string *field, std::string_view text)
{
    return LimitedField(field, text, {"StrToMsnPre", kNum, 8});
}

int CData_Types::StrToMsnDialDirect(std::string *field, std::string_view text)
{
    return LimitedField(field, text, {"StrToMsnDialDirect", kNum, 3});
}

int CData_Types::StrToPinExt(std::string *field, std::string_view text)
{
    return LimitedField(field, text, {"StrToPinExt", kNum, 6, 6, false, Overlong::Replace},
                        EditionContext::Current().edition.m_sFactoryPinExt);
}

int CData_Types::StrToTeam(std::string *field, std::string_view text)
{
    return LimitedField(field, text, {"StrToTeam", kNum, 2, 2, true, Overlong::Empty});
}

int CData_Types::StrToGrp(std::string *field, std::string_view text)
{
    return LimitedField(field, text, {"StrToGrp", kNum, 2, 2, true, Overlong::Empty});
}

int CData_Types::CStringToStr(const std::string *field, std::string *text)
{
    *text = *field;
    return 1;
}
