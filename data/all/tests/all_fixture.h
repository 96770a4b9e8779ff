#pragma once
// What the tests of the whole configuration share: an edition context per case and
// the document file on disk.

#include <functional>
#include <memory>
#include <string>

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/edition_strings.h"

namespace all::testing {

struct Setup {
    Edition edition = Edition::Cfg;
    const char *row = "DRAVO";
    int pabxType = 0; // 0: the row's default model
    int version = 420;
};

// The edition context of one case, current while the object lives. Its capability
// table is the one DerivatToProperties makes; tweak() may change it afterwards.
class Context {
public:
    explicit Context(const Setup &setup = {});
    Properties &props() { return m_context.props; }
    EditionContext &context() { return m_context; }
    void tweak(const std::function<void(Properties &)> &change) { change(m_context.props); }

private:
    EditionContext m_context;
    std::unique_ptr<ScopedEditionContext> m_scope;
};

// The document file of the case ("all.Elg" in the work folder), named as CData's.
std::string UseDocument(const std::string &name = "all.Elg");
std::string ReadText(const std::string &path);
void WriteText(const std::string &path, const std::string &text);

// Typed look-ups.
template <class T>
T *Get(CData_All &all, std::uint32_t id)
{
    return dynamic_cast<T *>(all.GetData(id));
}

} // namespace all::testing
