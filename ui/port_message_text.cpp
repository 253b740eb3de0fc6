/*
 * Builds the text for a port that did not open, from the kind and cause in the result.
 * init_port_message writes the headline, then adds the device file and the cause that
 * open_failure_cause picks. A refused permission goes on to no_permission_text, which adds what
 * the user can do about it. The functions keep no state and only read what they are given.
 */
#include "ui/port_message_text.h"

#include "link/port_messages.h"

namespace korinte {

namespace {

QString no_permission_text(const DeviceNodeAccess& access) {
    const QString text = QStringLiteral("開く権限がありません");
    switch (permission_hint(access)) {
    case PermissionHint::kNotKnown:
        return text;
    case PermissionHint::kJoinGroup:
        // The arg call belongs to the second literal alone, not to the joined text. Both values go
        // in with one call, so a "%2" inside the access text would stay as it is.
        return text + QStringLiteral("（%1）。\nsudo usermod -aG %2 $USER を実行してから、"
                                     "ログインし直してください")
                          .arg(node_access_text(access), access.group);
    case PermissionHint::kLogInAgain:
        return text + QStringLiteral("（%1）。\n%2 グループには入っています。ログインし直すと"
                                     "使えるようになります")
                          .arg(node_access_text(access), access.group);
    case PermissionHint::kNoGroupHelps:
        return text + QStringLiteral("（%1）。\nグループに参加しても使えません。管理者に"
                                     "権限を設定してもらってください（udev の規則など）")
                          .arg(node_access_text(access));
    }
    return text;
}

} // namespace

QString open_failure_cause(const OpenResult& result) {
    switch (result.cause) {
    case OpenResult::Cause::Missing:
        return QStringLiteral("デバイスがありません");
    case OpenResult::Cause::Busy:
        // The process is mentioned only when its pid is known. Pid 1234 with the name "term" gives
        // "term プロセス 1234" in the brackets; with an empty name it is just "プロセス 1234".
        if (result.holder_pid > 0) {
            const QString program =
                result.holder_name.isEmpty() ? QString() : result.holder_name + QLatin1Char(' ');
            return QStringLiteral("ほかのプログラムが使用中です（%1プロセス %2）")
                .arg(program)
                .arg(result.holder_pid);
        }
        return QStringLiteral("ほかのプログラムが使用中です");
    case OpenResult::Cause::NoPermission:
        return no_permission_text(result.access);
    case OpenResult::Cause::NotSerial:
        return QStringLiteral("シリアルポートではありません");
    case OpenResult::Cause::Unknown:
        break;
    }
    // An unknown cause falls back to the detail text, which may be empty; init_port_message then
    // leaves out the colon.
    return result.detail;
}

QString init_port_message(int port_number, const OpenResult& result) {
    QString message;
    if (result.kind == OpenResult::Kind::MissingOrBusy) {
        message = QStringLiteral("シリアルポート Com") + QString::number(port_number) +
                  QStringLiteral("は使えません\n"
                                 "他のデバイスが利用しているか、シリアルポートそのものが"
                                 "存在しません");
    } else {
        message =
            QStringLiteral("init_port でエラー、コード ") + QString::number(result.error_code);
    }
    // Without a device file there is nothing to attach the cause to, so the message ends with the
    // headline.
    if (!result.device.isEmpty()) {
        const QString cause = open_failure_cause(result);
        message += QStringLiteral("\n\n") + result.device;
        if (!cause.isEmpty())
            message += QStringLiteral(": ") + cause;
    }
    return message;
}

} // namespace korinte
