// The library's configuration dialog is Pabxsvc's dialog of the kind: it edits the kind's
// settings, which the library then logs in with; OK gives 0, cancel 1.
#include "protocol/svc/svc_library.h"

#include "platform/registry.h"
#include "ui/tests/qt_app.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

std::string Setting(const char *name)
{
    return platform::registry::readString(platform::RegistryRoot::CurrentUser,
                                          "Software\\Dravo\\Services Zelko\\Download", name)
        .value_or("");
}

// Once the modal dialog runs: types the user name and presses the button.
void AnswerTheDialog(const QString &userName, QDialogButtonBox::StandardButton button)
{
    QTimer::singleShot(0, [=] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto *name = dialog->findChild<QLineEdit *>("1007");
        ASSERT_NE(name, nullptr);
        name->setText(userName);
        dialog->findChild<QDialogButtonBox *>()->button(button)->click();
    });
}

TEST(SvcClientConfigDialog, OkStoresTheKindsSettingsAndCancelKeepsThem)
{
    TestApp();
    svc::SvcLibrary library(svc::SvcLibrary::PathLoader(SVCCLIENT_LIBRARY));
    ASSERT_EQ(library.Bind("SVCZELKO.DLL", svc::kServiceDownload), svc::BindResult::Bound);

    AnswerTheDialog("Monteur", QDialogButtonBox::Ok);
    EXPECT_EQ(library.Interface()->ConfigDialog(0), 0);
    EXPECT_EQ(Setting("User Name"), "Monteur");

    AnswerTheDialog("Niemand", QDialogButtonBox::Cancel);
    EXPECT_EQ(library.Interface()->ConfigDialog(0), 1);
    EXPECT_EQ(Setting("User Name"), "Monteur");
}

} // namespace
