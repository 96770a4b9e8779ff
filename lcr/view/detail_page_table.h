#pragma once
// Which page class the detail view makes for each page index, and what opens the
// custom provider dialog. The program fills one table at start from the libraries
// that hold the pages; the view only asks it, so page libraries never meet.
//
//   lcr::DetailPageTable pages;
//   lcr::RegisterTarifloadPages(pages, services); // the shell's 0, 1, 3, then the provider pages
//   lcr::CDetailView view(context, pages, parent);

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace lcr {

class CCustomProvider;
class CDetailPageDlg;
struct PageContext;

// Makes the page of one index as a child of parent, built and laid out.
using PageFactory = std::function<std::unique_ptr<CDetailPageDlg>(const PageContext &context, QWidget *parent)>;
// Runs the custom provider dialog modally: for the given provider, or for a new one
// when it is null. The caller marks the document modified where it must.
using CustomProviderEditor = std::function<void(const PageContext &context, CCustomProvider *provider, QWidget *parent)>;

class DetailPageTable {
public:
    void Register(unsigned pageIndex, PageFactory factory);
    void SetCustomProviderEditor(CustomProviderEditor editor) { m_customProviderEditor = std::move(editor); }

    bool Has(unsigned pageIndex) const;
    // The page, or null when no library registered one for the index.
    std::unique_ptr<CDetailPageDlg> Create(unsigned pageIndex, const PageContext &context, QWidget *parent) const;
    // False when no editor is registered.
    bool EditCustomProvider(const PageContext &context, CCustomProvider *provider, QWidget *parent) const;

private:
    std::array<PageFactory, 8> m_factories{};
    CustomProviderEditor m_customProviderEditor;
};

// The provider pages' library's one entry: pages 2, 4, 5, 6, 7 and the custom provider dialog.
void RegisterProviderPages(DetailPageTable &table);

} // namespace lcr
