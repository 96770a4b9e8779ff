#pragma once
// The warning beep of a refused key or command, behind an interface so tests count it.

class QWidget;

namespace ui {

class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void Beep() = 0;
};

class QtBeeper final : public Beeper {
public:
    void Beep() override;
};

class CountingBeeper final : public Beeper {
public:
    void Beep() override { ++m_count; }
    int Count() const { return m_count; }
    void Reset() { m_count = 0; }

private:
    int m_count = 0;
};

// The beeper of this process: the Qt one unless a test set another.
Beeper &DefaultBeeper();
void SetDefaultBeeper(Beeper *beeper);

} // namespace ui
