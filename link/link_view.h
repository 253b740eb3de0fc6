#pragma once

#include <QString>

namespace korinte {

// What the serial link shows in the window: the monitor's two lamps, the hidden log list
// List1 and the hidden block-number field.
class LinkView {
public:
    virtual ~LinkView() = default;
    virtual void set_send_lamp(bool active) = 0;         // s_send
    virtual void set_receive_lamp(bool active) = 0;      // s_receive
    virtual void append_log(const QString& line) = 0;    // List1
    virtual void show_block_no(const QString& text) = 0; // lbl_block_no
};

} // namespace korinte
