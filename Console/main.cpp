#include "Console/ConsoleMessageBox.h"
#include "Console/TMapServerMainFrm.h"
#include "GameLogic/Server/ServerExit.h"
#include "Platform/CallStack.h"
#include "Platform/MessageBox.h"

#include <QApplication>
#include <QGuiApplication>

#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    InstallCrashHandler();
    // The map manager's parameters as given; the application takes its own options out of argv.
    std::vector<std::string> params(argv, argv + argc);
    QApplication app(argc, argv);
    InstallConsoleMessageBox(QGuiApplication::platformName() != QStringLiteral("offscreen"));
    try {
        TMapServerMainFrm form(std::move(params));
        if (form.IsTerminated())
            return 0;
        form.show();
        QApplication::exec();
    } catch (const ServerExitRequest& request) {
        return request.Code & 0xFF;
    } catch (const std::exception& e) {
        ShowMessageBox(MessageBoxKind::Error, "", e.what());
    }
    return 0;
}
