#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QPoint>
#include <QString>
#include <array>
#include <optional>

#include "game/board.h"

namespace gomoku::ui {

class BoardWidget;
class CellAccessible;

// The board for a screen reader: a table of 20 rows and 20 columns of cells, read from the
// stones on the board. The cursor cell is the focused one. It offers no table interface: a
// screen reader that finds one reads the whole row on every change of row (Orca does, in a GUI
// table), where a player walking the board wants to hear the one cell the cursor reached.
class BoardAccessible final : public QAccessibleWidget {
  public:
    explicit BoardAccessible(BoardWidget* board);
    ~BoardAccessible() override;

    BoardWidget* Board() const;
    // The cell at (column, row); made when it is first asked for.
    CellAccessible* Cell(QPoint cell) const;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

  private:
    mutable std::array<CellAccessible*, BoardSize * BoardSize> cells_{};
};

// One cell: its place and what lies on it, as its name ("第11行第11列，黑子"). The cells are
// the table's children row by row, so a cell's index names its place too.
class CellAccessible final : public QAccessibleInterface {
  public:
    CellAccessible(const BoardAccessible& table, QPoint cell) : table_(table), cell_(cell) {}

    QPoint Place() const { return cell_; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return table_.window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;

  private:
    const BoardAccessible& table_;
    QPoint cell_;
};

// Rows and columns counted from 1, from the top left, as a player says them.
QString CellName(QPoint cell, std::uint8_t value);
QString CellPlace(QPoint cell);

// A stone of a row or a column: where along it (from 0), and its value.
struct LineStone {
    int at;
    std::uint8_t value;
};
// What a screen reader hears after a move: the user's stone, the computer's, then the ending
// (a sentence of its own) if the game ended.
QString MoveNews(std::optional<QPoint> user, std::optional<QPoint> computer, const QString& ending);
// What L says: the last black stone and the last white one, each if there is one.
QString LastStones(std::optional<QPoint> black, std::optional<QPoint> white);
// What the review keys say of a row or a column (from 0), its stones in order along it.
QString RowReview(int row, const QList<LineStone>& stones);
QString ColumnReview(int column, const QList<LineStone>& stones);

// Makes the board widget's and the message boxes' interfaces; once, before the first is asked.
void InstallAccessibility();

}  // namespace gomoku::ui
