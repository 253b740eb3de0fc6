#pragma once

namespace korinte {

// The bench's macro buttons of "パソコンリンク時のマクロ" that work on whole drives (12
// "ﾌｧｲﾙ情報取得", 14 "ZAU->PC", 15 "完全ﾊﾞｯｸｱｯﾌﾟ", 16 "完全ﾚｽﾄｱ"). The command runner calls it
// after its common start, with the port open, one command at a time.
class MacroCommands {
public:
    virtual ~MacroCommands() = default;
    virtual void run_macro(int index) = 0;
};

} // namespace korinte
