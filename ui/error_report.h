#pragma once

#include <exception>

class QUrl;

namespace gomoku::ui {

// The program's general error report: the message with a full stop, in an error box under the
// application's title, above the window it blocks. Returns once the user has closed it. The
// application object calls it for an exception that leaves an event handler; the window for
// one of its own commands.
void ShowException(const std::exception& error);

// The error report of an address that the browser could not be started on, with the address
// to copy.
void ShowOpenUrlFailure(const QUrl& url);

}  // namespace gomoku::ui
