#pragma once
// Remotesvc's About box: its name, the build's version, its tag and its picture.
#include "platform/strings.h"
#include "ui/about_box.h"

#include <memory>

namespace remotesvc {
std::unique_ptr<ui::AboutBox> MakeRemotesvcAboutBox(const platform::StringTable &texts, QWidget *parent);
}
