// The mount's rows: korinte-mount against korinte-sim (--pace 19200 --delivery byte) on a
// pseudo-terminal. cp of a 50 KB file out of the mount against the line's ceiling, the same cp
// again from the cache, ls -l of a 40-file drive, and the mounted process at rest. Run by hand:
//   mount_bench [runs]
// (root or a user who may mount FUSE; /dev/fuse needed).
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kBaud = 19200;
// A start bit, eight data bits and a stop bit, so the line carries at most 19200 / 10 = 1920 bytes
// a second.
constexpr int kBitsPerByte = 10; // 8N1
constexpr qint64 kFileBytes = 50 * 1024;
constexpr int kDriveFiles = 40;
constexpr int kIdleSeconds = 20;

// Both counts stay at -1 when no status answer came in time.
struct Counts {
    qint64 from_pc = -1;
    qint64 to_pc = -1;
    qint64 wire() const { return from_pc + to_pc; }
};

// Runs Qt's events between checks, so the simulator's output reaches Bench::log while it waits.
// Given a condition that is never true it serves as a sleep that still reads that output.
bool wait_until(const std::function<bool()>& cond, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!cond()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

bool write_file(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// CPU seconds (user and system) a process has used, from /proc.
double process_cpu_seconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The program name stands in parentheses and may itself hold spaces or parentheses, so the
    // split starts after the last one. fields[0] is then the state, and fields[11] and fields[12]
    // are the user and system ticks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = static_cast<double>(fields[11].toLongLong() + fields[12].toLongLong());
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// One simulator and one mount process over a temporary folder. set_up() comes first, since
// counts() and the timed commands need both running; the destructor also copes with a set_up()
// that stopped half way.
class Bench {
public:
    bool set_up() {
        if (!temp.isValid())
            return false;
        settings = temp.filePath(QStringLiteral("config/korinte/"));
        device = temp.filePath(QStringLiteral("device"));
        point = temp.filePath(QStringLiteral("mnt"));
        QDir().mkpath(settings + QStringLiteral("dosdevices"));
        QDir().mkpath(temp.filePath(QStringLiteral("data/korinte")));
        QDir().mkpath(point);
        QDir().mkpath(device + QStringLiteral("/S1"));
        QDir().mkpath(device + QStringLiteral("/S3"));
        // The absent folder is never made here, so all eight links start out pointing at nothing.
        for (int n = 1; n <= 8; ++n)
            QFile::link(temp.filePath(QStringLiteral("absent/com%1").arg(n)),
                        settings + QStringLiteral("dosdevices/com%1").arg(n));
        QByteArray big(kFileBytes, '\0');
        // Gives 7, 138, 18 and so on, repeating only after 251 bytes. As 251 is odd and prime,
        // neighbouring blocks of 512 bytes don't come out alike.
        for (qint64 i = 0; i < kFileBytes; ++i)
            big[i] = static_cast<char>((i * 131 + 7) % 251);
        if (!write_file(device + QStringLiteral("/S1/BIG.DAT"), big))
            return false;
        // Every file has its own size, from 6 bytes for FILE00.TXT to 240 for FILE39.TXT.
        for (int n = 0; n < kDriveFiles; ++n)
            if (!write_file(device +
                                QStringLiteral("/S3/FILE%1.TXT").arg(n, 2, 10, QLatin1Char('0')),
                            QByteArray("file\r\n").repeated(n + 1)))
                return false;
        // Only the mount gets this environment, which keeps its settings, data, state and cache
        // inside temp. Its config folder is the one the simulator is given as --settings-folder.
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), temp.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), temp.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), temp.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), temp.filePath(QStringLiteral("cache")));

        sim.setProgram(QStringLiteral(KORINTE_SIM_PROGRAM));
        sim.setArguments({"--device", device, "--port", "1", "--settings-folder", settings,
                          "--pace", "19200", "--delivery", "byte"});
        // Connected before the start so that no output is missed; the wait below, counts() and the
        // listing count all read this log.
        QObject::connect(&sim, &QProcess::readyReadStandardError,
                         [this] { log += sim.readAllStandardError(); });
        sim.start();
        if (!wait_until([this] { return log.contains("COM1 is"); }, 10000))
            return false;

        // The mount is told to use COM1, so it starts only once the simulator has announced that
        // port.
        mount.setProgram(QStringLiteral(KORINTE_MOUNT_PROGRAM));
        // -f keeps the mount in the foreground, so the QProcess holds the id of the process that
        // serves the files. The CPU figures and the destructor's terminate() depend on that.
        mount.setArguments({"-f", "--port", "COM1", "--speed", "19200", point});
        mount.setProcessEnvironment(env);
        mount.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mount.start();
        return wait_until([this] { return mounted(); }, 60000);
    }

    // The mount ends first, while the simulator can still answer it. A mount left standing is then
    // detached, which has to happen before temp removes its folder, or the removal would reach
    // into the mounted drives.
    ~Bench() {
        if (mount.state() != QProcess::NotRunning) {
            mount.terminate();
            mount.waitForFinished(10000);
        }
        if (mounted())
            QProcess::execute(QStringLiteral("fusermount3"), {"-u", "-z", point});
        sim.terminate();
        sim.waitForFinished(5000);
    }

    // A mounted file system has a device number of its own, so the mount point differs from the
    // folder around it. A failed stat on either counts as not mounted.
    bool mounted() const {
        struct stat a = {};
        struct stat b = {};
        return ::stat(QFile::encodeName(point).constData(), &a) == 0 &&
               ::stat(QFile::encodeName(temp.path()).constData(), &b) == 0 && a.st_dev != b.st_dev;
    }

    Counts counts() {
        // Only text logged after this point is searched, so the answer to an earlier status
        // request can't be taken for this one.
        const qsizetype from = log.size();
        sim.write("status\n");
        sim.waitForBytesWritten(2000);
        static const QRegularExpression re(
            QStringLiteral("(\\d+) bytes from the PC, (\\d+) to it"));
        QRegularExpressionMatch m;
        wait_until(
            [&] {
                // The pattern runs on to the closing words, so a line that has only partly arrived
                // doesn't match with its last number cut short.
                m = re.match(QString::fromUtf8(log.mid(from)));
                return m.hasMatch();
            },
            5000);
        Counts c;
        if (m.hasMatch()) {
            c.from_pc = m.captured(1).toLongLong();
            c.to_pc = m.captured(2).toLongLong();
        }
        return c;
    }

    // Runs a shell command line to its end; its wall time in seconds, or -1.
    double timed(const QString& command) {
        // Blocks without running the event loop, so the simulator's output from this time is read
        // only at the next wait. A command that fails or takes over 300 seconds gives -1.
        QProcess p;
        p.setProgram(QStringLiteral("/bin/sh"));
        p.setArguments({"-c", command});
        QElapsedTimer clock;
        clock.start();
        p.start();
        if (!p.waitForFinished(300000) || p.exitCode() != 0)
            return -1;
        return static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }

    QTemporaryDir temp;
    QString settings, device, point;
    QProcessEnvironment env;
    QProcess sim;
    QProcess mount;
    QByteArray log;
};

// Each run has a Bench and cache folder of its own, so its first cp can't be served from what an
// earlier run stored.
void run_once(int run) {
    Bench b;
    if (!b.set_up()) {
        std::fprintf(stderr, "run %d: the mount did not stand:\n%s\n", run, b.log.constData());
        return;
    }
    const QString out = b.temp.filePath(QStringLiteral("out"));
    const QString quoted_big = QStringLiteral("'%1/S1/BIG.DAT'").arg(b.point);

    const Counts before = b.counts();
    const double seconds = b.timed(QStringLiteral("cp %1 '%2'").arg(quoted_big, out));
    const Counts after = b.counts();
    const qint64 wire = after.wire() - before.wire();
    const double rate = static_cast<double>(kFileBytes) / seconds;
    // The ceiling is the file's bytes over the time the line needs for all the bytes that crossed
    // it, both ways. With 54000 wire bytes that is 28.125 s, or about 1820 B/s; a copy taking 32 s
    // runs at 1600 B/s, 87.9 % of it.
    const double ceiling =
        static_cast<double>(kFileBytes) / (static_cast<double>(wire) * kBitsPerByte / kBaud);
    const bool same = QFileInfo(out).size() == kFileBytes;
    std::printf("run %d  cp out of the mount, 50 KB: %.2f s, %.0f B/s; %lld wire bytes, ceiling "
                "%.0f B/s, %.1f %% of it%s\n",
                run, seconds, rate, static_cast<long long>(wire), ceiling, 100.0 * rate / ceiling,
                same ? "" : " (THE COPY IS NOT WHOLE)");

    QFile::remove(out);
    const double again = b.timed(QStringLiteral("cp %1 '%2'").arg(quoted_big, out));
    const Counts cached = b.counts();
    // Zero bytes on the line means the cache served the whole copy.
    std::printf("run %d  the same cp again, from the cache: %.3f s, %lld bytes on the line\n", run,
                again, static_cast<long long>(cached.wire() - after.wire()));

    // Past the listing's lifetime, so the folder is listed again.
    wait_until([] { return false; }, 11000);
    // Taken after the wait, so listings logged during it aren't counted as caused by ls.
    const qsizetype listings_before = b.log.count("RFF S3:");
    const Counts before_ls = b.counts();
    const double ls = b.timed(QStringLiteral("ls -l '%1/S3' > /dev/null").arg(b.point));
    // Lets the simulator's last output reach the log, since timed() reads none of it.
    wait_until([] { return false; }, 300);
    const Counts after_ls = b.counts();
    std::printf("run %d  ls -l of a %d-file drive: %.3f s, %lld listing(s), %lld bytes on the "
                "line\n",
                run, kDriveFiles, ls,
                static_cast<long long>(b.log.count("RFF S3:") - listings_before),
                static_cast<long long>(after_ls.wire() - before_ls.wire()));

    // CPU time comes in whole ticks: at 100 ticks a second, one tick over 20 s already shows as
    // 0.05 %.
    const double cpu0 = process_cpu_seconds(b.mount.processId());
    QElapsedTimer idle;
    idle.start();
    wait_until([] { return false; }, kIdleSeconds * 1000);
    const double cpu1 = process_cpu_seconds(b.mount.processId());
    const double wall = static_cast<double>(idle.nsecsElapsed()) / 1e9;
    std::printf("run %d  mounted, at rest for %.0f s: %.3f s of CPU, %.3f %% of a core\n", run,
                wall, cpu1 - cpu0, 100.0 * (cpu1 - cpu0) / wall);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that isn't a number reads as 0 and is raised to one run; without an argument there are
    // three.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    for (int run = 1; run <= runs; ++run)
        run_once(run);
    return 0;
}
