#pragma once
// Tarifload's About box: the shared one with its name, version and picture.

#include <memory>

#include "ui/about_box.h"

namespace lcr {

std::unique_ptr<ui::AboutBox> MakeTarifloadAboutBox(QWidget *parent, const QString &applicationName = QStringLiteral("Tarifload"));

} // namespace lcr
