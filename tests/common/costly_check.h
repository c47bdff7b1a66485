#pragma once

// A condition that is costly to check (a query to another process, a program run): handed to
// QTest::qWaitFor, which runs the event loop and asks every few milliseconds, it is checked at
// most once per interval and answers false in between.

#include <QElapsedTimer>

#include <utility>

namespace testsupport {

template <typename Check> auto checkedEvery(int intervalMs, Check check) {
    return [intervalMs, check = std::move(check), last = QElapsedTimer()]() mutable {
        if (last.isValid() && last.elapsed() < intervalMs)
            return false;
        last.start();
        return bool(check());
    };
}

} // namespace testsupport
