/*
 * Loads edition settings from caller-supplied sources and keeps a plain pointer to the context in
 * force. ScopedEditionContext swaps that pointer and later puts the old one back, so nested scopes
 * must end in reverse order. DerivatLoad writes only the settings; the capability table keeps its
 * content until DerivatToProperties runs.
 */
#include "data/edition_context.h"

#include "data/cdata_types.h"
#include "data/trace.h"
#include "platform/text.h"

namespace {

// Not owned: the context set here must stay alive until it is replaced. Null selects the default
// context.
EditionContext *g_current = nullptr;

EditionContext &DefaultContext()
{
    static EditionContext context;
    return context;
}

} // namespace

EditionContext &EditionContext::Current()
{
    return g_current ? *g_current : DefaultContext();
}

ScopedEditionContext::ScopedEditionContext(EditionContext &context) : m_previous(g_current)
{
    g_current = &context;
}

ScopedEditionContext::~ScopedEditionContext()
{
    g_current = m_previous;
}

int EditionContext::DerivatLoad(const EditionSources &sources)
{
    data::Trace("App", "DerivatLoad()");
    // Cleared by either lambda and never set again, so one missing string gives 0 while the rest
    // still load. Missing machine values don't count.
    bool complete = true;
    auto text = [&](int id) {
        std::optional<std::string> s = sources.string ? sources.string(id) : std::nullopt;
        if (!s)
            complete = false;
        return s.value_or(std::string());
    };
    // A switch is on when its text is not "0"; a missing text leaves it off.
    auto flag = [&](int id) {
        std::optional<std::string> s = sources.string ? sources.string(id) : std::nullopt;
        if (!s)
            complete = false;
        // A text that is present but empty differs from "0", so it turns the switch on.
        return (s && *s != "0") ? 1 : 0;
    };

    edition.m_sDerivat = text(132);
    edition.m_sCountry = text(133);
    const std::string version = text(131);
    CData_Types::VersionStrToInt(&edition.m_iVersion, &version);
    edition.m_iMinDX = platform::atoiSaturated(text(170));
    edition.m_iMinDY = platform::atoiSaturated(text(171));
    edition.m_fMediaCti = flag(150);
    edition.m_fMediaSvc = flag(151);
    edition.m_fSvcOpenAtStart = flag(155);
    edition.m_fEditionCfg = flag(160);
    edition.m_fEditionDialInd = flag(161);
    edition.m_fEditionAws = flag(162);
    edition.m_fEditionLcr = flag(163);
    edition.m_fEditionDialName = flag(164);

    std::optional<std::uint32_t> enterprise =
        sources.machineDword ? sources.machineDword(kEnterpriseValue) : std::nullopt;
    edition.m_fEnterprise = (enterprise && *enterprise != 0) ? 1 : 0;

    // Fresh defaults rather than the current members, so a value read by an earlier load doesn't
    // linger once its machine value is gone.
    EditionSettings factory;
    auto machineText = [&](const char *value, const std::string &fallback) {
        std::optional<std::string> s = sources.machineString ? sources.machineString(value) : std::nullopt;
        return (s && !s->empty()) ? *s : fallback;
    };
    edition.m_sFactoryPinExt = machineText(kFactoryPinExtValue, factory.m_sFactoryPinExt);
    edition.m_sFactoryPinAccess = machineText(kFactoryPinAccessValue, factory.m_sFactoryPinAccess);
    return complete ? 1 : 0;
}
