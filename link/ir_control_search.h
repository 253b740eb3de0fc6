#pragma once

#include <QtGlobal>

namespace korinte {

// Finds the infrared link's control frames in what the device sends: a mark byte (96) directly
// after at least four zero bytes, then the frame's kind and its code. It does no I/O: the reader
// feeds it one byte at a time, as it reads them.
class IrControlSearch {
public:
    // No frame is shorter than this: four zeros, the mark, the kind and the code.
    static constexpr qint32 kShortestFrameBytes = 7;

    enum class Step {
        kSearching, // no frame yet
        kMark,      // the byte completed a preamble: the kind comes next
        kOtherKind, // a frame of another kind than the one sought; the search starts over
        kCode,      // a frame of the kind sought: code() holds its code; the search starts over
    };

    explicit IrControlSearch(char kind) : kind_(kind) {}

    Step feed(char byte);
    char code() const { return code_; }

private:
    enum class Stage { kPreamble, kKind, kCode };

    char kind_;
    Stage stage_ = Stage::kPreamble;
    int zeros_ = 0;
    char code_ = 0;
};

} // namespace korinte
