<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja_JP">
    <context>
        <name>korinte</name>
        <message>
            <source>ファイルの保存でエラーが発生しました
　要因 = %1</source>
            <translation type="vanished">the file could not be saved:
%1</translation>
        </message>
        <message>
            <source>ファイルの読み込みでエラーが発生しました：%1
　要因 = %2</source>
            <translation type="vanished">the file %1 could not be read:
%2</translation>
        </message>
        <message>
            <source>%1：%2</source>
            <translation type="vanished">%1: %2</translation>
        </message>
        <message>
            <source>転送を中断しました</source>
            <translation type="vanished">the transfer was interrupted</translation>
        </message>
        <message>
            <source>パソコンとザウルスの間で通信ができません</source>
            <translation type="vanished">the PC and the device cannot communicate</translation>
        </message>
        <message>
            <source>■ファイル名「%1」はザウルスの文字コード（シフトJIS）で表せません。
　ファイル名を変更して下さい。</source>
            <translation type="vanished">the file name "%1" cannot be written in the device's character set (Shift JIS);
rename the file</translation>
        </message>
        <message>
            <source>指定されたファイル：%1が見つかりません</source>
            <translation type="vanished">the file %1 was not found</translation>
        </message>
        <message>
            <source>　変換できない文字 %1</source>
            <translation type="vanished">, %1 characters could not be converted</translation>
        </message>
        <message>
            <source>送信ファイルを読めません</source>
            <translation type="vanished">cannot read the file to send</translation>
        </message>
        <message>
            <source>送信ファイルを作業ファイルにコピーできません</source>
            <translation type="vanished">cannot copy the file to send into the work file</translation>
        </message>
        <message>
            <source>作業ファイルを準備できません</source>
            <translation type="vanished">cannot prepare the work file</translation>
        </message>
        <message>
            <source>作業ファイルを読めません</source>
            <translation type="vanished">cannot read the work file</translation>
        </message>
        <message>
            <source>送信ファイルが大きすぎます</source>
            <translation type="vanished">the file to send is too large</translation>
        </message>
        <message>
            <source>%1 ﾊﾞｲﾄ</source>
            <translation type="vanished">%1 bytes</translation>
        </message>
        <message>
            <source>%1
　要因 = %2</source>
            <translation type="vanished">%1:
%2</translation>
        </message>
        <message>
            <source>受信ファイルを作成できません</source>
            <translation type="vanished">cannot create the received file</translation>
        </message>
        <message>
            <source>受信ファイルに書き込めません</source>
            <translation type="vanished">cannot write the received file</translation>
        </message>
        <message>
            <source>送信したい機能</source>
            <translation type="vanished">the function whose data is to be sent</translation>
        </message>
        <message>
            <source>パソコンリンク</source>
            <translation type="vanished">PC Link</translation>
        </message>
        <message>
            <source>手書きメモ</source>
            <translation type="vanished">Handwritten Memo</translation>
        </message>
        <message>
            <source>名刺管理</source>
            <translation type="vanished">Business Cards</translation>
        </message>
        <message>
            <source>レポート（または自由帳）</source>
            <translation type="vanished">Report (or Free Notebook)</translation>
        </message>
        <message>
            <source>スケジュール</source>
            <translation type="vanished">Schedule</translation>
        </message>
        <message>
            <source>電話帳１（または電話帳２）</source>
            <translation type="vanished">Telephone Book 1 (or Telephone Book 2)</translation>
        </message>
        <message>
            <source>受信したい機能</source>
            <translation type="vanished">the function that is to receive the data</translation>
        </message>
        <message>
            <source>１．ザウルスの画面を【%1】にして下さい。</source>
            <translation type="vanished">1. On the Zaurus, open [%1].</translation>
        </message>
        <message>
            <source>２．ザウルスのメニューキーに３回タッチして【オプション】にタッチして下さい。</source>
            <translation type="vanished">2. Touch the Zaurus's menu key three times, then touch [Option].</translation>
        </message>
        <message>
            <source>３．ｵﾌﾟｼｮﾝﾎﾟｰﾄ15での通信にタッチして下さい。</source>
            <translation type="vanished">3. Touch communication over option port 15.</translation>
        </message>
        <message>
            <source>３．光通信にタッチして下さい。</source>
            <translation type="vanished">3. Touch infrared communication.</translation>
        </message>
        <message>
            <source>４．受信選択（追加受信）にタッチして下さい。</source>
            <translation type="vanished">4. Touch receive selection (add to what is there).</translation>
        </message>
        <message>
            <source>５．実行にタッチして下さい。</source>
            <translation type="vanished">5. Touch Execute.</translation>
        </message>
        <message>
            <source>６．開始(G)をクリックして下さい。</source>
            <translation type="vanished">6. Click Start (G).</translation>
        </message>
        <message>
            <source>４．送信選択で送信したい範囲にタッチして下さい。</source>
            <translation type="vanished">4. Under send selection, touch the range to send.</translation>
        </message>
        <message>
            <source>５．開始(G)をクリックした後、ザウルスの実行にタッチして下さい。</source>
            <translation type="vanished">5. Click Start (G), then touch Execute on the Zaurus.</translation>
        </message>
        <message>
            <source>通信異常が発生しました</source>
            <translation type="vanished">the communication failed</translation>
        </message>
        <message>
            <source>転送は正常に終了しました</source>
            <translation type="vanished">the transfer ended normally</translation>
        </message>
        <message>
            <source>中断</source>
            <translation type="vanished">interrupted</translation>
        </message>
        <message>
            <source>応答なし</source>
            <translation type="vanished">no answer</translation>
        </message>
        <message>
            <source>ザウルスにありません</source>
            <translation type="vanished">the device does not have it</translation>
        </message>
        <message>
            <source>ザウルスが拒否しました</source>
            <translation type="vanished">the device refused it</translation>
        </message>
        <message>
            <source>%1：フォルダを削除できません</source>
            <translation type="vanished">%1: cannot remove the folder</translation>
        </message>
        <message>
            <source>%1 はフォルダではなく、リンクかファイルです</source>
            <translation type="vanished">%1 is not a folder but a link or a file</translation>
        </message>
        <message>
            <source>%1 は %2 のバックアップフォルダではありません</source>
            <translation type="vanished">%1 is not a backup folder of %2</translation>
        </message>
        <message>
            <source>%1 には記録（manifest）がないため、バックアップフォルダではありません</source>
            <translation type="vanished">%1 has no manifest: not a backup folder</translation>
        </message>
        <message>
            <source>%1 はシンボリックリンクです</source>
            <translation type="vanished">%1 is a symbolic link</translation>
        </message>
        <message>
            <source>記録（manifest）がありません</source>
            <translation type="vanished">no manifest</translation>
        </message>
        <message>
            <source>%1 は普通のファイルではありません</source>
            <translation type="vanished">%1 is not a regular file</translation>
        </message>
        <message>
            <source>フォルダがありません</source>
            <translation type="vanished">no such folder</translation>
        </message>
        <message>
            <source>バックアップ時に受信できなかったと記録されています</source>
            <translation type="vanished">the backup recorded it as failed</translation>
        </message>
        <message>
            <source>フォルダ %1 がシンボリックリンクです</source>
            <translation type="vanished">its folder %1 is a symbolic link</translation>
        </message>
        <message>
            <source>バックアップフォルダの外にあります</source>
            <translation type="vanished">outside the backup folder</translation>
        </message>
        <message>
            <source>シンボリックリンクです</source>
            <translation type="vanished">a symbolic link</translation>
        </message>
        <message>
            <source>記録では %1 バイト</source>
            <translation type="vanished">%1 bytes recorded</translation>
        </message>
        <message>
            <source>普通のファイルではありません</source>
            <translation type="vanished">not a regular file</translation>
        </message>
        <message>
            <source>（ほかのバックアップと共有：%1）</source>
            <translation type="vanished"> (shared with other backups: %1)</translation>
        </message>
        <message>
            <source>リンク %1 個</source>
            <translation type="vanished">%1 links</translation>
        </message>
        <message>
            <source>読めません</source>
            <translation type="vanished">cannot be read</translation>
        </message>
        <message>
            <source>%2 バイトのうち %1 バイト</source>
            <translation type="vanished">%1 of %2 bytes</translation>
        </message>
        <message>
            <source>%1 バイト、記録では %2 バイト</source>
            <translation type="vanished">%1 bytes, %2 recorded</translation>
        </message>
        <message>
            <source>SHA-256 %1、記録では %2</source>
            <translation type="vanished">SHA-256 %1, %2 recorded</translation>
        </message>
        <message>
            <source>どのドライブのものでもないフォルダです</source>
            <translation type="vanished">a folder of no drive</translation>
        </message>
        <message>
            <source>記録にありません</source>
            <translation type="vanished">named by no row</translation>
        </message>
        <message>
            <source>ドライブの中のフォルダです</source>
            <translation type="vanished">a folder inside a drive</translation>
        </message>
        <message>
            <source>%1 バイト、%2</source>
            <translation type="vanished">%1 bytes, %2</translation>
        </message>
        <message>
            <source>サイズ %1（以前は %2）</source>
            <translation type="vanished">size %1, was %2</translation>
        </message>
        <message>
            <source>日付 %1（以前は %2）</source>
            <translation type="vanished">date %1, was %2</translation>
        </message>
        <message>
            <source>ザウルスが送りませんでした</source>
            <translation type="vanished">the device did not send it</translation>
        </message>
        <message>
            <source>%1 ファイル情報を取得できません</source>
            <translation type="vanished">%1: the file list could not be received</translation>
        </message>
        <message>
            <source>届く前に止まりました</source>
            <translation type="vanished">the backup stopped before it</translation>
        </message>
        <message>
            <source>フォルダを作れません：%1</source>
            <translation type="vanished">cannot create the folder %1</translation>
        </message>
        <message>
            <source>保存できない名前</source>
            <translation type="vanished">a name that cannot be saved</translation>
        </message>
        <message>
            <source>受信したファイルを読めません：%1</source>
            <translation type="vanished">cannot read the received file %1</translation>
        </message>
        <message>
            <source>受信 %1 バイト、一覧では %2 バイト</source>
            <translation type="vanished">%1 bytes received, %2 bytes listed</translation>
        </message>
        <message>
            <source>ファイルの名前を変えられません：%1：%2</source>
            <translation type="vanished">cannot rename the file: %1: %2</translation>
        </message>
        <message>
            <source>フォルダ %1 がリンクです</source>
            <translation type="vanished">the folder %1 is a link</translation>
        </message>
        <message>
            <source>リンクです</source>
            <translation type="vanished">a link</translation>
        </message>
        <message>
            <source>ファイルがありません</source>
            <translation type="vanished">no such file</translation>
        </message>
        <message>
            <source>%1 を読めません：%2</source>
            <translation type="vanished">cannot read %1: %2</translation>
        </message>
        <message>
            <source>ザウルスのファイル名（8.3）ではありません</source>
            <translation type="vanished">not a device file name (8.3)</translation>
        </message>
        <message>
            <source>二度記録されています</source>
            <translation type="vanished">recorded twice</translation>
        </message>
        <message>
            <source>記録の一覧の大きさ %1 バイトと受信した大きさ %2 バイトが違います</source>
            <translation type="vanished">the recorded listing size %1 bytes differs from the received size %2 bytes</translation>
        </message>
        <message>
            <source>ファイルは %1 バイト、記録では %2 バイトです</source>
            <translation type="vanished">the file has %1 bytes, the record %2 bytes</translation>
        </message>
        <message>
            <source>内容が記録（SHA-256）と違います</source>
            <translation type="vanished">the content differs from its record (SHA-256)</translation>
        </message>
        <message>
            <source>%1 がありません：バックアップが終わっていません</source>
            <translation type="vanished">no %1: the backup never ended</translation>
        </message>
        <message>
            <source>このバックアップはこのファイルを受信し終えていません</source>
            <translation type="vanished">this backup did not receive this file whole</translation>
        </message>
        <message>
            <source>送っていません</source>
            <translation type="vanished">not sent</translation>
        </message>
        <message>
            <source>シリアルポートを開けません</source>
            <translation type="vanished">the serial port cannot be opened</translation>
        </message>
        <message>
            <source>一覧で確かめられませんでした</source>
            <translation type="vanished">not confirmed by a listing</translation>
        </message>
        <message>
            <source>送れませんでした</source>
            <translation type="vanished">could not be sent</translation>
        </message>
        <message>
            <source>送れませんでした（%1）</source>
            <translation type="vanished">could not be sent: %1</translation>
        </message>
        <message>
            <source>%1: 送っていません</source>
            <translation type="vanished">%1: not sent</translation>
        </message>
        <message>
            <source>送った後の一覧にありません</source>
            <translation type="vanished">not in the listing after it was sent</translation>
        </message>
        <message>
            <source>一覧では %1 バイト、送ったのは %2 バイト</source>
            <translation type="vanished">listed with %1 bytes, %2 bytes sent</translation>
        </message>
        <message>
            <source>送った %1 ファイルは一覧で確かめられませんでした</source>
            <translation type="vanished">%1 files sent could not be checked in a listing</translation>
        </message>
        <message>
            <source>ファイル情報取得：%1</source>
            <translation type="vanished">listing %1</translation>
        </message>
        <message>
            <source>受信ファイル名：%1</source>
            <translation type="vanished">receiving %1</translation>
        </message>
        <message>
            <source>送信ファイル名：%1</source>
            <translation type="vanished">sending %1</translation>
        </message>
        <message>
            <source>取得完了</source>
            <translation type="vanished">listing received</translation>
        </message>
        <message>
            <source>記録（manifest）がシンボリックリンクです</source>
            <translation type="vanished">the manifest is a symbolic link</translation>
        </message>
        <message>
            <source>%1 がリンクです</source>
            <translation type="vanished">%1 is a link</translation>
        </message>
        <message>
            <source>%1: 送れませんでした</source>
            <translation type="vanished">%1: could not be sent</translation>
        </message>
        <message>
            <source>%1: 送った後の一覧にありません</source>
            <translation type="vanished">%1: not in the listing after it was sent</translation>
        </message>
        <message>
            <source>%1: 一覧では %2 バイト、送ったのは %3 バイト</source>
            <translation type="vanished">%1: %2 bytes listed, %3 bytes sent</translation>
        </message>
    </context>
</TS>
