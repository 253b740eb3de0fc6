#include "link/ir_control_search.h"

#include "link/frames.h"

namespace korinte {

namespace {

constexpr int kPreambleZeros = 4;

} // namespace

IrControlSearch::Step IrControlSearch::feed(char byte) {
    switch (stage_) {
    case Stage::kPreamble:
        if (byte == 0) {
            ++zeros_;
            return Step::kSearching;
        }
        if (byte == kIrMark && zeros_ >= kPreambleZeros) {
            stage_ = Stage::kKind;
            return Step::kMark;
        }
        zeros_ = 0;
        return Step::kSearching;
    case Stage::kKind:
        // The kind and code bytes never count towards the next preamble, even when they are zero.
        zeros_ = 0;
        if (byte != kind_) {
            stage_ = Stage::kPreamble;
            return Step::kOtherKind;
        }
        stage_ = Stage::kCode;
        return Step::kSearching;
    case Stage::kCode:
        code_ = byte;
        stage_ = Stage::kPreamble;
        return Step::kCode;
    }
    return Step::kSearching;
}

} // namespace korinte
