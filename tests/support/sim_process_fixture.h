#pragma once

// The world of the process tests (sim_world.h), with the programs under test run as processes
// in its XDG folders.

#include "tests/support/sim_world.h"

#include <QProcessEnvironment>

namespace korinte::testing {

class SimProcessTest : public SimWorldTest {
protected:
    // The programs' XDG folders inside the test's own.
    QProcessEnvironment xdg_environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), temp.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), temp.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), temp.filePath(QStringLiteral("state")));
        return env;
    }
};

} // namespace korinte::testing
