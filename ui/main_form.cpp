#include "ui/main_form.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <exception>
#include <utility>

#include "game/texts.h"
#include "ui/board_accessible.h"
#include "ui/board_widget.h"
#include "ui/build_settings.h"
#include "ui/gomoku_application.h"
#include "ui/message_box.h"
#include "ui/screen_fit.h"
#include "ui/skin_data.h"
#include "ui/ui_texts.h"

TMainForm* MainForm = nullptr;

namespace {

constexpr int kBlinkIntervalMs = 300;
constexpr QPoint kOpenAt{329, 130};

QAction* AddCommand(QWidget* menu, std::string_view caption, const char* name) {
    auto* action = new QAction(gomoku::ui::Text(caption), menu);
    action->setObjectName(QString::fromLatin1(name));
    menu->addAction(action);
    return action;
}

}  // namespace

std::unique_ptr<gomoku::RandomSource> TMainForm::ClockRandom() {
    return std::make_unique<gomoku::SeededRandom>(gomoku::SeededRandom::FromClock());
}

TMainForm::TMainForm(RandomFactory makeRandom) : makeRandom_(std::move(makeRandom)) {
    MainForm = this;
    using gomoku::ui::Text;

    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(Text(gomoku::ui::AppTitle));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::black);
    setPalette(background);
    setAutoFillBackground(true);

    MainMenu = menuBar();
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // In the window on every desktop: the board's client area lies right under it.
    MainMenu->setNativeMenuBar(false);
    // The menu bar keeps its own look (the skin's), not the window's black.
    MainMenu->setPalette(QApplication::palette(MainMenu));
    N1 = MainMenu->addMenu(Text(gomoku::ui::InitMenuText));
    N1->setObjectName(QStringLiteral("N1"));
    // Read out as they are: a screen reader names the bar and the drop-down menu it enters.
    MainMenu->setAccessibleName(Text(gomoku::ui::MenuBarName));
    N1->setAccessibleName(Text(gomoku::ui::InitMenuText));
    N2 = AddCommand(MainMenu, gomoku::ui::HomePageText, "N2");
    ShanShuoTimer = new QTimer(this);
    ShanShuoTimer->setObjectName(QStringLiteral("ShanShuoTimer"));
    ShanShuoTimer->setInterval(kBlinkIntervalMs);
    N3 = AddCommand(N1, gomoku::ui::UserFirstText, "N3");
    N4 = AddCommand(N1, gomoku::ui::ComputerFirstText, "N4");
    N5 = AddCommand(N1, gomoku::ui::AutoPlayText, "N5");
    SkinData1 = new gomoku::ui::SkinData(this);
    SkinData1->SetActive(true);

    board_ = new gomoku::ui::BoardWidget(this);
    setCentralWidget(board_);
    // The client area is the board: no resizing, and the window keeps to its contents.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Sized now, before it is shown: a window moved before it exists is placed by its frame,
    // and a later change of size would place it by its client area again.
    layout()->activate();
    // By its client area while the frame is not known; by its frame once it is.
    move(screen() != nullptr ? gomoku::ui::NearestPlaceOnScreen(QRect(kOpenAt, size()),
                                                                screen()->availableGeometry())
                             : kOpenAt);
    new gomoku::ui::KeepOnScreen(*this);

    board_->setFocus();
    // F10 opens the first menu, as on GNOME and KDE; the menu items themselves keep no keys.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, &TMainForm::OpenMenu);
    N1->installEventFilter(this);
    MainMenu->installEventFilter(this);

    connect(board_, &gomoku::ui::BoardWidget::Pressed, this, &TMainForm::FormMouseDown);
    connect(board_, &gomoku::ui::BoardWidget::CellPressed, this, &TMainForm::BoardCellPressed);
    connect(N2, &QAction::triggered, this, &TMainForm::N2Click);
    connect(ShanShuoTimer, &QTimer::timeout, this, &TMainForm::ShanShuoTimerTimer);
    connect(N3, &QAction::triggered, this, &TMainForm::N3Click);
    connect(N4, &QAction::triggered, this, &TMainForm::N4Click);
    connect(N5, &QAction::triggered, this, &TMainForm::N5Click);

    FormCreate();
}

TMainForm::~TMainForm() {
    SkinData1->SetActive(false);
    if (MainForm == this) {
        MainForm = nullptr;
    }
}

template <typename Body>
void TMainForm::Guarded(Body&& body) {
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& error) {
        gomoku::ui::GomokuApplication::ShowException(error);
        FocusBoard();
    }
    DescribeBoard();
}

void TMainForm::FocusBoard() {
    board_->setFocus(Qt::OtherFocusReason);
}

// The menu bar by keys: Left and Right go between "初始化" and "Kestrova软件主站", whose Enter
// is its click; Escape goes back to the board.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || (watched != N1 && watched != MainMenu)) {
        return QMainWindow::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        // Once the menu has closed and handed the keys to the menu bar.
        QMetaObject::invokeMethod(this, &TMainForm::FocusBoard, Qt::QueuedConnection);
        return watched == MainMenu;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        if (watched == N1) {
            QMetaObject::invokeMethod(this, &TMainForm::HighlightHomePage, Qt::QueuedConnection);
        } else {
            OpenMenu();
        }
        return true;
    }
    const bool press = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (watched == MainMenu && press && MainMenu->activeAction() == N2) {
        N2->trigger();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Nothing in it chosen yet, so that a screen reader names the menu first.
void TMainForm::OpenMenu() {
    MainMenu->setActiveAction(N1->menuAction());
}

// The menu bar takes the keys while its command is lit; it hands them back to the board when it
// loses them, by any way.
void TMainForm::HighlightHomePage() {
    N1->hide();
    MainMenu->setFocus(Qt::MenuBarFocusReason);
    MainMenu->setActiveAction(N2);
}

void TMainForm::StartOver() {
    board_->ResetCursor();
}

void TMainForm::StonePlaced(gomoku::Point cell, std::uint8_t colour) {
    // An automatic game is told at its end, not stone by stone.
    if (colour == gomoku::ComputerStone && !autoGame_) {
        heard_.computerStone = cell;
        heard_.computerStoneTold = false;
    }
}

void TMainForm::OutcomeChanged(const gomoku::GameOutcome& outcome) {
    if (outcome.State == gomoku::GameOutcome::Kind::Open) {
        // A new game: nothing of the last one is left to tell.
        heard_ = {};
    }
    heard_.outcome = outcome;
}

void TMainForm::TellAnswer() {
    if (heard_.computerStoneTold || !heard_.computerStone) {
        return;
    }
    heard_.computerStoneTold = true;
    const gomoku::Point cell = *heard_.computerStone;
    board_->Tell(gomoku::ui::Text(gomoku::ui::ComputerMovedText)
                     .arg(gomoku::ui::CellPlace({cell.X, cell.Y})));
}

void TMainForm::DescribeBoard() {
    if (!game_) {
        return;
    }
    using namespace gomoku;
    const GameOutcome& outcome = heard_.outcome;
    std::string_view text = ui::UserToMoveText;
    if (outcome.State != GameOutcome::Kind::Open) {
        const bool won = outcome.State == GameOutcome::Kind::Won;
        const bool black = outcome.Five.Value == UserStone;
        if (autoGame_) {
            text = !won ? ui::AutoDrawText : black ? ui::AutoBlackWinsText : ui::AutoWhiteWinsText;
        } else {
            text = !won ? DrawText : black ? UserWinsText : ComputerWinsText;
        }
    }
    // Unchanged, it is not sent again: a screen reader would repeat it at every blink.
    const QString description = ui::Text(text);
    if (board_->accessibleDescription() != description) {
        board_->setAccessibleDescription(description);
    }
}

void TMainForm::FormCreate() {
    Guarded([this] {
        random_ = makeRandom_();
        game_ = std::make_unique<gomoku::Game>(*this, *random_, player_);
        board_->SetGame(game_->State());
        game_->NewGame();
    });
}

void TMainForm::FormMouseDown(Qt::MouseButton /*Button*/, Qt::KeyboardModifiers /*Shift*/, int X,
                              int Y) {
    Guarded([&] { game_->UserMove(X, Y); });
    TellAnswer();
}

void TMainForm::BoardCellPressed(QPoint cell) {
    Guarded([&] { game_->UserMove(gomoku::Point{cell.x(), cell.y()}); });
    TellAnswer();
}

void TMainForm::DrawBoard() {
    // At once, not update(): the picture must be on the screen before the caller goes on.
    board_->ShowBoard();
}

void TMainForm::ShanShuoTimerTimer() {
    Guarded([this] { game_->BlinkTick(); });
}

void TMainForm::N2Click() {
    // A failure is reported, at once or, once xdg-open has ended, by the application; the game
    // is not touched either way.
    Guarded([] {
        const QUrl url(gomoku::ui::Text(gomoku::ui::HomePage), QUrl::StrictMode);
        if (!QDesktopServices::openUrl(url)) {
            gomoku::ui::GomokuApplication::ShowOpenUrlFailure(url);
        }
    });
    FocusBoard();
}

void TMainForm::N3Click() {
    autoGame_ = false;
    StartOver();
    Guarded([this] { game_->UserFirst(); });
    FocusBoard();
}

void TMainForm::N4Click() {
    autoGame_ = false;
    StartOver();
    Guarded([this] { game_->ComputerFirst(); });
    TellAnswer();
    FocusBoard();
}

void TMainForm::N5Click() {
    autoGame_ = true;
    StartOver();
    Guarded([this] { game_->AutoPlay(); });
    // Not every move: the game is played in one go. Its end, as the board's description says.
    board_->Tell(board_->accessibleDescription());
    FocusBoard();
}

void TMainForm::Announce(std::string_view text) {
    // The board says so too while the box is open: the game is locked only once it closes.
    const QString message = gomoku::ui::Text(text);
    board_->setAccessibleDescription(message);
    // The computer's winning stone is told before the box that names the winner.
    TellAnswer();
    gomoku::ui::ShowMessageBox(this, QMessageBox::Information, windowTitle(), message);
    FocusBoard();
}

void TMainForm::StartBlinkTimer() {
    ShanShuoTimer->start();
}

void TMainForm::StopBlinkTimer() {
    ShanShuoTimer->stop();
}
