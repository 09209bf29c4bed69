#include "ui/board_accessible.h"

#include <QAccessible>
#include <QLabel>
#include <QMessageBox>

#include "ui/board_picture.h"
#include "ui/board_widget.h"
#include "ui/ui_texts.h"

namespace gomoku::ui {

namespace {

int IndexOf(QPoint cell) {
    return cell.y() * BoardSize + cell.x();
}

QPoint CellOf(int index) {
    return {index % BoardSize, index / BoardSize};
}

// A message box: read as an alert under its title, and modal, so that a screen reader keeps to
// it while it is open. Its text is its only label; it is not repeated as its description.
class BoxAccessible final : public QAccessibleWidget {
  public:
    explicit BoxAccessible(QMessageBox* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override {
        const auto* box = static_cast<const QMessageBox*>(widget());
        switch (t) {
            case QAccessible::Name:
                return box->windowTitle();
            case QAccessible::Value:
                return box->text();
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = widget()->isModal();
        return state;
    }
};

// The board that holds the news or its label, if it is one.
const BoardWidget* BoardOf(const QWidget* news) {
    for (const QObject* up = news->parent(); up != nullptr; up = up->parent()) {
        if (const auto* board = qobject_cast<const BoardWidget*>(up)) {
            return board;
        }
    }
    return nullptr;
}

// The board's news, read out the moment it shows. It has no name: a screen reader takes the
// text from the label inside. While the board changes it, it reports nothing: Qt drops the
// events of an interface that is not valid, and the board sends the ones a screen reader needs
// once the screen shows the move. Nothing can ask for it meanwhile: a screen reader's requests
// are served by the same thread, after.
class NewsAccessible final : public QAccessibleWidget {
  public:
    explicit NewsAccessible(QWidget* news) : QAccessibleWidget(news, QAccessible::Notification) {}
    bool isValid() const override {
        const BoardWidget* board = BoardOf(widget());
        return QAccessibleWidget::isValid() && (board == nullptr || !board->NewsMuted());
    }
};

// The news's label: its text as its name, and silent like the news while the board changes it.
class NewsTextAccessible final : public QAccessibleWidget {
  public:
    explicit NewsTextAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? static_cast<const QLabel*>(widget())->text()
                                      : QAccessibleWidget::text(t);
    }
    bool isValid() const override {
        const BoardWidget* board = BoardOf(widget());
        return QAccessibleWidget::isValid() && (board == nullptr || !board->NewsMuted());
    }
};

QString StoneWord(std::uint8_t value) {
    return Text(value == UserStone       ? BlackStoneText
                : value == ComputerStone ? WhiteStoneText
                                         : EmptyCellText);
}

QString LineStones(std::string_view each, const QList<LineStone>& stones) {
    if (stones.isEmpty()) {
        return Text(NoStonesText);
    }
    QStringList said;
    for (const LineStone& stone : stones) {
        said.append(Text(each).arg(stone.at + 1).arg(StoneWord(stone.value)));
    }
    return said.join(Text(CellSeparatorText));
}

QAccessibleInterface* MakeInterface(const QString& key, QObject* object) {
    if (key == QLatin1String("QWidget") && object->objectName() == QLatin1String("News") &&
        qobject_cast<BoardWidget*>(object->parent()) != nullptr) {
        return new NewsAccessible(static_cast<QWidget*>(object));
    }
    if (key == QLatin1String("QLabel") && object->objectName() == QLatin1String("NewsText") &&
        BoardOf(static_cast<QWidget*>(object)) != nullptr) {
        return new NewsTextAccessible(static_cast<QLabel*>(object));
    }
    if (key == QLatin1String(BoardWidget::staticMetaObject.className())) {
        return new BoardAccessible(static_cast<BoardWidget*>(object));
    }
    if (key == QLatin1String("QMessageBox")) {
        return new BoxAccessible(static_cast<QMessageBox*>(object));
    }
    return nullptr;
}

}  // namespace

QString CellPlace(QPoint cell) {
    return Text(CellPlaceText).arg(cell.y() + 1).arg(cell.x() + 1);
}

QString CellName(QPoint cell, std::uint8_t value) {
    return CellPlace(cell) + Text(CellSeparatorText) + StoneWord(value);
}

QString MoveNews(std::optional<QPoint> user, std::optional<QPoint> computer,
                 const QString& ending) {
    QStringList said;
    if (user) {
        said.append(Text(UserPlayedText).arg(CellPlace(*user)));
    }
    if (computer) {
        said.append(Text(ComputerPlayedText).arg(CellPlace(*computer)));
    }
    const QString stones =
        said.isEmpty() ? QString() : said.join(Text(CellSeparatorText)) + Text(SentenceEndText);
    return stones + ending;
}

QString LastStones(std::optional<QPoint> black, std::optional<QPoint> white) {
    QStringList said;
    if (black) {
        said.append(Text(LastBlackText).arg(CellPlace(*black)));
    }
    if (white) {
        said.append(Text(LastWhiteText).arg(CellPlace(*white)));
    }
    if (said.isEmpty()) {
        return Text(NoStoneYetText);
    }
    return said.join(Text(CellSeparatorText)) + Text(SentenceEndText);
}

QString RowReview(int row, const QList<LineStone>& stones) {
    return Text(RowReviewText).arg(row + 1).arg(LineStones(StoneInRowText, stones));
}

QString ColumnReview(int column, const QList<LineStone>& stones) {
    return Text(ColumnReviewText).arg(column + 1).arg(LineStones(StoneInColumnText, stones));
}

void InstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&MakeInterface);
        return true;
    }();
    (void)installed;
}

BoardAccessible::BoardAccessible(BoardWidget* board)
    : QAccessibleWidget(board, QAccessible::Table) {}

BoardAccessible::~BoardAccessible() {
    for (CellAccessible* cell : cells_) {
        if (cell != nullptr) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cell));
        }
    }
}

BoardWidget* BoardAccessible::Board() const {
    return static_cast<BoardWidget*>(widget());
}

CellAccessible* BoardAccessible::Cell(QPoint cell) const {
    CellAccessible*& made = cells_[static_cast<std::size_t>(IndexOf(cell))];
    if (made == nullptr) {
        made = new CellAccessible(*this, cell);
        // Registered, so that Qt hands out one id for it and owns it from here on.
        QAccessible::registerAccessibleInterface(made);
    }
    return made;
}

int BoardAccessible::childCount() const {
    return BoardSize * BoardSize;
}

QAccessibleInterface* BoardAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return Cell(CellOf(index));
}

int BoardAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* cell = dynamic_cast<const CellAccessible*>(child);
    if (cell == nullptr || cell->parent() != this) {
        return -1;
    }
    return IndexOf(cell->Place());
}

QAccessibleInterface* BoardAccessible::childAt(int x, int y) const {
    constexpr int origin = BoardPicture::Origin;
    const QPoint at = Board()->mapFromGlobal(QPoint(x, y)) - QPoint(origin, origin);
    if (at.x() < 0 || at.y() < 0) {
        return nullptr;
    }
    const QPoint cell(at.x() / BoardPicture::Cell, at.y() / BoardPicture::Cell);
    return OnBoard(cell.x(), cell.y()) ? Cell(cell) : nullptr;
}

QAccessibleInterface* BoardAccessible::focusChild() const {
    return Board()->hasFocus() ? Cell(Board()->CursorCell()) : nullptr;
}

bool CellAccessible::isValid() const {
    return table_.isValid();
}

QAccessibleInterface* CellAccessible::parent() const {
    return const_cast<BoardAccessible*>(&table_);
}

QString CellAccessible::text(QAccessible::Text t) const {
    const BoardWidget* board = table_.Board();
    switch (t) {
        case QAccessible::Name:
            return CellName(cell_, board->StoneAt(cell_));
        default:
            return {};
    }
}

QRect CellAccessible::rect() const {
    const BoardWidget* board = table_.Board();
    const QRect square = CellSquare(cell_);
    return {board->mapToGlobal(square.topLeft()), square.size()};
}

QAccessible::State CellAccessible::state() const {
    QAccessible::State state;
    const BoardWidget* board = table_.Board();
    state.focusable = true;
    state.focused = board->hasFocus() && board->CursorCell() == cell_;
    state.invisible = !board->isVisible();
    return state;
}

}  // namespace gomoku::ui
