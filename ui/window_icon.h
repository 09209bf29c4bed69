#pragma once

#include <QIcon>

namespace gomoku::ui {

// The program's icon for its windows, the 32 x 32 picture of ui/resources/icons/kestrova.xpm.
QIcon WindowIcon();

}  // namespace gomoku::ui
