#pragma once

#include "pclink/command_buttons.h"

namespace korinte {

// The bench's macro buttons of "パソコンリンク時のマクロ" that work on whole drives (the buttons
// of ButtonAction::kMacro: "ﾌｧｲﾙ情報取得", "ZAU->PC", "完全ﾊﾞｯｸｱｯﾌﾟ", "完全ﾚｽﾄｱ"). The command
// runner calls it after its common start, with the port open, one command at a time.
class MacroCommands {
public:
    virtual ~MacroCommands() = default;
    virtual void run_macro(CommandButton button) = 0;
};

} // namespace korinte
