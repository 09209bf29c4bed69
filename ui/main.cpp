// Start-up: the command line's two questions, what Qt needs before it starts, the application
// with its title, the main window, the event loop. Qt's platform options still apply; the game
// reads no other argument.
#include "ui/gomoku_application.h"
#include "ui/main_form.h"
#include "ui/start_up.h"
#include "ui/ui_texts.h"

int main(int argc, char** argv) {
    if (const std::optional<int> status = gomoku::ui::AnswerCommandLine(argc, argv)) {
        return *status;
    }
    if (const std::optional<int> status = gomoku::ui::CheckStartUp(argc, argv)) {
        return *status;
    }
    gomoku::ui::StartUpGuard guard(argc, argv);
    gomoku::ui::GomokuApplication app(argc, argv);
    guard.Started();
    app.setApplicationDisplayName(gomoku::ui::Text(gomoku::ui::AppTitle));
    TMainForm form(TMainForm::ClockRandom);
    form.show();
    return app.exec();
}
