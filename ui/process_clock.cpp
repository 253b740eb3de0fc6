/*
 * Starts a timer and returns a function that reads its elapsed milliseconds; copies of the
 * function count from the same start.
 */
#include "ui/process_clock.h"

#include <QElapsedTimer>

namespace korinte {

std::function<qint64()> process_clock() {
    return [started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }()] { return started.elapsed(); };
}

} // namespace korinte
