#include "Console/ConsoleMessageBox.h"
#include "Console/TMapServerMainFrm.h"
#include "GameLogic/Server/ServerExit.h"
#include "Platform/CallStack.h"
#include "Platform/Exception.h"
#include "Platform/MessageBox.h"
#include "Platform/ServerLog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {
// The exit code of a server ended by an exception that no handler caught.
constexpr int kUnhandledExitCode = 3;
// The exit code of a server closed with players whose data could not be saved.
constexpr int kSaveFailedExitCode = 4;

TMapServerMainFrm* g_Form = nullptr;
int g_SignalPipe[2] = {-1, -1};
// A close signal taken while the window was still being made: the start-up ends with it.
bool g_CloseInStartUp = false;

// Only posts the signal to the GUI thread, which closes the server.
void OnCloseSignal(int signal) {
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = write(g_SignalPipe[1], &byte, 1);
}

// An exception that leaves an event handler ends the server: it is logged with its stack and every
// player's save is tried first, since nothing after it can be trusted.
class MapServerApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const ServerExitRequest&) {
            throw;
        } catch (const Exception& e) {
            Fail(e.Message, LastExceptionCallStack());
        } catch (const std::exception& e) {
            Fail(e.what(), CaptureCallStack(0, 64));
        } catch (...) {
            Fail("unknown exception", CaptureCallStack(0, 64));
        }
        return false;
    }

private:
    [[noreturn]] static void Fail(const std::string& message, const std::string& stack) {
        LogError("Unhandled exception in an event handler: %s\r\nCall stack:\r\n%s", message.c_str(), stack.c_str());
        std::fprintf(stderr, "MapServer: unhandled exception: %s\n", message.c_str());
        if (g_Form != nullptr) {
            try {
                g_Form->Shell().SavePlayerData();
            } catch (...) {
                LogError("Saving every player after the exception failed");
            }
        }
        std::fflush(nullptr);
        std::_Exit(kUnhandledExitCode);
    }
};

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool IsPlatformOption(const char* argument) {
    return std::strcmp(argument, "-platform") == 0 || std::strcmp(argument, "--platform") == 0;
}

// Whether the command line names a platform as Qt reads it: an argument after -platform (or
// --platform). A -platform with nothing after it names none, and Qt passes over it.
bool NamesPlatform(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (IsPlatformOption(argv[i]))
            return true;
    return false;
}

// A -platform followed by an empty name (a launcher's -platform "$VAR" with the variable empty)
// names none, as an empty QT_QPA_PLATFORM does. Qt would take the empty name over the fallback and
// end the process, so the pair leaves the command line before Qt reads it.
void DropEmptyPlatformNames(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (IsPlatformOption(argv[i]) && i + 1 < argc) {
            if (argv[i + 1][0] == '\0') {
                ++i;
                continue;
            }
            argv[kept++] = argv[i++];
        }
        argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    argc = kept;
}

// A map server runs on hosts without a display, where Qt's default platform would end the process
// before it starts, and on hosts whose display is set but out of reach (a stale DISPLAY over ssh),
// where it would end the same way. With no platform named (QT_QPA_PLATFORM or -platform NAME), the
// server names the platforms of the displays that are set, then the offscreen one, which Qt takes
// when none of the others starts; a named platform is the operator's choice and is kept. Answers the
// display variables that were set, or nothing when none was or a platform is named.
std::string ChoosePlatform(int argc, char** argv) {
    if (IsSet("QT_QPA_PLATFORM") || NamesPlatform(argc, argv))
        return {};
    std::string platforms;
    std::string displays;
    auto add = [&](const char* variable, const char* platform) {
        if (!IsSet(variable))
            return;
        platforms += std::string(platform) + ";";
        displays += (displays.empty() ? "" : ", ") + std::string(variable) + "=" + std::getenv(variable);
    };
    // Qt itself prefers Wayland's platform only on a Wayland session; elsewhere X's comes first.
    const char* session = std::getenv("XDG_SESSION_TYPE");
    if (session != nullptr && std::strcmp(session, "wayland") == 0) {
        add("WAYLAND_DISPLAY", "wayland");
        add("DISPLAY", "xcb");
    } else {
        add("DISPLAY", "xcb");
        add("WAYLAND_DISPLAY", "wayland");
    }
    platforms += "offscreen";
    setenv("QT_QPA_PLATFORM", platforms.c_str(), 1);
    return displays;
}

// First thing in the process, so that no moment of the start-up is left to the signal's default end:
// a signal waits in the pipe until the application reads it (ReadCloseSignals).
void CatchCloseSignals() {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_SignalPipe) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // The hang-up of a terminal that closed (scripts/run.sh run by hand) is a close like the others,
    // unless the server was started to outlive its terminal (nohup): that choice is kept.
    struct sigaction hangUp {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &action, nullptr);
}

// Without the window the start-up is still running, with nothing to save yet: a loop it runs (a
// message box on a screen) is ended and the process ends once the start-up returns.
void ReadCloseSignals(QObject* owner) {
    if (g_SignalPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(g_SignalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        char byte = 0;
        if (read(g_SignalPipe[0], &byte, 1) != 1)
            return;
        if (g_Form != nullptr) {
            g_Form->CloseOnSignal();
        } else {
            g_CloseInStartUp = true;
            QApplication::exit(0);
        }
    });
}
} // namespace

int main(int argc, char** argv) {
    CatchCloseSignals();
    InstallCrashHandler();
    DropEmptyPlatformNames(argc, argv);
    const std::string displays = ChoosePlatform(argc, argv);
    MapServerApplication app(argc, argv);
    // Qt's own options (-platform NAME and the like) are Qt's: the map manager's parameters are what
    // the application left in argv.
    std::vector<std::string> params(argv, argv + argc);
    const bool offscreen = QGuiApplication::platformName() == QStringLiteral("offscreen");
    InstallConsoleMessageBox(!offscreen);
    ReadCloseSignals(&app);
    try {
        TMapServerMainFrm form(std::move(params));
        g_Form = &form;
        if (form.IsTerminated()) {
            g_Form = nullptr;
            return 0;
        }
        if (g_CloseInStartUp) {
            form.CloseOnSignal();
            g_Form = nullptr;
            return 0;
        }
        // Said once the server's log is bound, where the operator who expected the window looks.
        if (offscreen && !displays.empty())
            LogWarning("No display could be reached (%s): the console window is not shown", displays.c_str());
        form.show();
        int code = QApplication::exec();
        // A supervisor must learn that players' data were not kept on close.
        if (code == 0 && form.Shell().GetSaveFailed())
            code = kSaveFailedExitCode;
        g_Form = nullptr;
        return code;
    } catch (const ServerExitRequest& request) {
        g_Form = nullptr;
        return request.Code & 0xFF;
    } catch (const std::exception& e) {
        g_Form = nullptr;
        ShowMessageBox(MessageBoxKind::Error, "", e.what());
    }
    return 0;
}
