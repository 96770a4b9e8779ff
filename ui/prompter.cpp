/*
 * Maps one small question interface onto QMessageBox in one class and onto a queue of prepared
 * answers in the other. Both take the same button sets, so calling code works with either; the
 * scripted one also logs each question for later checks.
 */
#include "ui/prompter.h"

#include <QMessageBox>
#include <QString>

namespace ui {

namespace {

QMessageBox::StandardButtons ButtonsOf(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(Severity severity) {
    switch (severity) {
    case Severity::Information: return QMessageBox::Information;
    case Severity::Warning: return QMessageBox::Warning;
    case Severity::Question: return QMessageBox::Question;
    case Severity::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

Answer FirstAnswer(Buttons buttons) {
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
}

} // namespace

Answer QtPrompter::Ask(const std::string &text, Buttons buttons, Severity severity,
                       const std::string &caption) {
    QMessageBox box(IconOf(severity), QString::fromStdString(caption), QString::fromStdString(text),
                    ButtonsOf(buttons), m_parent);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    // Takes in Cancel and whatever other code exec() returns.
    default: return Answer::Cancel;
    }
}

Answer ScriptedPrompter::Ask(const std::string &text, Buttons buttons, Severity severity,
                             const std::string &) {
    // Recorded before an answer is chosen, so questions answered by default show up in Asked()
    // too; the caption is not kept.
    m_asked.push_back({text, buttons, severity});
    if (m_answers.empty())
        return FirstAnswer(buttons);
    // Answers go out in the order they were queued, one per question, without a check against the
    // buttons offered.
    Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

} // namespace ui
