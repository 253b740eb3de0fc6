// The command line's words for a PC file that failed: what failed, with which file, and why.
#include "cli/failure_text.h"

#include <gtest/gtest.h>

namespace korinte::cli {
namespace {

// The rows fix where each part stands: some actions put the path before their words' end, others
// after them. A row with an empty cause ends after the path, with no colon or line break left
// hanging.
TEST(CliFileProblemText, NamesTheFileAndThenTheCause) {
    const struct {
        // The last number in a problem is the file's size; only the too-large row sets it, and
        // there 9000000 appears where a cause would.
        FileProblem problem;
        const char* text;
    } cases[] = {
        {{FileAction::kKeepCopy, QStringLiteral("/r/RECEIVED"), QStringLiteral("disk full"), 0},
         "the file could not be saved:\n/r/RECEIVED:\ndisk full"},
        {{FileAction::kKeepCopy, QStringLiteral("/r/RECEIVED"), {}, 0},
         "the file could not be saved:\n/r/RECEIVED"},
        {{FileAction::kWriteReceived, QStringLiteral("/r/rec.txt"), QStringLiteral("no space"), 0},
         "cannot write the received file: /r/rec.txt\nno space"},
        {{FileAction::kRead, QStringLiteral("/r/a.txt"), QStringLiteral("denied"), 0},
         "the file /r/a.txt could not be read:\ndenied"},
        {{FileAction::kSendFileTooLarge, QStringLiteral("/r/big.dat"), {}, 9000000},
         "the file to send is too large: /r/big.dat\n9000000 bytes"},
    };
    // Streaming the expected text tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(file_problem_text(c.problem), QString::fromUtf8(c.text)) << c.text;
}

} // namespace
} // namespace korinte::cli
