// A device file without an extension, named as list shows it ("NOEXT") in every command, stored
// under that name by a backup, and sent back under the name the device listed ("NOEXT.").
#include "tests/cli/cli_process_fixture.h"

namespace korinte::testing {
namespace {

class CliNameWithoutExtensionTest : public CliProcessTest {
protected:
    void SetUp() override {
        CliProcessTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(write_all(device_file("S2/NOEXT"), kContent));
        start_sim({"--pace", "off"});
    }
    QByteArray sim_said() {
        wait_for([] { return false; }, 300);
        return sim_log;
    }
    const QByteArray kContent = "10 PRINT \"NO EXTENSION\"\r\n";
};

TEST_F(CliNameWithoutExtensionTest, TheListedNameServesEveryCommandAndTheBackup) {
    const CliResult listed = run_cli({"list", "S2"});
    ASSERT_EQ(listed.exit_code, 0) << ::testing::PrintToString(listed);
    EXPECT_TRUE(listed.out_text().startsWith("NOEXT\t") || listed.out_text().contains("\nNOEXT\t"))
        << listed.out.toStdString();

    EXPECT_EQ(run_cli({"check", "S2", "NOEXT"}).exit_code, 0);
    const QString got = temp.filePath("got");
    ASSERT_TRUE(QDir().mkpath(got));
    const CliResult get = run_cli({"get", "S2", "NOEXT", "-o", got});
    ASSERT_EQ(get.exit_code, 0) << ::testing::PrintToString(get);
    EXPECT_EQ(read_all(got + "/NOEXT"), kContent);

    const QString root = temp.filePath("backups");
    const CliResult saved = run_cli({"backup", "-o", root});
    ASSERT_EQ(saved.exit_code, 0) << ::testing::PrintToString(saved);
    const QString folder = saved.out_text().trimmed();
    EXPECT_EQ(read_all(folder + "/S2/NOEXT"), kContent) << "stored as listed";
    EXPECT_FALSE(QFile::exists(folder + "/S2/NOEXT."));
    // The manifest keeps the device's own bytes, the final full stop with them.
    EXPECT_TRUE(read_all(folder + "/manifest.tsv").contains("\t4e4f4558542e\t"));
    EXPECT_EQ(run_cli({"verify", folder}).exit_code, 0);

    ASSERT_EQ(run_cli({"delete", "S2", "NOEXT", "--yes"}).exit_code, 0);
    ASSERT_TRUE(wait_for([&] { return !QFile::exists(device_file("S2/NOEXT")); }, 5000));
    for (const char* named : {"S2:NOEXT", "s2:noext."}) {
        SCOPED_TRACE(named);
        const CliResult restored = run_cli({"restore", folder, named, "--yes"});
        EXPECT_EQ(restored.exit_code, 0) << ::testing::PrintToString(restored);
        EXPECT_TRUE(wait_for([&] { return read_all(device_file("S2/NOEXT")) == kContent; }, 5000));
    }
    // On the wire the name is the one the device listed, as before a backup stored it bare.
    EXPECT_TRUE(sim_said().contains("RFD S2:NOEXT.:")) << sim_log.constData();
}

} // namespace
} // namespace korinte::testing
