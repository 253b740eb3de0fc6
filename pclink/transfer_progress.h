#pragma once

#include <QString>

namespace korinte {

// What every front end shows of a multi-file transfer as it goes: the line naming the file it is
// at ("受信ファイル名：S1:MEMO.TXT"; the window's lbl_file_name, the terminal's progress label).
class TransferProgress {
public:
    virtual ~TransferProgress() = default;
    virtual void set_file_name_line(const QString& text) = 0;
};

} // namespace korinte
