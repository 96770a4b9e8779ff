/*
 * Sets up the one context the process shares, built on the first call of Library(). The trace
 * comes first, because the application object is given it together with the prompter.
 */
#include "remote/svcclient/library_context.h"

#include "ui/prompter.h"

#include <QApplication>

namespace svcclient {

namespace {
statview::ModuleTraits ClientTraits()
{
    // Pabxsvc's settings and line form, under the library's own name.
    statview::ModuleTraits traits = statview::PabxsvcTraits();
    traits.style.prefix = "Svcclient";
    return traits;
}
} // namespace

LibraryContext::LibraryContext() : m_trace(ClientTraits())
{
    // Without a QApplication at this moment the prompter stays null for good.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr)
        m_prompter = std::make_unique<ui::QtPrompter>();
    m_app = std::make_unique<pabxsvc::CSvcApp>(m_trace, m_prompter.get());
}

LibraryContext::~LibraryContext() = default;

// While Loaded() is false, another call tries InitInstance again.
bool LibraryContext::LoadTexts() { return m_app->Loaded() || m_app->InitInstance(); }

std::uint32_t LibraryContext::NextHandle()
{
    // After 0xFFFFFFFF the counter wraps to 0 and is moved on to 1.
    if (++m_lastHandle == 0)
        ++m_lastHandle;
    return m_lastHandle;
}

LibraryContext &Library()
{
    static LibraryContext context;
    return context;
}

} // namespace svcclient
