#pragma once
// Saves a picture of a widget under the build folder's pictures/, so a reviewer sees
// what a test showed. Tests that use it define PABX_PICTURE_DIR.

#include <filesystem>
#include <string>

#include <QWidget>

inline void SavePicture(QWidget &widget, const std::string &name)
{
    std::filesystem::create_directories(PABX_PICTURE_DIR);
    widget.grab().save(QString::fromStdString(std::string(PABX_PICTURE_DIR) + "/" + name + ".png"));
}
