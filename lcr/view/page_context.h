#pragma once
// What a detail page reaches besides its own controls: the document (and through its
// environment the texts, feature word, clock and folders), the user's settings of the
// program, and the seams of message boxes, modal runs and file choosers. The detail
// view owns one and hands it to every page it makes.

#include <functional>

#include "platform/app_profile.h"

namespace ui {
class DialogRunner;
class FileChooser;
class Prompter;
} // namespace ui

namespace lcr {

class CTarifloadDoc;

struct PageContext {
    CTarifloadDoc &document;
    // "Software\Dravo\<application>" of the current user ("Window" keeps the list widths).
    platform::AppProfile profile;
    ui::Prompter &prompter;
    ui::DialogRunner &dialogs;
    ui::FileChooser &files;
    // Every view refreshed from the document (the framework's UpdateAllViews).
    std::function<void()> updateAllViews = [] {};
};

} // namespace lcr
