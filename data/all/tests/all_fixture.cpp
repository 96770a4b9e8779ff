/*
 * Sets up what a test case needs: Context loads the edition's strings, sets the version, derives
 * the properties for the model and only then makes the context current. The file helpers work in
 * binary, so line ends are not translated.
 */
#include "data/all/tests/all_fixture.h"

#include <fstream>
#include <iterator>

namespace all::testing {

Context::Context(const Setup &setup)
{
    m_context.DerivatLoad(EditionSourcesFor(EditionStrings(setup.edition, setup.row)));
    m_context.edition.m_iVersion = setup.version;
    m_context.DerivatToProperties(setup.pabxType);
    m_scope = std::make_unique<ScopedEditionContext>(m_context);
}

std::string UseDocument(const std::string &name)
{
    CData::SetFileName(name);
    return name;
}

std::string ReadText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace all::testing
