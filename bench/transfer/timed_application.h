#pragma once

#include <QApplication>

namespace korinte::bench {

// KORINTE_BENCH_SLOW_EVENTS=us names every event the window took longer than that over
// (empty: 2000), so a slow answer can be traced to what the window was doing.
class TimedApplication : public QApplication {
public:
    TimedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool report_;
    qint64 slow_us_ = 2000;
};

} // namespace korinte::bench
