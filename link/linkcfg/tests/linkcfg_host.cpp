// A small Qt program that loads liblinkcfg.so from the program folder as the suite's
// programs do and calls its dialog export, playing the user: it picks a port and
// presses OK (or Cancel) and reports any message box. It prints what happened:
//
//   linkcfg_test_host ok 2        -> "message <caption>|<text>" ... "result 1"
//   linkcfg_test_host cancel
//   linkcfg_test_host no-app      (calls the export without a QApplication)

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/library.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using DialogExport = int (*)(unsigned);

void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

DialogExport loadExport(platform::Library &library)
{
    if (!library.load("LINKCFG.DLL")) {
        say("load failed " + library.lastError());
        return nullptr;
    }
    return library.function<DialogExport>("_Vemu2ConfigDialog@4");
}

// Plays the user on whatever modal window is up.
void playUser(bool confirm, int port)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        say("message " + box->windowTitle().toStdString() + "|" + box->text().toStdString());
        box->accept();
    } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        say("dialog " + dialog->windowTitle().toStdString());
        if (auto *list = dialog->findChild<QComboBox *>()) {
            say("selected " + list->currentText().toStdString());
            if (port >= 0)
                list->setCurrentIndex(port);
        }
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        buttons->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    }
    QTimer::singleShot(20, [confirm, port] { playUser(confirm, port); });
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "ok";
    const int port = argc > 2 ? std::atoi(argv[2]) : -1;
    platform::Library library;
    DialogExport dialog = loadExport(library);
    if (!dialog)
        return 1;
    if (mode == "no-app") {
        say("result " + std::to_string(dialog(0)));
        return 0;
    }
    QApplication app(argc, argv);
    QTimer::singleShot(20, [&] { playUser(mode == "ok", port); });
    QTimer::singleShot(0, [&] {
        say("result " + std::to_string(dialog(0)));
        app.quit();
    });
    return app.exec();
}
