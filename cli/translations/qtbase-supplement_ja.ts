<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<!-- The texts of Qt's command-line parser that Qt's own Japanese catalogue (qtbase_ja) lacks,
     and its version line in the register of the program's other texts. Installed after Qt's
     catalogue, so that every other text of Qt's stays Qt's own. -->
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>コマンドラインのオプションの説明を表示します。</translation>
    </message>
    <message>
        <source>Displays help including Qt specific options.</source>
        <translation>Qt 固有のオプションも含めた説明を表示します。</translation>
    </message>
    <message>
        <source>Displays version information.</source>
        <translation>バージョン情報を表示します。</translation>
    </message>
</context>
</TS>
