/*
 * Joins the logic of the two subscriber pages to their forms and shows them as tabs of one dialog.
 * Binding ties the controls to members of the logic, and the load, save and state hooks lead from
 * the page to it. The sheet stores a page when it is left and loads the next one as it appears, so
 * the second page sees what was stored on the first. OK therefore has just the current page left
 * to store.
 */
#include "config/subscriber/int_tln_sheet.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "config/controls/ok_cancel_buttons.h"
#include "config/editor/object_editor_factory.h"
#include "config/editors/configuration_adapters.h"
#include "config/subscriber/int_tln_controls.h"
#include "data/edition_context.h"

using subscriber::IntTlnNumbersLogic;
namespace ctl = subscriber::ctl;

namespace {
constexpr const char *kCaption = "Intern Teilnehmer";

// Loading differs per page; saving and the rules' flags are the logic's alone.
template <class Page, class Logic>
void BindLogic(Page &page, Logic &logic)
{
    // The hooks hold the logic by reference. It is a member of the very page that keeps the hooks,
    // so it lasts as long as they do.
    page.Hooks().save = [&logic] { return logic.Save(); };
    page.Hooks().state = [&logic]() -> const editors::PageState & { return logic.State(); };
}
} // namespace

// Calls QWidget's handler directly, past the base class's own. QWidget ignores the key, so it
// travels up to the dialog, where Enter and Escape work.
void IntTlnSheetPage::keyPressEvent(QKeyEvent *event) { QWidget::keyPressEvent(event); }

CDlg_IntTln_Page1::CDlg_IntTln_Page1(CData_All &data, std::uint32_t id, QWidget *parent, ui::Prompter *prompter)
    : IntTlnSheetPage(id, subscriber::FeaturesControls(), parent, prompter), m_logic(data, id)
{
    editors::ControlForm &form = Form();
    for (const auto &check : subscriber::IntTlnFeaturesLogic::Checks())
        form.BindInt(check.control, m_logic.*check.member);
    form.BindText(ctl::kPayLimit, m_logic.m_sPayLimit);
    // The order decides the stored value, counted from 0: 3414 gives 3, which the logic takes as
    // incoming only.
    form.BindRadios({3411, 3412, 3413, 3414, 3415}, m_logic.m_iLineAccess);
    form.BindRadios({ctl::kAwsIntern, ctl::kAwsExtern}, m_logic.m_iAws);
    form.BindRadios({ctl::kHoldIntern, ctl::kHoldExtern}, m_logic.m_iHold);
    BindLogic(*this, m_logic);
    Hooks().load = [this] { m_logic.Load(EditionContext::Current().props); };
    for (int radio = ctl::kLineAccessFirst; radio <= ctl::kLineAccessLast; ++radio)
        form.OnClicked(radio, [this] {
            // The order matters: Store brings the clicked radio into the logic, the rule may then
            // clear the automatic trunk check, and Load shows the result. Loading first would put
            // the old radio back.
            Form().Store();
            m_logic.LineAccessClicked();
            Form().Load();
            Refresh();
        });
}

CDlg_IntTln_Page2::CDlg_IntTln_Page2(CData_All &data, std::uint32_t id, editors::ConfigurationPasses &passes,
                                     QWidget *parent, ui::Prompter *prompter)
    : IntTlnSheetPage(id, subscriber::NumbersControls(), parent, prompter), m_logic(data, id, passes)
{
    editors::ControlForm &form = Form();
    form.BindInt(ctl::kMsnInt, m_logic.m_iMsnInt);
    form.BindText(ctl::kGroup, m_logic.m_sGrp);
    form.BindInt(ctl::kOutPort, m_logic.m_outPort.selected);
    for (int row = 0; row < IntTlnNumbersLogic::kRows; ++row) {
        form.BindText(ctl::OutNumberLabel(row), m_logic.m_rowLabels[row]);
        form.BindInt(ctl::OutNumberCombo(row), m_logic.m_outNumbers[row].selected);
    }
    for (int hint : {ctl::kHint, ctl::kHintThreeDigits})
        if (auto *label = form.ControlAs<QLabel>(hint))
            label->setWordWrap(true);
    BindLogic(*this, m_logic);
    // The lists follow the configuration each time the page is shown.
    Hooks().load = [this] {
        // Has to run first, since it fills the lists that are handed to the drop-downs below.
        m_logic.Load(EditionContext::Current().props);
        Form().SetItems(ctl::kMsnInt, m_logic.m_msnIntItems);
        Form().SetItems(ctl::kOutPort, m_logic.m_outPort.texts);
        for (int row = 0; row < IntTlnNumbersLogic::kRows; ++row)
            Form().SetItems(ctl::OutNumberCombo(row), m_logic.m_outNumbers[row].texts);
    };
}

CDlg_IntTln_Sheet::CDlg_IntTln_Sheet(CData_All &data, std::uint32_t id, const std::string &rowText, QWidget *parent,
                                     ui::Prompter *prompter, editors::ConfigurationPasses *passes)
    : QDialog(parent)
{
    // Without passes from the caller the sheet makes and owns a set, because the second page is
    // given a reference and not a copy.
    if (!passes) {
        m_ownPasses = std::make_unique<editors::AllPasses>(data);
        passes = m_ownPasses.get();
    }
    const QString caption = editors::EditorCaption(kCaption, rowText);
    setWindowTitle(caption);
    // A sheet without Apply and Help, and without a system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    m_page1 = new CDlg_IntTln_Page1(data, id, m_tabs, prompter);
    m_page2 = new CDlg_IntTln_Page2(data, id, *passes, m_tabs, prompter);
    m_page1->setWindowTitle(caption);
    m_page2->setWindowTitle(caption);
    m_tabs->addTab(m_page1, QStringLiteral("Leistungsmerkmale"));
    m_tabs->addTab(m_page2, QStringLiteral("Rufnummern"));

    layout->addWidget(MakeOkCancelButtons(*this));

    // The first page is loaded here by hand, before the signal is connected; the second waits
    // until its tab is chosen.
    m_page1->MoveDialog(CDlgP::kLoad);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
}

CDlg_IntTln_Sheet::~CDlg_IntTln_Sheet() = default;

CDlgP *CDlg_IntTln_Sheet::PageAt(int index) const { return dynamic_cast<CDlgP *>(m_tabs->widget(index)); }

void CDlg_IntTln_Sheet::PageChanged(int index)
{
    // Turning back below emits currentChanged again from inside this function. That nested call
    // ends here, without another save.
    if (m_turningBack || index == m_current)
        return;
    // When going from tab 0 to tab 1 and page 0 refuses to save, m_current stays 0, the tab turns
    // back to 0 and page 1 is not loaded.
    if (!PageAt(m_current)->MoveDialog(CDlgP::kSave)) {
        m_turningBack = true;
        m_tabs->setCurrentIndex(m_current);
        m_turningBack = false;
        return;
    }
    m_current = index;
    PageAt(index)->MoveDialog(CDlgP::kLoad);
}

void CDlg_IntTln_Sheet::accept()
{
    // If the save is refused the dialog stays open.
    if (PageAt(m_current)->MoveDialog(CDlgP::kSave))
        QDialog::accept();
}

void RegisterSubscriberSheet()
{
    // The factory finds the sheet by this class name, and its caption arrives as the sheet's row
    // text.
    RegisterEditor("CDlg_IntTln_Sheet", [](CData_All &data, std::uint32_t id, const std::string &caption,
                                           QWidget *parent) -> QWidget * {
        return new CDlg_IntTln_Sheet(data, id, caption, parent);
    });
}
