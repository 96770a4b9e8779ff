#pragma once
// A page that serves commands of the main window's menus: the phone-book page takes
// the entry commands (new, edit, delete, find, area code, number prefix) this way.

class FrameCommandTarget {
public:
    virtual ~FrameCommandTarget() = default;
    virtual void OnFrameCommand(int commandId) = 0;
};
