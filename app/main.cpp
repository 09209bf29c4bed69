// Start-up: the command line's two questions, what Qt needs before it starts, the application
// with its title, the main window, the event loop. Qt's platform options still apply; the game
// reads no other argument.
#include <QString>
#include <exception>
#include <new>
#include <optional>

#include "app/command_line.h"
#include "app/display_probe.h"
#include "app/exit_guard.h"
#include "app/font_warm_up.h"
#include "app/gomoku_application.h"
#include "app/launch_arguments.h"
#include "app/platform_order.h"
#include "app/resource_check.h"
#include "app/sentences.h"
#include "app/start_up_guard.h"
#include "ui/main_form.h"
#include "ui/ui_texts.h"

namespace {

using namespace gomoku::app;

// An exception that leaves main ends the program here, before anything unwinds through a Qt
// that is half made: too little memory (a window that cannot be created) is the memory
// sentence, anything else its own words; the status is 1 either way, never an abort.
[[noreturn]] void Uncaught() {
    try {
        if (const std::exception_ptr error = std::current_exception()) {
            std::rethrow_exception(error);
        }
    } catch (const std::bad_alloc&) {
        EndNoMemory();
    } catch (const std::exception& error) {
        End(Line(QStringLiteral("%1: %2.").arg(QLatin1StringView(kProgram),
                                               QString::fromLocal8Bit(error.what()))));
    } catch (...) {
    }
    End(Line(QStringLiteral("%1: Qt could not set up the application.")
                 .arg(QLatin1StringView(kProgram))));
}

}  // namespace

int main(int argc, char** argv) {
    std::set_terminate(Uncaught);
    if (const std::optional<int> status = AnswerCommandLine(argc, argv)) {
        return *status;
    }
    if (const std::optional<int> status = CheckResources()) {
        return *status;
    }
    FontWarmUp fonts;
    const PlatformOrder order(Arguments(argc, argv));
    LaunchArguments launch(argc, argv);
    const DisplayChoice choice = ProbeDisplays(order);
    switch (choice.verdict) {
        case DisplayChoice::Verdict::QtsOwn:
            // On the command line rather than in QT_QPA_PLATFORM, which the browser would inherit.
            if (order.GameChose()) {
                launch.SetPlatforms(order.From(0));
            }
            break;
        case DisplayChoice::Verdict::Instead:
            launch.SetPlatforms(choice.platforms);
            break;
        case DisplayChoice::Verdict::None:
            // The thread that asked the last display is stuck in its read.
            End(Line(order.NoDisplaySentence()));
        case DisplayChoice::Verdict::NoThread:
            Say(ThreadSentence(choice.reason));
            return 1;
    }
    StartUpGuard guard(order);
    ExitGuard exitGuard;
    GomokuApplication app(launch.Count(), launch.Values(), &fonts);
    guard.Started();
    if (const std::optional<int> status = CheckRoomForWindow(app.devicePixelRatio())) {
        return *status;
    }
    app.setApplicationDisplayName(gomoku::ui::Text(gomoku::ui::AppTitle));
    TMainForm form(TMainForm::ClockRandom);
    form.show();
    const int status = app.exec();
    exitGuard.Closed(status);
    return status;
}
