// The velmora command: start Velmora on this X display, answer one question, or pass a verb to
// the running Velmora, and exit.
#include <QApplication>
#include <QSocketNotifier>
#include <QtGlobal>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>

#include "VelmoraApp.h"
#include "app/BuildConfiguration.h"
#include "core/L10n.h"
#include "ui/ControlClient.h"
#include "ui/Symbols.h"

namespace {

using namespace corvane;

enum class Command { run, listWindows, version, help };

std::optional<Command> parse(int argc, char** argv) {
    if (argc == 1) return Command::run;
    if (argc > 2) return std::nullopt;
    const std::string_view option = argv[1];
    if (option == "--list-windows") return Command::listWindows;
    if (option == "--version") return Command::version;
    if (option == "--help" || option == "-h") return Command::help;
    return std::nullopt;
}

void printUsage(std::ostream& out) {
    out << L10n::text("Usage: velmora [--list-windows | --version | --help]") << '\n'
        << L10n::text("Gathers windows of any application into tab groups on this X11 display.") << "\n\n"
        << "  --list-windows  " << L10n::text("print the windows Velmora can group, then the status line") << '\n'
        << "  --version       " << L10n::text("print the version") << '\n'
        << "  --help          " << L10n::text("print this help") << "\n\n"
        << L10n::text("Usage: velmora VERB [ARGUMENTS], to control the Velmora running on this display:") << '\n';
    ControlClient::printVerbs(out);
    out << L10n::text("WINDOW is an X window id (decimal or 0x hex) or active; GROUP is a group's id or name.") << '\n';
}

// Why this session cannot run Velmora, if it cannot.
std::optional<std::string> sessionProblem() {
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
        (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !display))
        return L10n::text("Velmora supports only X11 sessions. This is a Wayland session, where only XWayland windows "
                          "could be reached; log in to an X11 session to use Velmora.");
    if (!display) return L10n::text("Velmora needs an X11 display, and DISPLAY is not set.");
    return std::nullopt;
}

int quitPipe[2] = {-1, -1};

void quitSignalled(int) {
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] auto written = ::write(quitPipe[1], &byte, 1);
    errno = saved;
}

// SIGTERM, SIGINT and SIGHUP (a session ending) leave the event loop as Quit does, so whatever is
// still to be saved is written on the way out.
void quitOnSignals(QObject* owner) {
    if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    struct sigaction action{};
    action.sa_handler = quitSignalled;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && ControlClient::isVerb(argv[1])) {
        if (auto problem = sessionProblem()) {
            std::cerr << *problem << '\n';
            return 1;
        }
        QCoreApplication app(argc, argv);
        return ControlClient::run(QCoreApplication::arguments().mid(1), qEnvironmentVariable("DISPLAY"), std::cout, std::cerr);
    }
    const auto command = parse(argc, argv);
    if (!command) {
        printUsage(std::cerr);
        return 2;
    }
    if (*command == Command::version) {
        std::cout << "Velmora " << BuildConfiguration::version() << '\n';
        return 0;
    }
    if (*command == Command::help) {
        printUsage(std::cout);
        return 0;
    }
    if (auto problem = sessionProblem()) {
        std::cerr << *problem << '\n';
        return 1;
    }
    // The backend talks to X; Qt must draw on the same server (tests may ask for offscreen). The
    // offscreen fallback only keeps Qt from aborting when the display cannot be reached.
    const bool choosePlatform = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (choosePlatform) qputenv("QT_QPA_PLATFORM", "xcb;offscreen");

    QApplication app(argc, argv);
    if (choosePlatform) qunsetenv("QT_QPA_PLATFORM");  // applications Velmora opens choose their own
    if (choosePlatform && QApplication::platformName() != QLatin1String("xcb")) {
        std::cerr << L10n::text("Velmora could not connect to the X display: %@", qEnvironmentVariable("DISPLAY").toStdString())
                  << '\n';
        return 1;
    }
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QString::fromStdString(BuildConfiguration::version()));
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    QApplication::setWindowIcon(Symbols::applicationIcon());
    // Closing the settings window leaves the groups working; the tray or another start brings it back.
    QApplication::setQuitOnLastWindowClosed(false);

    if (*command == Command::listWindows) return VelmoraApp::listWindows(std::cout, std::cerr);
    VelmoraApp velmora;
    if (auto exitCode = velmora.start()) return *exitCode;
    quitOnSignals(&app);
    return QApplication::exec();
}
