#pragma once
// Message boxes behind one small interface, so editors and commands can ask the user
// in the program and a test can answer from a script.

#include <deque>
#include <string>
#include <vector>

class QWidget;

namespace ui {

// The buttons a question offers and the answer the user gave.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };
enum class Severity { Information, Warning, Question, Error };

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows `text` (UTF-8) under `caption` and returns the button pressed.
    virtual Answer Ask(const std::string &text, Buttons buttons, Severity severity,
                       const std::string &caption = {}) = 0;
    void Tell(const std::string &text, Severity severity = Severity::Information,
              const std::string &caption = {}) {
        Ask(text, Buttons::Ok, severity, caption);
    }
};

// QMessageBox over a parent window.
class QtPrompter final : public Prompter {
public:
    explicit QtPrompter(QWidget *parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget *parent) { m_parent = parent; }
    Answer Ask(const std::string &text, Buttons buttons, Severity severity,
               const std::string &caption = {}) override;

private:
    QWidget *m_parent;
};

// Answers from a queue and remembers what it was asked. With the queue empty it gives
// the first button of the set (Ok or Yes).
class ScriptedPrompter final : public Prompter {
public:
    struct Question {
        std::string text;
        Buttons buttons;
        Severity severity;
    };
    void Queue(Answer answer) { m_answers.push_back(answer); }
    const std::vector<Question> &Asked() const { return m_asked; }
    Answer Ask(const std::string &text, Buttons buttons, Severity severity,
               const std::string &caption = {}) override;

private:
    std::deque<Answer> m_answers;
    std::vector<Question> m_asked;
};

} // namespace ui
