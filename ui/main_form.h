#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "ai/computer_move.h"
#include "game/game.h"
#include "game/game_outcome.h"
#include "game/game_state.h"
#include "game/game_view.h"
#include "game/random_source.h"

class QAction;
class QMenu;
class QMenuBar;
class QPoint;
class QShortcut;
class QTimer;

namespace gomoku::ui {
class BoardWidget;
class SkinData;
}  // namespace gomoku::ui

// The main window: the board, its menu and the blink timer. It owns the one game and shows it.
class TMainForm final : public QMainWindow, public gomoku::GameView {
    Q_OBJECT

  public:
    // Makes the game's one random generator when the window is created.
    using RandomFactory = std::function<std::unique_ptr<gomoku::RandomSource>()>;
    static std::unique_ptr<gomoku::RandomSource> ClockRandom();

    // No default: a test says which generator it plays with.
    explicit TMainForm(RandomFactory makeRandom);
    ~TMainForm() override;

    // The window's components, under their old names; the window owns them.
    //   N1             the menu 初始化 ("initialise", the new games) on the menu bar, a QMenu
    //   N2             the command Kestrova软件主站 (the home page) on the menu bar, a QAction
    //   N3, N4, N5     the commands of N1: user first, computer first, automatic game
    //   ShanShuoTimer  the 300 ms timer (闪烁, "blink") that blinks the winning five
    //   SkinData1      the skin: the style sheet of the menus and the boxes
    QMenuBar* MainMenu = nullptr;
    QMenu* N1 = nullptr;
    QAction* N2 = nullptr;
    QTimer* ShanShuoTimer = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N5 = nullptr;
    gomoku::ui::SkinData* SkinData1 = nullptr;

    // Event handlers. Each one reports its own errors through the application's error report.
    void N2Click();
    void FormCreate();
    void FormMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // A key played on the board's cursor cell.
    void BoardCellPressed(QPoint cell);
    void ShanShuoTimerTimer();
    void N3Click();
    void N4Click();
    void N5Click();

    // Shows the board as it stands, repainting only what changed; it is on the screen when this
    // returns.
    void DrawBoard();

    gomoku::GameState& State() { return game_->State(); }
    const gomoku::GameState& State() const { return game_->State(); }
    gomoku::ui::BoardWidget* BoardArea() const { return board_; }

    // What the game has told the window of the game on the board, for a screen reader.
    struct GameNews {
        gomoku::GameOutcome outcome;
        std::optional<gomoku::Point> computerStone;  // the computer's last stone
        bool computerStoneTold = true;               // and whether a screen reader was told
        std::optional<gomoku::Point> userStone;      // the same of the user's last stone
        bool userStoneTold = true;
    };
    const GameNews& News() const { return news_; }

    // GameView
    void Redraw() override { DrawBoard(); }
    void Announce(std::string_view text) override;
    void StartBlinkTimer() override;
    void StopBlinkTimer() override;
    void StonePlaced(gomoku::Point cell, std::uint8_t colour) override;
    void OutcomeChanged(const gomoku::GameOutcome& outcome) override;

  protected:
    // Escape in the menu "初始化" goes back to the board, not to the menu bar.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    template <typename Body>
    void Guarded(Body&& body);
    // The board area's accessible description: whose move it is, or how the game ended.
    void DescribeBoard();
    // Has a screen reader say, once, where the user and the computer have played, then the
    // ending if there is one.
    void TellAnswer(std::string_view ending = {});
    // Whose move it is, or how the game ended.
    std::string_view OutcomeText() const;
    // A new game from the menu: the cursor back at the centre.
    void StartOver();
    // The board takes the keys again, after a command or a box.
    void FocusBoard();
    void OpenMenu();
    void HighlightHomePage();

    RandomFactory makeRandom_;
    std::unique_ptr<gomoku::RandomSource> random_;
    gomoku::FastPlayer player_;
    std::unique_ptr<gomoku::Game> game_;
    gomoku::ui::BoardWidget* board_ = nullptr;
    bool autoGame_ = false;  // the game on the board is an automatic one
    GameNews news_;
};

// The one main window, set before its creation handler runs.
extern TMainForm* MainForm;
