// The environment panel's setup kept in a settings folder: the support log's switch outlives the
// run that set it, and takes effect at once.

#include "link/wire_log.h"
#include "platform/folder_port_setup.h"
#include "platform/support_log.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte {
namespace {

TEST(FolderPortSetupTest, TheWireLogSwitchIsKeptForTheNextRunAndTakesEffectAtOnce) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const bool on : {true, false}) {
        FolderPortSetup setup(folder.path());
        setup.switch_wire_log(on);
        EXPECT_EQ(lcWire().isDebugEnabled(), on);
        // A later run reads the folder afresh.
        EXPECT_EQ(FolderPortSetup(folder.path()).wire_log_on(), on) << "switched " << on;
        EXPECT_EQ(SupportLog::stored_switch(folder.path()), on) << "switched " << on;
    }
    SupportLog::set_wire_logging(false);
}

} // namespace
} // namespace korinte
