#pragma once

#include <QString>
#include <string_view>

namespace gomoku::ui {

// The window's own texts, shown exactly as they stand (UTF-8).
constexpr std::string_view AppTitle = "Kestrova高智能单机版五子棋";
constexpr std::string_view InitMenuText = "初始化";
constexpr std::string_view HomePageText = "Kestrova软件主站";
constexpr std::string_view UserFirstText = "用户先";
constexpr std::string_view ComputerFirstText = "计算机先";
constexpr std::string_view AutoPlayText = "自动下棋";
// The error report of a home page that did not open; the address follows on a line of its own.
constexpr std::string_view OpenUrlFailedText = "无法在浏览器中打开网址：";
// The menu bar, as a screen reader names it.
constexpr std::string_view MenuBarName = "菜单栏";
// The one button of every message box.
constexpr std::string_view OkText = "确定";

// What a screen reader says of the board area: its name, and the state of the game as its
// description. A game the user plays ends with the text of its announcement.
constexpr std::string_view BoardName = "棋盘";
constexpr std::string_view UserToMoveText = "轮到您下棋。";
constexpr std::string_view AutoBlackWinsText = "自动下棋结束，黑棋获胜。";
constexpr std::string_view AutoWhiteWinsText = "自动下棋结束，白棋获胜。";
constexpr std::string_view AutoDrawText = "自动下棋结束，和棋。";
// The board's cells, by row and column counted from 1 ("第11行第11列，黑子"), and the computer's
// answer as a screen reader says it.
constexpr std::string_view CellPlaceText = "第%1行第%2列";
constexpr std::string_view CellSeparatorText = "，";
constexpr std::string_view BlackStoneText = "黑子";
constexpr std::string_view WhiteStoneText = "白子";
constexpr std::string_view EmptyCellText = "空";
// What a screen reader hears after a move, never shown: the stones just placed, then how the
// game ended if it did ("您下在第10行第11列，计算机下在第10行第9列。").
constexpr std::string_view UserPlayedText = "您下在%1";
constexpr std::string_view ComputerPlayedText = "计算机下在%1";
constexpr std::string_view SentenceEndText = "。";
// A key that plays where no stone can go.
constexpr std::string_view CellTakenText = "这里已有棋子。";
constexpr std::string_view GameOverText = "这局已结束：%1按F10，从“初始化”开始新的一局。";
// L: the last stone of each colour.
constexpr std::string_view LastBlackText = "黑子最后下在%1";
constexpr std::string_view LastWhiteText = "白子最后下在%1";
constexpr std::string_view NoStoneYetText = "棋盘上还没有棋子。";
// After the state of the game in the board's description: the keys.
constexpr std::string_view BoardKeysText =
    "方向键移动，回车键或空格键下棋；L键：双方最后一步，R键：本行棋子，C键：本列棋子。";
// The review keys' answers, never shown: R the stones of the cursor's row by column, C those of
// its column by row ("第10行：第9列白子，第11列黑子。").
constexpr std::string_view RowReviewText = "第%1行：%2。";
constexpr std::string_view ColumnReviewText = "第%1列：%2。";
constexpr std::string_view StoneInRowText = "第%1列%2";
constexpr std::string_view StoneInColumnText = "第%1行%2";
constexpr std::string_view NoStonesText = "没有棋子";

// The family with Simplified Chinese glyph forms; left to itself, fontconfig may pick the
// Japanese face of the same collection under a non-Chinese locale.
constexpr std::string_view UiFontFamily = "Noto Sans CJK SC";
// The window's own face: the glyphs of these texts out of that family (ui_font_subset.py), built
// in, and named anew so that it never stands in for the installed family.
constexpr std::string_view UiFaceFamily = "Kestrova Gomoku UI";

inline QString Text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace gomoku::ui
