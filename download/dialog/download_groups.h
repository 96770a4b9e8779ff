#pragma once
// The upper half that both download dialogs show: the group "Versionskontrolle" with
// the image file's and the PABX's version and date, the status line and the progress
// with its percentage. Empty fields show the program's placeholder text.
//
//   download::DownloadGroups groups(this, layout, Text(kTextUnknown));
//   groups.ShowPabxVersion("2.30", "Mar 15 1999");

#include <QString>

#include <string>

class QLabel;
class QProgressBar;
class QVBoxLayout;
class QWidget;

namespace download {

class DownloadGroups {
public:
    DownloadGroups(QWidget *parent, QVBoxLayout *layout, const std::string &unknownText);

    // Every version field empty, status `text`, progress 0.
    void Reset(const std::string &status);
    void ShowFile(const std::string &name);
    void ShowFileVersion(const std::string &version, const std::string &date);
    void ShowPabxVersion(const std::string &version, const std::string &date);
    void ShowStatus(const std::string &text);
    void ShowPercent(float progress);
    void SetProgressRange(int maximum);
    void SetProgressPosition(int position);
    void StepProgress();

    QString StatusText() const;
    QString FileText() const;
    QString PabxVersionText() const;
    int ProgressPosition() const;

private:
    void ShowField(QLabel *label, const std::string &text);

    QLabel *m_fileLabel = nullptr, *m_fileVersion = nullptr, *m_fileDate = nullptr;
    QLabel *m_pabxVersion = nullptr, *m_pabxDate = nullptr, *m_status = nullptr, *m_percent = nullptr;
    QProgressBar *m_progress = nullptr;
    QString m_unknown;
};

} // namespace download
