/*
 * Builds three group boxes into the caller's layout and then shows values by setting label texts
 * and the bar's position. Version and date fields go through ShowField(), which puts the
 * placeholder where a text is empty. The widgets belong to their Qt parents, so this object must
 * not be used after those are gone. Nothing is filled in during construction; Reset() brings the
 * fields, the status and the bar to their starting state.
 */
#include "download/dialog/download_groups.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace download {

DownloadGroups::DownloadGroups(QWidget *parent, QVBoxLayout *layout, const std::string &unknownText)
    : m_unknown(QString::fromStdString(unknownText))
{
    auto *versions = new QGroupBox(QStringLiteral("Versionskontrolle"), parent);
    auto *form = new QFormLayout(versions);
    m_fileLabel = new QLabel(versions);
    m_fileVersion = new QLabel(versions);
    m_fileDate = new QLabel(versions);
    m_pabxVersion = new QLabel(versions);
    m_pabxDate = new QLabel(versions);
    form->addRow(QStringLiteral("Aktuelle Datei:"), m_fileLabel);
    // Builds one row "version vom: date". The row layout has no parent yet; the form takes it over
    // in addRow().
    auto pair = [&](QLabel *a, QLabel *b) {
        auto *row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(new QLabel(QStringLiteral("vom:"), versions));
        row->addWidget(b);
        return row;
    };
    form->addRow(QStringLiteral("Softwareversion der Datei:"), pair(m_fileVersion, m_fileDate));
    form->addRow(QStringLiteral("Softwareversion der TK-Anlage:"), pair(m_pabxVersion, m_pabxDate));
    layout->addWidget(versions);

    auto *status = new QGroupBox(QStringLiteral("Status"), parent);
    (new QVBoxLayout(status))->addWidget(m_status = new QLabel(status));
    layout->addWidget(status);

    auto *progress = new QGroupBox(QStringLiteral("Download Fortschritt"), parent);
    auto *progressRow = new QHBoxLayout(progress);
    progressRow->addWidget(m_progress = new QProgressBar(progress));
    // The percentage has its own label beside the bar, with one decimal place.
    m_progress->setTextVisible(false);
    progressRow->addWidget(m_percent = new QLabel(progress));
    progressRow->addWidget(new QLabel(QStringLiteral("%"), progress));
    layout->addWidget(progress);
}

// Expects UTF-8, as fromStdString() does.
void DownloadGroups::ShowField(QLabel *label, const std::string &text)
{
    label->setText(text.empty() ? m_unknown : QString::fromStdString(text));
}

void DownloadGroups::Reset(const std::string &status)
{
    // An empty text makes ShowField() put the placeholder into each field.
    for (QLabel *field : {m_pabxVersion, m_fileVersion, m_fileLabel, m_fileDate, m_pabxDate})
        ShowField(field, {});
    ShowStatus(status);
    // A new QProgressBar starts below its minimum, at -1; from 0 the first StepProgress() leads to
    // 1.
    m_progress->setValue(0);
}

// File names come in the encoding of the locale, unlike the other texts, which are read as UTF-8.
void DownloadGroups::ShowFile(const std::string &name) { m_fileLabel->setText(QString::fromLocal8Bit(name.c_str())); }

void DownloadGroups::ShowFileVersion(const std::string &version, const std::string &date)
{
    ShowField(m_fileVersion, version);
    ShowField(m_fileDate, date);
}

void DownloadGroups::ShowPabxVersion(const std::string &version, const std::string &date)
{
    ShowField(m_pabxVersion, version);
    ShowField(m_pabxDate, date);
}

void DownloadGroups::ShowStatus(const std::string &text) { m_status->setText(QString::fromStdString(text)); }

// Sets the label only and leaves the bar alone: 42.26 shows as "42.3", and the percent sign is a
// label of its own.
void DownloadGroups::ShowPercent(float progress)
{
    m_percent->setText(QString::number(static_cast<double>(progress), 'f', 1));
}

// Set the range before the positions, since QProgressBar ignores values outside it. A maximum of 0
// turns the bar into a busy indicator.
void DownloadGroups::SetProgressRange(int maximum) { m_progress->setRange(0, maximum); }
void DownloadGroups::SetProgressPosition(int position) { m_progress->setValue(position); }
// At the maximum a further step has no effect.
void DownloadGroups::StepProgress() { m_progress->setValue(m_progress->value() + 1); }

QString DownloadGroups::StatusText() const { return m_status->text(); }
QString DownloadGroups::FileText() const { return m_fileLabel->text(); }
QString DownloadGroups::PabxVersionText() const { return m_pabxVersion->text(); }
int DownloadGroups::ProgressPosition() const { return m_progress->value(); }

} // namespace download
