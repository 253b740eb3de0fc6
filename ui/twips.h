#pragma once

#include <QRect>
#include <QSize>

namespace korinte {

// Layout is given in twips; 15 twips make one pixel at 96 dots per inch (Qt scales on high-DPI).
inline constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

inline QRect twips_rect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

inline QSize twips_size(int width, int height) {
    return QSize(px(width), px(height));
}

} // namespace korinte
