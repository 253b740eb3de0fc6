/*
 * Maps a failure cause to the Japanese wording shown to the user.
 */
#include "backup/failure_text.h"

#include "services/core_text.h"

namespace korinte {

QString device_cause_text(FailureCause cause) {
    switch (cause) {
    case FailureCause::kCancelled:
        return core_text("中断");
    case FailureCause::kTimedOut:
        return core_text("応答なし");
    case FailureCause::kNotFound:
        return core_text("ザウルスにありません");
    case FailureCause::kRefused:
        return core_text("ザウルスが拒否しました");
    // Listed without a default, so a compiler can warn when a new cause lacks its text.
    case FailureCause::kNone:
    case FailureCause::kPortFailed:
    case FailureCause::kFileError:
        break;
    }
    return {};
}

} // namespace korinte
