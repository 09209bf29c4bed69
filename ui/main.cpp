// Start-up: the application with its title, the main window, the event loop. The program reads
// no command line of its own; Qt's platform options still apply.
#include "ui/gomoku_application.h"
#include "ui/main_form.h"
#include "ui/ui_texts.h"

int main(int argc, char** argv) {
    gomoku::ui::GomokuApplication app(argc, argv);
    app.setApplicationDisplayName(gomoku::ui::Text(gomoku::ui::AppTitle));
    TMainForm form;
    form.show();
    return app.exec();
}
