<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
    <context>
        <name>korinte-cli</name>
        <message>
            <source>%1: the device did not answer</source>
            <translation>%1：ザウルスが応答しません</translation>
        </message>
        <message>
            <source>continuing the unfinished backup %1</source>
            <translation>完了していないバックアップ %1 を続けます</translation>
        </message>
        <message>
            <source>cannot create a backup folder in %1</source>
            <translation>%1 にバックアップフォルダを作れません</translation>
        </message>
        <message>
            <source>taking the files unchanged since %1 from it</source>
            <translation>%1 から変わっていないファイルを写します</translation>
        </message>
        <message>
            <source>no complete backup in %1 yet: every file is fetched</source>
            <translation>%1 には完了したバックアップがまだありません：すべてのファイルを受信します</translation>
        </message>
        <message>
            <source>%1 of %2 files saved (%3 kept from before, %4 taken from the earlier backup), %5 failed, %6 bytes, on %7 drives</source>
            <translation>%2 ファイル中 %1 ファイルを保存（うち前回分 %3、前のバックアップから写した分 %4）、失敗 %5、%6 バイト、%7 ドライブ</translation>
        </message>
        <message>
            <source>%1 cannot be restored; nothing was sent</source>
            <translation>%1 はレストアできません（何も送っていません）</translation>
        </message>
        <message>
            <source>%1 is not a file this backup holds; nothing was sent</source>
            <translation>%1 はこのバックアップにありません。何も送っていません</translation>
        </message>
        <message>
            <source>%1 holds only files whose backup failed: nothing can be restored</source>
            <translation>%1 には受信に失敗したファイルしかありません：戻せるファイルはありません</translation>
        </message>
        <message>
            <source>%1 holds no files to restore</source>
            <translation>%1 には戻すファイルがありません</translation>
        </message>
        <message>
            <source>this backup is not complete: only the files it received are restored</source>
            <translation>このバックアップは完了していません（受信できたファイルだけを戻します）</translation>
        </message>
        <message>
            <source>Write %1 files (%2 bytes) to %3? Files of the same name are replaced.</source>
            <translation>%1 ファイル（%2 バイト）を %3 に書き込みますか？同じ名前のファイルは上書きされます。</translation>
        </message>
        <message>
            <source>%1 of %2 files restored, %3 bytes</source>
            <translation>%2 ファイル中 %1 ファイルをレストア、%3 バイト</translation>
        </message>
        <message>
            <source>%1: no such file</source>
            <translation>%1：ファイルがありません</translation>
        </message>
        <message>
            <source>%1: cannot read: %2</source>
            <translation>%1：読み込めません：%2</translation>
        </message>
        <message>
            <source>%1: not found</source>
            <translation>%1：見つかりません</translation>
        </message>
        <message>
            <source>%1: no such folder</source>
            <translation>%1：フォルダがありません</translation>
        </message>
        <message>
            <source>%1: the name cannot be used for a file in %2</source>
            <translation>%1：この名前では %2 にファイルを作れません</translation>
        </message>
        <message>
            <source>%1: cannot write %2: %3 (error %4)</source>
            <translation>%1：%2 に書き込めません：%3（エラー %4）</translation>
        </message>
        <message>
            <source>%1: %2 bytes</source>
            <translation>%1：%2 バイト</translation>
        </message>
        <message>
            <source>%1 cannot be written in the device's character set</source>
            <translation>%1 はザウルスの文字コードで表せません</translation>
        </message>
        <message>
            <source>Delete %1 from the device? Deleted files cannot be restored.</source>
            <translation>ザウルスから %1 を削除しますか？削除したファイルは元に戻りません。</translation>
        </message>
        <message>
            <source>%1: the device refused to delete it (%2)</source>
            <translation>%1：ザウルスが削除を受け付けませんでした（%2）</translation>
        </message>
        <message>
            <source>raw: give one of CFV, CFF, CFD, CFC, CFU, CLE</source>
            <translation>raw：CFV、CFF、CFD、CFC、CFU、CLE のどれかを指定して下さい</translation>
        </message>
        <message>
            <source>ports --assign: give COM1 to COM8, then the device path</source>
            <translation>ports --assign：COM1～COM8 とデバイスのパスを指定して下さい</translation>
        </message>
        <message>
            <source>the device does not exist</source>
            <translation>デバイスが存在しません</translation>
        </message>
        <message>
            <source>no permission; add yourself to the dialout group (sudo usermod -aG dialout $USER) and log in again</source>
            <translation>権限がありません。dialout グループに加えて（sudo usermod -aG dialout $USER）ログインし直して下さい</translation>
        </message>
        <message>
            <source>busy: process %1 (%2) is using it</source>
            <translation>プロセス %1（%2）が使用中です</translation>
        </message>
        <message>
            <source>busy: another program is using it</source>
            <translation>他のプログラムが使用中です</translation>
        </message>
        <message>
            <source>cannot open the serial port COM%1 (%2): %3</source>
            <translation>シリアルポート COM%1（%2）を開けません：%3</translation>
        </message>
        <message>
            <source>%1: interrupted</source>
            <translation>%1：中断しました</translation>
        </message>
        <message>
            <source>%1: the device refused the request</source>
            <translation>%1：ザウルスが要求を受け付けませんでした</translation>
        </message>
        <message>
            <source>COM1 to COM8 with the device each opens, and the machine's serial ports; with --assign, points COMn at PATH</source>
            <translation>COM1～COM8 とそれぞれが開くデバイス、このマシンのシリアルポートを表示します。--assign で COMn を PATH に向けます</translation>
        </message>
        <message>
            <source>lists the files of a drive: name, size, date</source>
            <translation>ドライブのファイル一覧（名前、サイズ、日付）を表示します</translation>
        </message>
        <message>
            <source>exit 0 when the file exists on the device, 1 when not</source>
            <translation>ザウルスにファイルがあれば 0、なければ 1 で終了します</translation>
        </message>
        <message>
            <source>copies device files to DIR (default: this folder)</source>
            <translation>ザウルスのファイルを DIR（既定は現在のフォルダ）へ受信します</translation>
        </message>
        <message>
            <source>copies PC files into a drive; every file is checked first</source>
            <translation>パソコンのファイルをドライブへ送信します（送信前に全ファイルを確認します）</translation>
        </message>
        <message>
            <source>deletes device files; asks first unless --yes is given</source>
            <translation>ザウルスのファイルを削除します（--yes がなければ確認します）</translation>
        </message>
        <message>
            <source>copies every file of every drive into a new dated folder under DIR (default: backup/ in the working folder), with a manifest; with --changed, unchanged files come from the newest complete backup</source>
            <translation>全ドライブの全ファイルを DIR（既定は作業フォルダの backup/）の日付付きの新しいフォルダへ、一覧表と共に保存します（完全ﾊﾞｯｸｱｯﾌﾟ）。--changed では変わっていないファイルを最新の完了したバックアップから写します</translation>
        </message>
        <message>
            <source>sends the files of a backup folder (or only those named) back to their drives; asks first unless --yes is given</source>
            <translation>バックアップフォルダのファイル（または指定したファイルだけ）を元のドライブへ戻します（完全ﾚｽﾄｱ。--yes がなければ確認します）</translation>
        </message>
        <message>
            <source>receives an application's data from the device (default file: rec_data.txt in the working folder)</source>
            <translation>ザウルスの機能別データを受信します（既定の保存先は作業フォルダの rec_data.txt）</translation>
        </message>
        <message>
            <source>sends a file of application data to the device</source>
            <translation>機能別データのファイルをザウルスへ送信します</translation>
        </message>
        <message>
            <source>sends one command and prints the device's answer</source>
            <translation>コマンドを一つ送り、ザウルスの応答を表示します</translation>
        </message>
        <message>
            <source>COM1..COM8 or a device path (default: the settings file)</source>
            <translation>COM1～COM8 またはデバイスのパス（既定は設定ファイル）</translation>
        </message>
        <message>
            <source>line speed for the cable: 300, 600, 1200, 2400, 4800, 9600 or 19200 (default: the settings file)</source>
            <translation>ケーブルの転送スピード：300、600、1200、2400、4800、9600、19200（既定は設定ファイル）</translation>
        </message>
        <message>
            <source>use the infrared adapter (9600 8O1)</source>
            <translation>光通信を使います（9600 8O1）</translation>
        </message>
        <message>
            <source>writes every byte in and out, with a timestamp, to FILE</source>
            <translation>送受信した全バイトを時刻付きで FILE に書き出します</translation>
        </message>
        <message>
            <source>no progress and no messages but errors</source>
            <translation>進行状況とエラー以外のメッセージを表示しません</translation>
        </message>
        <message>
            <source>results as JSON</source>
            <translation>結果を JSON で出力します</translation>
        </message>
        <message>
            <source>the folder (get, backup) or the file (receive-data) to write</source>
            <translation>書き込むフォルダ（get、backup）またはファイル（receive-data）</translation>
        </message>
        <message>
            <source>does not ask before deleting or restoring</source>
            <translation>削除やレストアの前に確認しません</translation>
        </message>
        <message>
            <source>backup: continues the newest unfinished backup under DIR</source>
            <translation>backup：DIR の中の完了していない最新のバックアップを続けます</translation>
        </message>
        <message>
            <source>backup: takes the files unchanged since the newest complete backup from it</source>
            <translation>backup：最新の完了したバックアップから変わっていないファイルをそこから写します</translation>
        </message>
        <message>
            <source>the device function the steps name: P, D, M, R, S, T or B</source>
            <translation>手順で示すザウルスの機能：P、D、M、R、S、T、B</translation>
        </message>
        <message>
            <source>ports: points COMn at PATH</source>
            <translation>ports：COMn を PATH に向けます</translation>
        </message>
        <message>
            <source>korinte-cli connects to a Zaurus over a serial port and moves its files and application data.</source>
            <translation>korinte-cli はシリアルポートでザウルスと接続し、ファイルと機能別データを転送します。</translation>
        </message>
        <message>
            <source>Commands:</source>
            <translation>コマンド：</translation>
        </message>
        <message>
            <source>'korinte-cli COMMAND --help' describes one command. Results go to standard output, messages and progress to standard error.</source>
            <translation>「korinte-cli コマンド --help」で各コマンドの説明を表示します。結果は標準出力に、メッセージと進行状況は標準エラー出力に出します。</translation>
        </message>
        <message>
            <source>one of the commands above</source>
            <translation>上のコマンドのどれか</translation>
        </message>
        <message>
            <source>Try 'korinte-cli --help'.</source>
            <translation>「korinte-cli --help」を参照して下さい。</translation>
        </message>
        <message>
            <source>no command given</source>
            <translation>コマンドが指定されていません</translation>
        </message>
        <message>
            <source>unknown command '%1'</source>
            <translation>「%1」というコマンドはありません</translation>
        </message>
        <message>
            <source>'%1' takes no option --%2</source>
            <translation>「%1」にはオプション --%2 は使えません</translation>
        </message>
        <message>
            <source>usage: korinte-cli [options] %1 %2</source>
            <translation>使い方：korinte-cli [オプション] %1 %2</translation>
        </message>
        <message>
            <source>--port %1: give COM1 to COM8 or a device path</source>
            <translation>--port %1：COM1～COM8 またはデバイスのパスを指定して下さい</translation>
        </message>
        <message>
            <source>--speed %1: give 300, 600, 1200, 2400, 4800, 9600 or 19200</source>
            <translation>--speed %1：300、600、1200、2400、4800、9600、19200 のどれかを指定して下さい</translation>
        </message>
        <message>
            <source>cannot write the trace file %1: %2</source>
            <translation>トレースファイル %1 に書き込めません：%2</translation>
        </message>
        <message>
            <source>cannot read the settings file %1: %2; using the defaults</source>
            <translation>設定ファイル %1 を読めません：%2　既定値で動作します</translation>
        </message>
        <message>
            <source>%1: not asked on a terminal; give --yes to go ahead without asking</source>
            <translation>%1：端末ではないので確認できません。確認なしで実行するには --yes を指定して下さい</translation>
        </message>
        <message>
            <source>y</source>
            <translation>はい</translation>
        </message>
        <message>
            <source>done</source>
            <translation>完了</translation>
        </message>
        <message>
            <source>the device refused, or the file was not found</source>
            <translation>ザウルスが受け付けなかったか、ファイルが見つからない</translation>
        </message>
        <message>
            <source>usage error</source>
            <translation>使い方の誤り</translation>
        </message>
        <message>
            <source>the serial port cannot be opened</source>
            <translation>シリアルポートを開けない</translation>
        </message>
        <message>
            <source>the device did not answer</source>
            <translation>ザウルスが応答しない</translation>
        </message>
        <message>
            <source>a file on the PC could not be read or written</source>
            <translation>パソコンのファイルを読み書きできない</translation>
        </message>
        <message>
            <source>interrupted (SIGINT, SIGTERM)</source>
            <translation>中断（SIGINT、SIGTERM）</translation>
        </message>
        <message>
            <source>Exit codes:</source>
            <translation>終了コード：</translation>
        </message>
        <message>
            <source>exists</source>
            <translation>あり</translation>
        </message>
        <message>
            <source>missing</source>
            <translation>なし</translation>
        </message>
        <message>
            <source>link %1 -&gt; %2</source>
            <translation>リンク %1 -&gt; %2</translation>
        </message>
        <message>
            <source>default device</source>
            <translation>既定のデバイス</translation>
        </message>
        <message>
            <source>port</source>
            <translation>ポート</translation>
        </message>
        <message>
            <source>cannot create the folder %1</source>
            <translation>フォルダ %1 を作れません</translation>
        </message>
        <message>
            <source>%1 is not a link; it is left alone</source>
            <translation>%1 はリンクではないので変更しません</translation>
        </message>
        <message>
            <source>cannot replace %1</source>
            <translation>%1 を置き換えられません</translation>
        </message>
        <message>
            <source>cannot create %1: %2</source>
            <translation>%1 を作れません：%2</translation>
        </message>
    </context>
</TS>
