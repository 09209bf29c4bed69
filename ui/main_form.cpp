#include "ui/main_form.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFocusEvent>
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
#include "ui/error_report.h"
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

    // The skin before the widgets: each is polished once, in its new look, as it is made.
    SkinData1 = new gomoku::ui::SkinData(this);
    SkinData1->SetActive(true);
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
        gomoku::ui::ShowException(error);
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
    if (watched == MainMenu && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        MainMenu->activeAction() == N2) {
        // Lit only while it has the keys.
        MainMenu->setActiveAction(nullptr);
    }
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
    board_->NoteStone({cell.X, cell.Y}, colour);
    // An automatic game is told at its end, not stone by stone.
    if (autoGame_) {
        return;
    }
    if (colour == gomoku::ComputerStone) {
        news_.computerStone = cell;
        news_.computerStoneTold = false;
    } else {
        news_.userStone = cell;
        news_.userStoneTold = false;
    }
}

void TMainForm::OutcomeChanged(const gomoku::GameOutcome& outcome) {
    if (outcome.State == gomoku::GameOutcome::Kind::Open) {
        // A new game: nothing of the last one is left to tell.
        news_ = {};
        board_->ForgetStones();
    }
    news_.outcome = outcome;
}

void TMainForm::TellAnswer(std::string_view ending) {
    const auto untold = [](const std::optional<gomoku::Point>& stone, bool& told) {
        const bool tell = !told && stone;
        told = true;
        return tell ? std::optional<QPoint>(QPoint(stone->X, stone->Y)) : std::nullopt;
    };
    const std::optional<QPoint> user = untold(news_.userStone, news_.userStoneTold);
    const std::optional<QPoint> computer = untold(news_.computerStone, news_.computerStoneTold);
    if (user || computer) {
        board_->Tell(gomoku::ui::MoveNews(user, computer, gomoku::ui::Text(ending)));
    }
}

std::string_view TMainForm::OutcomeText() const {
    using namespace gomoku;
    const GameOutcome& outcome = news_.outcome;
    if (outcome.State == GameOutcome::Kind::Open) {
        return ui::UserToMoveText;
    }
    const bool won = outcome.State == GameOutcome::Kind::Won;
    const bool black = outcome.Five.Value == UserStone;
    if (autoGame_) {
        return !won ? ui::AutoDrawText : black ? ui::AutoBlackWinsText : ui::AutoWhiteWinsText;
    }
    return !won ? DrawText : black ? UserWinsText : ComputerWinsText;
}

void TMainForm::DescribeBoard() {
    if (game_) {
        board_->Describe(gomoku::ui::Text(OutcomeText()));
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
    // Where no stone can go, the key is answered in words: a player who cannot see the board
    // would hear nothing otherwise.
    const bool locked = State().GameOver != 0;
    const bool taken = board_->StoneAt(cell) != gomoku::Empty;
    Guarded([&] { game_->UserMove(gomoku::Point{cell.x(), cell.y()}); });
    if (locked) {
        board_->Tell(
            gomoku::ui::Text(gomoku::ui::GameOverText).arg(gomoku::ui::Text(OutcomeText())));
    } else if (taken) {
        board_->Tell(gomoku::ui::Text(gomoku::ui::CellTakenText));
    } else {
        TellAnswer();
    }
}

void TMainForm::DrawBoard() {
    // At once, not update(): the picture must be on the screen before the caller goes on.
    board_->ShowBoard();
}

void TMainForm::ShanShuoTimerTimer() {
    Guarded([this] { game_->BlinkTick(); });
}

void TMainForm::N2Click() {
    // The application's handler of http and https addresses opens it, and reports a failure
    // once xdg-open has ended; the game is not touched either way.
    Guarded([] {
        QDesktopServices::openUrl(QUrl(gomoku::ui::Text(gomoku::ui::HomePage), QUrl::StrictMode));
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
    board_->Tell(board_->Described());
    FocusBoard();
}

void TMainForm::Announce(std::string_view text) {
    // The board says so too while the box is open: the game is locked only once it closes.
    const QString message = gomoku::ui::Text(text);
    board_->Describe(message);
    // The last stones are told before the box that names the winner, and how the game ended
    // with them, so that a braille line and a screen reader's list of news keep it.
    TellAnswer(text);
    board_->SendNews();
    gomoku::ui::ShowMessageBox(this, QMessageBox::Information, windowTitle(), message);
    FocusBoard();
}

void TMainForm::StartBlinkTimer() {
    ShanShuoTimer->start();
}

void TMainForm::StopBlinkTimer() {
    ShanShuoTimer->stop();
}
