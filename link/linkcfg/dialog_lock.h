#pragma once
// "Vemu2ConfigMutex": held while a settings dialog is open, so that only one is open
// on the machine, as the settings it edits are the machine's. A lock on a file in the
// machine folder, which the system drops when its holder ends, even by a crash. A user
// who cannot create that file cannot save the machine settings either; he then locks
// in his own runtime folder, which keeps his own session to one dialog.

#include <string>

namespace linkcfg {

class DialogLock {
public:
    DialogLock() = default;
    ~DialogLock();
    DialogLock(const DialogLock &) = delete;
    DialogLock &operator=(const DialogLock &) = delete;

    // Waits up to timeoutMs for the lock; false when another holder keeps it.
    bool acquire(int timeoutMs);
    void release();
    bool held() const { return m_fd >= 0; }

    static std::string path();

private:
    int m_fd = -1;
};

} // namespace linkcfg
