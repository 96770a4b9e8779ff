/*
 * Fills the print configuration's widgets from the logic object's fields and, on OK, carries the
 * widget states back into those fields to be checked and stored. The constructor only reads the
 * fields; TakeFields brings them back, and both OnHeadText and accept go through it. Widgets are
 * kept under control numbers, so that TakeFields can fetch them again and a refused OK can name
 * the control that gets the focus. The settings themselves change in the logic's OnOK, not here.
 */
#include "charges/print/print_config_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "charges/records/charge_strings.h"
#include "ui/pabx_text.h"
#include "ui/prompter.h"

using namespace charges;

namespace {
QString Text(const char *utf8) { return QString::fromUtf8(utf8); }
// Same order as kPrintInfoControls and the infos array: entry i labels column bit 0x100 << i, so
// entry 6, MSN, stands for 0x4000. Reordering one of the lists alone would tie labels to the wrong
// columns.
constexpr const char *kInfoTexts[14] = {"Anzahl", "Datum", "Zeit", "Dauer", "Teilnehmernummer",
                                        "Name des Teilnehmers", "MSN", "Richtung", "Art", "Mandantennummer",
                                        "Externe Rufnummer", "Nummerngruppe", "Einheiten", "Gebühren"};
// Head text lines travel as CR LF in the settings, as LF in the edit.
QString EditText(const std::string &crlf) {
    QString text = ui::QtText(crlf);
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
} // namespace

CDlg_PrintConfig::CDlg_PrintConfig(PrintSettings &settings, std::uint32_t presence, QWidget *parent,
                                   ui::Prompter *prompter)
    : ChargeDialogBase("Gebührendatensatzausdruck konfigurieren", parent, prompter), m_logic(settings),
      m_separation(new QButtonGroup(this)) {
    // The logic's constructor has already loaded the settings, so the fields are filled at this
    // point.
    const PrintConfigFields &f = m_logic.fields;
    auto *layout = new QGridLayout(this);
    m_printHead = Keep(1007, new QCheckBox(Text("Folgenden &Text ausgeben:"), this));
    m_printHead->setChecked(f.printHead);
    m_headText = Keep(1008, new QPlainTextEdit(EditText(f.headText), this));
    m_headText->setEnabled(f.printHead);
    auto *period = Keep(1038, new QCheckBox(Text("A&ngaben über Teilnehmer/MSN und Berechnungszeitraum ausgeben"), this));
    period->setChecked(f.printHeadTlnPeriod);
    auto *foot = Keep(1006, new QCheckBox(Text("&Fußzeile mit Summenangaben"), this));
    foot->setChecked(f.printFoot);
    auto *size = Keep(1030, new QSpinBox(this));
    size->setRange(kPrintFontSizeMin, kPrintFontSizeMax);
    // The field still holds the number LoadSettings turned into text, so stoi finds digits. The
    // spin box clamps a stored size outside its range: 60 would show as 50.
    size->setValue(std::stoi(f.fontSize));
    layout->addWidget(m_printHead, 0, 0, 1, 2);
    layout->addWidget(m_headText, 1, 0, 1, 2);
    layout->addWidget(period, 2, 0, 1, 2);
    layout->addWidget(foot, 3, 0, 1, 2);
    layout->addWidget(BuddyLabel("&Größe (in Punkt):", size), 4, 0);
    layout->addWidget(size, 4, 1);
    auto *pages = new QGroupBox(Text("Seitenaufteilung"), this);
    auto *pagesLayout = new QVBoxLayout(pages);
    const char *sepTexts[] = {"A&lle Teilnehmer/MSNs direkt hintereinander", "T&eilnehmer auf separate Seiten",
                              "&MSNs auf separate Seiten"};
    // The button id is the stored separation value: 0 for all together, 1 per subscriber, 2 per
    // MSN. TakeFields reads it back as checkedId.
    for (int i = 0; i < 3; ++i) {
        auto *radio = Keep(1048 + i, new QRadioButton(Text(sepTexts[i]), pages));
        m_separation->addButton(radio, i);
        pagesLayout->addWidget(radio);
    }
    if (QAbstractButton *checked = m_separation->button(f.printSep))
        checked->setChecked(true);
    layout->addWidget(pages, 5, 0, 1, 2);
    auto *infos = new QGroupBox(Text("Auszugebende Informationen"), this);
    auto *infoLayout = new QGridLayout(infos);
    // A disabled check still shows its stored state and TakeFields reads it like the others, so OK
    // keeps the choice of a column that the present records lack. Seven checks go in a grid
    // column: index 9 lands in row 2, column 1.
    for (int i = 0; i < 14; ++i) {
        auto *check = Keep(kPrintInfoControls[static_cast<std::size_t>(i)], new QCheckBox(Text(kInfoTexts[i]), infos));
        check->setChecked(f.infos[static_cast<std::size_t>(i)]);
        check->setEnabled(CDlg_PrintConfigLogic::InfoEnabled(i, presence));
        infoLayout->addWidget(check, i % 7, i / 7);
    }
    layout->addWidget(infos, 0, 2, 6, 1);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(Text("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 6, 0, 1, 3);
    // Connected last, so that filling the widgets above does not run OnHeadText, whose TakeFields
    // needs all the controls to exist.
    connect(m_printHead, &QCheckBox::toggled, this, [this] { OnHeadText(); });
}

// Checks nothing itself. The casts are static, so each control number must keep the widget type
// the constructor gave it.
void CDlg_PrintConfig::TakeFields() {
    PrintConfigFields &f = m_logic.fields;
    f.printHead = m_printHead->isChecked();
    // The edit breaks lines with LF alone. After the conversion each break is two characters, and
    // both count towards the head text limit.
    QString head = m_headText->toPlainText();
    f.headText = ui::PabxBytes(head.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    f.printHeadTlnPeriod = static_cast<QCheckBox *>(Control(1038))->isChecked();
    f.printFoot = static_cast<QCheckBox *>(Control(1006))->isChecked();
    f.fontSize = static_cast<QSpinBox *>(Control(1030))->cleanText().toStdString();
    // checkedId is -1 while no radio button is checked; that becomes 0, all records together.
    f.printSep = std::max(0, m_separation->checkedId());
    for (std::size_t i = 0; i < f.infos.size(); ++i)
        f.infos[i] = static_cast<QCheckBox *>(Control(kPrintInfoControls[i]))->isChecked();
}

// Switching the head off only disables the edit; its text stays and is still stored on OK.
void CDlg_PrintConfig::OnHeadText() {
    TakeFields();
    m_headText->setEnabled(m_logic.fields.printHead);
}

// OnOK both checks and stores, so the fields must be taken first. A refusal returns before
// QDialog::accept, which leaves the dialog open and the settings as they were.
void CDlg_PrintConfig::accept() {
    TakeFields();
    if (const auto refusal = m_logic.OnOK()) {
        Prompter().Tell(refusal->message,
                        refusal->captionId == kTextInformation ? ui::Severity::Information : ui::Severity::Warning,
                        ChargeTexts().text(refusal->captionId));
        if (QWidget *control = Control(refusal->control))
            control->setFocus();
        return;
    }
    QDialog::accept();
}
