/*
 * Fills the shared About box with the given name, the build's version and the empty view's
 * picture; the caller owns the result.
 */
#include "lcr/shell/about.h"

#include "lcr/view/empty_view_picture.h"

namespace lcr {

std::unique_ptr<ui::AboutBox> MakeTarifloadAboutBox(QWidget *parent, const QString &applicationName) {
    ui::AboutBoxContent content;
    content.title = applicationName;
    content.version = {TARIFLOAD_VERSION};
    content.picture = MakeEmptyViewPicture();
    return std::make_unique<ui::AboutBox>(content, parent);
}

} // namespace lcr
