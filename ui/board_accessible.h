#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QPoint>
#include <QString>
#include <array>

#include "game/board.h"

namespace gomoku::ui {

class BoardWidget;
class CellAccessible;

// The board for a screen reader: a table of 20 rows and 20 columns of cells, read from the
// board the widget is shown. The cursor cell is the focused one.
class BoardAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit BoardAccessible(BoardWidget* board);
    ~BoardAccessible() override;

    BoardWidget* Board() const;
    // The cell at (column, row); made when it is first asked for.
    CellAccessible* Cell(QPoint cell) const;

    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface; the table has no caption, headers or selection.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override;
    int columnCount() const override { return BoardSize; }
    QString rowDescription(int row) const override;
    int rowCount() const override { return BoardSize; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

  private:
    mutable std::array<CellAccessible*, BoardSize * BoardSize> cells_{};
};

// One cell: its place and what lies on it, as its name ("第11行第11列，黑子").
class CellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    CellAccessible(const BoardAccessible& table, QPoint cell) : table_(table), cell_(cell) {}

    void* interface_cast(QAccessible::InterfaceType type) override;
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

    // QAccessibleTableCellInterface
    bool isSelected() const override { return false; }
    int columnExtent() const override { return 1; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    int columnIndex() const override { return cell_.x(); }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int rowIndex() const override { return cell_.y(); }
    QAccessibleInterface* table() const override;

  private:
    const BoardAccessible& table_;
    QPoint cell_;
};

// Rows and columns counted from 1, from the top left, as a player says them.
QString CellName(QPoint cell, std::uint8_t value);
QString CellPlace(QPoint cell);

// Makes the board widget's and the message boxes' interfaces; once, before the first is asked.
void InstallAccessibility();

}  // namespace gomoku::ui
