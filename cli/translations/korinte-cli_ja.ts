<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
    <context>
        <name>korinte-cli</name>
        <message>
            <source>no such folder</source>
            <translation>フォルダがありません</translation>
        </message>
        <message>
            <source>%1 is a symbolic link</source>
            <translation>%1 はシンボリックリンクです</translation>
        </message>
        <message>
            <source>no manifest</source>
            <translation>記録（manifest）がありません</translation>
        </message>
        <message>
            <source>%1 is not a regular file</source>
            <translation>%1 は普通のファイルではありません</translation>
        </message>
        <message>
            <source>cannot read %1: %2</source>
            <translation>%1 を読めません：%2</translation>
        </message>
        <message>
            <source>the backup recorded it as failed</source>
            <translation>バックアップ時に受信できなかったと記録されています</translation>
        </message>
        <message>
            <source>its folder %1 is a symbolic link</source>
            <translation>フォルダ %1 がシンボリックリンクです</translation>
        </message>
        <message>
            <source>outside the backup folder</source>
            <translation>バックアップフォルダの外にあります</translation>
        </message>
        <message>
            <source>a symbolic link</source>
            <translation>シンボリックリンクです</translation>
        </message>
        <message>
            <source>%1 bytes recorded</source>
            <translation>記録では %1 バイト</translation>
        </message>
        <message>
            <source>not a regular file</source>
            <translation>普通のファイルではありません</translation>
        </message>
        <message>
            <source>cannot be read</source>
            <translation>読めません</translation>
        </message>
        <message>
            <source>%1 of %2 bytes</source>
            <translation>%2 バイトのうち %1 バイト</translation>
        </message>
        <message>
            <source>%1 bytes, %2 recorded</source>
            <translation>%1 バイト、記録では %2 バイト</translation>
        </message>
        <message>
            <source>SHA-256 %1, %2 recorded</source>
            <translation>SHA-256 %1、記録では %2</translation>
        </message>
        <message>
            <source>a folder of no drive</source>
            <translation>どのドライブのものでもないフォルダです</translation>
        </message>
        <message>
            <source>a folder inside a drive</source>
            <translation>ドライブの中のフォルダです</translation>
        </message>
        <message>
            <source>named by no row</source>
            <translation>記録にありません</translation>
        </message>
        <message>
            <source> (shared with other backups: %1)</source>
            <translation>（ほかのバックアップと共有：%1）</translation>
        </message>
        <message>
            <source>%1 links</source>
            <translation>リンク %1 個</translation>
        </message>
        <message>
            <source>%1 bytes, %2</source>
            <translation>%1 バイト、%2</translation>
        </message>
        <message>
            <source>size %1, was %2</source>
            <translation>サイズ %1（以前は %2）</translation>
        </message>
        <message>
            <source>date %1, was %2</source>
            <translation>日付 %1（以前は %2）</translation>
        </message>
        <message>
            <source>%1 is not a folder but a link or a file</source>
            <translation>%1 はフォルダではなく、リンクかファイルです</translation>
        </message>
        <message>
            <source>%1 is not a backup folder of %2</source>
            <translation>%1 は %2 のバックアップフォルダではありません</translation>
        </message>
        <message>
            <source>%1 has no manifest: not a backup folder</source>
            <translation>%1 には記録（manifest）がないため、バックアップフォルダではありません</translation>
        </message>
        <message>
            <source>%1: cannot remove the folder</source>
            <translation>%1：フォルダを削除できません</translation>
        </message>
        <message>
            <source>not a device file name (8.3)</source>
            <translation>ザウルスのファイル名（8.3）ではありません</translation>
        </message>
        <message>
            <source>recorded twice</source>
            <translation>二度記録されています</translation>
        </message>
        <message>
            <source>the folder %1 is a link</source>
            <translation>フォルダ %1 がリンクです</translation>
        </message>
        <message>
            <source>a link</source>
            <translation>リンクです</translation>
        </message>
        <message>
            <source>no such file</source>
            <translation>ファイルがありません</translation>
        </message>
        <message>
            <source>the recorded listing size %1 bytes differs from the received size %2 bytes</source>
            <translation>記録の一覧の大きさ %1 バイトと受信した大きさ %2 バイトが違います</translation>
        </message>
        <message>
            <source>the file has %1 bytes, the record %2 bytes</source>
            <translation>ファイルは %1 バイト、記録では %2 バイトです</translation>
        </message>
        <message>
            <source>the content differs from its record (SHA-256)</source>
            <translation>内容が記録（SHA-256）と違います</translation>
        </message>
        <message>
            <source>this backup did not receive this file whole</source>
            <translation>このバックアップはこのファイルを受信し終えていません</translation>
        </message>
        <message>
            <source>the device did not send it</source>
            <translation>ザウルスが送りませんでした</translation>
        </message>
        <message>
            <source>the backup stopped before it</source>
            <translation>届く前に止まりました</translation>
        </message>
        <message>
            <source>cannot create the folder %1</source>
            <comment>a drive's folder in a backup</comment>
            <translation>フォルダを作れません：%1</translation>
        </message>
        <message>
            <source>a name that cannot be saved</source>
            <translation>保存できない名前</translation>
        </message>
        <message>
            <source>cannot read the received file %1</source>
            <translation>受信したファイルを読めません：%1</translation>
        </message>
        <message>
            <source>%1 bytes received, %2 bytes listed</source>
            <translation>受信 %1 バイト、一覧では %2 バイト</translation>
        </message>
        <message>
            <source>cannot rename the file: %1: %2</source>
            <translation>ファイルの名前を変えられません：%1：%2</translation>
        </message>
        <message>
            <source>%1: the file list could not be received</source>
            <translation>%1 ファイル情報を取得できません</translation>
        </message>
        <message>
            <source>not sent</source>
            <translation>送っていません</translation>
        </message>
        <message>
            <source>not confirmed by a listing</source>
            <translation>一覧で確かめられませんでした</translation>
        </message>
        <message>
            <source>could not be sent</source>
            <translation>送れませんでした</translation>
        </message>
        <message>
            <source>could not be sent: %1</source>
            <translation>送れませんでした（%1）</translation>
        </message>
        <message>
            <source>not in the listing after it was sent</source>
            <translation>送った後の一覧にありません</translation>
        </message>
        <message>
            <source>listed with %1 bytes, %2 bytes sent</source>
            <translation>一覧では %1 バイト、送ったのは %2 バイト</translation>
        </message>
        <message>
            <source>%1 files sent could not be checked in a listing</source>
            <translation>送った %1 ファイルは一覧で確かめられませんでした</translation>
        </message>
        <message>
            <source>the serial port cannot be opened</source>
            <translation>シリアルポートを開けません</translation>
        </message>
        <message>
            <source>%1 cannot be verified: %2</source>
            <translation>%1 を検証できません：%2</translation>
        </message>
        <message>
            <source>also in %1</source>
            <translation>%1 にもあります</translation>
        </message>
        <message>
            <source>this backup is not complete</source>
            <translation>このバックアップは完全ではありません</translation>
        </message>
        <message>
            <source>%1 match their manifest (%2), %3</source>
            <translation>%1 がマニフェストと一致します（%2）。%3です</translation>
        </message>
        <message>
            <source>%1 files are shared with other backups: damage to one is damage to each</source>
            <translation>%1 ファイルをほかのバックアップと共有しています：その損傷はどのバックアップにも及びます</translation>
        </message>
        <message>
            <source>%1 on the device since this backup</source>
            <translation>このバックアップ以降のザウルスの%1</translation>
        </message>
        <message>
            <source>no backups under %1</source>
            <translation>%1 にバックアップはありません</translation>
        </message>
        <message>
            <source>prune: give --keep N, the number of complete backups to keep</source>
            <translation>prune：残す完全なバックアップの数を --keep N で指定してください</translation>
        </message>
        <message>
            <source>--keep %1: give 1 or more; the newest complete backup always stays</source>
            <translation>--keep %1：1 以上を指定してください（最新の完全なバックアップは必ず残ります）</translation>
        </message>
        <message>
            <source>left alone, not known to be a backup: %1 (%2)</source>
            <translation>バックアップと確認できないため残します：%1（%2）</translation>
        </message>
        <message>
            <source>nothing to remove under %1; it keeps %2</source>
            <translation>%1 に削除するものはありません（%2を残します）</translation>
        </message>
        <message>
            <source>to remove: %1 (%2)</source>
            <translation>削除対象：%1（%2）</translation>
        </message>
        <message>
            <source>Remove %1 under %2, keeping %3?</source>
            <translation>%2 の %1を削除し、%3 件を残しますか？</translation>
        </message>
        <message>
            <source>nothing removed</source>
            <translation>何も削除していません</translation>
        </message>
        <message>
            <source>cannot remove %1: %2</source>
            <translation>%1 を削除できません：%2</translation>
        </message>
        <message>
            <source>%1: the device refused the request</source>
            <translation>%1：ザウルスが要求を受け付けませんでした</translation>
        </message>
        <message>
            <source>the device refused the request</source>
            <translation>ザウルスが要求を拒否しました</translation>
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
            <source>%1 of %2 files saved (%3 kept from before, %4 taken from the earlier backup), %5 failed, %6, on %7</source>
            <translation>%2 ファイル中 %1 ファイルを保存（うち前回分 %3、前のバックアップから写した分 %4）、失敗 %5、%6、%7</translation>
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
            <source>not in the backup</source>
            <translation>バックアップにありません</translation>
        </message>
        <message>
            <source>%1; nothing was sent</source>
            <translation>%1。何も送っていません</translation>
        </message>
        <message>
            <source>damaged: %1: %2</source>
            <translation>損傷：%1：%2</translation>
        </message>
        <message>
            <source>give --skip-damaged to restore the %1 files that verify and leave these out</source>
            <translation>--skip-damaged を付けると、検証できた %1 ファイルを戻し、これらを除きます</translation>
        </message>
        <message>
            <source>%1 is an unfinished backup: it holds %2 files whole; give --unfinished to restore them; nothing was sent</source>
            <translation>%1 は完了していないバックアップです：完全なファイルは %2 個です。--unfinished を付けるとそれらを戻します。何も送っていません</translation>
        </message>
        <message>
            <source>left out, damaged: %1: %2</source>
            <translation>損傷のため除きました：%1：%2</translation>
        </message>
        <message>
            <source>left out, never received whole: %1</source>
            <translation>受信し終えていないため除きました：%1</translation>
        </message>
        <message>
            <source>%1 holds only files whose backup failed: nothing can be restored</source>
            <translation>%1 には受信に失敗したファイルしかありません：戻せるファイルはありません</translation>
        </message>
        <message>
            <source>%1 holds no file that verifies: nothing was sent</source>
            <translation>%1 には検証できるファイルがありません：何も送っていません</translation>
        </message>
        <message>
            <source>%1 holds no files to restore</source>
            <translation>%1 には戻すファイルがありません</translation>
        </message>
        <message>
            <source>this backup is not complete: only the files it received whole are restored</source>
            <translation>このバックアップは完全ではありません：完全に受信したファイルだけを戻します</translation>
        </message>
        <message>
            <source>Write %1 (%2) to %3? Files of the same name are replaced.</source>
            <translation>%1（%2）を %3 に書き込みますか？同じ名前のファイルは置き換えられます。</translation>
        </message>
        <message>
            <source>nothing restored</source>
            <translation>何もレストアしていません</translation>
        </message>
        <message>
            <source>%1 of %2 files restored, %3</source>
            <translation>%2 ファイル中 %1 ファイルをレストア、%3</translation>
        </message>
        <message>
            <source>%1: cannot write %2: %3 (error %4)</source>
            <translation>%1：%2 に書き込めません：%3（エラー %4）</translation>
        </message>
        <message>
            <source>%1: is a folder; send-data sends a file</source>
            <translation>%1：フォルダです。send-data はファイルを送ります</translation>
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
            <source>%1: cannot write %2: %3</source>
            <translation>%1：%2 に書き込めません：%3</translation>
        </message>
        <message>
            <source>touch Execute on the Zaurus: korinte-cli is already waiting for its data</source>
            <translation>ザウルスの実行にタッチしてください。korinte-cli はもうデータを待っています</translation>
        </message>
        <message>
            <source>nothing to press here: korinte-cli starts sending by itself</source>
            <translation>ここで押すものはありません。korinte-cli が自分で送信を始めます</translation>
        </message>
        <message>
            <source>what to do: %1</source>
            <translation>対処：%1</translation>
        </message>
        <message>
            <source>the port did not open for %1</source>
            <translation>%1 でポートを開けませんでした</translation>
        </message>
        <message>
            <source>see the steps above; unplug and plug the adapter in again</source>
            <translation>上の各項目を確認し、アダプターを抜き差ししてください</translation>
        </message>
        <message>
            <source>tried %1: %2 (%3 ms)</source>
            <translation>%1 を試しました：%2（%3 ミリ秒）</translation>
        </message>
        <message>
            <source>answered</source>
            <translation>応答あり</translation>
        </message>
        <message>
            <source>no answer</source>
            <translation>応答なし</translation>
        </message>
        <message>
            <source>doctor: interrupted while trying %1; the speed hunt stopped</source>
            <translation>doctor: %1 を試している間に中断されました。速度の探索をやめました</translation>
        </message>
        <message>
            <source>nothing answered, so nothing was saved</source>
            <translation>どの設定でも応答がなかったので、何も保存していません</translation>
        </message>
        <message>
            <source>cannot write the settings file %1: %2</source>
            <translation>設定ファイル %1 を書き込めません：%2</translation>
        </message>
        <message>
            <source>%1 written into %2</source>
            <translation>%1 を %2 に書き込みました</translation>
        </message>
        <message>
            <source>%1: not found</source>
            <translation>%1：見つかりません</translation>
        </message>
        <message>
            <source>not found</source>
            <translation>見つかりません</translation>
        </message>
        <message>
            <source>%1: no such folder</source>
            <translation>%1：フォルダがありません</translation>
        </message>
        <message>
            <source>%1: get takes file names; * and ? are patterns (list shows what they match)</source>
            <translation>%1：get にはファイル名を指定します。* と ? はパターンです（一致するファイルは list で確認できます）</translation>
        </message>
        <message>
            <source>%1: the name cannot be used for a file in %2</source>
            <translation>%1：この名前では %2 にファイルを作れません</translation>
        </message>
        <message>
            <source>%1: %2 bytes arrived, but the device lists %3: the copy is not whole</source>
            <translation>%1：%2 バイトを受信しましたが、機器の一覧では %3 バイトです。コピーは不完全です</translation>
        </message>
        <message>
            <source>%1: removed %2, the part an earlier copy left</source>
            <translation>%1：以前のコピーが残した %2 を削除しました</translation>
        </message>
        <message>
            <source>%1: nothing was written to %2</source>
            <translation>%1：%2 には何も書き込んでいません</translation>
        </message>
        <message>
            <source>%1: the %2 bytes that arrived are kept as %3; %4 was not written</source>
            <translation>%1：受信した %2 バイトを %3 として残しました。%4 は書き込んでいません</translation>
        </message>
        <message>
            <source>%1: the %2 bytes that arrived are removed; %3 was not written</source>
            <translation>%1：受信した %2 バイトは削除しました。%3 は書き込んでいません</translation>
        </message>
        <message>
            <source>%1: is a folder; put sends files</source>
            <translation>%1：フォルダです。put はファイルを送ります</translation>
        </message>
        <message>
            <source>%1 cannot be written in the device's character set</source>
            <translation>%1 はザウルスの文字コードで表せません</translation>
        </message>
        <message>
            <source>%1: not a device file name: at most 8 characters (or 4 in kana/kanji), a full stop and 3 more (or 1 in kana/kanji); kana and kanji take two bytes each, and this name takes %2 and %3; no spaces, wildcards or separators</source>
            <translation>%1：ザウルスのファイル名になりません。名前は 8 文字（かな・漢字なら 4 文字）まで、ピリオドの後は 3 文字（かな・漢字なら 1 文字）までです。かなと漢字は 1 文字 2 バイトで、この名前は %2 と %3 です。空白・ワイルドカード・区切り文字は使えません</translation>
        </message>
        <message>
            <source>not a device file name</source>
            <translation>ザウルスのファイル名になりません</translation>
        </message>
        <message>
            <source>%1: cannot make the copy sent under %2: %3</source>
            <translation>%1：%2 として送るコピーを作れません：%3</translation>
        </message>
        <message>
            <source>%1: no such drive: the device refused the file and lists no file on %2 (it may have no drive %2, or the drive is empty and cannot take the file)</source>
            <translation>%1：そのドライブはありません。ザウルスはファイルを拒否し、%2 のファイルを一つも示しません（ドライブ %2 がないか、ドライブが空でファイルを受け付けられない可能性があります）</translation>
        </message>
        <message>
            <source>no such drive</source>
            <translation>そのドライブはありません</translation>
        </message>
        <message>
            <source>%1: the device refused the file (%2 may be full or protected, or a protected file has that name)</source>
            <translation>%1：ザウルスがファイルを拒否しました（%2 が一杯か書き込み禁止か、同じ名前の保護されたファイルがある可能性があります）</translation>
        </message>
        <message>
            <source>Delete %1 from the device? Deleted files cannot be restored.</source>
            <translation>ザウルスから %1 を削除しますか？削除したファイルは元に戻りません。</translation>
        </message>
        <message>
            <source>nothing deleted</source>
            <translation>何も削除していません</translation>
        </message>
        <message>
            <source>not confirmed</source>
            <translation>確認されませんでした</translation>
        </message>
        <message>
            <source>%1: the device refused to delete it (%2): the file is there, but the device keeps it (protected, or in use)</source>
            <translation>%1：ザウルスが削除を拒否しました（%2）。ファイルはありますが、ザウルスが保持しています（保護されているか使用中です）</translation>
        </message>
        <message>
            <source>refused (%1)</source>
            <translation>拒否されました（%1）</translation>
        </message>
        <message>
            <source>%1: the device refused to delete it (%2): the file may not exist, or the device keeps it</source>
            <translation>%1：ザウルスが削除を拒否しました（%2）。ファイルがないか、ザウルスが保持している可能性があります</translation>
        </message>
        <message>
            <source>raw: give one of %1</source>
            <translation>raw：%1 のどれかを指定してください</translation>
        </message>
        <message>
            <source>, </source>
            <translation>、</translation>
        </message>
        <message>
            <source>ports --assign: give COM1 to COM8, then the device path</source>
            <translation>ports --assign：COM1～COM8 とデバイスのパスを指定してください</translation>
        </message>
        <message>
            <source>usage error</source>
            <translation>使い方の誤り</translation>
        </message>
        <message>
            <source>no permission (%1); add yourself to the %2 group (sudo usermod -aG %2 $USER) and log in again</source>
            <translation>権限がありません（%1）。%2 グループに加えて（sudo usermod -aG %2 $USER）ログインし直してください</translation>
        </message>
        <message>
            <source>no permission (%1); you are in the %2 group, but this session is not yet: log in again</source>
            <translation>権限がありません（%1）。%2 グループには入っていますが、このセッションにはまだ反映されていません。ログインし直してください</translation>
        </message>
        <message>
            <source>no permission (%1); no group you could join may use it: the system's administrator must give you access (a udev rule)</source>
            <translation>権限がありません（%1）。グループに参加しても使えません。管理者に権限を設定してもらってください（udev の規則など）</translation>
        </message>
        <message>
            <source>no permission</source>
            <translation>権限がありません</translation>
        </message>
        <message>
            <source>the device does not exist</source>
            <translation>デバイスが存在しません</translation>
        </message>
        <message>
            <source>busy: process %1 (%2) is using it</source>
            <translation>プロセス %1（%2）が使用中です</translation>
        </message>
        <message>
            <source>busy: process %1 is using it</source>
            <translation>プロセス %1 が使用中です</translation>
        </message>
        <message>
            <source>busy: another program is using it</source>
            <translation>他のプログラムが使用中です</translation>
        </message>
        <message>
            <source>not a serial port</source>
            <translation>シリアルポートではありません</translation>
        </message>
        <message>
            <source>cannot open the serial port %1: %2</source>
            <translation>シリアルポート %1 を開けません：%2</translation>
        </message>
        <message>
            <source>cannot open the serial port COM%1 (%2): %3</source>
            <translation>シリアルポート COM%1（%2）を開けません：%3</translation>
        </message>
        <message>
            <source>the port went away (%1)</source>
            <translation>ポートがなくなりました（%1）</translation>
        </message>
        <message>
            <source>the port went away (the line hung up)</source>
            <translation>ポートがなくなりました（回線が切れました）</translation>
        </message>
        <message>
            <source>%1 closed during the transfer: check the cable or the adapter, and that no other program closed it</source>
            <translation>転送中に %1 が閉じました。ケーブルかアダプタと、他のプログラムが閉じていないかを確かめてください</translation>
        </message>
        <message>
            <source>the device did not answer</source>
            <translation>ザウルスが応答しません</translation>
        </message>
        <message>
            <source>%1: interrupted</source>
            <translation>%1：中断しました</translation>
        </message>
        <message>
            <source>interrupted</source>
            <translation>中断しました</translation>
        </message>
        <message>
            <source>PC Link</source>
            <translation>パソコンリンク</translation>
        </message>
        <message>
            <source>Handwritten Memo</source>
            <translation>手書きメモ</translation>
        </message>
        <message>
            <source>Business Cards</source>
            <translation>名刺管理</translation>
        </message>
        <message>
            <source>Report (or Free Notebook)</source>
            <translation>レポート（または自由帳）</translation>
        </message>
        <message>
            <source>Schedule</source>
            <translation>スケジュール</translation>
        </message>
        <message>
            <source>Telephone Book 1 (or 2)</source>
            <translation>電話帳１（または電話帳２）</translation>
        </message>
        <message>
            <source>PC Link, as P</source>
            <translation>パソコンリンク（P と同じ）</translation>
        </message>
        <message>
            <source>--kind letters:</source>
            <translation>--kind の文字：</translation>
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
            <translation>「korinte-cli --help」を参照してください。</translation>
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
            <translation>--port %1：COM1～COM8 またはデバイスのパスを指定してください</translation>
        </message>
        <message>
            <source>--speed %1: give 300, 600, 1200, 2400, 4800, 9600 or 19200</source>
            <translation>--speed %1：300、600、1200、2400、4800、9600、19200 のどれかを指定してください</translation>
        </message>
        <message>
            <source>put --as NAME sends one file; give one</source>
            <translation>put --as NAME で送れるファイルは 1 つです。1 つだけ指定してください</translation>
        </message>
        <message>
            <source>--kind %1: give one of P, D, M, R, S, T or B</source>
            <translation>--kind %1：P、D、M、R、S、T、B のどれかを指定してください</translation>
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
            <translation>%1：端末ではないので確認できません。確認なしで実行するには --yes を指定してください</translation>
        </message>
        <message>
            <source>not asked on a terminal</source>
            <translation>端末がないので確認できません</translation>
        </message>
        <message>
            <source>y</source>
            <translation>はい</translation>
        </message>
        <message>
            <source>listing %1</source>
            <translation>ファイル情報取得：%1</translation>
        </message>
        <message>
            <source>receiving %1</source>
            <translation>受信ファイル名：%1</translation>
        </message>
        <message>
            <source>sending %1</source>
            <translation>送信ファイル名：%1</translation>
        </message>
        <message>
            <source>saving into %1</source>
            <translation>受信後保存ファイル名：%1</translation>
        </message>
        <message>
            <source>1 file</source>
            <translation>1 ファイル</translation>
        </message>
        <message>
            <source>%1 files</source>
            <translation>%1 ファイル</translation>
        </message>
        <message>
            <source>1 byte</source>
            <translation>1 バイト</translation>
        </message>
        <message>
            <source>%1 bytes</source>
            <translation>%1 バイト</translation>
        </message>
        <message>
            <source>1 drive</source>
            <translation>1 ドライブ</translation>
        </message>
        <message>
            <source>%1 drives</source>
            <translation>%1 ドライブ</translation>
        </message>
        <message>
            <source>1 backup</source>
            <translation>1 件のバックアップ</translation>
        </message>
        <message>
            <source>%1 backups</source>
            <translation>%1 件のバックアップ</translation>
        </message>
        <message>
            <source>1 problem</source>
            <translation>問題 1 件</translation>
        </message>
        <message>
            <source>%1 problems</source>
            <translation>問題 %1 件</translation>
        </message>
        <message>
            <source>1 change</source>
            <translation>変更 1 件</translation>
        </message>
        <message>
            <source>%1 changes</source>
            <translation>変更 %1 件</translation>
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
            <source>the folder to write (get, backup) or to read (backups, prune), or the file (receive-data) to write</source>
            <translation>書き込むフォルダ（get、backup）、読むフォルダ（backups、prune）、または書き込むファイル（receive-data）</translation>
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
            <source>restore: sends every file that verifies and leaves the damaged ones out</source>
            <translation>restore：検証できたファイルをすべて送り、損傷したものは除きます</translation>
        </message>
        <message>
            <source>restore: sends the files an unfinished backup received whole</source>
            <translation>restore：完了していないバックアップが完全に受信したファイルを送ります</translation>
        </message>
        <message>
            <source>the device function the steps name (the letters are listed below)</source>
            <translation>手順で示すザウルスの機能（文字は下に一覧があります）</translation>
        </message>
        <message>
            <source>ports: points COMn at PATH</source>
            <translation>ports：COMn を PATH に向けます</translation>
        </message>
        <message>
            <source>doctor: writes the connection and speed that answered into the settings file</source>
            <translation>doctor：応答した接続方法と速度を設定ファイルに書き込みます</translation>
        </message>
        <message>
            <source>verify: also compares the backup with the device</source>
            <translation>verify：バックアップをザウルスとも比べます</translation>
        </message>
        <message>
            <source>prune: how many complete backups to keep</source>
            <translation>prune：残す完全なバックアップの数</translation>
        </message>
        <message>
            <source>put: the device name the one file is sent under</source>
            <translation>put：1 つのファイルを送るときのザウルスでの名前</translation>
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
            <source>copies PC files into a drive; every file is checked first; with --as, one file under a device name of your choosing</source>
            <translation>パソコンのファイルをドライブへ送信します（送信前に全ファイルを確認します）。--as では 1 つのファイルを指定した名前で送ります</translation>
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
            <source>re-hashes the files of a backup folder against its manifest; with --device, also lists what changed on the device since</source>
            <translation>バックアップフォルダのファイルを記録（SHA-256）と照合します。--device があれば、その後ザウルスで変わったファイルも一覧にします</translation>
        </message>
        <message>
            <source>lists the backups under DIR, newest first</source>
            <translation>DIR のバックアップを新しい順に一覧にします</translation>
        </message>
        <message>
            <source>removes all but the newest N complete backups under DIR; asks first unless --yes is given</source>
            <translation>DIR の完全なバックアップを新しい N 件だけ残して削除します（--yes がなければ確認します）</translation>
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
            <source>checks the port, its permission, who holds it and the line, then finds the connection and speed the device answers at (with --save, keeps them in the settings file); changes no file on the device</source>
            <translation>ポート、その権限、使用中のプログラム、回線を調べ、ザウルスが応答する接続方法と速度を探します（--save で設定ファイルに保存）。ザウルスのファイルは変更しません</translation>
        </message>
        <message>
            <source>sends one command and prints the device's answer</source>
            <translation>コマンドを一つ送り、ザウルスの応答を表示します</translation>
        </message>
        <message>
            <source>plug the adapter in, or point %1 at the right device: 'korinte-cli ports' lists the machine's serial ports, 'korinte-cli ports --assign %1 PATH' points %1 at one</source>
            <translation>アダプターを接続するか、%1 を正しいデバイスに向けてください。'korinte-cli ports' でこのマシンのシリアルポートを一覧でき、'korinte-cli ports --assign %1 PATH' で %1 の向き先を変えられます</translation>
        </message>
        <message>
            <source>plug the adapter in, or give the right path: 'korinte-cli ports' lists the machine's serial ports</source>
            <translation>アダプターを接続するか、正しいパスを指定してください。'korinte-cli ports' でこのマシンのシリアルポートを一覧できます</translation>
        </message>
        <message>
            <source>%1 (link %2 to %3)</source>
            <translation>%1（リンク %2 → %3）</translation>
        </message>
        <message>
            <source>%1: %2 does not exist</source>
            <translation>%1: %2 は存在しません</translation>
        </message>
        <message>
            <source>%1: %2 is not a character device, so not a serial port</source>
            <translation>%1: %2 はキャラクターデバイスではないので、シリアルポートではありません</translation>
        </message>
        <message>
            <source>%1: %2 has no serial port behind it (the system lists none there)</source>
            <translation>%1: %2 の先にシリアルポートがありません（システムの一覧にありません）</translation>
        </message>
        <message>
            <source>a pseudo-terminal (a simulated device, such as korinte-sim)</source>
            <translation>疑似端末（korinte-sim などの模擬デバイス）</translation>
        </message>
        <message>
            <source>USB adapter %1:%2 %3 %4, serial number %5, driver %6</source>
            <translation>USB アダプター %1:%2 %3 %4、シリアル番号 %5、ドライバー %6</translation>
        </message>
        <message>
            <source>a serial port the system lists</source>
            <translation>システムが一覧に載せているシリアルポート</translation>
        </message>
        <message>
            <source>also named %1</source>
            <translation>別名 %1</translation>
        </message>
        <message>
            <source>%1 is %2</source>
            <translation>%1 は %2 です</translation>
        </message>
        <message>
            <source>owner %1, group %2, mode %3</source>
            <translation>所有者 %1、グループ %2、モード %3</translation>
        </message>
        <message>
            <source>%1: you may open it</source>
            <translation>%1: 開く権限があります</translation>
        </message>
        <message>
            <source>you are in the group %1, but this login is not yet: log out and in again (or run 'newgrp %1')</source>
            <translation>グループ %1 には登録済みですが、今のログインにはまだ反映されていません。ログインし直してください（または 'newgrp %1' を実行）</translation>
        </message>
        <message>
            <source>join the group %1: sudo usermod -aG %1 %2, then log out and in again</source>
            <translation>グループ %1 に参加してください：sudo usermod -aG %1 %2 を実行し、ログインし直します</translation>
        </message>
        <message>
            <source>a pseudo-terminal belongs to the user who made it: run the program that made it (such as korinte-sim) as %1, or this program as its owner %2</source>
            <translation>疑似端末は作ったユーザーのものです。作ったプログラム（korinte-sim など）を %1 として動かすか、このプログラムを所有者 %2 として動かしてください</translation>
        </message>
        <message>
            <source>only root can open it; joining a group does not help. Ask the administrator for a udev rule that gives the device a group such as dialout</source>
            <translation>root だけが開けます。グループに参加しても開けません。dialout などのグループをデバイスに与える udev ルールを管理者に依頼してください</translation>
        </message>
        <message>
            <source>only %1 (and root) can open it; joining a group does not help. Ask the administrator for a udev rule that gives the device a group such as dialout</source>
            <translation>%1（と root）だけが開けます。グループに参加しても開けません。dialout などのグループをデバイスに与える udev ルールを管理者に依頼してください</translation>
        </message>
        <message>
            <source>%1: %2 may not open it</source>
            <translation>%1: %2 には開く権限がありません</translation>
        </message>
        <message>
            <source>busy: process %1 holds the lock file %2</source>
            <translation>使用中: プロセス %1 がロックファイル %2 を持っています</translation>
        </message>
        <message>
            <source>busy: process %1 (%2) holds the lock file %3</source>
            <translation>使用中: プロセス %1（%2）がロックファイル %3 を持っています</translation>
        </message>
        <message>
            <source>end that program, or wait until it has finished</source>
            <translation>そのプログラムを終了するか、終わるまで待ってください</translation>
        </message>
        <message>
            <source>the lock file %1 was written on another machine</source>
            <translation>ロックファイル %1 は別のマシンで書かれたものです</translation>
        </message>
        <message>
            <source>if no other machine shares this port, remove the lock file</source>
            <translation>このポートを共有するマシンがほかになければ、ロックファイルを削除してください</translation>
        </message>
        <message>
            <source>no lock file</source>
            <translation>ロックファイルなし</translation>
        </message>
        <message>
            <source>the lock file %1 is left by %2: process %3 now runs another program; opening the port replaces it</source>
            <translation>ロックファイル %1 は %2 が残したものです：プロセス %3 は今は別のプログラムです。ポートを開くと置き換わります</translation>
        </message>
        <message>
            <source>the lock file %1 is left from process %2, which has ended; opening the port replaces it</source>
            <translation>ロックファイル %1 は終了したプロセス %2 の残りです。ポートを開くと置き換えられます</translation>
        </message>
        <message>
            <source>%1 (process %2)</source>
            <translation>%1（プロセス %2）</translation>
        </message>
        <message>
            <source>the simulated device %1 has its end open</source>
            <translation>模擬デバイス %1 が相手側を開いています</translation>
        </message>
        <message>
            <source>no other program has it open</source>
            <translation>ほかに開いているプログラムはありません</translation>
        </message>
        <message>
            <source>also open in %1</source>
            <translation>%1 も開いています</translation>
        </message>
        <message>
            <source>unless that is the device's own end (korinte-sim), end that program</source>
            <translation>それがデバイス側の端（korinte-sim）でなければ、そのプログラムを終了してください</translation>
        </message>
        <message>
            <source>it does not open: %1</source>
            <translation>開けません：%1</translation>
        </message>
        <message>
            <source>opened; the adapter reports no modem lines (DSR, CTS, DCD), so they tell nothing about the cable</source>
            <translation>開きました。アダプターはモデム信号線（DSR、CTS、DCD）を報告しないので、ケーブルの状態はわかりません</translation>
        </message>
        <message>
            <source>up</source>
            <translation>オン</translation>
        </message>
        <message>
            <source>down</source>
            <translation>オフ</translation>
        </message>
        <message>
            <source>DSR %1, CTS %2, DCD %3</source>
            <translation>DSR %1、CTS %2、DCD %3</translation>
        </message>
        <message>
            <source>opened; %1: nothing is connected at the far end, or the device is off</source>
            <translation>開きました。%1: 相手側に何もつながっていないか、ザウルスの電源が切れています</translation>
        </message>
        <message>
            <source>switch the device on and open its PC link; then seat the cable at both ends (a null-modem cable between two adapters)</source>
            <translation>ザウルスの電源を入れて PCリンクを開き、それからケーブルを両端でしっかり差し込んでください（アダプタ同士ならヌルモデムケーブル）</translation>
        </message>
        <message>
            <source>opened; %1: no DSR, so the cable may not be connected or the device is off</source>
            <translation>開きました。%1: DSR がないので、ケーブルがつながっていないか、ザウルスの電源が切れているようです</translation>
        </message>
        <message>
            <source>switch the device on and open its PC link; then seat the cable at both ends</source>
            <translation>ザウルスの電源を入れて PCリンクを開き、それからケーブルを両端でしっかり差し込んでください</translation>
        </message>
        <message>
            <source>opened; %1: something is connected</source>
            <translation>開きました。%1: 何かがつながっています</translation>
        </message>
        <message>
            <source>infrared (9600 bit/s, 8O1)</source>
            <translation>赤外線（9600 bit/s、8O1）</translation>
        </message>
        <message>
            <source>%1 bit/s over the cable (8N1)</source>
            <translation>%1 bit/s（ケーブル、8N1）</translation>
        </message>
        <message>
            <source>no answer at any speed, over the cable or infrared</source>
            <translation>ケーブルでも赤外線でも、どの速度でも応答がありません</translation>
        </message>
        <message>
            <source>on the device, open the PC link (not a data communication) and leave it waiting; seat the cable at both ends; for infrared, put the adapter a few centimetres from the device's infrared window, facing it, nothing between</source>
            <translation>本体でPCリンクを開き（データ通信ではなく）、待ち受けのままにしてください。ケーブルは両端でしっかり差し込んでください。赤外線なら、アダプターを本体の赤外線窓から数センチの所に向かい合わせて置き、間に物を置かないでください</translation>
        </message>
        <message>
            <source>the device answered at %1</source>
            <translation>ザウルスは %1で応答しました</translation>
        </message>
        <message>
            <source>the device answered only at %1; the settings say %2</source>
            <translation>ザウルスは %1でだけ応答しました。設定は %2 です</translation>
        </message>
        <message>
            <source>run 'korinte-cli doctor --save' to keep %1 in the settings file</source>
            <translation>'korinte-cli doctor --save' を実行すると %1 を設定ファイルに保存します</translation>
        </message>
        <message>
            <source>ok</source>
            <translation>正常</translation>
        </message>
        <message>
            <source>warning</source>
            <translation>注意</translation>
        </message>
        <message>
            <source>failed</source>
            <translation>異常</translation>
        </message>
        <message>
            <source>port</source>
            <translation>ポート</translation>
        </message>
        <message>
            <source>permission</source>
            <translation>権限</translation>
        </message>
        <message>
            <source>holder</source>
            <translation>使用中</translation>
        </message>
        <message>
            <source>line</source>
            <translation>回線</translation>
        </message>
        <message>
            <source>device</source>
            <translation>本体</translation>
        </message>
        <message>
            <source>save</source>
            <translation>保存</translation>
        </message>
        <message>
            <source>done</source>
            <translation>完了</translation>
        </message>
        <message>
            <source>the device refused, or the file was not found; doctor: the device answered only at other settings</source>
            <translation>ザウルスが拒否したか、ファイルが見つかりません。doctor：ほかの設定でだけ応答しました</translation>
        </message>
        <message>
            <source>the device did not answer (doctor: at any speed)</source>
            <translation>ザウルスが応答しません（doctor：どの速度でも）</translation>
        </message>
        <message>
            <source>a file on the PC could not be read or written</source>
            <translation>パソコンのファイルを読み書きできません</translation>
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
            <source>the file could not be saved:
%1</source>
            <translation>ファイルの保存でエラーが発生しました
　要因 = %1</translation>
        </message>
        <message>
            <source>%1: %2
%3</source>
            <translation>%1：%2
%3</translation>
        </message>
        <message>
            <source>file error %1</source>
            <translation>ファイルエラー %1</translation>
        </message>
        <message>
            <source>cannot make the folder %1</source>
            <translation>フォルダを作れません：%1</translation>
        </message>
        <message>
            <source>the file %1 could not be read:
%2</source>
            <translation>ファイルの読み込みでエラーが発生しました：%1
　要因 = %2</translation>
        </message>
        <message>
            <source>the file %1 was not found</source>
            <translation>指定されたファイル：%1が見つかりません</translation>
        </message>
        <message>
            <source>the chosen file %1 was not found</source>
            <translation>■選択されたファイルが見つかりません %1</translation>
        </message>
        <message>
            <source>the file name "%1" cannot be written in the device's character set (Shift JIS);
rename the file</source>
            <translation>■ファイル名「%1」はザウルスの文字コード（シフトJIS）で表せません。
　ファイル名を変更して下さい。</translation>
        </message>
        <message>
            <source>cannot read the file to send</source>
            <translation>送信ファイルを読めません</translation>
        </message>
        <message>
            <source>cannot copy the file to send into the work file</source>
            <translation>送信ファイルを作業ファイルにコピーできません</translation>
        </message>
        <message>
            <source>cannot prepare the work file</source>
            <translation>作業ファイルを準備できません</translation>
        </message>
        <message>
            <source>cannot read the work file</source>
            <translation>作業ファイルを読めません</translation>
        </message>
        <message>
            <source>%1: %2
%3 bytes</source>
            <translation>%1：%2
%3 ﾊﾞｲﾄ</translation>
        </message>
        <message>
            <source>the file to send is too large</source>
            <translation>送信ファイルが大きすぎます</translation>
        </message>
        <message>
            <source>cannot create the received file</source>
            <translation>受信ファイルを作成できません</translation>
        </message>
        <message>
            <source>cannot write the received file</source>
            <translation>受信ファイルに書き込めません</translation>
        </message>
        <message>
            <source>%1:
%2</source>
            <translation>%1
　要因 = %2</translation>
        </message>
        <message>
            <source>interrupted</source>
            <comment>a file's transfer</comment>
            <translation>中断</translation>
        </message>
        <message>
            <source>the device does not have it</source>
            <translation>ザウルスにありません</translation>
        </message>
        <message>
            <source>the device refused it</source>
            <translation>ザウルスが拒否しました</translation>
        </message>
        <message>
            <source>cannot open the serial port COM%1</source>
            <translation>シリアルポート Com%1 を開けません</translation>
        </message>
        <message>
            <source>cannot write the support log %1; the run goes on without it</source>
            <translation>サポートログ %1 に書き込めません（ログなしで続けます）</translation>
        </message>
        <message>
            <source>from %1</source>
            <translation>%1 で指定</translation>
        </message>
        <message>
            <source>from the settings file %1</source>
            <translation>設定ファイル %1 から</translation>
        </message>
        <message>
            <source>the default, as there is no settings file</source>
            <translation>設定ファイルがないので既定値です</translation>
        </message>
        <message>
            <source>check that the device is connected and waiting in its PC Link mode</source>
            <translation>ザウルスがつながっていて、PCリンクのモードで待っているかを確かめてください</translation>
        </message>
        <message>
            <source>port: %1 (%2)</source>
            <translation>ポート：%1（%2）</translation>
        </message>
        <message>
            <source>port: %1 (%2), opened as %3</source>
            <translation>ポート：%1（%2）、%3 として開きました</translation>
        </message>
        <message>
            <source>speed: 9600 bit/s (8O1) through the infrared adapter (%1)</source>
            <translation>速度：赤外線アダプタで 9600 bit/s（8O1）（%1）</translation>
        </message>
        <message>
            <source>speed: %1 bit/s over the cable (%2)</source>
            <translation>速度：ケーブルで %1 bit/s（%2）</translation>
        </message>
        <message>
            <source>%1 has no link of its own, so it is this machine's serial port %2, which opened but where nothing answered; for a USB adapter, point %1 at it (korinte-cli ports --assign %1 /dev/ttyUSB0)</source>
            <translation>%1 にはリンクがないので、このマシンのシリアルポート %2 を使いました。開けましたが何も応答しません。USB アダプタを使うときは %1 をそれに向けてください（korinte-cli ports --assign %1 /dev/ttyUSB0）</translation>
        </message>
        <message>
            <source>'korinte-cli doctor' checks the port and finds the connection and speed the device answers at</source>
            <translation>「korinte-cli doctor」でポートを確かめ、ザウルスが応答する接続と速度を探せます</translation>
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
            <source>give the device path COM%1 is to open</source>
            <translation>COM%1 で開くデバイスのパスを指定してください</translation>
        </message>
        <message>
            <source>%1: %2</source>
            <translation>%1：%2</translation>
        </message>
        <message>
            <source>%1 is not a serial port (not a character device)</source>
            <translation>%1 はシリアルポートではありません（キャラクタデバイスではありません）</translation>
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
        <message>
            <source>the function whose data is to be sent</source>
            <translation>送信したい機能</translation>
        </message>
        <message>
            <source>the function that is to receive the data</source>
            <translation>受信したい機能</translation>
        </message>
        <message>
            <source>Telephone Book 1 (or Telephone Book 2)</source>
            <translation>電話帳１（または電話帳２）</translation>
        </message>
        <message>
            <source>1. On the Zaurus, open [%1].</source>
            <translation>１．ザウルスの画面を【%1】にして下さい。</translation>
        </message>
        <message>
            <source>2. Touch the Zaurus's menu key three times, then touch [Option].</source>
            <translation>２．ザウルスのメニューキーに３回タッチして【オプション】にタッチして下さい。</translation>
        </message>
        <message>
            <source>3. Touch infrared communication.</source>
            <translation>３．光通信にタッチして下さい。</translation>
        </message>
        <message>
            <source>3. Touch communication over option port 15.</source>
            <translation>３．ｵﾌﾟｼｮﾝﾎﾟｰﾄ15での通信にタッチして下さい。</translation>
        </message>
        <message>
            <source>4. Touch receive selection (add to what is there).</source>
            <translation>４．受信選択（追加受信）にタッチして下さい。</translation>
        </message>
        <message>
            <source>5. Touch Execute.</source>
            <translation>５．実行にタッチして下さい。</translation>
        </message>
        <message>
            <source>6. Click Start (G).</source>
            <translation>６．開始(G)をクリックして下さい。</translation>
        </message>
        <message>
            <source>4. Under send selection, touch the range to send.</source>
            <translation>４．送信選択で送信したい範囲にタッチして下さい。</translation>
        </message>
        <message>
            <source>5. Click Start (G), then touch Execute on the Zaurus.</source>
            <translation>５．開始(G)をクリックした後、ザウルスの実行にタッチして下さい。</translation>
        </message>
        <message>
            <source>the PC and the device cannot communicate</source>
            <translation>パソコンとザウルスの間で通信ができません</translation>
        </message>
        <message>
            <source>the transfer was interrupted</source>
            <translation>転送を中断しました</translation>
        </message>
        <message>
            <source>the communication failed</source>
            <translation>通信異常が発生しました</translation>
        </message>
        <message>
            <source>the transfer ended normally</source>
            <translation>転送は正常に終了しました</translation>
        </message>
        <message>
            <source>, %1 characters could not be converted</source>
            <translation>　変換できない文字 %1</translation>
        </message>
        <message>
            <source>this backup is not complete: only the files it received are restored</source>
            <translation type="vanished">このバックアップは完了していません（受信できたファイルだけを戻します）</translation>
        </message>
        <message>
            <source>nothing to remove under %1: %2 stay</source>
            <translation type="vanished">%1 に削除するものはありません（%2を残します）</translation>
        </message>
        <message>
            <source>%1 match their manifest (%2), %3 problems</source>
            <translation type="vanished">%1 がマニフェストと一致します（%2）。問題は %3 件です</translation>
        </message>
        <message>
            <source>%1 changes on the device since this backup</source>
            <translation type="vanished">このバックアップ以降のザウルスの変更 %1 件</translation>
        </message>
        <message>
            <source>nothing to remove under %1: %2 backups stay</source>
            <translation type="vanished">%1 に削除するものはありません（%2 件のバックアップを残します）</translation>
        </message>
        <message>
            <source>Remove %1 backups under %2, keeping %3?</source>
            <translation type="vanished">%2 のバックアップ %1 件を削除し、%3 件を残しますか？</translation>
        </message>
        <message>
            <source>%1 of %2 files saved (%3 kept from before, %4 taken from the earlier backup), %5 failed, %6 bytes, on %7 drives</source>
            <translation type="vanished">%2 ファイル中 %1 ファイルを保存（うち前回分 %3、前のバックアップから写した分 %4）、失敗 %5、%6 バイト、%7 ドライブ</translation>
        </message>
        <message>
            <source>%1 of %2 files restored, %3 bytes</source>
            <translation type="vanished">%2 ファイル中 %1 ファイルをレストア、%3 バイト</translation>
        </message>
        <message>
            <source>nothing to press here: korinte-cli is already waiting for the device</source>
            <translation type="vanished">ここで押すものはありません。korinte-cli はもうザウルスを待っています</translation>
        </message>
        <message>
            <source>touch Execute on the Zaurus: korinte-cli is already sending</source>
            <translation type="vanished">ザウルスの実行にタッチしてください。korinte-cli はもう送信を始めています</translation>
        </message>
        <message>
            <source>%1: not a device file name (at most 8 bytes, a full stop and 3 more, in the device's character set, without spaces, wildcards or separators)</source>
            <translation type="vanished">%1：機器のファイル名になりません（機器の文字コードで 8 バイト以内、ピリオド、3 バイト以内。空白・ワイルドカード・区切り文字は使えません）</translation>
        </message>
        <message>
            <source>copies PC files into a drive; every file is checked first</source>
            <translation type="vanished">パソコンのファイルをドライブへ送信します（送信前に全ファイルを確認します）</translation>
        </message>
        <message>
            <source>seat the cable at both ends (a null-modem cable between two adapters) and switch the device on</source>
            <translation type="vanished">ケーブルを両端でしっかり差し込み（アダプター同士ならクロスケーブル）、ザウルスの電源を入れてください</translation>
        </message>
        <message>
            <source>seat the cable at both ends and switch the device on</source>
            <translation type="vanished">ケーブルを両端でしっかり差し込み、ザウルスの電源を入れてください</translation>
        </message>
        <message>
            <source>%1 files match their manifest (%2 bytes), %3 problems</source>
            <translation type="vanished">%1 ファイルが記録と一致しました（%2 バイト）。問題 %3 件</translation>
        </message>
        <message>
            <source>%1: the device did not answer</source>
            <translation type="vanished">%1：ザウルスが応答しません</translation>
        </message>
        <message>
            <source>Write %1 files (%2 bytes) to %3? Files of the same name are replaced.</source>
            <translation type="vanished">%1 ファイル（%2 バイト）を %3 に書き込みますか？同じ名前のファイルは上書きされます。</translation>
        </message>
        <message>
            <source>%1: %2 bytes</source>
            <translation type="vanished">%1：%2 バイト</translation>
        </message>
        <message>
            <source>%1: the device refused to delete it (%2)</source>
            <translation type="vanished">%1：ザウルスが削除を受け付けませんでした（%2）</translation>
        </message>
        <message>
            <source>%1 of %2 files saved (%3 kept from before), %4 failed, %5 bytes, on %6 drives</source>
            <translation type="vanished">%2 ファイル中 %1 ファイルを保存（うち前回分 %3）、失敗 %4、%5 バイト、%6 ドライブ</translation>
        </message>
        <message>
            <source>copies every file of every drive into a new dated folder under DIR (default: backup/ in the working folder), with a manifest</source>
            <translation type="vanished">全ドライブの全ファイルを DIR（既定は作業フォルダの backup/）の日付付きの新しいフォルダへ、一覧表と共に保存します（完全ﾊﾞｯｸｱｯﾌﾟ）</translation>
        </message>
        <message>
            <source>sends the files of a backup folder back to their drives; asks first unless --yes is given</source>
            <translation type="vanished">バックアップフォルダのファイルを元のドライブへ戻します（完全ﾚｽﾄｱ。--yes がなければ確認します）</translation>
        </message>
        <message>
            <source>the folder (get, backup) or the file (receive-data) to write</source>
            <translation type="vanished">書き込むフォルダ（get、backup）またはファイル（receive-data）</translation>
        </message>
        <message>
            <source>the device function the steps name: P, D, M, R, S, T or B</source>
            <translation type="vanished">手順で示すザウルスの機能：P、D、M、R、S、T、B</translation>
        </message>
    </context>
</TS>
