#pragma once

// QTRY_* reads its expression again after the wait has seen it true, and fails when that
// second read differs. A window manager's state read through xdotool or xprop can be
// briefly unreadable (a window destroyed in the middle of a search), so these read it
// once per round and judge the value that ended the wait.

#include <QDeadlineTimer>
#include <QTest>

#define GOMOKU_POLL_VERIFY2(condition, message, timeoutMs)       \
    do {                                                         \
        const QDeadlineTimer gomoku_deadline_(timeoutMs);        \
        bool gomoku_met_ = (condition);                          \
        while (!gomoku_met_ && !gomoku_deadline_.hasExpired()) { \
            QTest::qWait(50);                                    \
            gomoku_met_ = (condition);                           \
        }                                                        \
        QVERIFY2(gomoku_met_, message);                          \
    } while (false)

#define GOMOKU_POLL_VERIFY(condition, timeoutMs) \
    GOMOKU_POLL_VERIFY2(condition, #condition, timeoutMs)

#define GOMOKU_POLL_COMPARE(actual, expected, timeoutMs)                          \
    do {                                                                          \
        const QDeadlineTimer gomoku_deadline_(timeoutMs);                         \
        auto gomoku_last_ = (actual);                                             \
        while (!(gomoku_last_ == (expected)) && !gomoku_deadline_.hasExpired()) { \
            QTest::qWait(50);                                                     \
            gomoku_last_ = (actual);                                              \
        }                                                                         \
        QCOMPARE(gomoku_last_, expected);                                         \
    } while (false)
