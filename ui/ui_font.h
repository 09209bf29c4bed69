#pragma once

#include <QFont>

namespace gomoku::ui {

// The font of the window's texts: `base` in the window's own face, which holds the glyphs of its
// texts, and in the installed Noto Sans CJK SC for any other character. The texts are drawn as
// from the installed family, without the program paging in its 19 MB collection to draw them.
QFont UiFont(QFont base);

}  // namespace gomoku::ui
